#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qz {

struct RepairResult {
    // The lines for the message list: what could not be repaired or saved,
    // one separator line after each table's. Empty: every table is sound or
    // was rebuilt whole.
    QStringList lines;
    // Tables the check found damaged (and rebuilt).
    QStringList damagedTables;
    // Whether a rebuilt database file replaced the live one.
    bool replaced = false;
};

// Checks every table of the database in `databaseDirectory` and, when any is
// damaged (or the file as a whole fails its check), writes a new file from
// the stored definitions into the staging folder, checks it and swaps it in.
// The caller has closed its own connection: another one still open refuses
// with "数据库正在使用,不能修复数据" and SilentAbort. `progress` hears each
// table checked and each table copied (done, total). An engine failure
// raises EngineError; the live database then stays as it was.
RepairResult repairDatabase(const QString& databaseDirectory, std::function<void(int done, int total)> progress);

// The refusal while another connection has the database open.
QString repairInUseText();

} // namespace qz
