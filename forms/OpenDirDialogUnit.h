#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace qz {

class TDirOpenForm;

enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

// The folder chooser as its callers use it: set Language and DialogType,
// Execute, then read Directory. Its window lives as long as the component,
// so a second Execute starts where the first one was left.
class TOpenDirDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDirDialog(QObject* owner = nullptr);
    ~TOpenDirDialog() override;

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;

    // Shows the window modally; true exactly when a folder was confirmed.
    bool Execute();
    // The confirmed folder, trimmed and ending in "/".
    QString Directory() const;

    TDirOpenForm* form() const { return m_form.get(); }

private:
    std::unique_ptr<TDirOpenForm> m_form;
};

} // namespace qz
