#pragma once

#include "exchange/SheetData.h"

#include <QString>

namespace qz {

// Reading the first worksheet of a workbook for the batch import.
//
// The whole sheet is read and checked once, in bounded memory, when the file
// is opened; afterwards the file is no longer needed, so a workbook changed or
// removed while the import window is open cannot break the run. A damaged or
// oversized file is an open error with a short cause text, never a crash, a
// hang or unbounded memory.

// How a path is read, decided by its trimmed, upper-cased extension.
enum class WorkbookFormat { Xlsx, Xls, Csv };

// ".XLSX" and ".DOCX" are read as Office Open XML, ".CSV" as comma separated
// text; every other extension (none included) as the legacy binary format.
WorkbookFormat workbookFormatFor(const QString& path);

// The causes an open error names, in the user's words.
namespace workbookCause {
inline QString damaged() { return QStringLiteral("文件已损坏"); }
inline QString tooLarge() { return QStringLiteral("文件过大"); }
inline QString tooManyRows() { return QStringLiteral("工作表超过65536行,请分成多个文件导入"); }
inline QString unreadable() { return QStringLiteral("文件不存在或不能读取"); }
} // namespace workbookCause

// The answer of opening: the sheet, or the cause why there is none.
struct Workbook {
    SheetData sheet;
    QString error; // empty when the sheet was read

    bool isOpen() const { return error.isEmpty(); }
};

// Reads the first worksheet of the workbook at `path` (first row holding a
// value = column names). Never throws for anything the file holds.
Workbook openWorkbook(const QString& path);
Workbook openWorkbook(const QString& path, WorkbookFormat format);

// The message shown when a workbook cannot be opened: the path, the
// statement that nothing can be imported, and the cause on a line of its own.
QString workbookOpenErrorMessage(const QString& path, const QString& cause);

} // namespace qz
