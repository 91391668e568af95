#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class Database;
class SignIn;

// The sign-in window. Accepted means a user is signed in; rejected means the
// program ends.
class TLogonForm : public QDialog {
    Q_OBJECT
public:
    TLogonForm(Database& db, QWidget* owner = nullptr);
    ~TLogonForm() override;

    QComboBox* UserIDBox;
    QLineEdit* PasswordEdit;
    QLabel* LongNameLabel;
    QLabel* LongPasswordLabel;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonOKClick();

    std::unique_ptr<SignIn> m_signIn;
};

} // namespace qz
