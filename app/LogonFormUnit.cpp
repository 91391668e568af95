#include "app/LogonFormUnit.h"

#include "common/RunWideValues.h"
#include "app/SignIn.h"
#include "common/ColorValue.h"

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
    const RunWideValues& v = runWide();
    return QStringLiteral("QLineEdit, QComboBox { background: %1; } QLineEdit:focus, QComboBox:focus { background: %2; }"
                          "QLineEdit { lineedit-password-character: 42; }")
        .arg(colorFromBgr(v.DefaultEditColor).name(), colorFromBgr(v.DefaultFocusColor).name());
}

} // namespace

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

    UserIDBox->setEditable(true);
    UserIDBox->setInsertPolicy(QComboBox::NoInsert);
    UserIDBox->addItems(m_signIn->userNumbers());
    UserIDBox->setCurrentIndex(-1);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    setStyleSheet(editBoxStyle());
    // Enter in a box moves on to the next control; on a button it presses it.
    // The combo box takes the key before handing it to its line edit.
    // It opens its list on F4 and the open list takes keys of its own, so
    // the window's F3 and F4 are caught before either sees them.
    UserIDBox->installEventFilter(this);
    UserIDBox->lineEdit()->installEventFilter(this);
    UserIDBox->view()->installEventFilter(this);
    PasswordEdit->installEventFilter(this);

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
    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);

    connect(ButtonOK, &QPushButton::clicked, this, &TLogonForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TLogonForm::~TLogonForm() = default;

void TLogonForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on its owner; an owner not yet on the screen leaves the screen's centre.
    const QWidget* owner = parentWidget();
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                    : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    UserIDBox->setFocus();
}

bool TLogonForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!buttonOfKey(key->key(), key->modifiers())) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::KeyPress && enter && watched != UserIDBox->view()) {
            focusNextChild();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The override is claimed so that no shortcut takes the key; the press
    // that follows clicks the button.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    UserIDBox->hidePopup();
    buttonOfKey(key->key(), key->modifiers())->click();
    return true;
}

QPushButton* TLogonForm::buttonOfKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return nullptr;
    return key == Qt::Key_F3 ? ButtonOK : key == Qt::Key_F4 ? ButtonCancel : nullptr;
}

void TLogonForm::keyPressEvent(QKeyEvent* event)
{
    if (QPushButton* button = buttonOfKey(event->key(), event->modifiers())) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLogonForm::ButtonOKClick()
{
    switch (m_signIn->attempt(UserIDBox->currentText(), PasswordEdit->text())) {
    case SignInResult::SignedIn:
        accept();
        break;
    case SignInResult::Refused:
        UserIDBox->setFocus();
        break;
    case SignInResult::Denied:
        reject();
        break;
    }
}

} // namespace qz
