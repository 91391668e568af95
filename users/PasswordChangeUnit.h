#pragma once

#include "forms/FormButtons.h"
#include "forms/QZBaseFormUnit.h"

class QLabel;

namespace qz {

class TQZEdit;

// A push button that Enter presses: the form's navigation asks the focused
// control whether it takes Enter itself before moving on.
class EnterPushButton : public TQZPushButton {
    Q_OBJECT

public:
    using TQZPushButton::TQZPushButton;
    Q_INVOKABLE bool handleEnterKey();
};

// The signed-in user's password change: old password, new password and its
// confirmation. Stays on top; made for each use and freed on close.
class TPasswordChangeForm : public TQZBaseForm {
    Q_OBJECT

public:
    explicit TPasswordChangeForm(Database& db, QWidget* parent = nullptr);

    int HelpContext = 12;

    TQZEdit* QZEdit3; // old password
    TQZEdit* QZEdit1; // new password
    TQZEdit* QZEdit2; // confirmation
    EnterPushButton* Button_ok;
    TQZPushButton* Button_Close;

protected:
    void formShow() override;

private:
    TQZEdit* addPasswordBox(const QString& name);
    void Button_okClick();
    void Button_CloseClick();
};

} // namespace qz
