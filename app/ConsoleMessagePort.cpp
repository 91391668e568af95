/*
 * Turns every message-port call into one line on standard error, prefixed with the program name.
 * Each question gets its declining answer without waiting: askQuestion and askOkCancel return
 * false and askYesNoCancel returns Cancel, with that answer appended to the line.
 */
#include "app/ConsoleMessagePort.h"

#include "common/SharedWords.h"

#include <cstdio>

namespace qz {

ConsoleMessagePort::ConsoleMessagePort(QString programName)
    : m_programName(std::move(programName))
{
}

void ConsoleMessagePort::writeLine(const QString& text) const
{
    // A message of several lines stays one line of the log.
    QString flat = text;
    // "a\r\nb" becomes "a b": the line feed turns into a space and the carriage return is dropped.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.remove(QLatin1Char('\r'));
    const QByteArray line = (m_programName + QStringLiteral(": ") + flat + QLatin1Char('\n')).toUtf8();
    // Written as UTF-8 and flushed at once, line by line.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The caption and the owner window are ignored; only the text is written.
void ConsoleMessagePort::showWarning(const QString&, const QString& text, WindowHandle)
{
    writeLine(text);
}

void ConsoleMessagePort::showError(const QString&, const QString& text)
{
    writeLine(text);
}

bool ConsoleMessagePort::askQuestion(const QString&, const QString& text)
{
    writeLine(text + QStringLiteral(" ") + kNoText);
    return false;
}

bool ConsoleMessagePort::askOkCancel(const QString&, const QString& text)
{
    writeLine(text + QStringLiteral(" 取消"));
    return false;
}

Answer ConsoleMessagePort::askYesNoCancel(const QString&, const QString& text)
{
    writeLine(text + QStringLiteral(" 取消"));
    return Answer::Cancel;
}

void ConsoleMessagePort::showMessageList(const QStringList& lines, const QString&)
{
    // Each entry of the list becomes a line of its own; the default file name is ignored.
    for (const QString& line : lines)
        writeLine(line);
}

} // namespace qz
