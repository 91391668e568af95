#include "exchange/ExcelCellRule.h"

namespace qz {

namespace {

bool needsTextFormat(const QString& trimmed)
{
    const qsizetype length = trimmed.size();
    return length > 10 || (length >= 9 && !trimmed.contains(QLatin1Char('.')));
}

// A plain decimal written as a workbook writes its numbers back: an optional
// minus, digits without a leading zero (a lone "0" aside), and digits after
// one point without a trailing zero; "-0" is no such text. Texts that reach
// this rule have at most 10 characters, far inside a double's 15 exact
// digits, so such a text is exactly what the cell will show.
bool isCanonicalDecimal(const QString& trimmed)
{
    const qsizetype sign = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype i = sign;
    while (i < trimmed.size() && trimmed[i] >= u'0' && trimmed[i] <= u'9')
        ++i;
    const qsizetype wholeDigits = i - sign;
    if (wholeDigits == 0 || (wholeDigits > 1 && trimmed[sign] == u'0'))
        return false;
    if (i == trimmed.size())
        return !(sign && wholeDigits == 1 && trimmed[sign] == u'0');
    if (trimmed[i] != u'.')
        return false;
    const qsizetype point = i++;
    while (i < trimmed.size() && trimmed[i] >= u'0' && trimmed[i] <= u'9')
        ++i;
    return i == trimmed.size() && i > point + 1 && trimmed.back() != u'0';
}

} // namespace

ExcelCell excelCellFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (needsTextFormat(trimmed))
        return {ExcelCellKind::Text, text, 0};
    if (isCanonicalDecimal(trimmed)) {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (ok)
            return {ExcelCellKind::Number, {}, number};
    }
    return {ExcelCellKind::String, text, 0};
}

} // namespace qz
