/*
 * Tests restoreThroughStaging. It takes the live folder and a stage callback that fills a staging
 * directory; here the callback copies a prepared folder, standing in for an archive reader. The
 * live folder holds record LIVE00000001 and a "live picture". The prepared one holds a snapshot of
 * the same database with its rows replaced by BACKUP000001, plus its own picture file. Cases cover
 * a successful swap, staged databases that are missing, unreadable or lack a table, a stage that
 * fails midway, and a second connection open before or during staging. Each failure case compares
 * folderDigests before and after and checks that the staging directory is gone.
 */
#include "maintenance/DatabaseRestore.h"

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSwap.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using test::writeFile;
using test::folderDigests;
using test::insertClient;

namespace {

// Opens its own connection per call and returns the IDs sorted, so results compare as plain lists.
QStringList clientIds(const QString& directory)
{
    SqliteDatabase db(directory);
    QStringList ids;
    for (const QStringList& row :
         test::rowsOf(db, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID")))
        ids.append(row.first());
    return ids;
}

// A live database folder (one record "LIVE00000001", a courier picture) and
// beside it a prepared folder with another database to stage from.
class RestoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = t.dataDirectory();
        insertClient(t.db(), QStringLiteral("LIVE00000001"));
        writeFile(QDir(dir).filePath(QStringLiteral("000000000007")), "live picture");
        // Snapshotting the live connection gives the prepared database the same schema, including
        // SYS_USER_TABLE and QZ_CLIENT_TABLE, which later cases drop.
        t.db().snapshotTo(SqliteDatabase::databaseFilePath(prepared.path()));
        {
            // The inner scope closes this connection before the picture is written and before any
            // test reads or rewrites the file.
            SqliteDatabase db(prepared.path());
            db.execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
            insertClient(db, QStringLiteral("BACKUP000001"));
        }
        writeFile(QDir(prepared.path()).filePath(QStringLiteral("000000000007")), "archived picture");
        t.closeConnection();
    }

    // Stages the prepared folder's files as an archive reader would.
    std::function<bool(const QString&)> stagePrepared()
    {
        // The path is copied into the lambda, so the callable stays usable without the fixture's
        // this.
        const QString from = prepared.path();
        return [from](const QString& staging) {
            // The callback creates the staging directory itself; QFile::copy does not overwrite an
            // existing file, so a stale file there would make the stage fail.
            QDir().mkpath(staging);
            // Only plain files are copied, and the first failed copy returns false, which the
            // restore must treat as a failed stage.
            for (const QString& name : QDir(from).entryList(QDir::Files))
                if (!QFile::copy(QDir(from).filePath(name), QDir(staging).filePath(name)))
                    return false;
            return true;
        };
    }

    test::TestDatabase t;
    QTemporaryDir prepared;
    QString dir;
    RecordingMessagePort messages;
    ScopedMessagePort port{messages};
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(RestoreFixture, ReplacesTheDatabaseAndTheFilesTheArchiveHolds)
{
    // A file the prepared folder lacks, used to show the swap replaces only the files that were
    // staged.
    writeFile(QDir(dir).filePath(QStringLiteral("report-only-live")), "kept");
    RestorePhases phases;
    ASSERT_TRUE(restoreThroughStaging(dir, stagePrepared(), &phases)) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(clientIds(dir), QStringList{QStringLiteral("BACKUP000001")});
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("000000000007"))), "archived picture");
    // Files the archive does not name are not the restore's business.
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("report-only-live"))), "kept");
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Whatever is wrong with what was staged, the live folder stays byte for
// byte as it was, the staging folder goes and the person is told why.
TEST_F(RestoreFixture, RefusesAStagedDatabaseThatCannotServe)
{
    const QString preparedDb = SqliteDatabase::databaseFilePath(prepared.path());
    // The unspoiled bytes are kept so drop-table cases can start from a sound database.
    const QByteArray good = readAll(preparedDb);
    const auto dropTable = [&](const char* table) {
        // Each spoiler first rewrites the good bytes and then drops one table, so the earlier
        // cases' damage does not carry over.
        return [&, table] {
            writeFile(preparedDb, good);
            SqliteDatabase db(prepared.path());
            db.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        };
    };
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString expected;
    };
    const QList<Case> cases = {
        {"no database", [&] { QFile::remove(preparedDb); }, QStringLiteral("备份文件中没有数据库文件")},
        {"not a database", [&] { writeFile(preparedDb, QByteArray(8192, 'x')); }, QStringLiteral("不能打开数据库文件")},
        {"empty file", [&] { writeFile(preparedDb, {}); }, QString()},
        {"pages overwritten",
         [&] {
             QByteArray bytes = good;
             // From offset 4096 onward, at every 4096-byte step, 200 bytes starting 20 bytes in
             // are overwritten (e.g. 4116 to 4315), leaving the first 4096 bytes intact.
             for (qsizetype i = 4096; i < bytes.size(); i += 4096)
                 bytes.replace(i + 20, 200, QByteArray(200, '\x5a'));
             writeFile(preparedDb, bytes);
         },
         QString()},
        {"no user table", dropTable("SYS_USER_TABLE"), QStringLiteral("SYS_USER_TABLE")},
        {"no record table", dropTable("QZ_CLIENT_TABLE"), QStringLiteral("QZ_CLIENT_TABLE")},
    };
    // Taken once before any spoiling, since only the prepared folder is changed and the live
    // folder must never move.
    const QMap<QString, QByteArray> before = folderDigests(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        messages.clear();
        EXPECT_FALSE(restoreThroughStaging(dir, stagePrepared()));
        // Exactly one message, of kind Error, with a fixed first line followed by the case's
        // specific detail.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().kind, MessageKind::Error);
        EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("备份文件不能用于恢复数据库\n")));
        EXPECT_TRUE(messages.texts().first().contains(c.expected)) << messages.texts().first().toStdString();
        EXPECT_EQ(folderDigests(dir), before);
        EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    }
    EXPECT_EQ(clientIds(dir), QStringList{QStringLiteral("LIVE00000001")});
}

TEST_F(RestoreFixture, AStageThatFailsHalfWayLeavesNothing)
{
    const QMap<QString, QByteArray> before = folderDigests(dir);
    // The stage writes a half file into staging and then reports failure; the restore must discard
    // it and the staging folder.
    const bool restored = restoreThroughStaging(dir, [](const QString& staging) {
        QDir().mkpath(staging);
        writeFile(QDir(staging).filePath(QStringLiteral("000000000007")), "half");
        return false;
    });
    EXPECT_FALSE(restored);
    EXPECT_EQ(folderDigests(dir), before);
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
}

TEST_F(RestoreFixture, RefusesWhileAnotherConnectionHasTheDatabaseOpen)
{
    // A second connection is held open across the first restore call.
    auto other = t.openAnother();
    bool staged = false;
    // The assignment yields true, so a call would look like a good stage; staged staying false
    // shows the open connection is detected before staging begins.
    EXPECT_FALSE(restoreThroughStaging(dir, [&](const QString&) { return staged = true; }));
    EXPECT_FALSE(staged);
    // A single Warning with its title and text and empty remaining fields, not an Error.
    EXPECT_EQ(messages.messages(),
              (QList<RecordedMessage>{{MessageKind::Warning, QStringLiteral("提示信息"),
                                       QStringLiteral("数据库正在使用,不能恢复数据"), {}, {}}}));

    // A program that opens the database while the archive is read stops the swap too.
    other.reset();
    messages.clear();
    const QMap<QString, QByteArray> before = folderDigests(dir);
    std::unique_ptr<SqliteDatabase> late;
    const auto stage = stagePrepared();
    EXPECT_FALSE(restoreThroughStaging(dir, [&](const QString& staging) {
        // The connection opens only while staging runs, so the restore has to check again after
        // the stage returns and before swapping.
        late = std::make_unique<SqliteDatabase>(dir);
        return stage(staging);
    }));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据库正在使用,不能恢复数据")});
    // The late connection is dropped before comparing digests, so the comparison reads the folder
    // with no connection holding the database.
    late.reset();
    EXPECT_EQ(folderDigests(dir), before);
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
}

} // namespace qz
