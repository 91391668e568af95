/*
 * Reads and writes named settings as single text values in SYS_ID_TABLE through the statement
 * routines. Every name and value is quoted with sqlText before it goes into a statement.
 * WriteSetting counts the rows with the name to choose between UPDATE and INSERT.
 */
#include "data/SettingsTable.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

namespace qz {

namespace {

// Names and values are quoted: a caption the person typed may hold a quote.
QString nameCondition(const QString& name)
{
    return QStringLiteral(" WHERE NAME_ID = '") + sqlText(name) + QStringLiteral("'");
}

} // namespace

QString yesNoText(bool yes)
{
    return yes ? kYesText : kNoText;
}

bool isYesText(const QString& text)
{
    return text == kYesText;
}

QString ReadSetting(Database& db, const QString& name)
{
    // FetchText gives empty when no row matches, which is how a missing setting reads as empty.
    return FetchText(db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE") + nameCondition(name));
}

bool ReadSettingFlag(Database& db, const QString& name)
{
    return isYesText(ReadSetting(db, name));
}

bool WriteSetting(Database& db, const QString& name, const QString& value)
{
    const double count = FetchNumber(db, QStringLiteral("SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE") + nameCondition(name));
    // The test count + 1 > 1 holds exactly when at least one row exists. Then every row with that
    // name is updated; with no row, one row is inserted.
    const QString statement =
        count + 1 > 1
            ? QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = '") + sqlText(value) + QStringLiteral("' ")
                  + nameCondition(name)
            : QStringLiteral("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES('") + sqlText(name)
                  + QStringLiteral("','") + sqlText(value) + QStringLiteral("')");
    if (ExecSql(db, statement))
        return true;
    ShowWarningMessage(QStringLiteral("参数保存过程发生错误"));
    return false;
}

} // namespace qz
