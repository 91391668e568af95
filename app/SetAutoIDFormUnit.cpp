/*
 * Keeps the stored numbering choices and three check boxes in step. Each time the dialog is
 * opened, showEvent reads the choices through m_scheme into the boxes. Pressing "确定", which Esc
 * also presses, writes the boxes back through the same scheme, keeps the flags that write returns
 * in m_flags and accepts. m_flags starts with the flags already stored, so flags() has an answer
 * even when the boxes were never written.
 */
#include "app/SetAutoIDFormUnit.h"

#include "forms/DialogKeys.h"
#include "forms/WindowActivation.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

// m_scheme and m_flags are both built from the same database; the flags are read here, before any
// show, and are replaced only by a write.
TSetAutoIDForm::TSetAutoIDForm(Database& db, QWidget* owner)
    // A title bar without system buttons: the only way out is "确定" (or Esc).
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , CheckBox1(new QCheckBox(QStringLiteral("自动填写发件编号"), this))
    , CheckBox2(new QCheckBox(QStringLiteral("检查发件编号重复"), this))
    , CheckBox3(new QCheckBox(QStringLiteral("不自动数据备份"), this))
    , Button_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_scheme(db)
    , m_flags(readNumberingFlags(db))
{
    setWindowTitle(QStringLiteral("发件编号方式设置窗口"));
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setModal(true);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 16);
    layout->setSpacing(12);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addWidget(CheckBox3);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize ties the dialog's size to the layout's size hint, so the window cannot be
    // resized and fits the three boxes and the button.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Button_ok->setDefault(true);

    connect(Button_ok, &QPushButton::clicked, this, &TSetAutoIDForm::Button_okClick);
    // Escape presses OK, as the window has always done; a dialog would reject.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_Escape, Button_ok);
}

void TSetAutoIDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again by the window system, not opened
    // The boxes are filled from storage on every opening, not from m_flags, so they always show
    // what is stored at that moment.
    const NumberingChoices choices = m_scheme.read();
    CheckBox1->setChecked(choices.autoOrderNumber);
    CheckBox2->setChecked(choices.checkOrderNumber);
    CheckBox3->setChecked(choices.noAutoBackup);
    centreOnScreen(this);
}

void TSetAutoIDForm::Button_okClick()
{
    // The values go in the order showEvent read them: automatic numbering, duplicate check, no
    // automatic backup. The stored flags come back from write and are kept for flags().
    m_flags = m_scheme.write({CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()});
    accept();
}

} // namespace qz
