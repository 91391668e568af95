/*
 * Builds the date-range node field chooser: a label and combo box on one row, OK centred below,
 * with the dialog size fixed by the layout. The caller fills the combo. Each non-spontaneous show
 * puts focus on the combo. OK accepts only when the chosen text is not blank; otherwise it warns
 * and returns focus to the combo.
 */
#include "records/SetClientFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/QZComboUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qz {

TSetClientForm::TSetClientForm(Database& db, QWidget* owner)
    : QDialog(owner)
    , Label1(new QLabel(QStringLiteral("日期范围节点字段选择"), this))
    , QZDBComboBox1(new TQZDBComboBox(this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), this))
    , m_db(db)
{
    setObjectName(QStringLiteral("SetClientForm"));
    setWindowTitle(QStringLiteral("日期范围节点字段选择设置窗口"));
    setModal(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    QZDBComboBox1->setObjectName(QStringLiteral("QZDBComboBox1"));
    QZDBComboBox1->setDropDownList(true);
    QZDBComboBox1->setMinimumWidth(180);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(QZDBComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Button_ok->OnClick = [this] { Button_okClick(); };
}

void TSetClientForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Window-system shows such as a restore leave focus where the user had it.
    if (!event->spontaneous())
        QZDBComboBox1->setFocus();
}

void TSetClientForm::Button_okClick()
{
    // The callers add empty entries to the list: choosing one chooses nothing.
    if (QZDBComboBox1->currentText().trimmed().isEmpty()) {
        // Text that is only spaces counts as empty, since the check trims the text first.
        ShowWarningMessage(QStringLiteral("必须选择一个期限节点字段"));
        QZDBComboBox1->setFocus();
        return;
    }
    accept();
}

} // namespace qz
