#include "exchange/ExcelCellRule.h"

#include "exchange/CellFormats.h"

namespace qz {

namespace {

bool needsTextFormat(const QString& trimmed)
{
    const qsizetype length = trimmed.size();
    return length > 10 || (length >= 9 && !trimmed.contains(QLatin1Char('.')));
}

// A plain decimal: an optional minus, digits, and digits after one point.
bool isPlainDecimal(const QString& trimmed)
{
    qsizetype i = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    const auto digitsFrom = [&trimmed](qsizetype& at) {
        const qsizetype start = at;
        while (at < trimmed.size() && trimmed[at] >= u'0' && trimmed[at] <= u'9')
            ++at;
        return at > start;
    };
    if (!digitsFrom(i))
        return false;
    if (i < trimmed.size() && trimmed[i] == u'.') {
        ++i;
        if (!digitsFrom(i))
            return false;
    }
    return i == trimmed.size();
}

} // namespace

ExcelCell excelCellFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (needsTextFormat(trimmed))
        return {ExcelCellKind::Text, text, 0};
    if (isPlainDecimal(trimmed)) {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        // The text a workbook shows for the number must be the text itself.
        if (ok && workbookNumberText(QString::number(number, 'g', 17)) == trimmed)
            return {ExcelCellKind::Number, {}, number};
    }
    return {ExcelCellKind::String, text, 0};
}

} // namespace qz
