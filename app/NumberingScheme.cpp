#include "app/NumberingScheme.h"

#include "data/SettingsTable.h"

namespace qz {

NumberingScheme::NumberingScheme(Database& db)
    : m_db(db)
{
}

NumberingChoices NumberingScheme::read() const
{
    const NumberingFlags flags = readNumberingFlags(m_db);
    return {flags.AutoOrderNumber, flags.CheckOrderNumber, !ReadSettingFlag(m_db, kSettingNoAutoBackup)};
}

NumberingFlags NumberingScheme::write(const NumberingChoices& choices)
{
    WriteSetting(m_db, kSettingAutoOrderNumber, yesNoText(choices.autoOrderNumber));
    WriteSetting(m_db, kSettingCheckOrderNumber, yesNoText(choices.checkOrderNumber));
    // Stored inverted: a ticked box stores "否", and only "是" keeps the
    // backup question after sign-in away.
    WriteSetting(m_db, kSettingNoAutoBackup, yesNoText(!choices.noAutoBackup));
    return {choices.autoOrderNumber, choices.checkOrderNumber};
}

NumberingFlags readNumberingFlags(Database& db)
{
    return {ReadSettingFlag(db, kSettingAutoOrderNumber), ReadSettingFlag(db, kSettingCheckOrderNumber)};
}

} // namespace qz
