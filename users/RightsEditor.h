#pragma once

#include <QString>

#include <array>

namespace qz {

class Database;

// The four right boxes of the rights editor, in their order on the page.
enum class RightBox { Edit, Browse, Print, Verify };
inline constexpr int kRightBoxCount = 4;

// What the page shows: each box enabled and ticked, and whether the panel
// holding them takes clicks.
struct RightBoxes {
    std::array<bool, kRightBoxCount> enabled{};
    std::array<bool, kRightBoxCount> ticked{};
    bool panelEnabled = false;

    bool operator==(const RightBoxes&) const = default;
};

// The user and program the boxes stand for. Ids as the lists hold them;
// `applies` are the program's own ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT and
// VERIFY_RIGHT read as yes/no.
struct RightsSelection {
    bool complete = false; // a user and a program have been chosen
    QString userId;
    QString composeId;
    QString programId;
    std::array<bool, kRightBoxCount> applies{};
};

// The rights editor: loads the boxes for a selection (writing nothing) and
// writes each box's right as it changes, keeping " 浏览" ticked while any
// other right is. A write that fails is told and the boxes are read again,
// so they never show a right that is not stored.
class RightsEditor {
public:
    RightsEditor(Database& db, QString databaseName);

    // The stored right index of a box: 0, 3, 4, 5.
    static int rightIndex(RightBox box);

    const RightBoxes& boxes() const { return m_boxes; }
    // A missing user, group or program id is told and leaves the selection incomplete.
    const RightBoxes& load(const RightsSelection& selection);
    // The person set a box to `ticked`.
    const RightBoxes& click(RightBox box, bool ticked);
    // "全选": each box ticked exactly when it is enabled.
    const RightBoxes& selectAll();
    // "反选": each enabled box toggled.
    const RightBoxes& invert();

private:
    bool ready() const;
    // Sets one box and writes it; false when the write failed (boxes reloaded).
    bool set(RightBox box, bool ticked);
    bool write(RightBox box, bool ticked);
    bool apply(RightBox box, bool ticked);
    void reload();

    Database& m_db;
    QString m_databaseName;
    RightsSelection m_selection;
    bool m_ready = false;
    RightBoxes m_boxes;
};

} // namespace qz
