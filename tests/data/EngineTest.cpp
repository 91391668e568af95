/*
 * Drives the Database interface through TestDatabase, which may sit on the embedded file database
 * or on a server (t.onServer()). The same expectations hold for both, with only error wording
 * allowed to differ. Each test builds its own TestDatabase and runs statements through execute or
 * openQuery. Rows are compared as text lists via rowsOf, and failures are caught as
 * EngineErrorEntry values via entryRaisedBy and checked with expectEntry. Together the tests cover
 * column order, byte widths, trailing blanks, empty and NULL values, column typing, binding,
 * cursor walking, date input, refusal messages, surrogates and the desktop SQL dialect.
 */
#include "common/Clock.h"
#include "data/EngineError.h"
#include "data/SqlQuoting.h"
#include "support/EngineErrorExpect.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

// The engine as every window sees it, whichever database is behind it: the
// same statements give the same rows, types and error entries on both.

namespace qz {

using test::entryRaisedBy;
using test::expectEntry;
using test::rowsOf;
using test::TestDatabase;

namespace {

// Opens "SELECT *" on the table and returns the names the result set reports, so the order
// compared is the order the query hands back.
QStringList columnsOf(Database& db, const QString& table)
{
    return db.openQuery(QStringLiteral("SELECT * FROM ") + table)->columnNames();
}

} // namespace

TEST(Engine, TablesKeepTheirColumnsInTheDocumentedOrder)
{
    TestDatabase t;
    // Builds the client table's list in three parts: 15 names, TEXT_FIELD1 to TEXT_FIELD9, then 12
    // more. That is 36 in all, which the assert below checks so that a miscounted list fails
    // before any comparison.
    QStringList client{"CLIENT_RECORD_ID", "CLIENT_ORDER_ID", "CLIENT_ORDER_DATE", "CLIENT_NAME", "CLIENT_PHONE",
                       "CLIENT_HANDSET_PHONE", "CLIENT_ADD", "CLIENT_POSTCODE", "FAST_NAME", "FAST_ID", "FAST_MONEY",
                       "CLIENT_EMPLOYEE_NAME", "DATE_FIELD1", "DATE_FIELD2", "DATE_FIELD3"};
    for (int i = 1; i <= 9; ++i)
        client.append(QStringLiteral("TEXT_FIELD%1").arg(i));
    client += QStringList{"TEXT_NOTE", "NUMBER_FIELD1", "NUMBER_FIELD2", "NUMBER_FIELD3", "CLIENT_POSTCODE_WIDTH",
                          "STATUS", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"};
    ASSERT_EQ(client.size(), 36);

    // Each case pairs a table with its full column list in order; the table name is streamed into
    // a failed comparison to tell the cases apart.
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

    // The two contains checks cover tables with no case above, and the count of 30 covers every
    // table tableNames returns, so adding or dropping any table fails here.
    const QStringList tables = t.db().tableNames();
    EXPECT_TRUE(tables.contains(QStringLiteral("SYS_BACK_TABLE")));
    EXPECT_TRUE(tables.contains(QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE")));
    EXPECT_EQ(tables.size(), 30);
}

TEST(Engine, TextsAreHeldToTheirWidthInGbBytesAndNeverCut)
{
    TestDatabase t;
    // Each of these characters takes two bytes in the GB encoding, so 25 of them fill exactly 50
    // bytes, the widest name the cases accept. One more ASCII letter makes 51 and is refused. 24
    // of them plus é is 48 + 2 = 50 and passes, while adding "a" makes 51. Four trailing blanks do
    // not count and are dropped on storage, as the trimmed comparison below expects.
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
        // A distinct key per case, so an accepted row never collides with a later one and the
        // read-back finds only this case's row.
        const QString key = QString::number(++id);
        // entryRaisedBy runs the statement and returns the entry it raised; an accepted statement
        // gives an entry whose code is 0.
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
            // Every over-width value gives this same entry, and the refused INSERT leaves no row
            // behind.
            expectEntry(e, 10029, 39, 45, 0);
            EXPECT_TRUE(stored.isEmpty()) << qPrintable(c.name);
        }
    }

    // A literal in the statement text and an UPDATE are held to the width too;
    // the refused statement leaves the row as it was.
    expectEntry(entryRaisedBy([&] {
                    // Six CJK characters are 12 bytes, too wide for STATUS. This shows the width
                    // check also covers literals written into the statement text and UPDATE, not
                    // just bound INSERT parameters.
                    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET STATUS = '未打单未打单' WHERE CLIENT_RECORD_ID = '1'"));
                }),
                10029, 39, 45, 0);
    // Row '1' came from the first case with no STATUS given, and it still reads as empty text
    // after the refused UPDATE.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT STATUS FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '1'")),
              QList<QStringList>{{QString()}});
}

TEST(Engine, KeysAndComparisonsIgnoreTrailingBlanks)
{
    TestDatabase t;
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G001', 'X  ')"));
    expectEntry(entryRaisedBy([&] {
                    // 'G001 ' is the same key as 'G001' once trailing blanks are ignored, so the
                    // insert is refused with a duplicate-key entry.
                    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G001 ', 'Y')"));
                }),
                9729, 38, 1, 0);
    // 'X  ' was stored without its trailing blanks: 'X' finds it and the row reads back as plain
    // 'X'.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE WHERE USE_NAME = 'X'")),
              (QList<QStringList>{{QStringLiteral("G001"), QStringLiteral("X")}}));
    // Trailing blanks in the compared literal are ignored too, so 'G001   ' still matches the one
    // stored key.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = 'G001   '")).size(), 1);
}

TEST(Engine, EmptyValuesAreEmptyTextsButNullDatesAndNumbers)
{
    TestDatabase t;
    Database& db = t.db();
    // Row 1 gives '' for a date and a number column, and both become NULL.
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CREATE_DATE, FAST_MONEY) VALUES ('1', '', '')"));
    // Row 2 mixes a null QVariant for a text column, a null QString for the date, a numeric string
    // for money, and an empty QString for another number.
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
    // Only row 3 has a real date; the NULL dates of rows 1 and 2 fall out of the range check, so
    // only row 3 survives the comparison.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE EXTRACT(YEAR FROM CREATE_DATE) > 0")),
              QList<QStringList>{{QStringLiteral("1")}});
    // Only row 2's money is non-NULL, and no row has NUMBER_FIELD1, so the counts are 1 and 0. The
    // sum of "12.50" reads back as "12.5", without the trailing zero.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(FAST_MONEY), COUNT(NUMBER_FIELD1), SUM(FAST_MONEY) FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("12.5")}}));

    auto set = db.openQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '3'"));
    EXPECT_EQ(set->value(QStringLiteral("CREATE_DATE")), QVariant(QDate(2026, 3, 7)));
    // value() gives a QDate, while text() formats the date as year-month-day.
    EXPECT_EQ(set->text(QStringLiteral("CREATE_DATE")), QStringLiteral("2026-03-07"));
    EXPECT_TRUE(set->value(QStringLiteral("FAST_MONEY")).isNull());
    // An empty text column reads as a QVariant holding an empty QString, not as a null variant
    // like the empty number column above.
    EXPECT_EQ(set->value(QStringLiteral("CLIENT_NAME")), QVariant(QString()));
}

TEST(Engine, ValuesAreTypedByTheDeclaredColumn)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE_WIDTH) VALUES ('000001', '青舟', 3)"));
    // AUTO_ID is a text column, so '0120' keeps its leading zero, as the comparison below checks.
    db.execute(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('QZTreeViewHeight', '0120')"));

    auto company = db.openQuery(QStringLiteral("SELECT COMPANY_ID, COMPANY_POSTCODE_WIDTH FROM SYS_COMPANY_TABLE"));
    EXPECT_EQ(company->text(0), QStringLiteral("000001"));
    EXPECT_EQ(company->columnKind(0), ColumnKind::Text);
    // Column lookup by name ignores case: the lower-case name finds COMPANY_POSTCODE_WIDTH, and
    // the number reads back as text "3".
    EXPECT_EQ(company->text(QStringLiteral("company_postcode_width")), QStringLiteral("3"));
    EXPECT_EQ(company->columnKind(1), ColumnKind::Number);
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE")), QList<QStringList>{{QStringLiteral("0120")}});
    // An unknown column name throws DatabaseError instead of returning an empty value.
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

TEST(Engine, ParametersBindByTheirColumnAndAColonInALiteralIsText)
{
    TestDatabase t;
    Database& db = t.db();
    // The quoted literal holds a colon time, a doubled quote and a ":FAST_NAME" that must stay
    // text, not become a parameter. FAST_ID is bound with trailing blanks that are not kept.
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, NOTE, CREATE_DATE) VALUES (:FAST_ID, :FAST_NAME, 'at 10:30, it''s :FAST_NAME', :CREATE_DATE)"),
               {{QStringLiteral("FAST_ID"), QStringLiteral("260307101010  ")},
                {QStringLiteral("FAST_NAME"), QStringLiteral("顺风")},
                {QStringLiteral("CREATE_DATE"), QStringLiteral("03/07/2026")}});
    // Lower-case keywords work, and execute returns 1 for the one row whose stored key matches the
    // bound key without blanks.
    EXPECT_EQ(db.execute(QStringLiteral("update QZ_FAST_NAME_TABLE set FAST_NAME = :FAST_NAME where FAST_ID = :OLD_FAST_ID"),
                         {{QStringLiteral("FAST_NAME"), QStringLiteral("顺丰")}, {QStringLiteral("OLD_FAST_ID"), QStringLiteral("260307101010")}}),
              1);
    // The doubled quote reads back as one quote, the ":FAST_NAME" inside the literal stays as
    // typed, and the month/day/year parameter comes back in year-month-day form.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT FAST_ID, FAST_NAME, NOTE, CREATE_DATE FROM QZ_FAST_NAME_TABLE")),
              (QList<QStringList>{{QStringLiteral("260307101010"), QStringLiteral("顺丰"), QStringLiteral("at 10:30, it's :FAST_NAME"),
                                   QStringLiteral("2026-03-07")}}));
}

TEST(Engine, RowsWithoutOrderComeInKeyOrderAndCanBeWalkedBothWays)
{
    TestDatabase t;
    Database& db = t.db();
    // Keys are inserted out of order and the query below has no ORDER BY, so the order read back
    // shows that rows come in key order.
    for (const char* id : {"G003", "G001", "G010", "G002"})
        db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, STOP_RIGHT) VALUES ('%1', '有效')").arg(QLatin1String(id)));
    // The index on nothing here would not matter; the key order is what the lists rely on.
    auto set = db.openQuery(QStringLiteral("SELECT  USE_ID from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    // A set with rows opens positioned on the first row, so it cannot be at both ends at once.
    EXPECT_FALSE(set->bof() && set->eof());
    EXPECT_EQ(set->count(), 4);
    EXPECT_EQ(set->text(0), QStringLiteral("G001"));
    QStringList forward;
    // next returns false once it moves past the last row, which ends the loop with eof set.
    for (bool row = !set->eof(); row; row = set->next())
        forward.append(set->text(0));
    EXPECT_EQ(forward, (QStringList{"G001", "G002", "G003", "G010"}));
    EXPECT_TRUE(set->eof());
    // Running off the end leaves the cursor on the last row, so prior steps back to the
    // second-to-last row, not the last.
    EXPECT_EQ(set->text(0), QStringLiteral("G010")); // stays on the last row
    EXPECT_TRUE(set->prior());
    EXPECT_EQ(set->text(0), QStringLiteral("G003"));
    EXPECT_TRUE(set->first());
    // prior on the first row returns false and raises bof without moving.
    EXPECT_FALSE(set->prior());
    EXPECT_TRUE(set->bof());
    EXPECT_TRUE(set->last());
    EXPECT_EQ(set->text(0), QStringLiteral("G010"));
    // recordNumber counts from zero: the fourth row is 3.
    EXPECT_EQ(set->recordNumber(), 3);

    // An empty result is at both bof and eof, and reading any column from it throws DatabaseError.
    auto none = db.openQuery(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'X'"));
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(none->eof());
    EXPECT_TRUE(none->bof());
    EXPECT_THROW(none->text(0), DatabaseError);
}

TEST(Engine, ADateParameterIsReadAsAPersonTypesIt)
{
    TestDatabase t;
    Database& db = t.db();
    // The clock is pinned before any date text is read, so readings that depend on the current
    // time give the same result on every run.
    setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 0)); });
    // Six ways of typing the same day: a two-digit year with dashes, slashes, a time part, plain
    // year-month-day, month/day/year, and dots with surrounding blanks. Each must store as the
    // same date.
    const char* typed[] = {"24-3-5", "2024/3/5", "2024-03-05 12:30", "2024-03-05", "03/05/2024", " 2024.3.5 "};
    int n = 0;
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        const QString id = QStringLiteral("D%1").arg(++n);
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_DATE) VALUES (:ID, "
                                  ":CLIENT_ORDER_DATE)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("CLIENT_ORDER_DATE"), QString::fromUtf8(text)}});
        // Bound parameters work in a SELECT too: :ID picks out just this case's row.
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

TEST(Engine, ARefusedStatementSaysWhyInItsOwnWords)
{
    TestDatabase t;
    Database& db = t.db();
    db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G001')"));
    struct Case {
        const char* statement;
        // An empty string here marks a statement that must run without error.
        const char* said;         // part of the message; empty: the statement runs
        const char* serverSaid;   // the same from the database server
    };
    const Case cases[] = {
        {"SELECT 1; SELECT 2", "一次只能执行一条语句", "一次只能执行一条语句"},
        {"UPDATE SYS_USER_TABLE SET NOTE = 'a'; DELETE FROM SYS_USER_TABLE", "一次只能执行一条语句", "一次只能执行一条语句"},
        {"", "语句为空", "语句为空"},
        {"  -- only a comment", "语句为空", "语句为空"},
        {"SELEC 1", "near \"SELEC\": syntax error", "syntax error at or near \"SELEC\""},
        {"SELECT NO_SUCH FROM SYS_USER_TABLE", "no such column: NO_SUCH", "column \"no_such\" does not exist"},
        {"SELECT 1; -- a comment after the statement", "", ""},
        {"SELECT 1;  ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString statement = QString::fromUtf8(c.statement);
        // Only the message wording depends on the backend; which statements are refused is the
        // same on both.
        const char* said = t.onServer() ? c.serverSaid : c.said;
        // Each statement is tried both through openQuery and through execute, and both paths must
        // refuse or accept it alike.
        for (bool asQuery : {true, false}) {
            auto run = [&] {
                if (asQuery)
                    db.openQuery(statement);
                else
                    db.execute(statement);
            };
            // The first byte is the terminator only for an empty expected message, that is, for a
            // statement that must run.
            if (*said == 0) {
                EXPECT_NO_THROW(run());
                continue;
            }
            const EngineErrorEntry entry = entryRaisedBy(run);
            EXPECT_TRUE(entry.message.contains(QString::fromUtf8(said))) << qPrintable(entry.message);
            // Every refusal, including two statements at once and an empty text, must carry a
            // non-zero native code alongside its message.
            EXPECT_NE(entry.nativeCode, 0);
        }
    }
    // Nothing of a refused text ran.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT USE_ID, NOTE FROM SYS_USER_TABLE")),
              (QList<QStringList>{{QStringLiteral("G001"), QString()}}));
}

TEST(Engine, LoneSurrogatesAreStoredAsReplacementsAndCannotEndALiteral)
{
    TestDatabase t;
    // insertSampleUsers supplies G001, G002 and G003, the three rows the comparison below expects.
    test::insertSampleUsers(t.db());
    const QChar high(0xD800);
    const QChar low(0xDC00);
    // The tail starts with a quote. It must end up inside the stored text, so the stored value has
    // to contain the whole tail after the replaced surrogates.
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
        // This is the literal path: sqlText prepares the value for a quoted literal inside the
        // statement text, and only G001 may change.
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
        // G002 is cleared again so that the next case's check of all three rows sees an empty NOTE
        // there.
        t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = '' WHERE USE_ID = 'G002'"));
    }
}

} // namespace qz

namespace qz {

// Statements of the desktop dialect where the two databases would read them
// differently if written as they stand; each gives the same rows on both.
TEST(Engine, DialectStatementsGiveTheSameRowsOnEitherDatabase)
{
    TestDatabase t;
    Database& db = t.db();
    // R2's name has trailing blanks and an empty DATE_FIELD1. R3 has an empty amount and an
    // accented capital first letter. R4 has no amount, postcode or dates. These gaps decide the
    // NULL and sorting cases below.
    const char* inserts[] = {
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, CLIENT_POSTCODE, FAST_NAME, "
        "FAST_MONEY, CREATE_DATE, DATE_FIELD1) VALUES ('R1', '2024030001', 'ABC', '310000', '顺风', 12.5, "
        "'03/05/2024', '03/07/2024')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, CLIENT_POSTCODE, FAST_NAME, "
        "FAST_MONEY, CREATE_DATE, DATE_FIELD1) VALUES ('R2', '2024030002', 'abd  ', '100022', '顺风', 3, "
        "'03/06/2024', '')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, CLIENT_POSTCODE, FAST_NAME, "
        "FAST_MONEY, CREATE_DATE) VALUES ('R3', '2024040001', 'Ábc', '310000', '圆通', '', '04/01/2024')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, FAST_NAME) "
        "VALUES ('R4', '2024040002', 'x_y', '圆通')",
    };
    for (const char* insert : inserts)
        db.execute(QString::fromUtf8(insert));

    // Each case pairs a statement with the exact rows expected, in order, as text.
    const struct {
        const char* statement;
        QList<QStringList> rows;
    } cases[] = {
        // LIKE ignores the case of ASCII letters only.
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE 'ab%'", {{"R1"}, {"R2"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME NOT LIKE 'AB%' AND CLIENT_NAME LIKE '%B%'",
         {{"R3"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE :P", {{"R4"}}},
        // Without ESCAPE a backslash is an ordinary character.
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE 'x\\_y'", {}},
        // Month/day/year literals, BETWEEN and IN on date columns.
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CREATE_DATE BETWEEN '03/01/2024' AND '03/31/2024'",
         {{"R1"}, {"R2"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CREATE_DATE IN ('03/06/2024', '04/01/2024')",
         {{"R2"}, {"R3"}}},
        // EXTRACT gives a whole number; SubString counts from 1.
        {"SELECT EXTRACT(YEAR FROM CREATE_DATE), EXTRACT(MONTH FROM CREATE_DATE), EXTRACT(DAY FROM CREATE_DATE) "
         "FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'R3'",
         {{"2024", "4", "1"}}},
        {"SELECT SubString(CLIENT_ORDER_ID FROM 1 FOR 6), COUNT(*) FROM QZ_CLIENT_TABLE "
         "GROUP BY SubString(CLIENT_ORDER_ID FROM 1 FOR 6) ORDER BY 1",
         {{"202403", "2"}, {"202404", "2"}}},
        {"SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 4)) From QZ_CLIENT_TABLE WHERE "
         "SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202404'",
         {{"0002"}}},
        // Empty values sort first ascending and last descending.
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE ORDER BY DATE_FIELD1, CLIENT_RECORD_ID",
         {{"R2"}, {"R3"}, {"R4"}, {"R1"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE ORDER BY FAST_MONEY DESC, CLIENT_RECORD_ID DESC",
         {{"R1"}, {"R2"}, {"R4"}, {"R3"}}},
        // A number meeting a text column is compared as text; trailing
        // blanks never tell two texts apart; '' is an empty date or number.
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_POSTCODE = 310000", {{"R1"}, {"R3"}}},
        {"SELECT CLIENT_RECORD_ID, CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME = 'abd   '", {{"R2", "abd"}}},
        {"SELECT COUNT(*), COUNT(DATE_FIELD1), COUNT(FAST_MONEY) FROM QZ_CLIENT_TABLE", {{"4", "1", "2"}}},
        // Groups, sums, concatenation, distinct values, upper case.
        {"SELECT FAST_NAME, COUNT(*), SUM(FAST_MONEY) FROM QZ_CLIENT_TABLE GROUP BY FAST_NAME ORDER BY FAST_NAME",
         {{"圆通", "2", ""}, {"顺风", "2", "15.5"}}},
        {"SELECT CLIENT_NAME || '-' || CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'R1'",
         {{"ABC-2024030001"}}},
        {"SELECT DISTINCT CLIENT_POSTCODE FROM QZ_CLIENT_TABLE ORDER BY CLIENT_POSTCODE", {{""}, {"100022"}, {"310000"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE UPPER(CLIENT_NAME) = 'ABD'", {{"R2"}}},
        {"SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID IN (SELECT CLIENT_RECORD_ID FROM "
         "QZ_CLIENT_TABLE WHERE FAST_MONEY > 5 ORDER BY FAST_MONEY)",
         {{"R1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Every case gets :P bound to 'X_%', even those that do not use it. In the LIKE case,
        // 'X_%' matches only R4's 'x_y'.
        EXPECT_EQ(rowsOf(db, QString::fromUtf8(c.statement), {{QStringLiteral("P"), QStringLiteral("X_%")}}),
                  c.rows);
    }
}

} // namespace qz
