#pragma once

#include "common/MessagePort.h"

#include <QString>

namespace qz {

// The message port of the command-line programs: every message goes to
// standard error as one line, "program: text", in the system's own words.
// Nobody is there to answer a question, so each is answered No, the
// cautious answer, and the line says so.
class ConsoleMessagePort final : public MessagePort {
public:
    explicit ConsoleMessagePort(QString programName);

    void showWarning(const QString& caption, const QString& text, WindowHandle owner) override;
    void showError(const QString& caption, const QString& text) override;
    bool askQuestion(const QString& caption, const QString& text) override;
    // Answered Cancel: nobody can insert a disk or press OK.
    bool askOkCancel(const QString& caption, const QString& text) override;
    // Answered Cancel: nothing is saved or thrown away unasked.
    Answer askYesNoCancel(const QString& caption, const QString& text) override;
    void showMessageList(const QStringList& lines, const QString& defaultFileName) override;

private:
    void writeLine(const QString& text) const;

    QString m_programName;
};

} // namespace qz
