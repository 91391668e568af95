#pragma once

#include "records/ClientFieldRow.h"

#include <QRect>

#include <array>
#include <optional>

namespace qz {

// The kind of control a configured column is entered with.
enum class FieldControlKind {
    Edit,        // the bound edit box of the column
    NumberEdit,  // the number edit box of the column
    ChoiceEdit,  // the drop-down input with the column's pick list
    DateEdit,    // the drop-down input with date entry
};

// Which control a column has for a stored input kind; empty when the
// column has no control of that kind.
struct FieldControl {
    FieldControlKind kind = FieldControlKind::Edit;
    QString controlName;  // QZDBEdit_<column> or QZDBComboEdit_<column>
};
std::optional<FieldControl> fieldControlFor(const QString& fieldName, const QString& findType);

// The editor's field grid: places 1 to 20 in five rows of four, 21 the
// address line and 22 the remarks line.
inline constexpr int kAddressSlot = 21;
inline constexpr int kRemarksSlot = 22;
inline constexpr int kSlotCount = 22;
QRect fieldSlotRect(int slot);

// A control placed on the grid.
struct PlacedField {
    QString fieldName;
    FieldControl control;
    QRect rect;
};

// Where each configured field goes: the control in each slot and the
// caption of each slot's label ("未定义" where no field sets one).
struct FieldPlacementPlan {
    std::array<std::optional<PlacedField>, kSlotCount + 1> places;  // index 0 unused
    std::array<QString, kSlotCount + 1> captions;
    // Controls bound to their column without a place on the grid: rows at
    // position 1 or above 20 that are none of the three fixed fields.
    QList<PlacedField> boundOnly;

    const std::optional<PlacedField>& at(int slot) const { return places.at(slot); }
    QString captionAt(int slot) const { return captions.at(slot); }
};

// Places the configuration rows, taken in FIELD_ORDER order. The order
// number, address and remarks always take slot 1, the address line and the
// remarks line; any row whose column has a control of its kind moves it to
// its position when that is 2 to 20. A row at position 1 or above 20 that is
// none of these three stays out of view, and so does a column with a kind
// it has no control for. Without any row only the order number ("订单编号")
// and the remarks ("备注") are placed.
FieldPlacementPlan planFieldPlacement(const ClientFieldRows& rows);

// The captions of the settings window's position buttons: places 1 to 22 as
// above; the three fixed fields by column, the others by position.
std::array<QString, kSlotCount + 1> positionButtonCaptions(const ClientFieldRows& rows);

// The position a slot stands for when it is configured: the remarks line is
// stored as position 26.
int positionOfSlot(int slot);

// The layout shown while nothing is configured (never written): order
// number, order date, consignee, mobile, telephone, postcode, courier,
// waybill number, fee and shipper at 1 to 10, then the address and remarks.
ClientFieldRows defaultFieldLayout();

inline constexpr char16_t kUndefinedCaption[] = u"未定义";

// One field control of the record editor as the layout leaves it.
struct EditorControlPlace {
    QString controlName;
    QString fieldName;
    FieldControlKind kind = FieldControlKind::Edit;
    bool bound = false;   // bound to its column
    bool visible = false; // on the grid and in the tab chain
    QRect rect;           // where it stands when visible
    int tabOrder = 0;     // its place in the tab chain when visible
};

// One caption label of the editor, Label1 to Label22.
struct EditorLabelPlace {
    QString caption;
    bool visible = false;
    QRect rect; // right-aligned text, just left of its field and 4 pixels lower
};

// The record editor's whole field layout: every control of every column
// with its binding, place and tab order, and the 22 labels. Fields widen
// over the empty places that follow them in their row, and empty rows close
// up under the address and remarks lines.
struct EditorLayout {
    QList<EditorControlPlace> controls; // every field control, bound or not
    std::array<EditorLabelPlace, kSlotCount + 1> labels; // index 0 unused

    const EditorControlPlace* control(const QString& controlName) const;
    // The visible controls in tab order.
    QList<const EditorControlPlace*> tabChain() const;
};

EditorLayout planEditorLayout(const ClientFieldRows& rows);

// The names and kinds of the editor's field controls: an edit box for every
// column typed directly, a drop-down input for every column chosen or dated.
QList<FieldControl> editorFieldControls();

// The label of a field place: the caption's right edge stands 3 pixels left
// of the field, its top 4 pixels below the field's.
QRect labelRectFor(const QRect& field);

} // namespace qz
