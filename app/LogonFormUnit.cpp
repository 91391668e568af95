/*
 * Builds the sign-in dialog and decides its result. The dialog holds an editable box listing the
 * user numbers that SignIn supplies, a masked password line, and OK and Cancel buttons that F3 and
 * F4 also press. OK passes the typed number and password to SignIn::attempt, and the result it
 * returns either accepts the dialog, keeps it open for another try, or rejects it. Each time the
 * dialog is shown it centres itself and puts the focus in the number box.
 */
#include "app/LogonFormUnit.h"

#include "common/RunWideValues.h"
#include "app/SignIn.h"
#include "common/ColorValue.h"
#include "forms/DialogKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace qz {

namespace {

// Edit boxes in the edit colour, the focused one in the focus colour.
QString editBoxStyle()
{
    // The colours are read once, when the constructor applies this sheet, so a later change to the
    // run-wide colours does not restyle a dialog that is already built.
    const RunWideValues& v = runWide();
    return QStringLiteral("QLineEdit, QComboBox { background: %1; } QLineEdit:focus, QComboBox:focus { background: %2; }"
                          "QLineEdit { lineedit-password-character: 42; }")
        .arg(colorFromBgr(v.DefaultEditColor).name(), colorFromBgr(v.DefaultFocusColor).name());
}

} // namespace

// The window flags give a fixed-size dialog with a title and a close button only. Its close button
// and Escape reject it, just as Cancel does.
TLogonForm::TLogonForm(Database& db, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , UserIDBox(new QComboBox(this))
    , PasswordEdit(new QLineEdit(this))
    , LongNameLabel(new QLabel(QStringLiteral("用户编号"), this))
    , LongPasswordLabel(new QLabel(QStringLiteral("用户口令"), this))
    , ButtonOK(new QPushButton(QStringLiteral("确定[F3]"), this))
    , ButtonCancel(new QPushButton(QStringLiteral("取消[F4]"), this))
    , m_signIn(std::make_unique<SignIn>(db))
{
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setObjectName(QStringLiteral("LogonForm"));
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    // Editable with NoInsert: a number the user types that is not in the list is still sent to
    // SignIn as typed, but it is never added to the list.
    UserIDBox->setEditable(true);
    UserIDBox->setInsertPolicy(QComboBox::NoInsert);
    UserIDBox->addItems(m_signIn->userNumbers());
    // Index -1 leaves the number box blank instead of preselecting the first user in the list.
    UserIDBox->setCurrentIndex(-1);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Set on the dialog, so the sheet covers both edit boxes, which are its children.
    setStyleSheet(editBoxStyle());
    // F3 presses OK and F4 Cancel from whichever control has the focus, also
    // while the number list is open; Enter in a box moves on.
    auto* keys = new DialogKeys(this);
    // DialogKeys presses the bound button, so F3 runs exactly what clicking OK runs, including
    // every outcome of the sign-in attempt.
    keys->bind(Qt::Key_F3, ButtonOK);
    keys->bind(Qt::Key_F4, ButtonCancel);

    auto* grid = new QGridLayout;
    grid->addWidget(LongNameLabel, 0, 0);
    grid->addWidget(UserIDBox, 0, 1);
    grid->addWidget(LongPasswordLabel, 1, 0);
    grid->addWidget(PasswordEdit, 1, 1);
    grid->setColumnMinimumWidth(1, 180);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Tab runs number, password, OK, Cancel in that order.
    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);

    connect(ButtonOK, &QPushButton::clicked, this, &TLogonForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TLogonForm::~TLogonForm() = default;

void TLogonForm::showEvent(QShowEvent* event)
{
    // Runs on every show, so a dialog that is shown again is centred and focused again.
    QDialog::showEvent(event);
    // Centred on its owner; an owner not yet on the screen leaves the screen's centre.
    const QWidget* owner = parentWidget();
    // Example: an owner frame of 1000×800 at (0,0) has centre (499,399), and a 300×150 dialog has
    // rect centre (149,74), so the dialog moves to (350,325).
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                    : (screen() ? screen()->availableGeometry() : QRect());
    // The area is invalid when there is no visible owner and no screen. The position is then left
    // as it is.
    if (area.isValid())
        move(area.center() - rect().center());
    UserIDBox->setFocus();
}

void TLogonForm::ButtonOKClick()
{
    // SignIn does all the checking. This method only maps its three results onto the dialog.
    switch (m_signIn->attempt(UserIDBox->currentText(), PasswordEdit->text())) {
    case SignInResult::SignedIn:
        accept();
        break;
    // The typed number and password stay in place, so the user can correct them and press OK
    // again.
    case SignInResult::Refused:
        UserIDBox->setFocus();
        break;
    // The dialog closes exactly as if Cancel had been pressed.
    case SignInResult::Denied:
        reject();
        break;
    }
}

} // namespace qz
