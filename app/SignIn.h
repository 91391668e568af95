#pragma once

#include <QStringList>

namespace qz {

class Database;

enum class SignInResult {
    SignedIn, // the run-wide user values now hold the user
    Refused,  // wrong number or password; the window stays open
    Denied    // the fourth wrong attempt: the program ends
};

// What the sign-in window decides: the list of user numbers and each
// attempt, with its warnings. Only active users are listed and only they can
// sign in; a stopped user gets the same answer as a wrong password, which
// does not tell a stranger that the account exists.
class SignIn {
public:
    explicit SignIn(Database& db);

    QStringList userNumbers() const;
    // Number and password are used without surrounding blanks.
    SignInResult attempt(const QString& number, const QString& password);
    int failedAttempts() const { return m_failed; }

    static constexpr int kWarnedAttempts = 3;

private:
    Database& m_db;
    int m_failed = 0;
};

// Count of system users; 0 means the first-run set-up has not been done.
int systemUserCount(Database& db);

} // namespace qz
