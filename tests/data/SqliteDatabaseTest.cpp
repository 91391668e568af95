#include "common/Clock.h"
#include "data/DatabaseSetup.h"
#include "data/EngineError.h"
#include "data/SqlQuoting.h"
#include "support/EngineErrorExpect.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace qz {

using test::entryRaisedBy;
using test::expectEntry;
using test::insertSampleUsers;
using test::rowsOf;
using test::TestDatabase;

namespace {


QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Statements on a plain connection, for files this system did not make.
void runPlain(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const QList<QStringList> kIntegrityOk{{QStringLiteral("ok")}};

} // namespace

TEST(SqliteDatabase, EachReachableConditionRaisesItsEntry)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G001')"));

    expectEntry(entryRaisedBy([&] { db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G001')")); }),
                9729, 38, 1, 0);
    expectEntry(entryRaisedBy([&] { db.execute(QStringLiteral("UPDATE SYS_USER_TABLE SET SYS_USER = '是是'")); }),
                10029, 39, 45, 0);

    // Another connection holding the write lock past the busy timeout.
    auto other = std::make_unique<SqliteDatabase>(t.dataDirectory(), 50);
    db.beginTransaction();
    db.execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = 'mine'"));
    expectEntry(entryRaisedBy([&] { other->execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = 'theirs'")); }),
                10243, 40, 3, 0);
    db.rollback();
    other.reset();

    // A missing file and a file that is no database.
    QTemporaryDir empty;
    expectEntry(entryRaisedBy([&] { SqliteDatabase missing(empty.path()); }), 10770, 42, 18, 0);
    {
        QFile f(SqliteDatabase::databaseFilePath(empty.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    expectEntry(entryRaisedBy([&] { SqliteDatabase foreign(empty.path()); }), 10770, 42, 18, 0);
    EXPECT_EQ(QDir(empty.path()).entryList(QDir::Files).size(), 1);

    // Anything else: an entry that matches none, carrying SQLite's own code.
    const EngineErrorEntry syntax = entryRaisedBy([&] { db.openQuery(QStringLiteral("SELEC * FROM SYS_USER_TABLE")); });
    expectEntry(syntax, 0, 0, 0, 1);
    EXPECT_FALSE(syntax.message.isEmpty());
    EXPECT_EQ(entryRaisedBy([&] { db.openQuery(QStringLiteral("SELECT NO_SUCH FROM SYS_USER_TABLE")); }).nativeCode, 1);
}

TEST(SqliteDatabase, SnapshotAndClosedFolderCopiesPassTheIntegrityCheck)
{
    TestDatabase t;
    Database& db = t.db();
    for (int i = 0; i < 200; ++i)
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('%1', '收货人%2')").arg(i, 12, 10, QLatin1Char('0')).arg(i));
    auto open = db.openQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));

    QTemporaryDir copy;
    db.snapshotTo(SqliteDatabase::databaseFilePath(copy.path()));
    EXPECT_FALSE(open->isActive()); // data sets are closed before the copy
    EXPECT_EQ(db.openDataSetCount(), 0);
    {
        SqliteDatabase snapshot(copy.path());
        EXPECT_EQ(rowsOf(snapshot, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
        EXPECT_EQ(rowsOf(snapshot, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("200")}});
    }

    // Once the last connection closes the folder holds one self-contained file.
    t.closeConnection();
    const QStringList files = QDir(t.dataDirectory()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("ZEdezaDareVeda.sqlite")});
    QTemporaryDir plainCopy;
    ASSERT_TRUE(QFile::copy(SqliteDatabase::databaseFilePath(t.dataDirectory()), SqliteDatabase::databaseFilePath(plainCopy.path())));
    SqliteDatabase copied(plainCopy.path());
    EXPECT_EQ(rowsOf(copied, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
    EXPECT_EQ(rowsOf(copied, QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '000000000199'")),
              QList<QStringList>{{QStringLiteral("收货人199")}});
}

TEST(SqliteDatabase, TheFileStaysPlainSqliteForOtherTools)
{
    TestDatabase t;
    t.closeConnection();
    // Without our connection's guards the file still opens and reads in plain SQLite.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(SqliteDatabase::databaseFilePath(t.dataDirectory())).constData(),
                              &plain, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    auto single = [plain](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(plain, sql, -1, &statement, nullptr), SQLITE_OK);
        const bool row = sqlite3_step(statement) == SQLITE_ROW;
        const int value = row ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(single("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE"), 5);
    EXPECT_EQ(single("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' OR instr(sql, 'qz_gbwidth') > 0"), 0);
    sqlite3_close(plain);
}

TEST(SqliteDatabase, AFileThatIsNoDatabaseOfThisSystemIsRefusedAndLeftAsItIs)
{
    QTemporaryDir delivered;
    createDeliveredDatabase(delivered.path());
    QByteArray noise(8192, '\0');
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.bounded(256));

    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* found;
    } cases[] = {
        {"empty", [](const QString& p) { writeFile(p, {}); }, "空文件"},
        {"noise", [&](const QString& p) { writeFile(p, noise); }, "不是 SQLite 数据库"},
        {"foreign",
         [](const QString& p) {
             runPlain(p, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('x')");
         },
         "没有本系统的表"},
        {"short of a table",
         [&](const QString& p) {
             ASSERT_TRUE(QFile::copy(SqliteDatabase::databaseFilePath(delivered.path()), p));
             runPlain(p, "PRAGMA journal_mode=DELETE; DROP TABLE QZ_CLIENT_TABLE");
         },
         "缺少 1 个表: QZ_CLIENT_TABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = SqliteDatabase::databaseFilePath(dir.path());
        c.make(path);
        const QByteArray before = fileBytes(path);
        for (auto access : {SqliteDatabase::Access::AsTheFolderAllows, SqliteDatabase::Access::ReadOnly}) {
            const EngineErrorEntry e = entryRaisedBy([&] { SqliteDatabase db(dir.path(), 50, access); });
            expectEntry(e, 10770, 42, 18, 0);
            EXPECT_TRUE(e.message.contains(QStringLiteral("数据库文件不是本系统的数据库"))) << qPrintable(e.message);
            EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.found))) << qPrintable(e.message);
            EXPECT_TRUE(e.message.contains(path)) << qPrintable(e.message);
        }
        // Setup takes it for no database either.
        expectEntry(entryRaisedBy([&] { createDeliveredDatabase(dir.path()); }), 10770, 42, 18, 0);
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ZEdezaDareVeda.sqlite")});
    }
}

TEST(SqliteDatabase, ANewDatabaseTakesNoLogLeftByTheFileItReplaces)
{
    TestDatabase t;
    ASSERT_EQ(sqlite3_exec(t.sqlite().handle(), "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 300; ++i)
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('%1', '收货人')")
                           .arg(i, 12, 10, QLatin1Char('0')));
    const QString path = SqliteDatabase::databaseFilePath(t.dataDirectory());
    // The log as a writer killed at this moment leaves it.
    QTemporaryDir kept;
    ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), kept.filePath(QStringLiteral("wal"))));
    t.closeConnection();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kept.filePath(QStringLiteral("wal")), path + QStringLiteral("-wal")));

    ASSERT_EQ(createDeliveredDatabase(t.dataDirectory()), SetupOutcome::Created);
    SqliteDatabase fresh(t.dataDirectory());
    EXPECT_EQ(rowsOf(fresh, QStringLiteral("PRAGMA integrity_check")), kIntegrityOk);
    EXPECT_EQ(rowsOf(fresh, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("0")}});
    EXPECT_EQ(rowsOf(fresh, QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")), QList<QStringList>{{QStringLiteral("5")}});
}

TEST(SqliteDatabase, ADamagedFileSaysSoInWordsAndKeepsSqlitesOwn)
{
    TestDatabase t;
    for (int i = 0; i < 50; ++i)
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('%1')").arg(i, 12, 10, QLatin1Char('0')));
    const int root = rowsOf(t.db(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'QZ_CLIENT_TABLE'")).value(0).value(0).toInt();
    const int pageSize = rowsOf(t.db(), QStringLiteral("PRAGMA page_size")).value(0).value(0).toInt();
    ASSERT_GT(root, 1);
    t.closeConnection();
    const QString path = SqliteDatabase::databaseFilePath(t.dataDirectory());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, '\xa5'));
    }
    SqliteDatabase damaged(t.dataDirectory());
    const EngineErrorEntry page = entryRaisedBy([&] { rowsOf(damaged, QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE")); });
    expectEntry(page, 0, 0, 0, page.nativeCode);
    EXPECT_EQ(page.nativeCode & 0xff, SQLITE_CORRUPT);
    EXPECT_TRUE(page.message.startsWith(QStringLiteral("数据库文件已损坏: "))) << qPrintable(page.message);
    EXPECT_TRUE(page.message.contains(QStringLiteral("malformed"))) << qPrintable(page.message);
    // Other tables still read.
    EXPECT_EQ(rowsOf(damaged, QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")), QList<QStringList>{{QStringLiteral("5")}});

    // A file with the right first bytes that SQLite cannot read as a database is damaged too.
    QTemporaryDir other;
    const QString otherPath = SqliteDatabase::databaseFilePath(other.path());
    writeFile(otherPath, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff'));
    const QByteArray before = fileBytes(otherPath);
    const EngineErrorEntry header = entryRaisedBy([&] { SqliteDatabase db(other.path()); });
    EXPECT_EQ(header.nativeCode, SQLITE_NOTADB);
    EXPECT_TRUE(header.message.startsWith(QStringLiteral("数据库文件已损坏: "))) << qPrintable(header.message);
    EXPECT_EQ(fileBytes(otherPath), before);
}

TEST(SqliteDatabase, AReadOnlyDatabaseReadsAndRefusesEveryWriteInItsOwnWords)
{
    TestDatabase t;
    insertSampleUsers(t.db());
    t.closeConnection();
    const QString path = SqliteDatabase::databaseFilePath(t.dataDirectory());
    const QByteArray before = fileBytes(path);
    const QList<QStringList> users{{QStringLiteral("G001")}, {QStringLiteral("G002")}, {QStringLiteral("G003")}};
    {
        SqliteDatabase db(t.dataDirectory(), 50, SqliteDatabase::Access::ReadOnly);
        EXPECT_TRUE(db.isReadOnly());
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE")), users);
        for (const char* write : {"INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G009')",
                                  "UPDATE SYS_USER_TABLE SET NOTE = 'x'", "DELETE FROM SYS_USER_TABLE"}) {
            SCOPED_TRACE(write);
            const EngineErrorEntry e = entryRaisedBy([&] { db.execute(QString::fromUtf8(write)); });
            EXPECT_EQ(e.nativeCode & 0xff, SQLITE_READONLY);
            EXPECT_TRUE(e.message.startsWith(QStringLiteral("数据库只读: "))) << qPrintable(e.message);
            EXPECT_TRUE(e.message.contains(QStringLiteral("readonly"))) << qPrintable(e.message);
        }
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE")), users);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(SqliteDatabase(t.dataDirectory()).isReadOnly());
}

TEST(SqliteDatabase, AFolderOrFileThatCannotBeWrittenIsOpenedForReading)
{
    TestDatabase t;
    insertSampleUsers(t.db());
    t.closeConnection();
    const QString dir = t.dataDirectory();
    const QString path = SqliteDatabase::databaseFilePath(dir);
    EXPECT_TRUE(SqliteDatabase::canWrite(dir));

    const auto writable = QFile::permissions(dir);
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir, readable));
    const bool meaningful = ::access(QFile::encodeName(dir).constData(), W_OK) != 0;
    if (meaningful) {
        EXPECT_FALSE(SqliteDatabase::canWrite(dir));
        SqliteDatabase db(dir);
        EXPECT_TRUE(db.isReadOnly());
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), QList<QStringList>{{QStringLiteral("3")}});
        const EngineErrorEntry e = entryRaisedBy([&] { db.execute(QStringLiteral("DELETE FROM SYS_USER_TABLE")); });
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("数据库只读: "))) << qPrintable(e.message);
    }
    ASSERT_TRUE(QFile::setPermissions(dir, writable));

    // A file that cannot be written in a folder that can.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        EXPECT_FALSE(SqliteDatabase::canWrite(dir));
        EXPECT_TRUE(SqliteDatabase(dir).isReadOnly());
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (!meaningful)
        GTEST_SKIP() << "this user may write any folder (root)";
}

} // namespace qz
