/*
 * Builds the password window: three masked boxes for the old password, the new one and its
 * confirmation, with OK on F3 and Close on F4. OK passes the three texts and the signed-in user's
 * id to changePassword. On success the window clears the new and confirmation boxes and closes. On
 * a refusal it moves focus to the box named in the result. Close clears the same two boxes before
 * closing. Enter on OK clicks it only while it is enabled.
 */
#include "users/PasswordChangeUnit.h"

#include "common/RunWideValues.h"
#include "forms/DialogKeys.h"
#include "forms/QZEditUnit.h"
#include "users/PasswordChange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// The password column holds at most 10 characters.
constexpr int kPasswordLength = 10;

} // namespace

// Always reports the key as handled, even when the button is disabled and nothing is clicked.
bool EnterPushButton::handleEnterKey()
{
    if (isEnabled())
        click();
    return true;
}

TPasswordChangeForm::TPasswordChangeForm(Database& db, QWidget* parent)
    : TQZBaseForm(db, parent)
    , QZEdit3(addPasswordBox(QStringLiteral("QZEdit3")))
    , QZEdit1(addPasswordBox(QStringLiteral("QZEdit1")))
    , QZEdit2(addPasswordBox(QStringLiteral("QZEdit2")))
    , Button_ok(new EnterPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定[F3]"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭[F4]"), this))
{
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* grid = new QGridLayout;
    const QStringList captions{QStringLiteral("老口令"), QStringLiteral("新口令"), QStringLiteral("确认新口令")};
    // QZEdit3 is the old password, QZEdit1 the new one and QZEdit2 the confirmation. Captions are
    // paired with boxes by index.
    const QList<TQZEdit*> boxes{QZEdit3, QZEdit1, QZEdit2};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setBuddy(boxes[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    grid->setColumnMinimumWidth(1, 160);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab follows the rows from top to bottom, then goes to OK and Close.
    setTabOrder(QZEdit3, QZEdit1);
    setTabOrder(QZEdit1, QZEdit2);
    setTabOrder(QZEdit2, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    auto* keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, Button_ok);
    keys->bind(Qt::Key_F4, Button_Close);
    Button_ok->OnClick = [this] { Button_okClick(); };
    Button_Close->OnClick = [this] { Button_CloseClick(); };
    prepareForm();
}

TQZEdit* TPasswordChangeForm::addPasswordBox(const QString& name)
{
    auto* box = new TQZEdit(this);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(kPasswordLength);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

// Focus starts in the old-password box.
void TPasswordChangeForm::formShow()
{
    QZEdit3->setFocus();
}

void TPasswordChangeForm::Button_okClick()
{
    const PasswordChangeResult result =
        changePassword(database(), runWide().CurrentUserId, QZEdit3->text(), QZEdit1->text(), QZEdit2->text());
    // The old-password box is not cleared. After a refusal, all three boxes keep their text.
    if (result.changed) {
        QZEdit1->clear();
        QZEdit2->clear();
        close();
        return;
    }
    switch (result.focus) {
    case PasswordBox::Old:
        QZEdit3->setFocus();
        break;
    case PasswordBox::New:
        QZEdit1->setFocus();
        break;
    case PasswordBox::Confirm:
        QZEdit2->setFocus();
        break;
    case PasswordBox::None:
        break;
    }
}

// Clears the same boxes that a successful change clears.
void TPasswordChangeForm::Button_CloseClick()
{
    QZEdit1->clear();
    QZEdit2->clear();
    close();
}

} // namespace qz
