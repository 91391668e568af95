/*
 * The shipment record editor. The constructor makes 22 caption labels, one hidden control for each
 * editor field control, and the fixed postcode-spacing and print-status line, then wires the
 * drop-down pickers. On each show, formShow reads the field configuration, plans the layout, and
 * has applyLayout bind, place, show and tab-chain the controls before the inherited show runs.
 * Pickers write into the data set only while a record is being edited. Add, edit and save go
 * through m_cycle, and saving waits until the order number passes its check.
 */
#include "records/EditClientFormUnit.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "common/SharedWords.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"
#include "forms/ApplicationErrorHandler.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/SelectDateUnit.h"
#include "forms/SelectEditFormUnit.h"
#include "records/ClientFieldSettings.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

namespace qz {

namespace {

constexpr int kPanel1Height = 221;
constexpr int kPanel2Height = 72;
// The y of the postcode-spacing and print-status line under the field grid.
constexpr int kFixedLineTop = 198;
// The byte limit of each number box.
constexpr int kNumberBoxLength = 12;
// The y the window takes when it comes back from minimized or maximized.
constexpr int kRestoredTop = 160;
// The y the window takes whenever the program shows it.
constexpr int kShownTop = 50;

const QString kOrderNumber = QStringLiteral("CLIENT_ORDER_ID");

// Only columns named DATE_FIELD… get the date picker.
bool isDateColumn(const QString& column)
{
    return column.startsWith(u"DATE_FIELD");
}

// Pickers run from a key or a button signal: no error may leave them for
// the event loop; the program-wide handler shows it.
template <class Step>
void guardedCall(Step step)
{
    // Catches everything, not only standard exceptions, because the picker runs from a signal or
    // key handler.
    try {
        step();
    } catch (...) {
        HandleApplicationError(std::current_exception());
    }
}

} // namespace

// The order number box starts null and is looked up in buildFields once every field control
// exists.
TEditClientForm::TEditClientForm(Database& db, QWidget* parent)
    : TQZBasePopEditShowForm(db, parent)
    , QZDBEdit_CLIENT_ORDER_ID(nullptr)
    , QZDBEdit9(new TQZDBEdit(Panel1))
    , QZDBComboBox1(new TQZDBComboBox(Panel1))
    , Label23(new QLabel(QStringLiteral("邮编间距"), Panel1))
    , STOP_RIGHT(new QLabel(QStringLiteral("打单状态"), Panel1))
{
    setObjectName(QStringLiteral("EditClientForm"));
    setWindowTitle(QStringLiteral("发件记录录入编辑窗口"));
    resize(kClientWidth, kClientHeight);
    Panel1->setFixedHeight(kPanel1Height);
    Panel2->setFixedHeight(kPanel2Height);
    // The check button belongs to the family; this editor does not check records.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    fitButtonRow();

    // buildFields fills m_comboEdits, which wireChoices then walks, so this order must stay.
    buildFields();
    buildFixedLine();
    wireChoices();

    Button_add->OnClick = [this] { addClick(); };
    button_edit->OnClick = [this] { editClick(); };
    button_save->OnClick = [this] { saveClick(); };
    Button_Print->OnClick = [this] { printClick(); };
}

TEditClientForm::~TEditClientForm() = default;

// The eleven shown buttons share the window's 807 pixels.
void TEditClientForm::fitButtonRow()
{
    // Eleven buttons of 68 pixels, with ten gaps of 3 and 16 pixels of margin, take 794 of the 807
    // pixels.
    constexpr int kButtonWidth = 68;
    Panel2->layout()->setContentsMargins(8, 8, 8, 8);
    Panel2->layout()->setSpacing(3);
    for (QPushButton* button : Panel2->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        button->setMinimumWidth(0);
        button->setFixedWidth(kButtonWidth);
    }
}

void TEditClientForm::buildFields()
{
    for (int number = 1; number <= kSlotCount; ++number) {
        auto* caption = new QLabel(QString::fromUtf16(kUndefinedCaption), Panel1);
        caption->setObjectName(QStringLiteral("Label%1").arg(number));
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        caption->setGeometry(labelRectFor(fieldSlotRect(number)));
        m_labels[std::size_t(number)] = caption;
    }
    // Label 1 shows "订单编号" before any layout is applied.
    m_labels[1]->setText(QStringLiteral("订单编号"));

    for (const FieldControl& control : editorFieldControls()) {
        // The column is the text after the first underscore, so "QZDBEdit_CLIENT_ORDER_ID" gives
        // "CLIENT_ORDER_ID".
        const QString column = control.controlName.mid(control.controlName.indexOf(u'_') + 1);
        QWidget* box = nullptr;
        if (control.kind == FieldControlKind::Edit || control.kind == FieldControlKind::NumberEdit) {
            auto* edit = new TQZDBEdit(Panel1);
            if (control.kind == FieldControlKind::NumberEdit) {
                edit->setEditType(TEditTypes::etFloat);
                edit->setMaxByteLength(kNumberBoxLength);
            }
            m_edits.insert(column, edit);
            box = edit;
        } else {
            auto* combo = new TQZDBComboEdit(Panel1);
            combo->setGlyphKind(TGlyphKind::gkDropDown);
            if (control.kind == FieldControlKind::DateEdit)
                combo->setEditType(TEditTypes::etDate);
            m_comboEdits.insert(column, combo);
            box = combo;
        }
        box->setObjectName(control.controlName);
        // Out of view until the layout places it.
        box->setGeometry(fieldSlotRect(1));
        box->hide();
    }
    // Looked up by column among the edit boxes just made.
    QZDBEdit_CLIENT_ORDER_ID = m_edits.value(kOrderNumber);
}

void TEditClientForm::buildFixedLine()
{
    QZDBEdit9->setObjectName(QStringLiteral("QZDBEdit9"));
    QZDBEdit9->setEditType(TEditTypes::etInteger);
    // The fixed line sits at fixed coordinates outside the grid, and its labels use the same label
    // rule as the grid.
    QZDBEdit9->setGeometry(465, kFixedLineTop, 110, 20);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label23->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label23->setGeometry(labelRectFor(QZDBEdit9->geometry()));

    QZDBComboBox1->setObjectName(QStringLiteral("QZDBComboBox1"));
    // The list is filled before the box shows a row's value, which it must find in it.
    QZDBComboBox1->setDropDownList(true);
    QZDBComboBox1->replaceItems({kNotPrintedText, kPrintedText});
    QZDBComboBox1->setGeometry(666, kFixedLineTop, 135, 20);
    STOP_RIGHT->setObjectName(QStringLiteral("STOP_RIGHT"));
    STOP_RIGHT->setAlignment(Qt::AlignRight | Qt::AlignTop);
    STOP_RIGHT->setGeometry(labelRectFor(QZDBComboBox1->geometry()));
}

void TEditClientForm::wireChoices()
{
    for (auto it = m_comboEdits.cbegin(); it != m_comboEdits.cend(); ++it) {
        const QString column = it.key();
        TQZDBComboEdit* combo = it.value();
        std::function<PickOutcome()> button;
        std::function<PickOutcome()> select;
        // The choice is tested in order: a pick-list table first, then the courier column, then
        // date columns. Columns matching none of these get no picker.
        if (!clientPickListTable(column).isEmpty()) {
            button = select = [this, column] { return pickFromList(column); };
        } else if (column == u"FAST_NAME") {
            button = select = [this] { return pickCourier(); };
        } else if (isDateColumn(column)) {
            // The button always opens the date picker. Enter opens it only on an empty date, so a
            // filled date lets Enter move on.
            button = [this, column] { return pickDate(column, false); };
            select = [this, column] { return pickDate(column, true); };
        } else {
            // The order date is typed into its own date entry.
            continue;
        }
        connect(combo, &TQZCustomComboEdit::buttonClicked, this, [this, combo, button] {
            guardedCall([button] { button(); });
            backToBox(combo);
        });
        // Enter stays only when the person closed a list or picker without a
        // value; where nothing was offered it moves on as in any box.
        combo->setSelectAction([this, combo, select] {
            PickOutcome outcome = PickOutcome::Cancelled;
            guardedCall([&] { outcome = select(); });
            if (outcome != PickOutcome::NotOffered)
                backToBox(combo);
            // Taken and NotOffered both report true; only a cancelled list or picker keeps Enter
            // on the box.
            return outcome != PickOutcome::Cancelled;
        });
    }
}

// The person goes on from the box, whichever way the list or picker closed.
void TEditClientForm::backToBox(QWidget* box)
{
    // The editor window is made active again after the picker closes, and focus goes back only to
    // a box still on view.
    activateWindow();
    if (box->isVisible())
        box->setFocus();
}

void TEditClientForm::formShow()
{
    // The controls are bound before the inherited show hands the data
    // source its rights, so it colours and locks the ones in use.
    m_rows = m_fieldQuery ? readClientFieldRows(*m_fieldQuery) : ClientFieldRows();
    m_layout = planEditorLayout(m_rows);
    applyLayout();
    TQZBasePopEditShowForm::formShow();
    // The order number check is made only when there is a data set and the "检查发件编号重复" setting is
    // on. It uses label 1's caption as planned.
    if (dataSet() && ReadSettingFlag(database(), QStringLiteral("检查发件编号重复")))
        m_orderCheck = std::make_unique<OrderNumberCheckHold>(*dataSet(), QZDBEdit_CLIENT_ORDER_ID,
                                                              m_layout.labels[1].caption);
    if (editingRecord())
        focusOrderNumber();
}

void TEditClientForm::applyLayout()
{
    for (int number = 1; number <= kSlotCount; ++number) {
        const EditorLabelPlace& place = m_layout.labels[std::size_t(number)];
        QLabel* caption = m_labels[std::size_t(number)];
        caption->setText(place.caption);
        caption->setGeometry(place.rect);
        caption->setVisible(place.visible);
    }
    for (const EditorControlPlace& place : m_layout.controls) {
        QWidget* box = Panel1->findChild<QWidget*>(place.controlName, Qt::FindDirectChildrenOnly);
        if (!box)
            continue;
        if (auto* edit = qobject_cast<TQZDBEdit*>(box)) {
            // An unbound box loses its data source and field, so it neither shows nor writes the
            // column.
            edit->setDataSource(place.bound ? DS : nullptr);
            edit->setDataField(place.bound ? place.fieldName : QString());
        } else if (auto* combo = qobject_cast<TQZDBComboEdit*>(box)) {
            combo->setDataSource(place.bound ? DS : nullptr);
            combo->setDataField(place.bound ? place.fieldName : QString());
        }
        // Only visible boxes move; hidden ones keep whatever place they had.
        if (place.visible)
            box->setGeometry(place.rect);
        box->setVisible(place.visible);
    }
    // Bound with the rest, once the records are handed over, so they show
    // the record's values from the start.
    QZDBEdit9->setDataSource(DS);
    QZDBEdit9->setDataField(QStringLiteral("CLIENT_POSTCODE_WIDTH"));
    QZDBComboBox1->setDataSource(DS);
    QZDBComboBox1->setDataField(QStringLiteral("STATUS"));

    QWidget* previous = nullptr;
    // The planned visible controls are chained in order, with the postcode spacing and the print
    // status added last.
    for (const EditorControlPlace* place : m_layout.tabChain()) {
        QWidget* box = Panel1->findChild<QWidget*>(place->controlName, Qt::FindDirectChildrenOnly);
        if (previous)
            setTabOrder(previous, box);
        previous = box;
    }
    if (previous) {
        setTabOrder(previous, QZDBEdit9);
        setTabOrder(QZDBEdit9, QZDBComboBox1);
    }
}

void TEditClientForm::showEvent(QShowEvent* event)
{
    TQZBasePopEditShowForm::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore, so only shows made
    // by the program move the window.
    if (!event->spontaneous())
        placeOnMainWindow();
}

// Centred on the main window, then up near its menu.
void TEditClientForm::placeOnMainWindow()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->geometry() : screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // Centred across the owner, or across the screen when there is none. For example, an owner at
    // 0 with width 1024 and a frame of 815 gives x = 104; the top is always 50.
    move(area.left() + (area.width() - frame.width()) / 2, kShownTop);
}

void TEditClientForm::changeEvent(QEvent* event)
{
    TQZBasePopEditShowForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // Restored means the window leaves minimized or maximized for neither; it then keeps its x and
    // moves its top to 160.
    const bool restored = (before & (Qt::WindowMinimized | Qt::WindowMaximized))
                          && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (restored)
        move(x(), kRestoredTop);
}

bool TEditClientForm::editingRecord() const
{
    return dataSet() && dataSet()->isOpen() && dataSet()->isEditing();
}

QString TEditClientForm::captionOf(const QString& column) const
{
    // The configured caption of the column is matched without regard to case. Without one, the
    // program-wide caption table is used, which gives an empty text when it has none.
    for (const ClientFieldRow& row : m_rows)
        if (row.fieldName.compare(column, Qt::CaseInsensitive) == 0)
            return row.caption;
    return runWide().FieldCaptions.value(column);
}

TEditClientForm::PickOutcome TEditClientForm::pickFromList(const QString& column)
{
    if (!editingRecord())
        return PickOutcome::NotOffered;
    TSelectEditForm list(database(), this);
    list.Setup(column, captionOf(column), clientPickListTable(column));
    if (list.exec() != QDialog::Accepted)
        return PickOutcome::Cancelled;
    // The chosen value is written only when the list closes with Accepted.
    dataSet()->setFieldValue(column, list.chosenValue());
    return PickOutcome::Taken;
}

TEditClientForm::PickOutcome TEditClientForm::pickCourier()
{
    // Without a courier chooser there is nothing to offer. A chosen courier writes both its name
    // and its standard money.
    if (!editingRecord() || !m_windows.chooseCourier)
        return PickOutcome::NotOffered;
    const std::optional<ChosenCourier> courier = m_windows.chooseCourier(this, CourierRights);
    if (!courier)
        return PickOutcome::Cancelled;
    dataSet()->setFieldValue(QStringLiteral("FAST_NAME"), courier->name);
    dataSet()->setFieldValue(QStringLiteral("FAST_MONEY"), courier->standardMoney);
    return PickOutcome::Taken;
}

TEditClientForm::PickOutcome TEditClientForm::pickDate(const QString& column, bool onlyWhenEmpty)
{
    if (!editingRecord())
        return PickOutcome::NotOffered;
    const QString current = dataSet()->fieldText(column);
    // On the Enter path a date that is already filled is left alone.
    if (onlyWhenEmpty && !current.trimmed().isEmpty())
        return PickOutcome::NotOffered;
    const QString chosen = SelectDate(current, runWide().WorkDate);
    // The picker starts from the current value and the work date; an empty answer counts as a
    // cancel.
    if (chosen.isEmpty())
        return PickOutcome::Cancelled;
    dataSet()->setFieldValue(column, chosen);
    return PickOutcome::Taken;
}

void TEditClientForm::focusOrderNumber()
{
    if (QZDBEdit_CLIENT_ORDER_ID->isVisible())
        QZDBEdit_CLIENT_ORDER_ID->setFocus();
}

void TEditClientForm::addClick()
{
    // Focus moves to the order number only when the cycle reports the add went ahead.
    if (m_cycle.add())
        focusOrderNumber();
}

void TEditClientForm::editClick()
{
    if (m_cycle.edit())
        focusOrderNumber();
}

void TEditClientForm::saveClick()
{
    // The box being typed in hands its value over first.
    Panel2->setFocus();
    if (!editingRecord())
        return;
    const QString missing =
        missingOrderNumberMessage(QZDBEdit_CLIENT_ORDER_ID->text(), m_layout.labels[1].caption);
    if (!missing.isEmpty()) {
        ShowWarningMessage(missing);
        focusOrderNumber();
        return;
    }
    m_cycle.save();
}

void TEditClientForm::printClick()
{
    // The refusal depends on the courier rights and on there being no current record: no data set,
    // a closed one, or an empty one. Printing happens only through the print window when one is
    // set.
    const QString refusal = recordPrintRefusal(CourierRights, !dataSet() || !dataSet()->isOpen() || dataSet()->isEmpty());
    if (!refusal.isEmpty()) {
        ShowWarningMessage(refusal);
        return;
    }
    if (m_windows.printRecord)
        m_windows.printRecord(this, *dataSet());
}

} // namespace qz
