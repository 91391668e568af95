#pragma once

#include "forms/FormKeys.h"
#include "data/UserRightsUnit.h"

#include <QString>

#include <optional>

namespace qz {

// What a family makes of the user's rights when its form is shown: the
// rights it keeps, the buttons it switches itself and the rights it hands
// its data source, which then holds the buttons to them after every state
// change. Only the add flag governs adding, editing and deleting.
struct FormRightsPlan {
    TUserRights rights;
    // The family's own switching of its buttons; none leaves them as they are.
    std::optional<bool> addEditDelete;
    std::optional<bool> print;
    std::optional<bool> check;
    bool rightAdd = true;
    bool rightEdit = true;
    bool rightDelete = true;
    bool rightPrint = true;
    bool rightCheck = true;
};

// The rights are looked up only when both names are given.
bool rightsLookupWanted(const QString& composeName, const QString& programName);

// `rights` are the form's rights after the lookup, if one ran (`lookedUp`),
// else as the form's creator left them.
FormRightsPlan rightsOnShow(FormFamily family, const TUserRights& rights, bool lookedUp);

} // namespace qz
