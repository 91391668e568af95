#include "exchange/ExportNames.h"

namespace qz {

namespace {

constexpr qsizetype kSheetNameLength = 31;
// Leaves room for the time stamp in any file system's 255-byte name (UTF-8).
constexpr qsizetype kFileNameStemLength = 60;

// The first `count` characters, never splitting a character outside the BMP.
QString firstCharacters(const QString& text, qsizetype count)
{
    qsizetype end = 0;
    for (qsizetype n = 0; end < text.size() && n < count; ++n)
        end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    return text.left(end);
}

QString replaced(QString text, QStringView forbidden)
{
    for (QChar& c : text)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return text;
}

} // namespace

QString exportSheetName(const QString& reportName)
{
    QString name = firstCharacters(replaced(reportName.trimmed(), u":\\/?*[]"), kSheetNameLength);
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name;
}

QString exportFileName(const QString& reportName, const QDateTime& stamp, int attempt)
{
    QString stem = firstCharacters(replaced(reportName.trimmed(), u"/\\:*?\"<>|"), kFileNameStemLength);
    // A leading dot would hide the file; dots and blanks at the end vanish on some systems.
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);
    while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    if (stem.isEmpty())
        stem = QStringLiteral("export");
    QString name = stem + stamp.toString(QStringLiteral("yyyyMMddHHmmss"));
    if (attempt > 1)
        name += QLatin1Char('-') + QString::number(attempt);
    return name + QStringLiteral(".xlsx");
}

} // namespace qz
