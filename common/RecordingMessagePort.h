#pragma once

#include "common/MessagePort.h"

#include <QList>

#include <ostream>

namespace qz {

enum class MessageKind { Warning, Error, Question, MessageList, OkCancel, YesNoCancel };

// One message as the person would have seen it. A message list keeps its
// lines joined by '\n' in text and its default file name in fileName.
struct RecordedMessage {
    MessageKind kind = MessageKind::Warning;
    QString caption;
    QString text;
    WindowHandle owner;
    QString fileName;

    bool operator==(const RecordedMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RecordedMessage& message);

// The port of tests: records every message and answers questions from a
// script. A question nobody scripted ends the program with its text, so a
// test cannot pass by an answer it never chose.
class RecordingMessagePort final : public MessagePort {
public:
    void showWarning(const QString& caption, const QString& text, WindowHandle owner) override;
    void showError(const QString& caption, const QString& text) override;
    bool askQuestion(const QString& caption, const QString& text) override;
    // Recorded as OkCancel; answered from the same script (true = OK).
    bool askOkCancel(const QString& caption, const QString& text) override;
    // Recorded as YesNoCancel; answered from the same script.
    Answer askYesNoCancel(const QString& caption, const QString& text) override;
    void showMessageList(const QStringList& lines, const QString& defaultFileName) override;

    // Answers for the coming questions, in order (true = Yes).
    void queueAnswers(std::initializer_list<bool> answers);
    // Answers that may be Cancel; only a Yes/No/Cancel question takes a Cancel.
    void queueAnswers(std::initializer_list<Answer> answers);
    qsizetype pendingAnswers() const { return m_answers.size(); }

    const QList<RecordedMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<RecordedMessage> m_messages;
    bool takeYesNo(const char* what, const QString& text);
    QList<Answer> m_answers;
};

} // namespace qz
