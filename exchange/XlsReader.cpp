#include "exchange/XlsReader.h"

#include "common/NumberText.h"
#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <freexl.h>

#include <memory>

namespace qz {

namespace {

struct FreexlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using FreexlHandle = std::unique_ptr<const void, FreexlCloser>;

FreexlHandle openFirstSheet(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw WorkbookDamage(workbookCause::unreadable());
    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    FreexlHandle handle(raw);
    if (opened != FREEXL_OK)
        throw WorkbookDamage(opened == FREEXL_INSUFFICIENT_MEMORY ? workbookCause::tooLarge()
                             : opened == FREEXL_FILE_NOT_FOUND    ? workbookCause::unreadable()
                                                                  : workbookCause::damaged());
    if (freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        throw WorkbookDamage(workbookCause::damaged());
    return handle;
}

void addCell(SheetBuilder& builder, int column, const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        builder.addCell(column, CellKind::Number, QString::number(value.value.int_value));
        break;
    case FREEXL_CELL_DOUBLE:
        builder.addCell(column, CellKind::Number, plainNumberText(value.value.double_value));
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        // The library turns the file's code page into UTF-8; a text that still
        // is not UTF-8 cannot be shown as it was written.
        const QByteArrayView bytes(value.value.text_value);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        if (decoder.hasError())
            throw WorkbookDamage(workbookCause::damaged());
        builder.addCell(column, CellKind::Text, text);
        break;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        builder.addCell(column, CellKind::Date, QString::fromLatin1(value.value.text_value));
        break;
    default:
        break;
    }
}

} // namespace

SheetData readXlsSheet(const QString& path)
{
    const FreexlHandle handle = openFirstSheet(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        throw WorkbookDamage(workbookCause::damaged());
    SheetBuilder builder;
    for (unsigned int row = 0; row < rows; ++row) {
        builder.beginRow(int(row));
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            const int read = freexl_get_cell_value(handle.get(), row, column, &value);
            if (read != FREEXL_OK)
                throw WorkbookDamage(workbookCause::damaged());
            addCell(builder, column, value);
        }
        builder.endRow();
    }
    return builder.finish();
}

} // namespace qz
