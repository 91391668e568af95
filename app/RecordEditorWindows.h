#pragma once

#include "records/EditClientRules.h"

namespace qz {

class Database;

// The courier list and the waybill print window as the record editor opens
// them: both belong to the waybill subsystem, which the editor cannot name.
RecordEditorWindows recordEditorWindows(Database& db);

} // namespace qz
