#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace qz {

// The message list window: long lists of problems (an import, a repair)
// shown read-only, with a button to save them as a text file.
class TErrorMsgForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString defaultFileName READ defaultFileName WRITE setDefaultFileName)

public:
    // Asks for the file to save into, starting from the default name; an
    // empty answer means the person cancelled.
    using FileNameChooser = std::function<QString(TErrorMsgForm& form, const QString& defaultFileName)>;

    explicit TErrorMsgForm(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const;

    const QString& defaultFileName() const { return m_defaultFileName; }
    void setDefaultFileName(const QString& fileName) { m_defaultFileName = fileName; }

    // Replaces SaveDialog, for callers that choose the file themselves.
    void setFileNameChooser(FileNameChooser chooser) { m_chooseFileName = std::move(chooser); }

    // Shows the window modally when the memo holds at least one line.
    int showIfAnyLines();

    QPlainTextEdit* Memo1;
    QPushButton* Button_Save;
    QPushButton* Button_Close;
    QFileDialog* SaveDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void saveLines();
    QString chooseWithSaveDialog(const QString& defaultFileName);

    QString m_defaultFileName;
    FileNameChooser m_chooseFileName;
    bool m_centred = false;
};

} // namespace qz
