#pragma once

#include <QString>

namespace qz {

class Database;

// The boxes of the password window, as the steps name them.
enum class PasswordBox { None, Old, New, Confirm };

struct PasswordChangeResult {
    bool changed = false;
    // Where the focus goes after a refusal.
    PasswordBox focus = PasswordBox::None;
};

// Changes the signed-in user's password: the old one must match, the new one
// and its confirmation must be given and agree. Each refusal shows its
// message. The stored password is the trimmed one that was checked, since
// sign-in compares trimmed input.
PasswordChangeResult changePassword(Database& db, const QString& userId, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation);

} // namespace qz
