#pragma once

#include "exchange/ExcelCellRule.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qz {

// One worksheet written into a new .xlsx file in constant memory: each row is
// given up once a later row is written, so cells must come row by row (in
// any column order within a row). Any failure is remembered and answered by
// close(); the file is complete only when close() answers true.
class XlsxSheetWriter {
public:
    // The file is created at close(); the sheet name must be a valid one
    // (see exportSheetName).
    XlsxSheetWriter(const QString& path, const QString& sheetName);
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter&) = delete;
    XlsxSheetWriter& operator=(const XlsxSheetWriter&) = delete;

    // Rows and columns from 0.
    void write(int row, int column, const ExcelCell& cell);
    void writeNumber(int row, int column, double number);

    bool failed() const { return m_failed; }
    // Writes the file out; false when anything could not be written.
    bool close();

private:
    struct WorkbookFree {
        void operator()(lxw_workbook* workbook) const;
    };

    void check(int error);

    std::unique_ptr<lxw_workbook, WorkbookFree> m_workbook;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_textFormat = nullptr;
    QByteArray m_utf8; // reused for every cell's text
    bool m_failed = false;
};

} // namespace qz
