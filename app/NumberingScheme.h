#pragma once

namespace qz {

class Database;

// The two numbering flags the main window keeps in memory: automatic order
// numbers, and the duplicate check on order numbers. They decide which insert
// and check rules its record query gets.
struct NumberingFlags {
    bool AutoOrderNumber = false;
    bool CheckOrderNumber = false;

    bool operator==(const NumberingFlags&) const = default;
};

// The three boxes of the numbering dialog as the person sees them.
struct NumberingChoices {
    bool autoOrderNumber = false; // "自动填写发件编号"
    bool checkOrderNumber = false; // "检查发件编号重复"
    bool noAutoBackup = false;     // "不自动数据备份"

    bool operator==(const NumberingChoices&) const = default;
};

// Reads and writes the numbering settings behind the dialog.
class NumberingScheme {
public:
    explicit NumberingScheme(Database& db);

    // The boxes from the settings. The backup setting is stored inverted, so
    // its box is ticked unless the setting is "是".
    NumberingChoices read() const;
    // Stores the three settings and answers the flags the boxes give. A
    // setting the database refuses has shown its message and keeps its old value.
    NumberingFlags write(const NumberingChoices& choices);

private:
    Database& m_db;
};

// The flags as stored, for the main window when it starts.
NumberingFlags readNumberingFlags(Database& db);

} // namespace qz
