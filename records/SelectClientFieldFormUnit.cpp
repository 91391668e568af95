/*
 * A modal dialog for editing one client field row: its caption, the column it maps to, its input
 * kind and whether it is a sort field. The constructor fills both combos, lays out the grid and
 * shows the current row before connecting the field combo. Because of that order, only the
 * person's later choice of a column runs fieldChanged. OK gathers the boxes into a
 * FieldChoiceInput for applyFieldChoice. An accepted outcome keeps the returned caption and closes
 * the dialog; otherwise the message is shown and focus goes to the box the outcome names.
 */
#include "records/SelectClientFieldFormUnit.h"
#include "forms/TabChain.h"

#include "forms/DialogKeys.h"
#include "records/ClientFieldChoices.h"
#include "records/ClientFieldSettings.h"
#include "common/MessageRoutines.h"
#include "common/SharedWords.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// Captions are counted as the grid and the messages show them: 12 bytes.
constexpr int kCaptionBytes = 12;

} // namespace

TSelectClientFieldForm::TSelectClientFieldForm(Database& db, int position, const ClientFieldRow& current,
                                               QWidget* owner)
    : QDialog(owner)
    , Label1(new QLabel(QStringLiteral("字段名称"), this))
    , QZEdit1(new TQZEdit(this))
    , Label2(new QLabel(QStringLiteral("字段选择"), this))
    , QZComboBox1(new TQZComboBox(this))
    , Label3(new QLabel(QStringLiteral("输入方式选择"), this))
    , QZComboBox2(new TQZComboBox(this))
    , CheckBox1(new QCheckBox(QStringLiteral("是排序字段"), this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
    , m_db(db)
    , m_position(position)
    , m_current(current)
    , m_caption(current.caption)
{
    setObjectName(QStringLiteral("SelectClientFieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setModal(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    QZEdit1->setMaxByteLength(kCaptionBytes);
    QZComboBox1->setDropDownList(true);
    QZComboBox2->setDropDownList(true);
    QStringList entries;
    for (const ClientFieldChoice& choice : clientFieldChoices())
        entries.append(choice.entry);
    QZComboBox1->replaceItems(entries);
    QZComboBox2->replaceItems({QString::fromUtf16(kDirectInput), QString::fromUtf16(kChoiceInput)});
    // Every column entry is visible without scrolling.
    QZComboBox1->setMaxVisibleItems(entries.size());

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(QZEdit1, 0, 1);
    grid->addWidget(Label2, 1, 0, Qt::AlignRight);
    grid->addWidget(QZComboBox1, 1, 1);
    grid->addWidget(Label3, 2, 0, Qt::AlignRight);
    grid->addWidget(QZComboBox2, 2, 1);
    grid->addWidget(CheckBox1, 3, 1);
    grid->setColumnMinimumWidth(1, 180);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes the size the layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showCurrent();
    // Connected after the current row is shown: only the person's choice
    // of another field sets the input kind.
    connect(QZComboBox1, &QComboBox::currentIndexChanged, this, &TSelectClientFieldForm::fieldChanged);
    Button_ok->OnClick = [this] { Button_okClick(); };
    Button_Close->OnClick = [this] { reject(); };
    // Escape presses OK, as the window has always done; a dialog would reject.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_Escape, Button_ok);
    setTabChain({QZEdit1, QZComboBox1, QZComboBox2, CheckBox1, Button_ok, Button_Close});
    // Editing starts at the caption.
    QZEdit1->setFocus();
}

void TSelectClientFieldForm::showCurrent()
{
    QZEdit1->setText(m_current.caption);
    // findText gives -1 when the stored find type's shown text is neither entry, which leaves the
    // input kind unchosen.
    QZComboBox2->setCurrentIndex(QZComboBox2->findText(inputKindShown(m_current.findType)));
    const int entry = clientFieldChoiceIndex(m_current.fieldName);
    // An unknown field name gives -1, which leaves no column chosen.
    QZComboBox1->setCurrentIndex(entry);
    CheckBox1->setChecked(m_current.orderType.trimmed() == kYesText);
    // The fixed fields keep their column.
    QZComboBox1->setEnabled(!isKeyField(m_current.fieldName));
    // With no column chosen, the input kind box keeps its enabled state.
    if (entry >= 0) {
        const ClientFieldChoice& choice = clientFieldChoices()[entry];
        // Here only a Locked choice fixes the input kind and disables its box.
        const bool free = choice.lock != KindLock::Locked;
        if (!free)
            QZComboBox2->setCurrentIndex(QZComboBox2->findText(lockedInputKind(choice)));
        QZComboBox2->setEnabled(free);
    }
}

void TSelectClientFieldForm::fieldChanged(int entry)
{
    // Ignores the -1 the combo reports when it has no selection.
    if (entry < 0 || entry >= clientFieldChoices().size())
        return;
    const ClientFieldChoice& choice = clientFieldChoices()[entry];
    // A free column re-enables the box but keeps whatever kind is already chosen.
    if (choice.lock == KindLock::Free) {
        QZComboBox2->setEnabled(true);
        return;
    }
    // Any lock other than Free forces the column's own kind and disables the box until a free
    // column is chosen.
    QZComboBox2->setCurrentIndex(QZComboBox2->findText(lockedInputKind(choice)));
    QZComboBox2->setEnabled(false);
}

void TSelectClientFieldForm::Button_okClick()
{
    FieldChoiceInput input;
    input.position = m_position;
    input.currentField = m_current.fieldName;
    input.caption = QZEdit1->text();
    input.entry = QZComboBox1->currentIndex();
    // With no input kind chosen an empty text is sent, and applyFieldChoice judges it.
    input.inputKind = QZComboBox2->currentIndex() >= 0 ? QZComboBox2->currentText() : QString();
    input.sortField = CheckBox1->isChecked();
    const FieldChoiceOutcome outcome = applyFieldChoice(m_db, input);
    if (outcome.accepted) {
        // The stored caption is the one the outcome returns, not necessarily the text typed.
        m_caption = outcome.caption;
        accept();
        return;
    }
    ShowWarningMessage(outcome.message);
    switch (outcome.focus) {
    case ChooserFocus::Caption:
        QZEdit1->setFocus();
        break;
    case ChooserFocus::Field:
        QZComboBox1->setFocus();
        break;
    case ChooserFocus::InputKind:
        QZComboBox2->setFocus();
        break;
    // The warning still shows, but the focus stays where it was.
    case ChooserFocus::None:
        break;
    }
}

} // namespace qz
