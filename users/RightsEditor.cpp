/*
 * Keeps the four right boxes of the rights page in step with the rights stored for one user and
 * program. load checks the selection. When the selection is complete and every id is non-empty,
 * reload reads each offered right through ReadRight. click, selectAll and invert all pass through
 * apply, which keeps browse ticked beside any other ticked right, and then through set, which
 * writes only boxes whose state changes. A failed WriteRight warns and rereads every box, so
 * m_boxes falls back to what is stored. Each public method returns the same m_boxes for the page
 * to show.
 */
#include "users/RightsEditor.h"

#include "common/MessageRoutines.h"
#include "data/UserRightsUnit.h"

namespace qz {

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

int at(RightBox box)
{
    return static_cast<int>(box);
}

} // namespace

RightsEditor::RightsEditor(Database& db, QString databaseName)
    : m_db(db)
    , m_databaseName(std::move(databaseName))
{
    // Before any load every box is enabled and none is ticked, while panelEnabled stays false, so
    // the panel takes no clicks.
    m_boxes.enabled.fill(true);
}

int RightsEditor::rightIndex(RightBox box)
{
    // Boxes map to stored indexes by position: Edit 0, Browse 3, Print 4, Verify 5. For example,
    // Print is enum value 2, and indexes[2] is 4.
    static constexpr std::array<int, kRightBoxCount> indexes{0, 3, 4, 5};
    return indexes[at(box)];
}

bool RightsEditor::ready() const
{
    return m_ready;
}

const RightBoxes& RightsEditor::load(const RightsSelection& selection)
{
    m_selection = selection;
    m_ready = false;
    // Resetting first means every early return below leaves the boxes enabled and unticked, the
    // panel disabled and m_ready false, so click, selectAll and invert change nothing.
    m_boxes = RightBoxes{};
    m_boxes.enabled.fill(true);
    // An incomplete selection returns quietly. Only a complete one with a blank id gets a warning,
    // and only for the first blank id found.
    if (!selection.complete)
        return m_boxes;
    if (selection.userId.trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("用户编号为空"));
        return m_boxes;
    }
    if (selection.composeId.trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("程序组编号为空"));
        return m_boxes;
    }
    if (selection.programId.trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("程序编号为空"));
        return m_boxes;
    }
    m_ready = true;
    reload();
    return m_boxes;
}

void RightsEditor::reload()
{
    m_boxes.panelEnabled = true;
    // Ids are trimmed and read as integers; text that is not a number reads as 0.
    const int composeId = m_selection.composeId.trimmed().toInt();
    const int programId = m_selection.programId.trimmed().toInt();
    for (int i = 0; i < kRightBoxCount; ++i) {
        const auto box = static_cast<RightBox>(i);
        m_boxes.enabled[i] = m_selection.applies[i];
        // A box the program does not offer is disabled and shown unticked without a read. An
        // offered box is ticked only when the stored right is exactly kYes.
        m_boxes.ticked[i] = m_boxes.enabled[i]
                            && ReadRight(m_db, m_selection.userId, composeId, programId, rightIndex(box)) == kYes;
    }
}

bool RightsEditor::write(RightBox box, bool ticked)
{
    const bool written = WriteRight(m_db, m_databaseName, m_selection.userId, m_selection.composeId.trimmed().toInt(),
                                    ticked ? kYes : kNo, rightIndex(box), m_selection.programId.trimmed().toInt());
    if (!written) {
        ShowWarningMessage(QStringLiteral("权限保存过程发生错误"));
        // m_boxes was already changed before the write, so rereading puts back the stored state of
        // every box.
        reload();
    }
    return written;
}

bool RightsEditor::set(RightBox box, bool ticked)
{
    // An unchanged box writes nothing and counts as a success.
    if (m_boxes.ticked[at(box)] == ticked)
        return true;
    m_boxes.ticked[at(box)] = ticked;
    return write(box, ticked);
}

bool RightsEditor::apply(RightBox box, bool ticked)
{
    const bool othersTicked = m_boxes.ticked[at(RightBox::Edit)] || m_boxes.ticked[at(RightBox::Print)]
                              || m_boxes.ticked[at(RightBox::Verify)];
    // Whoever may edit, print or verify must also be able to open the program.
    if (box == RightBox::Browse && !ticked && othersTicked) {
        // The write happens even when browse was already ticked.
        m_boxes.ticked[at(box)] = true;
        return write(box, true);
    }
    if (!set(box, ticked))
        return false;
    // Ticking any other right ticks browse too, but only while the program offers browse.
    if (box != RightBox::Browse && ticked && m_boxes.enabled[at(RightBox::Browse)])
        return set(RightBox::Browse, true);
    return true;
}

const RightBoxes& RightsEditor::click(RightBox box, bool ticked)
{
    // Clicks on disabled boxes, or before a valid load, change nothing.
    if (ready() && m_boxes.enabled[at(box)])
        apply(box, ticked);
    return m_boxes;
}

const RightBoxes& RightsEditor::selectAll()
{
    if (!ready())
        return m_boxes;
    // Boxes are handled in enum order, Edit first. The first failed write stops the loop, because
    // the boxes have already been reread by then.
    for (int i = 0; i < kRightBoxCount; ++i) {
        if (!apply(static_cast<RightBox>(i), m_boxes.enabled[i]))
            break;
    }
    return m_boxes;
}

const RightBoxes& RightsEditor::invert()
{
    if (!ready())
        return m_boxes;
    for (int i = 0; i < kRightBoxCount; ++i) {
        // Each toggle sees the ticks left by the boxes before it, so browse may be kept or ticked
        // again by the rule in apply instead of simply flipping.
        if (m_boxes.enabled[i] && !apply(static_cast<RightBox>(i), !m_boxes.ticked[i]))
            break;
    }
    return m_boxes;
}

} // namespace qz
