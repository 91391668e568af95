/*
 * Implements the choice window: a caption-less group of radio buttons sized by option count, with
 * OK and close buttons. The caller fills RadioGroup and may preselect an option. showEvent then
 * fixes the group's height, selects the first option when none is selected, centres the window and
 * focuses the selected button. Button_okClick turns the selection, counted from 0, into
 * ItemNumber, counted from 1, and accepts. ChooseOne and ChooseOneFrom wrap this for two options
 * and return 0 when the window closes without OK.
 */
#include "forms/SelectItemQueryFormUnit.h"

#include "forms/DialogKeys.h"
#include "common/MessageRoutines.h"
#include "forms/WindowActivation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

RadioGroupBox::RadioGroupBox(QWidget* parent)
    : QGroupBox(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(14, 6, 14, 6);
    m_layout->setSpacing(0);
}

void RadioGroupBox::addItem(const QString& text)
{
    auto* button = new QRadioButton(text, this);
    m_buttons.append(button);
    m_layout->addWidget(button);
}

void RadioGroupBox::setItems(const QStringList& texts)
{
    // The old buttons are deleted, so pointers taken earlier from button() no longer point at live
    // buttons.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const QString& text : texts)
        addItem(text);
}

QStringList RadioGroupBox::items() const
{
    QStringList texts;
    for (const QRadioButton* button : m_buttons)
        texts.append(button->text());
    return texts;
}

int RadioGroupBox::itemIndex() const
{
    // The first checked button wins. The buttons share one parent and are auto-exclusive, so at
    // most one is checked.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return int(i);
    return -1;
}

void RadioGroupBox::setItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent)
    // A title without border icons; Escape and the two buttons are the ways out.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , RadioGroup(new RadioGroupBox(this))
    , Button_ok(new QPushButton(QStringLiteral("确定"), this))
    , Button_Close(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setObjectName(QStringLiteral("SelectItemQueryForm"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // The starting height is the one for no options; showEvent resets it for the actual count.
    RadioGroup->setFixedSize(240, radioGroupHeight(0));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addSpacing(16);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(RadioGroup);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemQueryForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Escape presses OK, as the window has always done; a dialog would reject.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_Escape, Button_ok);
}

// Two and three options have their own heights. Any other count, including 0, 1 or more than 3,
// gets 129.
int TSelectItemQueryForm::radioGroupHeight(qsizetype options)
{
    switch (options) {
    case 2:
        return 89;
    case 3:
        return 113;
    default:
        return 129;
    }
}

void TSelectItemQueryForm::showEvent(QShowEvent* event)
{
    // Sizing and the default selection happen before the base showEvent, so the window appears
    // already sized and selected.
    if (!event->spontaneous()) {
        RadioGroup->setFixedHeight(radioGroupHeight(RadioGroup->count()));
        if (RadioGroup->itemIndex() < 0)
            RadioGroup->setItemIndex(0);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    // button() gives null for -1 through QList::value, as with no options, and the group itself
    // then takes the focus.
    if (QRadioButton* selected = RadioGroup->button(RadioGroup->itemIndex()))
        selected->setFocus();
    else
        RadioGroup->setFocus();
}

void TSelectItemQueryForm::Button_okClick()
{
    const int index = RadioGroup->itemIndex();
    // Happens when no option is selected, for example with no options, where showEvent could not
    // select one.
    if (index < 0) {
        ShowWarningMessage(QStringLiteral("必须选择一个选项"));
        return;
    }
    // Index 1 becomes ItemNumber 2.
    ItemNumber = index + 1;
    accept();
}

int ChooseOneFrom(int index, const QString& first, const QString& second, const QString& caption)
{
    TSelectItemQueryForm form;
    form.RadioGroup->setItems({first, second});
    form.RadioGroup->setItemIndex(index);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    BringWindowForward(&form);
    // Close gives 0. Escape presses OK, so it returns the selected number.
    return form.exec() == QDialog::Accepted ? form.ItemNumber : 0;
}

int ChooseOne(const QString& first, const QString& second, const QString& caption)
{
    // -1 preselects nothing, so showEvent selects the first option.
    return ChooseOneFrom(-1, first, second, caption);
}

} // namespace qz
