/*
 * Restores a database folder through a staging folder. A filler writes the files there, the staged
 * database is checked, and only then are the staged files swapped in for the live ones.
 * restoreThroughStaging keeps the order: write access, no other connection, the staging lock, the
 * fill, the check, a second in-use test and the swap, timing each phase; every failure is shown
 * and answers false. restoreDatabase fills the folder from a backup archive. restoreServerDatabase
 * restores locally, copies the file to the server and then removes the local file with its side
 * files.
 */
#include "maintenance/DatabaseRestore.h"

#include "common/MessageRoutines.h"
#include "data/DatabaseSwap.h"
#include "data/EngineError.h"
#include "data/ServerSnapshot.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"
#include "maintenance/QZbackupUnit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace qz {

namespace {

// The tables without which the program cannot sign anybody in or list a record.
const char* const kRequiredTables[] = {"SYS_USER_TABLE", "QZ_CLIENT_TABLE"};

// Gathers the first column of every row as text. A step result other than a row or done raises the
// engine's error for `context`.
QStringList columnOfRows(sqlite3* db, const QString& sql, const QString& context)
{
    SqliteStatement statement = prepareStatement(db, sql, context);
    QStringList values;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))));
    if (stepped != SQLITE_DONE)
        throw sqliteError(db, context);
    return values;
}

// Answers why the file cannot serve, or empty when it can. The integrity check must answer exactly
// one row reading "ok", and both required tables must exist. Names are compared in upper case, so
// a lower-case name in sqlite_master still counts. A failed check quotes at most its first three
// lines.
QString faultOfDatabaseFile(const QString& path)
{
    // Only read, and without locks: nobody else knows of the staging folder.
    sqlite3* db = openSqlite(sqliteFileUri(path, "ro&immutable=1"), SQLITE_OPEN_READONLY, path,
                             SqliteDatabase::kDefaultBusyTimeoutMs);
    // Closes the connection on every return and also when a query throws.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
    const QStringList check = columnOfRows(db, QStringLiteral("PRAGMA integrity_check"), path);
    if (check != QStringList{QStringLiteral("ok")})
        return QStringLiteral("数据库文件没有通过完整性检查: %1").arg(check.mid(0, 3).join(QStringLiteral("; ")));
    QSet<QString> tables;
    for (const QString& name :
         columnOfRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), path))
        tables.insert(name.toUpper());
    for (const char* table : kRequiredTables)
        if (!tables.contains(QLatin1String(table)))
            return QStringLiteral("数据库文件中没有表 %1").arg(QLatin1String(table));
    return {};
}

// Gives the milliseconds since the last lap and restarts the timer, so the next lap measures only
// the phase that follows.
qint64 lap(QElapsedTimer& timer)
{
    return timer.restart();
}

} // namespace

QString restoreInUseText()
{
    return QStringLiteral("数据库正在使用,不能恢复数据");
}

QString stagedDatabaseFault(const QString& stagingDirectory)
{
    const QString path = SqliteDatabase::databaseFilePath(stagingDirectory);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("备份文件中没有数据库文件 %1").arg(QFileInfo(path).fileName());
    try {
        return faultOfDatabaseFile(path);
    } catch (const EngineError& e) {
        return QStringLiteral("不能打开数据库文件: %1").arg(e.message());
    }
}

bool restoreThroughStaging(const QString& databaseDirectory,
                           const std::function<bool(const QString& stagingDirectory)>& stage, RestorePhases* phases)
{
    if (!SqliteDatabase::canWrite(databaseDirectory)) {
        ShowErrorMessage(QStringLiteral("不能写入数据库目录 %1").arg(databaseDirectory));
        return false;
    }
    if (databaseInUse(databaseDirectory)) {
        ShowWarningMessage(restoreInUseText());
        return false;
    }
    // Also what a killed restore or repair left is put straight here first.
    StagingLock lock(databaseDirectory);
    if (!lock.isHeld()) {
        ShowWarningMessage(restoreInUseText());
        return false;
    }
    RestorePhases spent;
    QElapsedTimer timer;
    timer.start();
    const QString staging = stagingDirectoryOf(databaseDirectory);
    // The lock's end removes whatever was staged when a step below fails.
    if (!stage(staging))
        return false;
    spent.stagedMs = lap(timer);
    const QString fault = stagedDatabaseFault(staging);
    if (!fault.isEmpty()) {
        ShowErrorMessage(QStringLiteral("备份文件不能用于恢复数据库") + QLatin1Char('\n') + fault);
        return false;
    }
    spent.checkedMs = lap(timer);
    // A program may have opened the database while the archive was read.
    if (databaseInUse(databaseDirectory)) {
        ShowWarningMessage(restoreInUseText());
        return false;
    }
    QString failure;
    if (!swapInStagedFiles(databaseDirectory, &failure)) {
        ShowErrorMessage(QStringLiteral("不能用恢复的文件替换数据库文件") + QLatin1Char('\n') + failure);
        return false;
    }
    spent.swappedMs = lap(timer);
    // The timings are written only after a complete success; any failure leaves *phases untouched.
    if (phases)
        *phases = spent;
    return true;
}

bool restoreDatabase(const QString& archive, const QString& databaseDirectory, TQZBackupFile& archiveReader)
{
    return restoreThroughStaging(databaseDirectory, [&](const QString& staging) {
        if (archiveReader.Restore(archive, staging))
            return true;
        // Without a box of its own (the tools), its words still reach the person.
        if (!archiveReader.ShowErrors)
            ShowErrorMessage(archiveReader.ErrorCode() != 0 ? archiveReader.ErrorText()
                                                            : TQZBackupFile::errorCodeText(3));
        return false;
    });
}

bool restoreServerDatabase(const QString& archive, const QString& localDirectory, const QString& address,
                           TQZBackupFile& archiveReader)
{
    // A failed local restore returns before the server is touched.
    if (!restoreDatabase(archive, localDirectory, archiveReader))
        return false;
    const QString file = SqliteDatabase::databaseFilePath(localDirectory);
    bool copied = false;
    try {
        copyDesktopFileToServer(file, address);
        copied = true;
    } catch (const EngineError& e) {
        ShowErrorMessage(QStringLiteral("数据恢复失败, 服务器上的数据没有改变: %1").arg(e.message()));
    }
    // The local file and its -wal and -shm files are removed whether or not the copy succeeded, so
    // the local folder keeps no database afterwards.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    return copied;
}

} // namespace qz
