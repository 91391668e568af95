#pragma once

#include "common/Units.h"
#include "waybill/WaybillLayout.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace qz {

// What the layout designer knows of a courier's form apart from its
// widgets: the twenty label slots and their colours, where new and
// misplaced labels go, the field counter that makes row ids unique within a
// second, and the drag of a label. Positions are screen pixels on the
// form's panel; stored positions are whole millimetres.

enum class LabelLook { Free, Normal, Hovered, Selected }; // hidden, green, blue, red

struct LabelSlot {
    LabelLook look = LabelLook::Free;
    QString caption;  // FIELD_DISPLAY_NAME
    QString recordId; // FIELD_RECORD_ID of the row shown; empty when none
    QString fieldName;
    QString fontName;
    int fontSize = 0; // the label's size, one point under the printed one
    QPoint position;

    bool isFree() const { return look == LabelLook::Free; }
};

// A label being dragged: the frame follows the cursor, the label moves
// once when the button is released.
struct LabelDrag {
    int slot = -1;
    QPoint start;
    QPoint current;

    QPoint offset() const { return current - start; }
    // The label's rectangle where the frame stands now.
    QRect frame(const QRect& labelRect) const { return labelRect.translated(offset()); }
};

// The values written back for a label after a drag or a font change.
struct StoredLabel {
    QString fontName;
    int fontSize = 0;
    double top = 0; // whole millimetres
    double left = 0;
};

class LayoutDesign {
public:
    static constexpr int kSlotCount = 20;

    explicit LayoutDesign(ScreenScale scale);

    ScreenScale scale() const { return m_scale; }

    // The window's first showing: both cascade positions at 20, the counter at 0.
    void start();
    // Every slot emptied and hidden, as before a courier's layout is loaded.
    void clearSlots();

    const LabelSlot& slot(int index) const { return m_slots.at(std::size_t(index)); }
    int firstFreeSlot() const; // -1 when all twenty are taken
    int placedCount() const;

    // Puts a layout row on the form in the first free slot and answers the
    // slot, or -1 when none is free (the row is not shown). A position off
    // the form (negative, or past the panel's right or bottom edge, where
    // the label could no longer be reached) is shown at the next cascade
    // position of that axis; the stored position stays as it is.
    int place(const LayoutRow& row, QSize panel);

    // Adding a field: the counter steps 1 … 99, then 0; both cascade
    // positions step by 20, one past 300 restarting at 30.
    int nextCounter();
    QPoint nextAddedPosition();
    // The new row's id: the insert rule's time stamp followed by the counter.
    static QString addedRecordId(const QString& stamp, int counter);
    // The millimetres a new row at a panel position is stored with.
    double storedLeft(int x) const;
    double storedTop(int y) const;

    // Colours: a green label turns blue under the mouse and back; selecting
    // makes every other label green and this one red.
    void hover(int index, bool inside);
    void select(int index);
    int selected() const; // the first red label in slot order, -1 when none

    // The family a row keeps after the font dialog: the one it names unless
    // the person picked another. The dialog offers a stand-in for a family
    // the system lacks ("仿宋_GB2312" on most systems), so answering the
    // family it offered is no choice of a new one.
    static QString keptFontFamily(const QString& stored, const QString& offered, const QString& chosen);

    // After a label was moved or its font changed.
    void moveTo(int index, QPoint position);
    void setFont(int index, const QString& fontName, int labelFontSize);
    // The values its row is saved with; nothing for a free slot.
    std::optional<StoredLabel> stored(int index) const;

    // The slot becomes free again (its row was deleted).
    void release(int index);

    // Dragging exists between a left-button press and its release.
    void beginDrag(int index, QPoint at);
    void dragTo(QPoint at);
    // Ends the drag, moves the label by the offset and answers the slot.
    int endDrag();
    const std::optional<LabelDrag>& drag() const { return m_drag; }

private:
    int cascadeForPlacing(int& cascade);

    ScreenScale m_scale;
    std::array<LabelSlot, kSlotCount> m_slots;
    int m_cascadeTop = 20;
    int m_cascadeLeft = 20;
    int m_counter = 0;
    std::optional<LabelDrag> m_drag;
};

} // namespace qz
