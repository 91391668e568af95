/*
 * Checks and applies a password change for one user. The three inputs are trimmed first. Refusals
 * come in a fixed order: empty old password, old password not matching the user's row, empty new
 * password, empty confirmation, new and confirmation differing, failed update. Each refusal shows
 * its warning and names the box that should take focus. The update runs only after every check
 * passes, and success also shows a message. Every value put into the SQL goes through sqlText.
 */
#include "users/PasswordChange.h"

#include "common/MessageRoutines.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

namespace qz {

namespace {

PasswordChangeResult refused(const QString& message, PasswordBox focus)
{
    ShowWarningMessage(message);
    return {false, focus};
}

// A match means some SYS_USER_TABLE row has this id and password. The selected columns themselves
// are never read.
bool oldPasswordMatches(Database& db, const QString& userId, const QString& oldPassword)
{
    const QString sql = QStringLiteral("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where USE_ID = '")
                        + sqlText(userId) + QStringLiteral("' and USE_PASSWORD = '") + sqlText(oldPassword)
                        + QStringLiteral("'");
    return !OpenSql(db, sql)->isEmpty();
}

} // namespace

PasswordChangeResult changePassword(Database& db, const QString& userId, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation)
{
    const QString oldText = oldPassword.trimmed();
    const QString newText = newPassword.trimmed();
    const QString confirmText = confirmation.trimmed();
    if (oldText.isEmpty())
        return refused(QStringLiteral("必须输入老口令"), PasswordBox::Old);
    if (!oldPasswordMatches(db, userId, oldText))
        return refused(QStringLiteral("错误的老口令"), PasswordBox::Old);
    if (newText.isEmpty())
        return refused(QStringLiteral("必须输入新口令"), PasswordBox::New);
    if (confirmText.isEmpty())
        return refused(QStringLiteral("必须输入新口令"), PasswordBox::Confirm);
    // A mismatch puts focus on the new-password box, not the confirmation.
    if (newText != confirmText)
        return refused(QStringLiteral("新口令与确认的新口令不一致"), PasswordBox::New);
    const QString update = QStringLiteral("Update SYS_USER_TABLE set USE_PASSWORD  = '") + sqlText(newText)
                           + QStringLiteral("' where  USE_ID  = '") + sqlText(userId) + QStringLiteral("'");
    // A failed update also sends focus to the new-password box.
    if (!ExecSql(db, update))
        return refused(QStringLiteral("口令改变过程发生错误"), PasswordBox::New);
    ShowWarningMessage(QStringLiteral("口令改变成功"));
    return {true, PasswordBox::None};
}

} // namespace qz
