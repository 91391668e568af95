/*
 * Builds the layout designer window and ties its buttons, courier list and label layer to the
 * storage helpers. Control follows the courier query: formShow fills the size boxes and loads the
 * layout once, and after that each current-row change that alters FAST_ID reloads the boxes and
 * labels through selectCourier and loadLayout. m_design holds the label slots, m_labels draws them
 * on Panel_picture, and each edit (add, delete, move, font, characters per line) writes its layout
 * row immediately. m_shownFastId records whose rows are on screen, and the add and delete paths
 * write rows under that id.
 */
#include "waybill/SetFastNamePrintFormUnit.h"

#include "common/MessageRoutines.h"
#include "common/QZNumberUnit.h"
#include "common/RunWideValues.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZCaptionEditUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "waybill/CourierBoxEditUnit.h"
#include "waybill/CourierPicture.h"
#include "waybill/CourierPictureDialog.h"
#include "waybill/CourierStatements.h"
#include "waybill/CourierWindowParts.h"
#include "waybill/FastPrintPreviewFormUnit.h"
#include "waybill/LayoutLabelsUnit.h"
#include "waybill/SelectFastNameEditFormUnit.h"
#include "waybill/SelectFontNumberFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// Shown under the form, one label per entry, in this order.
const QString kHelpLines[] = {
    QStringLiteral("按住鼠标左键可以移动字段的位置，按→按钮增加字段，用鼠标点下要删除的字段,然后按←按钮可以删除红色的字段,"
                   "点鼠标右键可以设置字体大小和每行打印字符数"),
    QStringLiteral("当整体打印位置与快第单上的位置对不上，就是打印位置有偏移时可以通过改变上边距和左边距来修正，"
                   "上边距和左边距可以是负数，当连续批量打印快递单时，如果"),
    QStringLiteral("下一单的走纸量小可以通过加大下边距来修正，如果下一单的走纸量大可以通过减小下边距来修正，下边距可以是负数"),
    QStringLiteral("当各行之间的打印错位，可以通过改变快递单高度来调整"),
    QStringLiteral("当各列之间的打印错位，可以通过改变快递单宽度来调整"),
};

// Default for chooseFont; the non-native Qt dialog is used whatever the platform.
std::optional<TSetFastNamePrintForm::ChosenFont> askFont(const QFont& initial, QWidget* parent)
{
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // A family the system lacks shows as whatever stands in for it.
    const QString offered = dialog.currentFont().family();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Both the chosen font and the family first offered go back, so setFontSize can pass them to
    // LayoutDesign::keptFontFamily with the stored name.
    return TSetFastNamePrintForm::ChosenFont{dialog.selectedFont(), offered};
}

} // namespace

TSetFastNamePrintForm::TSetFastNamePrintForm(Database& db, TQZQuery& records, QWidget* parent)
    : TQZAppPopShowForm(db, parent)
    , QueryFastName(new TQZQuery(db, QStringLiteral("QueryFastName"), this))
    , DSFastName(new TQZDataSource(this))
    , QueryFieldPrint(new TQZQuery(db, QStringLiteral("QueryFieldPrint"), this))
    , m_records(records)
    , m_boxes(*QueryFastName, UnsetSizeShows::Smallest)
    , m_design(screenScaleOf(*this))
{
    // Public std::function members; assigning them after construction replaces these dialogs.
    chooseFont = askFont;
    choosePictureFile = askCourierPictureFile;
    setObjectName(QStringLiteral("SetFastNamePrintForm"));
    setWindowTitle(QStringLiteral("快递单据打印设置窗口"));
    DSFastName->setObjectName(QStringLiteral("DSFastName"));
    DSFastName->setDataSet(QueryFastName);
    const RunWideValues& v = runWide();
    setUpCourierList(*QueryFastName, v.CurrentUserName, v.WorkDate);
    setUpLayoutRows(*QueryFieldPrint);
    // The list box is filled from m_fields in the same order, so addFieldClick can index m_fields
    // by the list's current row.
    m_fields = printableFields(db);

    // The window's own close button stands in the button row.
    Panel1->hide();
    // Fixed at kClientWidth by kClientHeight (1056 by 668), the same size the form takes at the
    // end of the constructor.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    clientLayout()->addWidget(client);

    DBGrid1 = new TQZNDBGrid(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(4, 4, 190, 210);
    setUpCourierNameGrid(*DBGrid1, *QueryFastName);

    Label_fields = new QLabel(QStringLiteral("快递单打印字段选择"), client);
    Label_fields->setObjectName(QStringLiteral("Label_fields"));
    Label_fields->setGeometry(4, 220, 190, 18);
    QZListBox1 = new TQZListBox(client);
    QZListBox1->setObjectName(QStringLiteral("QZListBox1"));
    QZListBox1->setGeometry(4, 240, 190, 272);
    for (const PrintableField& field : m_fields)
        QZListBox1->addItem(field.caption);

    Button_Right1 = new TQZPushButton(QStringLiteral("Button_Right1"), QStringLiteral("→"), client);
    Button_Right1->setToolTip(QStringLiteral("增加字段"));
    Button_Right1->setGeometry(197, 300, 26, 30);
    Button_Left1 = new TQZPushButton(QStringLiteral("Button_Left1"), QStringLiteral("←"), client);
    Button_Left1->setToolTip(QStringLiteral("删除字段"));
    Button_Left1->setGeometry(197, 340, 26, 30);

    ScrollBox1 = new TWaybillView(client);
    ScrollBox1->setGeometry(226, 4, 826, 444);
    // The view draws the form at the design's screen scale, so millimetre positions and pixels
    // agree with m_design.
    ScrollBox1->setScreenScale(m_design.scale());
    // The labels stand on the form itself, so their positions are the form's.
    Panel_picture = new QWidget(ScrollBox1->panel());
    Panel_picture->setObjectName(QStringLiteral("Panel_picture"));
    // Panel_picture covers exactly the form's rectangle in the view; formResized repeats this
    // whenever a size box changes.
    Panel_picture->setGeometry(ScrollBox1->formRect());
    m_labels = new TLayoutLabels(m_design, Panel_picture, this);
    // A drag stores the moved slot's row at once; a right click opens the font menu for that slot.
    m_labels->OnMoved = [this](int slot) { saveLabel(slot); };
    m_labels->OnContextMenu = [this](int slot) { fieldMenu(slot); };

    GroupBox1 = new QGroupBox(QStringLiteral("快递单大小及打印边距"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(226, 452, 826, 64);
    // Each edited box reports its kind and text to boxChanged; the five editor pointers below
    // alias the row's editors.
    m_boxRow = addCourierBoxRow(GroupBox1, m_boxes, 26,
                                [this](CourierBox changed, const QString& text) { boxChanged(changed, text); });
    QZLComboEdit1 = m_boxRow.height;
    QZLComboEdit2 = m_boxRow.width;
    QZLComboEdit3 = m_boxRow.top;
    QZLComboEdit4 = m_boxRow.left;
    QZLComboEdit5 = m_boxRow.bottom;
    Button_Picture = new TQZPushButton(QStringLiteral("Button_Picture"), QStringLiteral("加载快递单图片"), GroupBox1);
    Button_Picture->setGeometry(716, 26, 100, 28);

    // Help lines stack from y 520 with a 19-pixel pitch: the fifth starts at 520 + 4 × 19 = 596
    // and ends at 614, above the buttons at 626; their names run Label_help1 to Label_help5.
    int top = 520;
    for (const QString& text : kHelpLines) {
        QLabel* line = addHelpLine(QStringLiteral("Label_help%1").arg(helpLines.size() + 1), text, client);
        line->setGeometry(4, top, 1048, 18);
        helpLines.append(line);
        top += 19;
    }

    button_cancel = new TQZPushButton(QStringLiteral("button_cancel"), QStringLiteral("增加新快递名称"), client);
    button_cancel->setGeometry(352, 626, 120, 28);
    BitBtn1 = new TQZPushButton(QStringLiteral("BitBtn1"), QStringLiteral("打印预览"), client);
    BitBtn1->setGeometry(484, 626, 100, 28);
    BitBtn2 = new TQZPushButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), client);
    BitBtn2->setGeometry(596, 626, 100, 28);

    Button_Right1->OnClick = [this] { addFieldClick(); };
    Button_Left1->OnClick = [this] { deleteFieldClick(); };
    Button_Picture->OnClick = [this] { pictureClick(); };
    button_cancel->OnClick = [this] { newCourierClick(); };
    BitBtn1->OnClick = [this] { previewClick(); };
    BitBtn2->OnClick = [this] { close(); };

    // Fires on every row move, including ones that keep the same courier; courierRowChanged
    // filters those out.
    connect(QueryFastName, &TQZQuery::currentRowChanged, this, [this] { courierRowChanged(); });
    setFixedSize(kClientWidth, kClientHeight);
}

bool TSetFastNamePrintForm::hasCourier() const
{
    return hasCurrentCourier(*QueryFastName);
}

QString TSetFastNamePrintForm::currentFastId() const
{
    // Empty when no courier is current; m_shownFastId is compared against this to decide whether
    // to reload.
    return hasCourier() ? QueryFastName->fieldText(QStringLiteral("FAST_ID")) : QString();
}

void TSetFastNamePrintForm::formShow()
{
    TQZAppPopShowForm::formShow();
    showCourierNamesOnly(*DBGrid1);
    m_design.start();
    // The first courier shows its stored size, 10 mm at the least; every
    // courier chosen afterwards shows an unset size as the standard form.
    fillBoxes({CourierBox::Height, CourierBox::Width, CourierBox::Top, CourierBox::Left, CourierBox::Bottom});
    m_boxes.setUnsetSizeShows(UnsetSizeShows::StandardForm);
    loadLayout();
    // Set only after the first load, so row moves made while filling and loading do not start a
    // second selectCourier.
    m_shown = true;
}

void TSetFastNamePrintForm::fillBoxes(std::initializer_list<CourierBox> boxes)
{
    fillCourierBoxRow(m_boxes, m_boxRow, boxes);
}

// For height or width the view is resized from both editors' current texts (width from
// QZLComboEdit2, height from QZLComboEdit1) before the value is handed on, so the picture panel
// and labels follow the new size.
void TSetFastNamePrintForm::boxChanged(CourierBox box, const QString& text)
{
    if (isSizeBox(box)) {
        ScrollBox1->setFormSize(TextToNumber(QZLComboEdit2->text()), TextToNumber(QZLComboEdit1->text()));
        formResized();
    }
    m_boxes.boxChanged(box, text);
}

// Keeps the labels' parent over the form after a size change and lets the label layer reposition
// its labels.
void TSetFastNamePrintForm::formResized()
{
    Panel_picture->setGeometry(ScrollBox1->formRect());
    m_labels->panelResized();
}

void TSetFastNamePrintForm::courierRowChanged()
{
    // Before the window is up its start-up draws; saving a box's value
    // touches the row but does not change the courier.
    if (m_shown && currentFastId() != m_shownFastId)
        selectCourier();
}

// Refills all five boxes, then reloads labels and picture for the now-current courier.
void TSetFastNamePrintForm::selectCourier()
{
    fillBoxes({CourierBox::Height, CourierBox::Width, CourierBox::Top, CourierBox::Left, CourierBox::Bottom});
    loadLayout();
}

// Slots are cleared and redrawn empty first, so every early return leaves no labels from the
// previous courier.
void TSetFastNamePrintForm::loadLayout()
{
    m_design.clearSlots();
    m_labels->refresh();
    if (!hasCourier()) {
        // An empty shown id also makes addFieldClick refuse to add a field.
        m_shownFastId.clear();
        ScrollBox1->setPicture({});
        return;
    }
    ScrollBox1->setPicture(loadCourierPicture(*QueryFastName, runWide().DatabaseDirectory));
    const QString fastId = currentFastId();
    QueryFieldPrint->CloseQuery();
    QueryFieldPrint->setSql(layoutRowsStatement(fastId));
    QueryFieldPrint->OpenQuery();
    // A courier being added or changed, or without a name, shows no labels.
    m_shownFastId = fastId;
    if (QueryFastName->isEditing() || QueryFastName->fieldText(QStringLiteral("FAST_NAME")).isEmpty())
        return;
    const QSize form = ScrollBox1->formPixels();
    // Each row is placed at the form's pixel size; a negative slot from place ends the loop,
    // leaving later rows unplaced, and the final refresh draws all placed slots.
    for (bool row = QueryFieldPrint->first(); row; row = QueryFieldPrint->next()) {
        const LayoutRow layout =
            layoutRowFrom([this](const QString& column) { return QueryFieldPrint->fieldText(column); });
        if (m_design.place(layout, form) < 0)
            break;
    }
    m_labels->refresh();
}

// Guards in order: a selected, valid list row; a free slot, otherwise the twenty-field warning; a
// shown courier that is not being edited.
void TSetFastNamePrintForm::addFieldClick()
{
    const int field = QZListBox1->currentRow();
    if (field < 0 || field >= m_fields.size() || QZListBox1->selectedItems().isEmpty())
        return;
    if (m_design.firstFreeSlot() < 0) {
        ShowWarningMessage(QStringLiteral("最多打印20个字段"));
        return;
    }
    if (m_shownFastId.isEmpty() || QueryFastName->isEditing())
        return;
    // Counter and position are taken before the row is stored; storedTop and storedLeft turn the
    // screen point into the values written to the table.
    const int counter = m_design.nextCounter();
    const QPoint at = m_design.nextAddedPosition();
    if (!QueryFieldPrint->isOpen())
        QueryFieldPrint->OpenQuery();
    if (!appendLayoutRow(*QueryFieldPrint, m_shownFastId, m_fields.at(field), m_design.storedTop(at.y()),
                         m_design.storedLeft(at.x()), counter))
        return;
    // The new label is built from QueryFieldPrint's current row after appendLayoutRow succeeded; a
    // false return leaves the design unchanged.
    const LayoutRow added =
        layoutRowFrom([this](const QString& column) { return QueryFieldPrint->fieldText(column); });
    const int slot = m_design.place(added, ScrollBox1->formPixels());
    if (slot >= 0)
        m_labels->refresh(slot);
}

// Acts only on the selected slot; the slot is released only after its row was deleted, so screen
// and table keep matching.
void TSetFastNamePrintForm::deleteFieldClick()
{
    const int slot = m_design.selected();
    if (slot < 0)
        return;
    if (!deleteLayoutRow(database(), m_design.slot(slot).recordId, m_shownFastId))
        return;
    m_design.release(slot);
    m_labels->refresh(slot);
}

void TSetFastNamePrintForm::saveLabel(int slot)
{
    const std::optional<StoredLabel> stored = m_design.stored(slot);
    // When the design gives no stored values for the slot, a default StoredLabel is written.
    saveLayoutLabel(*QueryFieldPrint, m_design.slot(slot).recordId, stored.value_or(StoredLabel{}));
}

void TSetFastNamePrintForm::fieldMenu(int slot)
{
    // A choice of 1 sets the font, 2 sets the characters per line, and any other result does
    // nothing.
    const int choice = ChooseOne(QStringLiteral("设置字体大小"), QStringLiteral("设置字段长度"), QStringLiteral("操作选择"));
    if (choice == 1)
        setFontSize(slot);
    else if (choice == 2)
        setFontNumber(slot);
}

void TSetFastNamePrintForm::setFontSize(int slot)
{
    const LabelSlot& label = m_design.slot(slot);
    // Shown one point larger than stored and saved one point smaller, so an unchanged font
    // round-trips: stored 9, dialog 10, kept 10, stored 9 again.
    const QFont printed(label.fontName, label.fontSize + 1);
    const std::optional<ChosenFont> chosen = chooseFont(printed, this);
    if (!chosen)
        return;
    const QString family = LayoutDesign::keptFontFamily(label.fontName, chosen->offeredFamily, chosen->font.family());
    m_design.setFont(slot, family, chosen->font.pointSize() - 1);
    m_labels->refresh(slot);
    saveLabel(slot);
}

// Reads the stored characters-per-line value first; no stored value means no dialog. The accepted
// text is written as typed and no label is redrawn.
void TSetFastNamePrintForm::setFontNumber(int slot)
{
    const QString recordId = m_design.slot(slot).recordId;
    const std::optional<QString> stored = storedFontNumber(*QueryFieldPrint, recordId);
    if (!stored)
        return;
    TSelectFontNumberForm dialog(shownFontNumber(*stored), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    storeFontNumber(*QueryFieldPrint, recordId, dialog.typed());
}

// Refused while no courier is current or the courier is being edited; an empty file choice
// cancels, and a failed store keeps the old picture on screen.
void TSetFastNamePrintForm::pictureClick()
{
    if (!hasCourier() || QueryFastName->isEditing())
        return;
    const QString chosen = choosePictureFile(this);
    if (chosen.isEmpty())
        return;
    if (const std::optional<CourierPicture> stored =
            storeCourierPicture(*QueryFastName, chosen, runWide().DatabaseDirectory))
        ScrollBox1->setPicture(*stored);
}

// The editor shows any picture it loads in this view through the callback.
void TSetFastNamePrintForm::newCourierClick()
{
    TSelectFastNameEditForm editor(database(), QueryFastName,
                                   [this](const CourierPicture& picture) { ScrollBox1->setPicture(picture); }, this);
    editor.Rights = CourierRights;
    editor.exec();
    // The editor may have left the list on another courier, or named a new one.
    selectCourier();
}

// Needs at least one courier and one open, non-empty record list before the preview opens.
void TSetFastNamePrintForm::previewClick()
{
    if (!QueryFastName->isOpen() || QueryFastName->isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有设置快递名称,不能打印预览快递单"));
        return;
    }
    if (!m_records.isOpen() || m_records.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有客户快件记录,不能打印预览快递单"));
        return;
    }
    TFastPrintPreviewForm preview(database(), m_records, *QueryFastName, this);
    preview.exec();
    // The preview writes the offsets it was given.
    fillBoxes({CourierBox::Top, CourierBox::Left, CourierBox::Bottom});
}

} // namespace qz
