#include "common/Clock.h"
#include "data/DatabaseSetup.h"
#include "data/EngineError.h"
#include "data/SqlQuoting.h"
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

using test::insertSampleUsers;
using test::rowsOf;
using test::TestDatabase;

namespace {

QStringList columnsOf(Database& db, const QString& table)
{
    return db.openQuery(QStringLiteral("SELECT * FROM ") + table)->columnNames();
}

// The entry an operation raises, or an empty entry when it raises none.
template <typename F>
EngineErrorEntry entryRaisedBy(F&& operation)
{
    try {
        operation();
    } catch (const EngineError& e) {
        return e.entries().value(0);
    }
    return {};
}

void expectEntry(const EngineErrorEntry& e, int code, int category, int subcode, int native)
{
    EXPECT_EQ(e.code, code);
    EXPECT_EQ(e.category, category);
    EXPECT_EQ(e.subcode, subcode);
    EXPECT_EQ(e.nativeCode, native);
}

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

TEST(SqliteDatabase, TablesKeepTheirColumnsInTheDocumentedOrder)
{
    TestDatabase t;
    QStringList client{"CLIENT_RECORD_ID", "CLIENT_ORDER_ID", "CLIENT_ORDER_DATE", "CLIENT_NAME", "CLIENT_PHONE",
                       "CLIENT_HANDSET_PHONE", "CLIENT_ADD", "CLIENT_POSTCODE", "FAST_NAME", "FAST_ID", "FAST_MONEY",
                       "CLIENT_EMPLOYEE_NAME", "DATE_FIELD1", "DATE_FIELD2", "DATE_FIELD3"};
    for (int i = 1; i <= 9; ++i)
        client.append(QStringLiteral("TEXT_FIELD%1").arg(i));
    client += QStringList{"TEXT_NOTE", "NUMBER_FIELD1", "NUMBER_FIELD2", "NUMBER_FIELD3", "CLIENT_POSTCODE_WIDTH",
                          "STATUS", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"};
    ASSERT_EQ(client.size(), 36);

    const struct {
        const char* table;
        QStringList columns;
    } cases[] = {
        {"QZ_CLIENT_TABLE", client},
        {"SYS_USER_TABLE", {"USE_ID", "USE_NAME", "USE_PASSWORD", "SYS_USER", "STOP_RIGHT", "NOTE", "CREATE_NAME",
                            "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}},
        {"QZ_CLIENT_EMPLOYEE_NAME_TABLE", {"CLIENT_EMPLOYEE_NAME", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}},
        {"QZ_CLIENT_TEXT_FIELD9_TABLE", {"TEXT_FIELD9", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}},
        {"QZ_CLIENT_MASTER_PICTURE_TABLE", {"CLIENT_RECORD_ID", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "PICTURE_ORDER",
                                            "NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}},
        {"QZ_FAST_NAME_PRINT_TABLE", {"FIELD_RECORD_ID", "FAST_ID", "FIELD_NAME", "FIELD_DISPLAY_NAME", "FIELD_FONT_NAME",
                                      "FIELD_FONT_SIZE", "FIELD_NAME_LEFT", "FIELD_NAME_TOP", "FIELD_FONT_NUMBER",
                                      "FIELD_TABLE_NAME"}},
        {"SYS_COMPANY_TABLE", {"COMPANY_ID", "COMPANY_NAME", "COMPANY_EMPLOYEE_NAME", "COMPANY_ADDRESS", "COMPANY_POSTCODE",
                               "COMPANY_PHONE", "COMPANY_HANDSET_PHONE", "COMPANY_CITY", "COMPANY_PROVINCE",
                               "COMPANY_POSTCODE_WIDTH", "NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}},
        {"SYS_SELECT_CLIENT_FILE_TABLE", {"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME", "FIELD_WIDTH", "FIELD_ORDER"}},
        {"SYS_PRINT_NAME_TABLE", {"PRINT_INDEX", "PRINT_NAME", "PRINT_TYPE", "PRINT_ID"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnsOf(t.db(), QString::fromLatin1(c.table)), c.columns) << c.table;

    const QStringList tables = t.db().tableNames();
    EXPECT_TRUE(tables.contains(QStringLiteral("SYS_BACK_TABLE")));
    EXPECT_TRUE(tables.contains(QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE")));
    EXPECT_EQ(tables.size(), 30);
}

TEST(SqliteDatabase, TextsAreHeldToTheirWidthInGbBytesAndNeverCut)
{
    TestDatabase t;
    const QString fifty = QString(25, QChar(0x5feb)); // 25 × 快 = 50 bytes
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {fifty, true},
        {fifty + QStringLiteral("a"), false},
        {QString(24, QChar(0x5feb)) + QStringLiteral("é"), true},  // é counts two bytes
        {QString(24, QChar(0x5feb)) + QStringLiteral("éa"), false},
        {fifty + QStringLiteral("    "), true}, // trailing blanks are not counted
    };
    int id = 0;
    for (const auto& c : cases) {
        const QString key = QString::number(++id);
        const EngineErrorEntry e = entryRaisedBy([&] {
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES (:ID, :CLIENT_NAME)"),
                           {{QStringLiteral("ID"), key}, {QStringLiteral("CLIENT_NAME"), c.name}});
        });
        const QList<QStringList> stored =
            rowsOf(t.db(), QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '%1'").arg(key));
        if (c.accepted) {
            EXPECT_EQ(e.code, 0) << qPrintable(c.name);
            EXPECT_EQ(stored, QList<QStringList>{{c.name.trimmed()}});
        } else {
            expectEntry(e, 10029, 39, 45, 0);
            EXPECT_TRUE(stored.isEmpty()) << qPrintable(c.name);
        }
    }

    // A literal in the statement text and an UPDATE are held to the width too;
    // the refused statement leaves the row as it was.
    expectEntry(entryRaisedBy([&] {
                    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET STATUS = '未打单未打单' WHERE CLIENT_RECORD_ID = '1'"));
                }),
                10029, 39, 45, 0);
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT STATUS FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '1'")),
              QList<QStringList>{{QString()}});
}

TEST(SqliteDatabase, KeysAndComparisonsIgnoreTrailingBlanks)
{
    TestDatabase t;
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G001', 'X  ')"));
    expectEntry(entryRaisedBy([&] {
                    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G001 ', 'Y')"));
                }),
                9729, 38, 1, 0);
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE WHERE USE_NAME = 'X'")),
              (QList<QStringList>{{QStringLiteral("G001"), QStringLiteral("X")}}));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = 'G001   '")).size(), 1);
}

TEST(SqliteDatabase, EmptyValuesAreEmptyTextsButNullDatesAndNumbers)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CREATE_DATE, FAST_MONEY) VALUES ('1', '', '')"));
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CREATE_DATE, FAST_MONEY, NUMBER_FIELD1) "
                              "VALUES (:ID, :NAME, :CREATE_DATE, :FAST_MONEY, :NUMBER_FIELD1)"),
               {{QStringLiteral("ID"), QStringLiteral("2")},
                {QStringLiteral("NAME"), QVariant()},
                {QStringLiteral("CREATE_DATE"), QString()},
                {QStringLiteral("FAST_MONEY"), QStringLiteral("12.50")},
                {QStringLiteral("NUMBER_FIELD1"), QStringLiteral("")}});
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CREATE_DATE) VALUES ('3', :CREATE_DATE)"),
               {{QStringLiteral("CREATE_DATE"), QDate(2026, 3, 7)}});

    // Texts: never NULL, so '' finds them.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME = '' AND STATUS = ''")),
              QList<QStringList>{{QStringLiteral("3")}});
    // Dates and numbers: NULL, so ranges and sums pass them over.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '01/01/1900' AND CREATE_DATE <= '12/31/2999'")),
              QList<QStringList>{{QStringLiteral("3")}});
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE EXTRACT(YEAR FROM CREATE_DATE) > 0")),
              QList<QStringList>{{QStringLiteral("1")}});
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(FAST_MONEY), COUNT(NUMBER_FIELD1), SUM(FAST_MONEY) FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("12.5")}}));

    auto set = db.openQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '3'"));
    EXPECT_EQ(set->value(QStringLiteral("CREATE_DATE")), QVariant(QDate(2026, 3, 7)));
    EXPECT_EQ(set->text(QStringLiteral("CREATE_DATE")), QStringLiteral("2026-03-07"));
    EXPECT_TRUE(set->value(QStringLiteral("FAST_MONEY")).isNull());
    EXPECT_EQ(set->value(QStringLiteral("CLIENT_NAME")), QVariant(QString()));
}

TEST(SqliteDatabase, ValuesAreTypedByTheDeclaredColumn)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE_WIDTH) VALUES ('000001', '青舟', 3)"));
    db.execute(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('QZTreeViewHeight', '0120')"));

    auto company = db.openQuery(QStringLiteral("SELECT COMPANY_ID, COMPANY_POSTCODE_WIDTH FROM SYS_COMPANY_TABLE"));
    EXPECT_EQ(company->text(0), QStringLiteral("000001"));
    EXPECT_EQ(company->columnKind(0), ColumnKind::Text);
    EXPECT_EQ(company->text(QStringLiteral("company_postcode_width")), QStringLiteral("3"));
    EXPECT_EQ(company->columnKind(1), ColumnKind::Number);
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE")), QList<QStringList>{{QStringLiteral("0120")}});
    EXPECT_THROW(company->value(QStringLiteral("NO_SUCH_COLUMN")), DatabaseError);

    // A date or number column refuses what is neither.
    EXPECT_NE(entryRaisedBy([&] {
                  db.execute(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET EDIT_DATE = '2026/13/45'"));
              }).nativeCode,
              0);
    EXPECT_NE(entryRaisedBy([&] {
                  db.execute(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_POSTCODE_WIDTH = 'abc'"));
              }).nativeCode,
              0);
}

TEST(SqliteDatabase, ParametersBindByTheirColumnAndAColonInALiteralIsText)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, NOTE, CREATE_DATE) VALUES (:FAST_ID, :FAST_NAME, 'at 10:30, it''s :FAST_NAME', :CREATE_DATE)"),
               {{QStringLiteral("FAST_ID"), QStringLiteral("260307101010  ")},
                {QStringLiteral("FAST_NAME"), QStringLiteral("顺风")},
                {QStringLiteral("CREATE_DATE"), QStringLiteral("03/07/2026")}});
    EXPECT_EQ(db.execute(QStringLiteral("update QZ_FAST_NAME_TABLE set FAST_NAME = :FAST_NAME where FAST_ID = :OLD_FAST_ID"),
                         {{QStringLiteral("FAST_NAME"), QStringLiteral("顺丰")}, {QStringLiteral("OLD_FAST_ID"), QStringLiteral("260307101010")}}),
              1);
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT FAST_ID, FAST_NAME, NOTE, CREATE_DATE FROM QZ_FAST_NAME_TABLE")),
              (QList<QStringList>{{QStringLiteral("260307101010"), QStringLiteral("顺丰"), QStringLiteral("at 10:30, it's :FAST_NAME"),
                                   QStringLiteral("2026-03-07")}}));
}

TEST(SqliteDatabase, RowsWithoutOrderComeInKeyOrderAndCanBeWalkedBothWays)
{
    TestDatabase t;
    Database& db = t.db();
    for (const char* id : {"G003", "G001", "G010", "G002"})
        db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, STOP_RIGHT) VALUES ('%1', '有效')").arg(QLatin1String(id)));
    // The index on nothing here would not matter; the key order is what the lists rely on.
    auto set = db.openQuery(QStringLiteral("SELECT  USE_ID from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    EXPECT_FALSE(set->bof() && set->eof());
    EXPECT_EQ(set->count(), 4);
    EXPECT_EQ(set->text(0), QStringLiteral("G001"));
    QStringList forward;
    for (bool row = !set->eof(); row; row = set->next())
        forward.append(set->text(0));
    EXPECT_EQ(forward, (QStringList{"G001", "G002", "G003", "G010"}));
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(set->text(0), QStringLiteral("G010")); // stays on the last row
    EXPECT_TRUE(set->prior());
    EXPECT_EQ(set->text(0), QStringLiteral("G003"));
    EXPECT_TRUE(set->first());
    EXPECT_FALSE(set->prior());
    EXPECT_TRUE(set->bof());
    EXPECT_TRUE(set->last());
    EXPECT_EQ(set->text(0), QStringLiteral("G010"));
    EXPECT_EQ(set->recordNumber(), 3);

    auto none = db.openQuery(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'X'"));
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(none->eof());
    EXPECT_TRUE(none->bof());
    EXPECT_THROW(none->text(0), DatabaseError);
}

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

TEST(SqliteDatabase, ADateParameterIsReadAsAPersonTypesIt)
{
    TestDatabase t;
    Database& db = t.db();
    setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 0)); });
    const char* typed[] = {"24-3-5", "2024/3/5", "2024-03-05 12:30", "2024-03-05", "03/05/2024", " 2024.3.5 "};
    int n = 0;
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        const QString id = QStringLiteral("D%1").arg(++n);
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_DATE) VALUES (:ID, "
                                  ":CLIENT_ORDER_DATE)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("CLIENT_ORDER_DATE"), QString::fromUtf8(text)}});
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT CLIENT_ORDER_DATE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = :ID"),
                         {{QStringLiteral("ID"), id}}),
                  QList<QStringList>{{QStringLiteral("2024-03-05")}});
        // And the same text finds it again as a parameter of a condition.
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ORDER_DATE = "
                                            ":CLIENT_ORDER_DATE AND CLIENT_RECORD_ID = :ID"),
                         {{QStringLiteral("CLIENT_ORDER_DATE"), QString::fromUtf8(text)}, {QStringLiteral("ID"), id}})
                      .size(),
                  1);
    }
    // Text that is no date is refused by the column, not stored.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_DATE) VALUES "
                                           "('X', :CLIENT_ORDER_DATE)"),
                            {{QStringLiteral("CLIENT_ORDER_DATE"), QStringLiteral("2024-13-45")}}),
                 DatabaseError);
    setClock({});
}

TEST(SqliteDatabase, ARefusedStatementSaysWhyInItsOwnWords)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G001')"));
    struct Case {
        const char* statement;
        const char* said; // part of the message; empty: the statement runs
    };
    const Case cases[] = {
        {"SELECT 1; SELECT 2", "一次只能执行一条语句"},
        {"UPDATE SYS_USER_TABLE SET NOTE = 'a'; DELETE FROM SYS_USER_TABLE", "一次只能执行一条语句"},
        {"", "语句为空"},
        {"  -- only a comment", "语句为空"},
        {"SELEC 1", "near \"SELEC\": syntax error"},
        {"SELECT NO_SUCH FROM SYS_USER_TABLE", "no such column: NO_SUCH"},
        {"SELECT 1; -- a comment after the statement", ""},
        {"SELECT 1;  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString statement = QString::fromUtf8(c.statement);
        for (bool asQuery : {true, false}) {
            auto run = [&] {
                if (asQuery)
                    db.openQuery(statement);
                else
                    db.execute(statement);
            };
            if (*c.said == 0) {
                EXPECT_NO_THROW(run());
                continue;
            }
            const EngineErrorEntry entry = entryRaisedBy(run);
            EXPECT_TRUE(entry.message.contains(QString::fromUtf8(c.said))) << qPrintable(entry.message);
            EXPECT_NE(entry.nativeCode, 0);
        }
    }
    // Nothing of a refused text ran.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT USE_ID, NOTE FROM SYS_USER_TABLE")),
              (QList<QStringList>{{QStringLiteral("G001"), QString()}}));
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

TEST(SqliteDatabase, LoneSurrogatesAreStoredAsReplacementsAndCannotEndALiteral)
{
    TestDatabase t;
    test::insertSampleUsers(t.db());
    const QChar high(0xD800);
    const QChar low(0xDC00);
    const QString tail = QStringLiteral("' WHERE 1=1 --");
    const QString fffd(QChar::ReplacementCharacter);
    const struct {
        QString value;
        QString stored;
    } cases[] = {
        {QString(high) + tail, fffd + tail},
        {QString(low) + tail, fffd + tail},
        {QStringLiteral("a") + low + high + tail, QStringLiteral("a") + fffd + fffd + tail},
        {QStringLiteral("x") + high, QStringLiteral("x") + fffd},
        {QString(high) + low + tail, QString(high) + low + tail}, // a pair is one character and stays
    };
    for (const auto& c : cases) {
        t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = '%1' WHERE USE_ID = 'G001'").arg(sqlText(c.value)));
        EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, NOTE FROM SYS_USER_TABLE ORDER BY USE_ID")),
                  (QList<QStringList>{{QStringLiteral("G001"), c.stored}, {QStringLiteral("G002"), QString()},
                                      {QStringLiteral("G003"), QString()}}))
            << qPrintable(c.stored);

        // Bound, the same value is stored the same way.
        t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = :NOTE WHERE USE_ID = 'G002'"),
                       {{QStringLiteral("NOTE"), c.value}});
        EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'G002'")),
                  QList<QStringList>{{c.stored}});
        t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = '' WHERE USE_ID = 'G002'"));
    }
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
    ASSERT_EQ(sqlite3_exec(t.db().handle(), "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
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
