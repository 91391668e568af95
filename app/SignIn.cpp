/*
 * Checks sign-ins against SYS_USER_TABLE. userNumbers lists the numbers of active users. attempt
 * looks up a user whose trimmed number and password match and who is active; on a match it fills
 * the run-wide user values and reads the input method name from the registry. m_failed counts
 * misses on this object across calls and decides when a miss ends the program. systemUserCount
 * counts users marked as system users.
 */
#include "app/SignIn.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "data/RegistryStore.h"
#include "common/RunWideValues.h"
#include "common/QZNumberUnit.h"
#include "data/Database.h"
#include "data/SqlQuoting.h"

namespace qz {

SignIn::SignIn(Database& db)
    : m_db(db)
{
}

QStringList SignIn::userNumbers() const
{
    QStringList numbers;
    auto set = m_db.openQuery(QStringLiteral("SELECT  USE_ID from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    // The first row exists when the set is not at eof; next() answers whether it moved to another
    // row.
    for (bool row = !set->eof(); row; row = set->next())
        numbers.append(set->text(0));
    return numbers;
}

SignInResult SignIn::attempt(const QString& number, const QString& password)
{
    // Both values are trimmed and passed through sqlText before being placed between the quotes of
    // the statement.
    auto set = m_db.openQuery(QStringLiteral("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where USE_ID = '")
                              + sqlText(number.trimmed()) + QStringLiteral("' and USE_PASSWORD = '")
                              + sqlText(password.trimmed()) + QStringLiteral("' and STOP_RIGHT ='") + kActiveUserText
                              + QStringLiteral("'"));
    if (!set->isEmpty()) {
        if (set->text(QStringLiteral("STOP_RIGHT")) == kActiveUserText) {
            RunWideValues& values = runWide();
            values.CurrentUserName = set->text(QStringLiteral("USE_NAME"));
            values.CurrentUserId = set->text(QStringLiteral("USE_ID"));
            // Only the exact kYesText value makes the user a system user; anything else counts as
            // an ordinary user.
            values.IsSystemUser = set->text(QStringLiteral("SYS_USER")) == kYesText;
            set->close();
            // The result set is closed before the registry is read.
            values.CurrentImeName = ReadRegistryText(QStringLiteral("DIdoziZudo"));
            return SignInResult::SignedIn;
        }
        set->close();
        ShowWarningMessage(QStringLiteral("该用户的使用权限已被取消"));
        return SignInResult::Refused;
    }
    set->close();
    // A miss at 0, 1 or 2 earlier misses adds one and refuses; the fourth miss, with m_failed
    // already at 3, is Denied. Denied does not raise the count further.
    if (m_failed < kWarnedAttempts) {
        ++m_failed;
        ShowWarningMessage(QStringLiteral("错误的用户编号或错误的口令"));
        return SignInResult::Refused;
    }
    ShowWarningMessage(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    return SignInResult::Denied;
}

int systemUserCount(Database& db)
{
    auto set = db.openQuery(QStringLiteral("SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'"));
    // No row answers 0; otherwise the count's text goes through TextToNumber and is cut to an int.
    return set->isEmpty() ? 0 : int(TextToNumber(set->text(0)));
}

} // namespace qz
