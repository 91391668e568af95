/*
 * Lays out the record editor from the field configuration rows. planFieldPlacement maps each row
 * to an edit control and a place. The order number, address and remarks have fixed places; other
 * rows use FIELD_ORDER 2 to 20 as a slot in a five-row, four-column grid, and rows outside that
 * range stay bound without a place. planEditorLayout turns that plan into pixel rectangles: it
 * widens fields over empty places to their right, closes up empty rows, positions labels, and
 * marks each of the 36 editor controls with its slot as tab order. positionButtonCaptions and
 * defaultFieldLayout serve per-slot captions and a starting configuration from the same rules.
 */
#include "records/ClientFieldPlacement.h"

#include "records/ClientFieldChoices.h"

#include <QHash>

#include <algorithm>

namespace qz {

namespace {

// A grid field is 135 wide and columns sit 201 apart. The full line of 738 runs from the first
// column's left edge to the last column's right edge (63 + 738 = 666 + 135).
constexpr int kFieldWidth = 135;
constexpr int kFieldHeight = 20;
constexpr int kLineWidth = 738;
constexpr int kColumnLefts[4] = {63, 264, 465, 666};

bool isTextField(const QString& name)
{
    return name.startsWith(u"TEXT_FIELD");
}

bool isNumberField(const QString& name)
{
    return name == u"FAST_MONEY" || name.startsWith(u"NUMBER_FIELD");
}

bool isDateField(const QString& name)
{
    return name == u"CLIENT_ORDER_DATE" || name.startsWith(u"DATE_FIELD");
}

// Seven named columns plus every text field accept direct input. CLIENT_ADD is not among them, so
// an address row of kind T gets no control from fieldControlFor.
bool hasDirectEdit(const QString& name)
{
    static const QStringList plain{QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("CLIENT_NAME"),
                                   QStringLiteral("CLIENT_PHONE"),    QStringLiteral("CLIENT_HANDSET_PHONE"),
                                   QStringLiteral("CLIENT_POSTCODE"), QStringLiteral("FAST_ID"),
                                   QStringLiteral("TEXT_NOTE")};
    return plain.contains(name) || isTextField(name);
}

// Text fields, the shipper and the courier name accept choice input.
bool hasChoiceEdit(const QString& name)
{
    return isTextField(name) || name == u"CLIENT_EMPLOYEE_NAME" || name == u"FAST_NAME";
}

QString editName(const QString& name)
{
    return QStringLiteral("QZDBEdit_") + name;
}

QString comboEditName(const QString& name)
{
    return QStringLiteral("QZDBComboEdit_") + name;
}

} // namespace

// Name and kind are trimmed and upper-cased. Kind T gives a number edit for numbers or a plain
// edit for direct-input columns; DT gives a choice edit and D a date edit. A kind that does not
// suit the column gives nothing, e.g. ("CLIENT_ORDER_DATE", "T"), while ("text_field3", " dt")
// gives ChoiceEdit QZDBComboEdit_TEXT_FIELD3.
std::optional<FieldControl> fieldControlFor(const QString& fieldName, const QString& findType)
{
    const QString name = fieldName.trimmed().toUpper();
    const QString kind = findType.trimmed().toUpper();
    // Text fields carry a number after TEXT_FIELD; anything else is no column.
    if (clientFieldChoiceIndex(name) < 0)
        return std::nullopt;
    if (kind == u"T") {
        if (isNumberField(name))
            return FieldControl{FieldControlKind::NumberEdit, editName(name)};
        if (hasDirectEdit(name))
            return FieldControl{FieldControlKind::Edit, editName(name)};
    } else if (kind == u"DT") {
        if (hasChoiceEdit(name))
            return FieldControl{FieldControlKind::ChoiceEdit, comboEditName(name)};
    } else if (kind == u"D") {
        if (isDateField(name))
            return FieldControl{FieldControlKind::DateEdit, comboEditName(name)};
    }
    return std::nullopt;
}

QRect fieldSlotRect(int slot)
{
    // The address and remarks lines span all four columns at fixed tops of 110 and 130.
    if (slot == kAddressSlot)
        return {kColumnLefts[0], 110, kLineWidth, kFieldHeight};
    if (slot == kRemarksSlot)
        return {kColumnLefts[0], 130, kLineWidth, kFieldHeight};
    // Any other slot outside 1 to 20 gives an empty rectangle.
    if (slot < 1 || slot > 20)
        return {};
    // Slots fill rows left to right: slot 7 is row 1, column 2, giving (465, 30, 135, 20).
    const int row = (slot - 1) / 4;
    const int column = (slot - 1) % 4;
    return {kColumnLefts[column], 10 + 20 * row, kFieldWidth, kFieldHeight};
}

// Maps the two line slots to their stored positions 21 and 26; a grid slot is its own position.
int positionOfSlot(int slot)
{
    if (slot == kAddressSlot)
        return kAddressPosition;
    if (slot == kRemarksSlot)
        return kRemarksPosition;
    return slot;
}

FieldPlacementPlan planFieldPlacement(const ClientFieldRows& rows)
{
    FieldPlacementPlan plan;
    // Every slot starts with the undefined caption; slot 1 always has a caption, even when no row
    // names the order number.
    plan.captions.fill(QString::fromUtf16(kUndefinedCaption));
    plan.captions[1] = QStringLiteral("订单编号");

    // Because it removes by control name before placing, a later row for the same control wins and
    // leaves the earlier slot empty.
    const auto put = [&plan](int slot, const QString& name, const FieldControl& control) {
        // A control lives in one place: placing it again moves it.
        for (auto& placed : plan.places)
            if (placed && placed->control.controlName == control.controlName)
                placed.reset();
        plan.boundOnly.removeIf(
            [&control](const PlacedField& field) { return field.control.controlName == control.controlName; });
        plan.places[slot] = PlacedField{name, control, fieldSlotRect(slot)};
    };

    // With no configuration, only the order number in slot 1 and the remarks line are placed.
    if (rows.isEmpty()) {
        put(1, QStringLiteral("CLIENT_ORDER_ID"), {FieldControlKind::Edit, editName(QStringLiteral("CLIENT_ORDER_ID"))});
        put(kRemarksSlot, QStringLiteral("TEXT_NOTE"), {FieldControlKind::Edit, editName(QStringLiteral("TEXT_NOTE"))});
        plan.captions[kRemarksSlot] = QStringLiteral("备注");
        return plan;
    }

    ClientFieldRows ordered = rows;
    // The sort is stable, so rows with equal FIELD_ORDER keep their input order and the later one
    // takes the slot.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ClientFieldRow& a, const ClientFieldRow& b) { return a.order < b.order; });
    for (const ClientFieldRow& row : ordered) {
        const QString name = row.fieldName.trimmed().toUpper();
        int fixedSlot = 0;
        // The three key fields always go to their fixed slot with a plain edit, whatever their
        // stored kind.
        if (name == u"CLIENT_ORDER_ID")
            fixedSlot = 1;
        else if (name == u"CLIENT_ADD")
            fixedSlot = kAddressSlot;
        else if (name == u"TEXT_NOTE")
            fixedSlot = kRemarksSlot;
        if (fixedSlot) {
            plan.captions[fixedSlot] = row.caption;
            put(fixedSlot, name, {FieldControlKind::Edit, editName(name)});
        }
        // If a key field's order is also 2 to 20 and it gets the same plain edit, put moves it
        // there, leaving its fixed slot empty.
        const std::optional<FieldControl> control = fieldControlFor(name, row.findType);
        if (!control)
            continue;
        // Orders 2 to 20 are grid slots; slot 1 belongs to the order number.
        if (row.order >= 2 && row.order <= 20) {
            put(row.order, name, *control);
            plan.captions[row.order] = row.caption;
        } else if (!fixedSlot) {
            plan.boundOnly.append(PlacedField{name, *control, {}});
        }
    }
    return plan;
}

namespace {

constexpr int kRowCount = 5;
constexpr int kColumnPitch = 201;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 16;

// Row 1 starts at 10 and each row sits 20 lower, so row 3 starts at 50.
int rowTop(int row) // row 1 to 5
{
    return 10 + 20 * (row - 1);
}

// Row 2, column 1 is slot 6.
int slotAt(int row, int column) // column 0 to 3
{
    return (row - 1) * 4 + column + 1;
}

// The width of a field over the empty places that follow it in its row. The
// order number keeps its width: the grid starts with it.
int widenedWidth(const FieldPlacementPlan& plan, int slot)
{
    // Slot 6 with slots 7 and 8 empty widens by two pitches to 135 + 402 = 537, reaching the last
    // column's right edge. The scan stops at the first filled place.
    if (slot < 2 || slot > 20)
        return fieldSlotRect(slot).width();
    const int row = (slot - 1) / 4 + 1;
    int empty = 0;
    for (int column = (slot - 1) % 4 + 1; column < 4 && !plan.at(slotAt(row, column)); ++column)
        ++empty;
    return kFieldWidth + kColumnPitch * empty;
}

int lastUsedRow(const FieldPlacementPlan& plan)
{
    // Starts at 1, so an empty grid counts as one used row.
    int last = 1;
    for (int row = 1; row <= kRowCount; ++row)
        for (int column = 0; column < 4; ++column)
            if (plan.at(slotAt(row, column)))
                last = row;
    return last;
}

} // namespace

QRect labelRectFor(const QRect& field)
{
    // Labels are 60 wide, end 3 pixels left of their field and sit 4 pixels lower; a field at 63
    // gets its label at 0.
    return {field.left() - 3 - kLabelWidth, field.top() + 4, kLabelWidth, kLabelHeight};
}

QList<FieldControl> editorFieldControls()
{
    // Every text field has both a plain and a choice control, 36 controls in all. This order
    // becomes the order of EditorLayout::controls.
    QList<FieldControl> controls;
    const auto edits = [&controls](FieldControlKind kind, std::initializer_list<const char*> names) {
        for (const char* name : names)
            controls.append({kind, editName(QString::fromLatin1(name))});
    };
    const auto combos = [&controls](FieldControlKind kind, std::initializer_list<const char*> names) {
        for (const char* name : names)
            controls.append({kind, comboEditName(QString::fromLatin1(name))});
    };
    edits(FieldControlKind::Edit, {"CLIENT_ORDER_ID", "CLIENT_NAME", "CLIENT_PHONE", "CLIENT_HANDSET_PHONE",
                                   "CLIENT_POSTCODE", "FAST_ID", "CLIENT_ADD", "TEXT_NOTE"});
    edits(FieldControlKind::NumberEdit, {"FAST_MONEY", "NUMBER_FIELD1", "NUMBER_FIELD2", "NUMBER_FIELD3"});
    for (int i = 1; i <= 9; ++i)
        controls.append({FieldControlKind::Edit, editName(QStringLiteral("TEXT_FIELD%1").arg(i))});
    for (int i = 1; i <= 9; ++i)
        controls.append({FieldControlKind::ChoiceEdit, comboEditName(QStringLiteral("TEXT_FIELD%1").arg(i))});
    combos(FieldControlKind::ChoiceEdit, {"CLIENT_EMPLOYEE_NAME", "FAST_NAME"});
    combos(FieldControlKind::DateEdit, {"CLIENT_ORDER_DATE", "DATE_FIELD1", "DATE_FIELD2", "DATE_FIELD3"});
    return controls;
}

// Returns the first control of that name, or nullptr; the pointer points into controls and stays
// valid while the layout is unchanged.
const EditorControlPlace* EditorLayout::control(const QString& controlName) const
{
    for (const EditorControlPlace& place : controls)
        if (place.controlName == controlName)
            return &place;
    return nullptr;
}

QList<const EditorControlPlace*> EditorLayout::tabChain() const
{
    // Only visible controls, ordered by tab order (their slot); the sort is stable, so equal
    // orders keep list order.
    QList<const EditorControlPlace*> chain;
    for (const EditorControlPlace& place : controls)
        if (place.visible)
            chain.append(&place);
    std::stable_sort(chain.begin(), chain.end(),
                     [](const EditorControlPlace* a, const EditorControlPlace* b) { return a->tabOrder < b->tabOrder; });
    return chain;
}

EditorLayout planEditorLayout(const ClientFieldRows& rows)
{
    const FieldPlacementPlan plan = planFieldPlacement(rows);
    // Placed fields get their slot rectangle widened over the empty places after them; unplaced
    // slots keep empty rectangles.
    std::array<QRect, kSlotCount + 1> rects;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (!plan.at(slot))
            continue;
        rects[slot] = plan.at(slot)->rect;
        rects[slot].setWidth(widenedWidth(plan, slot));
    }

    EditorLayout layout;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Label rectangles come from the unwidened slot rectangles, so a widened field keeps its
        // label where it was.
        EditorLabelPlace& label = layout.labels[slot];
        label.caption = plan.captionAt(slot);
        label.rect = labelRectFor(fieldSlotRect(slot));
        // Position 2 hides like the others: an empty first row must not read "未定义".
        label.visible = slot == 1 || label.caption != QString::fromUtf16(kUndefinedCaption);
    }

    // Empty rows close up: the address into the row after the last used
    // one, its caption into that row's first label; the remarks into the
    // first line below whatever is then last.
    if (!rows.isEmpty()) {
        // For example, with row 2 as the last used row, the address moves from 110 to rowTop(3) =
        // 50 and its caption moves into slot 9's label; the remarks then move up from 130 to 70.
        // Without configuration rows nothing moves.
        const int lastRow = lastUsedRow(plan);
        int lastLineTop = rowTop(lastRow);
        if (plan.at(kAddressSlot)) {
            lastLineTop = rects[kAddressSlot].top();
            // With all five rows used, the address stays at 110 and the remarks below it keep 130.
            if (lastRow < kRowCount) {
                const int row = lastRow + 1;
                rects[kAddressSlot].moveTop(rowTop(row));
                EditorLabelPlace& moved = layout.labels[slotAt(row, 0)];
                moved = {layout.labels[kAddressSlot].caption, true, labelRectFor(rects[kAddressSlot])};
                layout.labels[kAddressSlot].visible = false;
                lastLineTop = rowTop(row);
            }
        }
        if (plan.at(kRemarksSlot)) {
            const int below = lastLineTop + 20;
            // The remarks only ever move up, never down.
            if (below < rects[kRemarksSlot].top())
                rects[kRemarksSlot].moveTop(below);
            layout.labels[kRemarksSlot].rect = labelRectFor(rects[kRemarksSlot]);
        }
    }

    for (const FieldControl& control : editorFieldControls()) {
        // The field name is what follows the first underscore: QZDBComboEdit_FAST_NAME gives
        // FAST_NAME.
        EditorControlPlace place{control.controlName, control.controlName.mid(control.controlName.indexOf(u'_') + 1),
                                 control.kind};
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            // A placed control is bound and visible, takes its slot's final rectangle, and uses
            // the slot number as its tab order.
            if (plan.at(slot) && plan.at(slot)->control.controlName == control.controlName) {
                place.bound = place.visible = true;
                place.rect = rects[slot];
                place.tabOrder = slot;
            }
        }
        // A bound-only control is bound but stays hidden; a control found in neither list keeps
        // its default state.
        for (const PlacedField& field : plan.boundOnly)
            if (field.control.controlName == control.controlName)
                place.bound = true;
        layout.controls.append(place);
    }
    return layout;
}

std::array<QString, kSlotCount + 1> positionButtonCaptions(const ClientFieldRows& rows)
{
    std::array<QString, kSlotCount + 1> captions;
    captions.fill(QString::fromUtf16(kUndefinedCaption));
    // Rows are taken in input order, so a later row for the same slot overwrites an earlier one.
    // Unlike planFieldPlacement, a row counts here even when its kind gives no control.
    for (const ClientFieldRow& row : rows) {
        const QString name = row.fieldName.trimmed().toUpper();
        if (name == u"CLIENT_ORDER_ID")
            captions[1] = row.caption;
        else if (name == u"CLIENT_ADD")
            captions[kAddressSlot] = row.caption;
        else if (name == u"TEXT_NOTE")
            captions[kRemarksSlot] = row.caption;
        else if (row.order >= 2 && row.order <= 20)
            captions[row.order] = row.caption;
    }
    return captions;
}

ClientFieldRows defaultFieldLayout()
{
    // Ten grid fields, then the address and remarks lines.
    const std::pair<const char*, const char16_t*> layout[] = {
        {"CLIENT_ORDER_ID", u"订单编号"},   {"CLIENT_ORDER_DATE", u"订单日期"},
        {"CLIENT_NAME", u"收货人"},         {"CLIENT_HANDSET_PHONE", u"手机"},
        {"CLIENT_PHONE", u"电话"},          {"CLIENT_POSTCODE", u"邮编"},
        {"FAST_NAME", u"快递公司"},         {"FAST_ID", u"快递单号"},
        {"FAST_MONEY", u"快递费用"},        {"CLIENT_EMPLOYEE_NAME", u"发货人"},
        {"CLIENT_ADD", u"收货地址"},        {"TEXT_NOTE", u"备注"},
    };
    ClientFieldRows rows;
    int position = 0;
    for (const auto& [name, caption] : layout) {
        // Sizes and input kinds come from each column's chooser entry; every name here is in that
        // list, so choice is never null.
        const ClientFieldChoice* choice = clientFieldChoice(QString::fromLatin1(name));
        // The first ten rows take positions 1 to 10; the address and remarks take their fixed
        // positions 21 and 26.
        ++position;
        int order = position;
        if (choice->fieldName == u"CLIENT_ADD")
            order = kAddressPosition;
        else if (choice->fieldName == u"TEXT_NOTE")
            order = kRemarksPosition;
        rows.append({choice->fieldName, QString::fromUtf16(caption), choice->fieldType, choice->fieldWidth,
                     choice->displayWidth, choice->findType, QString(), order});
    }
    return rows;
}

} // namespace qz
