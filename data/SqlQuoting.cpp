/*
 * Makes text safe to place inside SQL single quotes: lone surrogates are replaced first, then
 * quotes are doubled. Dates are formatted by dialectDate.
 */
#include "data/SqlQuoting.h"

#include "common/DateText.h"

namespace qz {

QString withoutLoneSurrogates(const QString& value)
{
    QString text = value;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A valid pair skips both units. Any other surrogate, high or low, is replaced.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString sqlText(const QString& value)
{
    // Surrogates are cleaned before quotes are doubled, so no doubled quote can be joined with a
    // surrogate.
    QString quoted = withoutLoneSurrogates(value);
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString sqlDate(const QDate& date)
{
    return dialectDate(date);
}

} // namespace qz
