/*
 * Builds the field-layout window and keeps its preview in step with the stored configuration. The
 * constructor puts one tool button per slot on Panel1, in the gap left of that slot's field
 * rectangle. It then calls showConfiguration, which reads the rows through the field query, or
 * uses the default layout when none are stored. showConfiguration then sets each button's caption
 * and rebuilds the disabled preview controls from the placement plan. Pressing a button sets the
 * changed flag and opens TSelectClientFieldForm for that slot's position; only an accepted chooser
 * makes the window read the configuration again.
 */
#include "records/SetClientFieldFormUnit.h"

#include "forms/WindowActivation.h"
#include "records/ClientFieldSettings.h"
#include "records/SelectClientFieldFormUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

// The preview keeps the editor's pixel grid; the position buttons stand in
// the gap before each field, where the editor puts its labels.
constexpr int kButtonGap = 66;
// Floor for showCaption's shrinking loop: at this size it stops, even if the caption still
// overflows the button.
constexpr int kSmallestPointSize = 7;
constexpr int kPreviewWidth = 807;
constexpr int kPreviewHeight = 160;

// Builds one disabled widget for a placed field. Edit and NumberEdit get a line edit,
// right-aligned for numbers; ChoiceEdit and DateEdit get an editable combo box. Each widget takes
// the field's control name and rectangle.
QWidget* previewControl(const PlacedField& field, QWidget* parent)
{
    QWidget* control = nullptr;
    switch (field.control.kind) {
    case FieldControlKind::Edit:
    case FieldControlKind::NumberEdit: {
        auto* edit = new QLineEdit(parent);
        if (field.control.kind == FieldControlKind::NumberEdit)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        control = edit;
        break;
    }
    case FieldControlKind::ChoiceEdit:
    case FieldControlKind::DateEdit: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        control = combo;
        break;
    }
    }
    control->setObjectName(field.control.controlName);
    // A picture of the editor: nothing in it takes input or focus.
    control->setEnabled(false);
    control->setGeometry(field.rect);
    // A child added to a panel that is already visible stays hidden until shown. After a chooser
    // is accepted, the preview is rebuilt on a panel that is on screen.
    control->show();
    return control;
}

// A caption of twelve bytes is wider than the gap before a field at the
// usual size: it is drawn smaller rather than cut.
void showCaption(TQZToolButton* button, const QString& caption)
{
    button->setText(caption);
    button->setToolTip(caption);
    QFont font = button->parentWidget()->font();
    // Four pixels are kept back for the button's frame. Example: a button 65 wide leaves 61. The
    // font then loses one point at a time until the caption's advance is 61 or less, or the size
    // reaches 7.
    const int room = button->width() - 4;
    while (QFontMetrics(font).horizontalAdvance(caption) > room && font.pointSize() > kSmallestPointSize)
        font.setPointSize(font.pointSize() - 1);
    button->setFont(font);
}

} // namespace

TSetClientFieldForm::TSetClientFieldForm(Database& db, TQZQuery& fieldQuery, QWidget* owner)
    : QDialog(owner)
    , Panel1(new QFrame(this))
    , Label1(new QLabel(QStringLiteral("地址字段、备注字段、字符字段9 可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                        this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
    , m_db(db)
    , m_fieldQuery(fieldQuery)
{
    setObjectName(QStringLiteral("SetClientFieldForm"));
    setWindowTitle(QStringLiteral("客户资料字段设置窗口"));
    setModal(true);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedSize(kPreviewWidth, kPreviewHeight);

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        auto* button = new TQZToolButton(QStringLiteral("SpeedButton%1").arg(slot), QString(), Panel1);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const QRect field = fieldSlotRect(slot);
        // The button ends one pixel before the field and starts at most kButtonGap to its left,
        // clipped at the panel edge. Example: field.left 100 gives left 34 and width 65;
        // field.left 40 gives left 0 and width 39.
        const int left = std::max(0, field.left() - kButtonGap);
        button->setGeometry(left, field.top(), field.left() - 1 - left, field.height());
        // The slot is captured by value, so each button reports its own slot.
        button->OnClick = [this, slot] { positionClicked(slot); };
        m_buttons[slot] = button;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Panel1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Button_Close->OnClick = [this] { accept(); };

    // Runs after the loop because showConfiguration indexes m_buttons for every slot from 1 to
    // kSlotCount.
    showConfiguration();
}

void TSetClientFieldForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimised
    // window. Only a show the program asks for re-centres the dialog.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
}

// Reads the configuration afresh; while nothing is configured the default
// layout is shown without being written.
void TSetClientFieldForm::showConfiguration()
{
    ClientFieldRows rows = readClientFieldRows(m_fieldQuery);
    if (rows.isEmpty())
        rows = defaultFieldLayout();
    // Captions are indexed by slot, in the same 1-based numbering as m_buttons.
    const auto captions = positionButtonCaptions(rows);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        showCaption(m_buttons[slot], captions[slot]);
    placePreview(planFieldPlacement(rows));
}

void TSetClientFieldForm::placePreview(const FieldPlacementPlan& plan)
{
    // The previous controls are deleted first; otherwise each rebuild would pile new controls on
    // top of the old ones in Panel1.
    qDeleteAll(m_preview);
    m_preview.clear();
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (const std::optional<PlacedField>& field = plan.at(slot))
            m_preview.append(previewControl(*field, Panel1));
}

void TSetClientFieldForm::positionClicked(int slot)
{
    // The creator rebuilds after any visit, confirmed or not.
    m_changed = true;
    // The chooser works in positions, not slots, so the slot is translated first.
    const int position = positionOfSlot(slot);
    // The chooser writes the row itself on OK, so this window only needs to read the configuration
    // again afterwards.
    TSelectClientFieldForm chooser(m_db, position, offeredRow(m_db, position), this);
    // A rejected chooser leaves the buttons and preview as they were.
    if (chooser.exec() == QDialog::Accepted)
        showConfiguration();
}

} // namespace qz
