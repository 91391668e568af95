/*
 * Reads and writes a user's permissions held in SYS_RIGHT_TABLE, one row per user, COMPOSE_ID and
 * PROGRAM_ID, with one column per right. GetUserRights and CheckBrowseRight first resolve the
 * group and program names to ids through findProgram, then read the single rights row through
 * openRightsRow. ReadRight and WriteRight take ids that are already resolved and address one
 * column by index through rightColumnName. Texts go into the statements as literals through
 * sqlText, and ids as plain decimals.
 */
#include "data/UserRightsUnit.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "data/Database.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <functional>
#include <optional>

namespace qz {

namespace {

// The delete column is written with a lower-case l, as the statements have
// always named it; the engine reads names without regard to case.
const char* const kRightColumns[kRightColumnCount] = {
    "ADD_RIGHT", "EDIT_RIGHT", "DElETE_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT",
};


// Ids go into the statements as plain decimal numbers.
QString idText(const QString& fetched)
{
    bool ok = false;
    const double value = fetched.toDouble(&ok);
    // An id such as "12.0" becomes "12", and any fraction is dropped; text that does not parse as
    // a number passes through unchanged.
    return ok ? QString::number(qint64(value)) : fetched;
}

struct ProgramIds {
    QString composeId;
    QString programId;
};

// The catalogue ids of a program, or the warning that names what is missing.
std::optional<ProgramIds> findProgram(Database& db, const QString& group, const QString& program,
                                      const std::function<void(const QString&)>& warn)
{
    const QString composeId = FetchText(
        db, QStringLiteral("SELECT COMPOSE_ID FROM  SYS_COMPOSE_TABLE WHERE COMPOSE_NAME ='") + sqlText(group)
                + QStringLiteral("'"));
    // An empty result means no such group; stopping here keeps the program query from running with
    // an empty id.
    if (composeId.isEmpty()) {
        warn(group + QStringLiteral("程序组找不到"));
        return std::nullopt;
    }
    // The program name is looked up only within the group just found.
    const QString programId = FetchText(
        db, QStringLiteral("SELECT PROGRAM_ID FROM  SYS_PROGRAM_TABLE WHERE PROGRAM_NAME ='") + sqlText(program)
                + QStringLiteral("' and COMPOSE_ID =") + idText(composeId));
    if (programId.isEmpty()) {
        warn(program + QStringLiteral("程序找不到"));
        return std::nullopt;
    }
    // The ids are normalized once here, so openRightsRow can put them into its statement directly.
    return ProgramIds{idText(composeId), idText(programId)};
}

std::unique_ptr<ResultSet> openRightsRow(Database& db, const ProgramIds& ids, const QString& user)
{
    return OpenSql(db, QStringLiteral("SELECT * FROM  SYS_RIGHT_TABLE WHERE COMPOSE_ID =") + ids.composeId
                           + QStringLiteral(" and PROGRAM_ID =") + ids.programId + QStringLiteral(" and USE_ID ='")
                           + sqlText(user) + QStringLiteral("'"));
}

} // namespace

QString rightColumnName(int index)
{
    // An out-of-range index gives an empty name, which ReadRight and WriteRight treat as a
    // refusal.
    if (index < 0 || index >= kRightColumnCount)
        return {};
    return QString::fromLatin1(kRightColumns[index]);
}

TUserRights GetUserRights(Database& db, const QString& group, const QString& program, const QString& user)
{
    const auto ids = findProgram(db, group, program, [](const QString& text) { ShowWarningMessage(text); });
    if (!ids)
        return {};
    const auto set = openRightsRow(db, *ids, user);
    // With no rights row the result is all false with `found` false, the same as for a missing
    // group or program.
    if (!set->first())
        return {};
    // A right is granted only when its column equals kYesText exactly; an empty value, NULL or any
    // other text denies it.
    const auto flag = [&set](int index) { return set->text(rightColumnName(index)) == kYesText; };
    TUserRights rights;
    rights.add = flag(0);
    rights.edit = flag(1);
    rights.del = flag(2);
    rights.browse = flag(3);
    rights.print = flag(4);
    rights.verify = flag(5);
    rights.currency = flag(6);
    rights.found = true;
    return rights;
}

QString ReadRight(Database& db, const QString& user, int composeId, int programId, int index)
{
    const QString column = rightColumnName(index);
    if (column.isEmpty())
        return kNoText;
    const QString value = FetchTextFmt(
        db, QStringLiteral("SELECT %s FROM SYS_RIGHT_TABLE WHERE USE_ID = '%s' AND COMPOSE_ID = %d AND PROGRAM_ID = %d"),
        {column, sqlText(user), composeId, programId});
    // An empty value, including the case of no row at all, reads as kNoText.
    return value.isEmpty() ? kNoText : value;
}

bool checkDatabaseName(const QString& databaseName)
{
    if (!databaseName.isEmpty())
        return true;
    ShowWarningMessage(QStringLiteral("DataBaseName必须有一个值"));
    return false;
}

bool WriteRight(Database& db, const QString& databaseName, const QString& user, int composeId,
                const QString& value, int index, int programId)
{
    // The name and the index are both checked before the database is touched, so a refusal writes
    // nothing.
    if (!checkDatabaseName(databaseName))
        return false;
    const QString column = rightColumnName(index);
    if (column.isEmpty())
        return false;
    // The block ends the result set's life before the UPDATE or INSERT below runs.
    bool exists = false;
    {
        const auto set = OpenSql(
            db, formatStatement(
                    QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE WHERE USE_ID = '%s' AND COMPOSE_ID = %d AND PROGRAM_ID = %d"),
                    {sqlText(user), composeId, programId}));
        exists = set->first();
    }
    if (exists)
        return ExecSqlFmt(
            db,
            QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %s = '%s' WHERE USE_ID = '%s' AND COMPOSE_ID = %d AND PROGRAM_ID = %d "),
            {column, sqlText(value), sqlText(user), composeId, programId});
    // The new row names only the key columns and this one right; the other right columns are not
    // given in the insert.
    return ExecSqlFmt(
        db, QStringLiteral(" INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID, %s) VALUES('%s', %d,%d,'%s')"),
        {column, sqlText(user), composeId, programId, sqlText(value)});
}

bool CheckBrowseRight(Database& db, const QString& group, const QString& program, const QString& user,
                      WindowHandle owner)
{
    const auto ids = findProgram(db, group, program,
                                 [owner](const QString& text) { ShowWarningMessageTo(owner, text); });
    if (!ids)
        return false;
    const auto set = openRightsRow(db, *ids, user);
    // The browse column is named directly here, and a missing group or program is reported to
    // `owner`'s window.
    return set->first() && set->text(QStringLiteral("BROWSE_RIGHT")) == kYesText;
}

} // namespace qz
