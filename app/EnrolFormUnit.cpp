/*
 * Builds the registration dialog in which the sender company's details and the first system
 * administrator are entered, then checks and stores them. Button_OkClick collects the boxes into
 * EnrolEntries and asks checkEnrolEntries for a refusal, whose focus box() maps back to a box. It
 * then stores through storeEnrolment, shows the confirmation, hides the dialog, runs
 * TSetAutoIDForm modally and only then accepts. The Close button and F4 reject without storing
 * anything.
 */
#include "app/EnrolFormUnit.h"

#include "app/SetAutoIDFormUnit.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "common/WorkDate.h"
#include "forms/DialogKeys.h"
#include "forms/InputMethodLayer.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/WindowActivation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

namespace {

// maxBytes limits the length in bytes, not in characters. A password box echoes stars.
TQZEdit* newEdit(QWidget* parent, const char* name, int maxBytes, bool password = false)
{
    auto* edit = new TQZEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxByteLength(maxBytes);
    edit->setColor(runWide().DefaultEditColor);
    edit->setColorOnFocus(runWide().DefaultFocusColor);
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    }
    return edit;
}

} // namespace

TEnrolForm::TEnrolForm(Database& db, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_db(db)
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    setDateConventions();

    QZEdit1 = newEdit(this, "QZEdit1", 40);
    QZEdit6 = newEdit(this, "QZEdit6", 20);
    QZEdit7 = newEdit(this, "QZEdit7", 20);
    QZEdit8 = newEdit(this, "QZEdit8", 20);
    QZEdit9 = newEdit(this, "QZEdit9", 20);
    QZEdit10 = newEdit(this, "QZEdit10", 40);
    QZEdit11 = newEdit(this, "QZEdit11", 20);
    QZEdit12 = newEdit(this, "QZEdit12", 20);
    // The user number box takes at most six bytes, and the two password boxes below take ten.
    QZEdit4 = newEdit(this, "QZEdit4", 6);
    QZEdit5 = newEdit(this, "QZEdit5", 20);
    QZEdit2 = newEdit(this, "QZEdit2", 10, true);
    QZEdit3 = newEdit(this, "QZEdit3", 10, true);

    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    // Filled with the installed input-method engines and left with no item chosen. It stays hidden
    // but still takes part in the tab order and in entries().
    QZComboBox1->setDropDownList(true);
    QZComboBox1->setColor(runWide().DefaultEditColor);
    QZComboBox1->setColorOnFocus(runWide().DefaultFocusColor);
    QZComboBox1->replaceItems(inputMethodLayer().installedEngines());
    QZComboBox1->setCurrentIndex(-1);
    QZComboBox1->hide();

    HintLabel = new QLabel(QStringLiteral("自己输入:发件单位 、用户编号、用户姓名、口令 ！"), this);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    QFont hintFont = HintLabel->font();
    hintFont.setBold(true);
    HintLabel->setFont(hintFont);
    HintLabel->setStyleSheet(QStringLiteral("color: #800000;"));

    Button_Ok = new QPushButton(QStringLiteral("确认F3"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭F4"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Neither button is auto-default, so Enter in a box does not press either one; F3 and F4 reach
    // them through DialogKeys.
    Button_Ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    auto* company = new QGroupBox(QStringLiteral("发件单位"), this);
    auto* companyRows = new QFormLayout(company);
    companyRows->addRow(QStringLiteral("发件单位"), QZEdit1);
    companyRows->addRow(QStringLiteral("默认发件人"), QZEdit6);
    companyRows->addRow(QStringLiteral("发件邮编"), QZEdit7);
    companyRows->addRow(QStringLiteral("发件电话"), QZEdit8);
    companyRows->addRow(QStringLiteral("发件手机"), QZEdit9);
    companyRows->addRow(QStringLiteral("发件地址"), QZEdit10);
    companyRows->addRow(QStringLiteral("发件城市"), QZEdit11);
    companyRows->addRow(QStringLiteral("发件省份"), QZEdit12);

    auto* user = new QGroupBox(QStringLiteral("系统管理员"), this);
    auto* userRows = new QFormLayout(user);
    userRows->addRow(QStringLiteral("用户编号"), QZEdit4);
    userRows->addRow(QStringLiteral("用户姓名"), QZEdit5);
    userRows->addRow(QStringLiteral("口令"), QZEdit2);
    userRows->addRow(QStringLiteral("口令确认"), QZEdit3);
    for (QFormLayout* rows : {companyRows, userRows})
        rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the company box gets a minimum width, since it takes up to 40 bytes.
    QZEdit1->setMinimumWidth(300);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HintLabel);
    layout->addWidget(company);
    layout->addWidget(user);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* order[] = {QZEdit1, QZEdit6, QZEdit7, QZEdit8, QZEdit9, QZEdit10, QZEdit11, QZEdit12,
                        QZComboBox1, QZEdit4, QZEdit5, QZEdit2, QZEdit3, Button_Ok, Button_Close};
    // Starting at 1 chains each neighbouring pair, so the tab order runs from the company box to
    // Close.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, Button_Ok);
    keys->bind(Qt::Key_F4, Button_Close);

    connect(Button_Ok, &QPushButton::clicked, this, &TEnrolForm::Button_OkClick);
    // Close rejects without any check or storing.
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TEnrolForm::~TEnrolForm() = default;

EnrolEntries TEnrolForm::entries() const
{
    // The values go in brace order: the company boxes, the combo's text, then user number, name,
    // password and confirmation.
    return {QZEdit1->text(), QZEdit6->text(), QZEdit7->text(), QZEdit8->text(), QZEdit9->text(),
            QZEdit10->text(), QZEdit11->text(), QZEdit12->text(), QZComboBox1->currentText(),
            QZEdit4->text(), QZEdit5->text(), QZEdit2->text(), QZEdit3->text()};
}

QWidget* TEnrolForm::box(EnrolBox which) const
{
    switch (which) {
    case EnrolBox::CompanyName: return QZEdit1;
    case EnrolBox::DefaultSender: return QZEdit6;
    case EnrolBox::Postcode: return QZEdit7;
    case EnrolBox::Phone: return QZEdit8;
    case EnrolBox::Mobile: return QZEdit9;
    case EnrolBox::Address: return QZEdit10;
    case EnrolBox::City: return QZEdit11;
    case EnrolBox::Province: return QZEdit12;
    case EnrolBox::UserId: return QZEdit4;
    case EnrolBox::UserName: return QZEdit5;
    case EnrolBox::Password: return QZEdit2;
    case EnrolBox::Confirmation: return QZEdit3;
    }
    // A value outside the listed cases falls back to the company box.
    return QZEdit1;
}

void TEnrolForm::showEvent(QShowEvent* event)
{
    // Each time the dialog is shown, it is centred and focus returns to the company box.
    QDialog::showEvent(event);
    centreOnScreen(this);
    QZEdit1->setFocus();
}

void TEnrolForm::Button_OkClick()
{
    const EnrolEntries typed = entries();
    if (const std::optional<EnrolRefusal> refusal = checkEnrolEntries(typed)) {
        // The refusal's own box gets the focus, so the person lands on the field to correct.
        ShowWarningMessage(refusal->message);
        box(refusal->focus)->setFocus();
        return;
    }
    // Any outcome but Stored leaves the dialog open, and nothing is shown here.
    if (storeEnrolment(m_db, typed) != EnrolOutcome::Stored)
        return;

    // The confirmation is addressed to the parent window, because this dialog is hidden next.
    ShowWarningMessageTo(handleOf(parentWidget()), enrolConfirmationText(typed));
    hide();
    {
        // The numbering dialog is scoped, so it is destroyed before accept runs.
        TSetAutoIDForm numbering(m_db, parentWidget());
        numbering.exec();
    }
    // Accepted once numbering closes, whatever that dialog answered.
    accept();
}

} // namespace qz
