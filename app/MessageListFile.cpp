/*
 * Splits a memo's text into lines and writes lines to a file. QSaveFile replaces the file only if
 * every write and the final commit succeed. Every failure raises the same message, built by one
 * lambda.
 */
#include "app/MessageListFile.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace qz {

QStringList memoLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // For example, "a\nb\n" splits into "a", "b" and an empty last part, and only that empty part
    // is dropped.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

void saveMessageLines(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    const auto fail = [&] {
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(fileName), file.errorString())
                                     .toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    for (const QString& line : lines) {
        if (file.write((line + QLatin1Char('\n')).toUtf8()) < 0)
            fail();
    }
    if (!file.commit())
        fail();
}

} // namespace qz
