/*
 * Opens a workbook file. The reader is chosen by extension, and the sheet damage it reports, or a
 * failed allocation, becomes the Workbook's error cause. openWorkbook therefore returns an answer
 * for whatever the file holds.
 */
#include "exchange/WorkbookReader.h"

#include "exchange/CsvReader.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/XlsReader.h"
#include "exchange/XlsxReader.h"

#include <new>

namespace qz {

WorkbookFormat workbookFormatFor(const QString& path)
{
    const QString upper = path.trimmed().toUpper();
    const qsizetype dot = upper.lastIndexOf(u'.');
    // A dot followed by a slash lies in a directory name. Example: "C:/a.b/file" has no extension
    // and is read as Xls.
    const QString extension = dot < 0 || upper.indexOf(u'/', dot) >= 0 ? QString() : upper.mid(dot);
    if (extension == QLatin1StringView(".XLSX") || extension == QLatin1StringView(".DOCX"))
        return WorkbookFormat::Xlsx;
    if (extension == QLatin1StringView(".CSV"))
        return WorkbookFormat::Csv;
    return WorkbookFormat::Xls;
}

Workbook openWorkbook(const QString& path)
{
    return openWorkbook(path, workbookFormatFor(path));
}

Workbook openWorkbook(const QString& path, WorkbookFormat format)
{
    Workbook workbook;
    try {
        switch (format) {
        case WorkbookFormat::Xlsx:
            workbook.sheet = readXlsxSheet(path);
            break;
        case WorkbookFormat::Xls:
            workbook.sheet = readXlsSheet(path);
            break;
        case WorkbookFormat::Csv:
            workbook.sheet = readCsvSheet(path);
            break;
        }
    } catch (const WorkbookDamage& damage) {
        workbook.error = damage.cause();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a file too large.
        workbook.error = workbookCause::tooLarge();
    }
    if (!workbook.isOpen())
        workbook.sheet = SheetData();
    return workbook;
}

QString workbookOpenErrorMessage(const QString& path, const QString& cause)
{
    QString message = QStringLiteral("Excel文件:") + path + u'\n' + QStringLiteral("该文件打开过程发生错误,数据不能导入");
    // An empty cause leaves the message at two lines.
    if (!cause.isEmpty())
        message += u'\n' + cause;
    return message;
}

} // namespace qz
