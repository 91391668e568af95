/*
 * Records each message that code under test raises as a RecordedMessage, and answers questions
 * from a queue the test fills beforehand with queueAnswers. Answers are taken first in, first out,
 * one per question, whatever kind the question is. A question met with an empty queue, or a Yes/No
 * or OK/Cancel box given Cancel, stops the process with qFatal. The stream operator prints a
 * recorded message so that a failing comparison shows it readably.
 */
#include "common/RecordingMessagePort.h"

#include "common/MessageCaptions.h"

#include <QtGlobal>

namespace qz {

namespace {

const char* kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return "Warning";
    case MessageKind::Error: return "Error";
    case MessageKind::Question: return "Question";
    case MessageKind::MessageList: return "MessageList";
    case MessageKind::OkCancel: return "OkCancel";
    case MessageKind::YesNoCancel: return "YesNoCancel";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "?";
}

} // namespace

std::ostream& operator<<(std::ostream& os, const RecordedMessage& message)
{
    os << kindName(message.kind) << " [" << message.caption.toStdString() << "] \""
       << message.text.toStdString() << '"';
    // The owner is printed only when it tests true and the file name only when it is not empty;
    // only warnings record an owner and only message lists a file name.
    if (message.owner)
        os << " owner " << message.owner.pointer();
    if (!message.fileName.isEmpty())
        os << " file \"" << message.fileName.toStdString() << '"';
    return os;
}

void RecordingMessagePort::showWarning(const QString& caption, const QString& text, WindowHandle owner)
{
    m_messages.append({MessageKind::Warning, caption, text, owner, {}});
}

void RecordingMessagePort::showError(const QString& caption, const QString& text)
{
    m_messages.append({MessageKind::Error, caption, text, {}, {}});
}

bool RecordingMessagePort::askQuestion(const QString& caption, const QString& text)
{
    m_messages.append({MessageKind::Question, caption, text, {}, {}});
    return takeYesNo("Question", text);
}

bool RecordingMessagePort::askOkCancel(const QString& caption, const QString& text)
{
    m_messages.append({MessageKind::OkCancel, caption, text, {}, {}});
    return takeYesNo("OK/Cancel question", text);
}

Answer RecordingMessagePort::askYesNoCancel(const QString& caption, const QString& text)
{
    m_messages.append({MessageKind::YesNoCancel, caption, text, {}, {}});
    // Unlike takeYesNo, this accepts Cancel as a scripted answer.
    if (m_answers.isEmpty())
        qFatal("Yes/No/Cancel question without a scripted answer: %s", qUtf8Printable(text));
    return m_answers.takeFirst();
}

bool RecordingMessagePort::takeYesNo(const char* what, const QString& text)
{
    if (m_answers.isEmpty())
        qFatal("%s without a scripted answer: %s", what, qUtf8Printable(text));
    const Answer answer = m_answers.takeFirst();
    // A script answering Cancel to a box without it is the test's own mistake.
    if (answer == Answer::Cancel)
        qFatal("%s answered Cancel, which it does not offer: %s", what, qUtf8Printable(text));
    // An OK/Cancel box takes Yes as OK, so queueAnswers(true) presses OK.
    return answer == Answer::Yes;
}

void RecordingMessagePort::showMessageList(const QStringList& lines, const QString& defaultFileName)
{
    // The lines are joined with newlines into one text, and the caption is the program's list
    // caption, since the port receives none.
    m_messages.append({MessageKind::MessageList, messageListCaption(), lines.join(QLatin1Char('\n')), {},
                       defaultFileName});
}

void RecordingMessagePort::queueAnswers(std::initializer_list<bool> answers)
{
    for (bool answer : answers)
        m_answers.append(answer ? Answer::Yes : Answer::No);
}

void RecordingMessagePort::queueAnswers(std::initializer_list<Answer> answers)
{
    for (Answer answer : answers)
        m_answers.append(answer);
}

QStringList RecordingMessagePort::texts() const
{
    QStringList result;
    for (const RecordedMessage& message : m_messages)
        result.append(message.text);
    return result;
}

} // namespace qz
