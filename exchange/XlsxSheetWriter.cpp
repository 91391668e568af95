/*
 * Writes one worksheet into a new .xlsx file through libxlsxwriter. The constructor creates the
 * workbook in constant-memory mode, adds the sheet and adds a text format. Each write turns
 * library errors into a lasting failed flag, and later writes are then ignored. close() either
 * frees the workbook unwritten after a failure or closes it, which writes the file.
 */
#include "exchange/XlsxSheetWriter.h"

#include <QFile>

#include <xlsxwriter.h>

namespace qz {

void XlsxSheetWriter::WorkbookFree::operator()(lxw_workbook* workbook) const
{
    lxw_workbook_free(workbook);
}

XlsxSheetWriter::XlsxSheetWriter(const QString& path, const QString& sheetName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // No zip64 headers: readers such as libzip take their zeroed local sizes
    // for damage, and no export comes near 4 GB.
    const QByteArray file = QFile::encodeName(path);
    m_workbook.reset(workbook_new_opt(file.constData(), &options));
    if (m_workbook)
        m_sheet = workbook_add_worksheet(m_workbook.get(), sheetName.toUtf8().constData());
    if (m_sheet) {
        m_textFormat = workbook_add_format(m_workbook.get());
        // The "@" number format marks Text cells as text, so the sheet does not reinterpret them
        // as numbers.
        if (m_textFormat)
            format_set_num_format(m_textFormat, "@");
    }
    // When the workbook could not be created, m_sheet stays null, so this also counts as a
    // failure.
    m_failed = !m_sheet || !m_textFormat;
}

XlsxSheetWriter::~XlsxSheetWriter() = default;

void XlsxSheetWriter::check(int error)
{
    if (error != LXW_NO_ERROR)
        m_failed = true;
}

void XlsxSheetWriter::write(int row, int column, const ExcelCell& cell)
{
    if (m_failed)
        return;
    switch (cell.kind) {
    case ExcelCellKind::Empty:
        return;
    case ExcelCellKind::Number:
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), cell.number, nullptr));
        return;
    case ExcelCellKind::Text:
    case ExcelCellKind::String:
        // The member buffer keeps the bytes alive for the call and reuses its allocation from cell
        // to cell.
        m_utf8 = cell.text.toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_utf8.constData(),
                                     cell.kind == ExcelCellKind::Text ? m_textFormat : nullptr));
        return;
    }
}

void XlsxSheetWriter::writeNumber(int row, int column, double number)
{
    if (!m_failed)
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), number, nullptr));
}

bool XlsxSheetWriter::close()
{
    if (!m_workbook)
        return false;
    if (m_failed) {
        m_workbook.reset(); // nothing half-written is worth a file
        return false;
    }
    // Closing writes the file and frees the workbook, whatever it answers.
    const lxw_error error = workbook_close(m_workbook.release());
    return error == LXW_NO_ERROR;
}

} // namespace qz
