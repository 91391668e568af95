/*
 * Keeps the layout designer's state apart from widgets: twenty label slots, two cascade positions,
 * a field counter and an optional drag. place fills the first free slot from a layout row, turning
 * millimetres into panel pixels with the scale; stored turns a slot back into millimetres and a
 * stored font size when its row is saved. Each slot's look moves between free, normal, hovered and
 * selected through hover, select and release. A drag only records its start and current points,
 * and endDrag moves the label once by their difference. start resets the cascades and the counter,
 * clearSlots only the slots and the drag.
 */
#include "waybill/LayoutDesign.h"

namespace qz {

namespace {
constexpr int kCascadeStart = 20;
constexpr int kCascadeStep = 20;
constexpr int kCascadeEnd = 300;
// The restart values differ: a misplaced existing label restarts at 20, a newly added one at 30.
constexpr int kPlacedRestart = 20;
constexpr int kAddedRestart = 30;
constexpr int kLastCounter = 99;
} // namespace

LayoutDesign::LayoutDesign(ScreenScale scale)
    : m_scale(scale)
{
}

void LayoutDesign::start()
{
    m_cascadeTop = kCascadeStart;
    m_cascadeLeft = kCascadeStart;
    m_counter = 0;
}

void LayoutDesign::clearSlots()
{
    // The drag is dropped too, so endDrag cannot move a slot whose label was cleared.
    m_slots.fill(LabelSlot{});
    m_drag.reset();
}

int LayoutDesign::firstFreeSlot() const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[std::size_t(i)].isFree())
            return i;
    return -1;
}

int LayoutDesign::placedCount() const
{
    int placed = 0;
    for (const LabelSlot& s : m_slots)
        placed += s.isFree() ? 0 : 1;
    return placed;
}

int LayoutDesign::cascadeForPlacing(int& cascade)
{
    // Steps before answering: from 20 the first off-form label goes to 40; from 300 the step gives
    // 320, past the end, so 20.
    cascade += kCascadeStep;
    if (cascade > kCascadeEnd)
        cascade = kPlacedRestart;
    return cascade;
}

int LayoutDesign::place(const LayoutRow& row, QSize panel)
{
    const int index = firstFreeSlot();
    if (index < 0)
        return -1;
    int x = screenX(Mm{row.left}, m_scale).v;
    int y = screenY(Mm{row.top}, m_scale).v;
    // A zero panel height or width leaves that axis unbounded, so only negative values are moved
    // then.
    if (y < 0 || (panel.height() > 0 && y >= panel.height()))
        y = cascadeForPlacing(m_cascadeTop);
    if (x < 0 || (panel.width() > 0 && x >= panel.width()))
        x = cascadeForPlacing(m_cascadeLeft);

    LabelSlot& s = m_slots[std::size_t(index)];
    s.look = LabelLook::Normal;
    s.caption = row.displayName;
    s.recordId = row.recordId;
    s.fieldName = row.fieldName;
    s.fontName = row.fontName;
    s.fontSize = designerLabelFontSize(row.fontSize);
    s.position = QPoint(x, y);
    return index;
}

int LayoutDesign::nextCounter()
{
    // Wraps from 99 to 0; the first call after start answers 1.
    m_counter = m_counter >= kLastCounter ? 0 : m_counter + 1;
    return m_counter;
}

QPoint LayoutDesign::nextAddedPosition()
{
    // Both axes step together, so added labels march diagonally: from (20,20) the first goes to
    // (40,40), and once a step passes 300 that axis restarts at 30.
    for (int* cascade : {&m_cascadeTop, &m_cascadeLeft}) {
        *cascade += kCascadeStep;
        if (*cascade > kCascadeEnd)
            *cascade = kAddedRestart;
    }
    return QPoint(m_cascadeLeft, m_cascadeTop);
}

QString LayoutDesign::addedRecordId(const QString& stamp, int counter)
{
    return stamp + QString::number(counter);
}

double LayoutDesign::storedLeft(int x) const
{
    return storedMmFromScreenX(Pixels{x}, m_scale).v;
}

double LayoutDesign::storedTop(int y) const
{
    return storedMmFromScreenY(Pixels{y}, m_scale).v;
}

void LayoutDesign::hover(int index, bool inside)
{
    LabelSlot& s = m_slots.at(std::size_t(index));
    // Only Normal and Hovered swap; a red label stays red under the mouse, and a free slot stays
    // free.
    if (inside && s.look == LabelLook::Normal)
        s.look = LabelLook::Hovered;
    else if (!inside && s.look == LabelLook::Hovered)
        s.look = LabelLook::Normal;
}

void LayoutDesign::select(int index)
{
    // Free slots keep their Free look, so selecting never reveals a hidden label.
    for (LabelSlot& s : m_slots)
        if (!s.isFree())
            s.look = LabelLook::Normal;
    LabelSlot& chosen = m_slots.at(std::size_t(index));
    // Selecting a free slot just clears every selection.
    if (!chosen.isFree())
        chosen.look = LabelLook::Selected;
}

int LayoutDesign::selected() const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[std::size_t(i)].look == LabelLook::Selected)
            return i;
    return -1;
}

void LayoutDesign::moveTo(int index, QPoint position)
{
    m_slots.at(std::size_t(index)).position = position;
}

void LayoutDesign::setFont(int index, const QString& fontName, int labelFontSize)
{
    LabelSlot& s = m_slots.at(std::size_t(index));
    s.fontName = fontName;
    s.fontSize = labelFontSize;
}

std::optional<StoredLabel> LayoutDesign::stored(int index) const
{
    const LabelSlot& s = m_slots.at(std::size_t(index));
    if (s.isFree())
        return std::nullopt;
    return StoredLabel{s.fontName, storedFontSizeFromDesigner(s.fontSize), storedTop(s.position.y()),
                       storedLeft(s.position.x())};
}

void LayoutDesign::release(int index)
{
    m_slots.at(std::size_t(index)) = LabelSlot{};
    // The drag ends only when its own slot is released.
    if (m_drag && m_drag->slot == index)
        m_drag.reset();
}

void LayoutDesign::beginDrag(int index, QPoint at)
{
    select(index);
    // start and current begin equal, so the offset stays zero until dragTo.
    m_drag = LabelDrag{index, at, at};
}

void LayoutDesign::dragTo(QPoint at)
{
    if (m_drag)
        m_drag->current = at;
}

int LayoutDesign::endDrag()
{
    if (!m_drag)
        return -1;
    // Copied before reset, since the slot and offset are needed afterwards.
    const LabelDrag drag = *m_drag;
    m_drag.reset();
    LabelSlot& s = m_slots.at(std::size_t(drag.slot));
    // Start (10,10) and current (25,5) move the label by (15,-5).
    s.position += drag.offset();
    return drag.slot;
}

QString LayoutDesign::keptFontFamily(const QString& stored, const QString& offered, const QString& chosen)
{
    // Case is ignored: stored "A", offered "B", chosen "b" keeps "A"; an empty stored family takes
    // the chosen one; any other choice wins.
    if (stored.isEmpty() || chosen.compare(stored, Qt::CaseInsensitive) == 0
        || chosen.compare(offered, Qt::CaseInsensitive) == 0)
        return stored.isEmpty() ? chosen : stored;
    return chosen;
}

} // namespace qz
