// A backup of the database folder while another process commits records in
// transactions of 50 with its log never checkpointed: the archived database
// is the snapshot of one moment, whole and consistent.

#include "common/RecordingMessagePort.h"
#include "data/SqliteDatabase.h"
#include "maintenance/QZbackupUnit.h"
#include "support/TestDatabase.h"

#include "ArchiveBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// Reads through the sqlite3 API read-only, independent of the project's wrapper, and returns the
// first column of the first row, or an empty string if opening or stepping fails.
QString singleText(const QString& databaseFile, const char* statement)
{
    sqlite3* db = nullptr;
    QString text;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, statement, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

// The number of records the committer has reported committed so far.
long committedSoFar(QProcess& committer, long last)
{
    // Each line the committer prints is its running total, so only the last complete line matters;
    // with no new line the previous count stands.
    while (committer.canReadLine())
        last = committer.readLine().trimmed().toLong();
    return last;
}

TEST(LiveBackup, ArchivesEveryRecordCommittedBeforeItBeganAndWholeTransactionsOnly)
{
    TestDatabase data;
    ASSERT_TRUE(writeFile(QDir(data.dataDirectory()).filePath(QStringLiteral("form.jpg")), randomBytes(50000, 9)));
    QProcess committer;
    committer.start(QStringLiteral(QZ_BATCH_COMMITTER), {data.dataDirectory()});
    ASSERT_TRUE(committer.waitForStarted());
    long committed = 0;
    // Waits until at least 2000 records are committed or the process stops, at most 5 seconds per
    // wait.
    while (committed < 2000 && committer.state() == QProcess::Running) {
        committer.waitForReadyRead(5000);
        committed = committedSoFar(committer, committed);
    }
    ASSERT_GE(committed, 2000) << committer.readAllStandardError().toStdString();
    const QString log = SqliteDatabase::databaseFilePath(data.dataDirectory()) + QStringLiteral("-wal");
    // A non-empty write-ahead log shows the commits are not yet checkpointed, which is the state
    // the backup must handle.
    ASSERT_GT(QFileInfo(log).size(), 0) << "the commits wait in the log";

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("archive"));
    RecordingMessagePort port;
    ScopedMessagePort installed(port);
    TQZBackupFile backup;
    backup.SnapshotDatabase = &data.db();
    // Read just before Backup, giving a lower bound on the rows the archive must hold.
    committed = committedSoFar(committer, committed);
    const bool ok = backup.Backup(data.dataDirectory(), archive);
    // The committer is stopped only after the backup, so commits keep arriving throughout it.
    committer.kill();
    committer.waitForFinished();
    ASSERT_TRUE(ok) << backup.ErrorText().toStdString();

    const ParsedArchive parsed = parseArchiveFile(archive);
    ASSERT_TRUE(parsed.fault.isEmpty()) << parsed.fault.toStdString();
    QStringList names;
    for (const ParsedEntry& entry : parsed.entries)
        names.append(QFileInfo(QString::fromUtf8(entry.name)).fileName());
    // Exactly the database file and the picture, in that order; names are reduced to their file
    // part before comparing.
    EXPECT_EQ(names, (QStringList{QStringLiteral("ZEdezaDareVeda.sqlite"), QStringLiteral("form.jpg")}));

    const QString restored = work.filePath(QStringLiteral("restored"));
    ASSERT_TRUE(backup.Restore(archive, restored)) << backup.ErrorText().toStdString();
    const QString file = SqliteDatabase::databaseFilePath(restored);
    EXPECT_EQ(QDir(restored).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("ZEdezaDareVeda.sqlite"), QStringLiteral("form.jpg")}));
    EXPECT_EQ(singleText(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
    const long rows = singleText(file, "SELECT COUNT(*) FROM QZ_CLIENT_TABLE").toLong();
    EXPECT_GE(rows, committed);
    // Commits come in transactions of 50, so a count that is not a multiple of 50 would mean a
    // transaction was archived in part.
    EXPECT_EQ(rows % 50, 0) << rows;
    // The database is dated by its log, where the last commits were.
    const QDateTime dated = QFileInfo(file).lastModified();
    // Allows up to 2 seconds between the restored file's date and the log's modification time.
    EXPECT_LE(std::abs(dated.secsTo(QFileInfo(log).lastModified())), 2);
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace

} // namespace qz
