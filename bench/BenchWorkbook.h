/*
 * Builds the spreadsheet that the import benchmarks read, and measures the process's peak memory.
 * Every cell value is a pure function of its row and column, so a reader of the workbook can
 * recompute any expected value without keeping the file's contents. writeBenchXlsx writes a header
 * row of column names, then data rows whose kind of cell depends only on the column. peakMb reads
 * the Linux high-water mark, and resetPeak clears it so that a later peakMb covers only the work
 * done since.
 */
#pragma once

// The workbook of the import figures: ROWS rows of 30 columns (12 texts, a
// third of them repeating, 10 numbers, 8 dates) written through
// libxlsxwriter, and the process's peak memory.

#include <QDate>
#include <QFile>
#include <QString>

#include <xlsxwriter.h>

namespace qz::bench {

inline constexpr int kWorkbookColumns = 30;

enum class WorkbookCell { Text, Number, Date };
inline WorkbookCell workbookCellKind(int column)
{
    // Columns 0–11 are text, 12–21 numbers and 22–29 dates.
    return column < 12 ? WorkbookCell::Text : column < 22 ? WorkbookCell::Number : WorkbookCell::Date;
}

inline QString workbookText(int row, int column)
{
    // column % 3 picks the kind of text: 0 is the same in every row, 1 gives an address that
    // changes by 7 per row, and 2 is unique to each row and column.
    if (column % 3 == 0)
        return QStringLiteral("顺风快递%1").arg(column); // repeated in every row
    if (column % 3 == 1)
        return QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(row * 7 + column);
    return QStringLiteral("收货人%1-%2").arg(row).arg(column);
}

inline double workbookNumber(int row, int column)
{
    // Odd columns hold 13800138000 + row; even columns hold row * 0.25 + column, so row 4, column
    // 12 gives 13.
    return column % 2 ? 13800138000.0 + row : row * 0.25 + column;
}

inline QDate workbookDate(int row, int column)
{
    // Dates wrap every 700 days: row 699, column 22 gives (721 % 700) = 21 days past the base
    // date.
    return QDate(2024, 1, 1).addDays((row + column) % 700);
}

inline QString workbookColumnName(int column)
{
    return QStringLiteral("字段%1").arg(column);
}

inline void writeBenchXlsx(const QString& path, int rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int column = 0; column < kWorkbookColumns; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), workbookColumnName(column).toUtf8().constData(), nullptr);
    for (int row = 1; row <= rows; ++row)
        for (int column = 0; column < kWorkbookColumns; ++column) {
            switch (workbookCellKind(column)) {
            case WorkbookCell::Text:
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                       workbookText(row, column).toUtf8().constData(), nullptr);
                break;
            case WorkbookCell::Number:
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), workbookNumber(row, column), nullptr);
                break;
            case WorkbookCell::Date: {
                const QDate d = workbookDate(row, column);
                // The time parts are zero, and the shared date format shows each value as a date.
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &when, date);
                break;
            }
            }
        }
    // The workbook is written to disk only when it is closed here.
    workbook_close(book);
}

// Peak resident memory since the last reset, in MB.
inline double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets the VmHWM figure that peakMb reads.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If the file cannot be opened, the reset is skipped and the peak covers the whole process.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace qz::bench
