/*
 * Checks that the database refuses column values that are wider than their declared width or of
 * the wrong kind, on insert and on update, while a row already holding a too-wide value stays
 * editable in its other columns. entryRaisedBy turns a thrown EngineError into its first entry, so
 * each case can compare code and message. writeWithoutGuards opens the file through plain SQLite
 * to plant a value the guarded connection would refuse. The TooWideRow fixture builds two client
 * rows and widens one name this way before each of its tests.
 */
#include "QZQueryTestSupport.h"

#include "data/EngineError.h"

#include <QFile>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;

namespace {

// Runs the operation and answers the first entry of the EngineError it throws; when nothing is
// thrown the entry is default-built, which the accepting cases below read as code 0.
EngineErrorEntry entryRaisedBy(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EngineError& e) {
        return e.entries().value(0);
    }
    return {};
}

// Writes through a plain connection without our guards, as another program would.
void writeWithoutGuards(const QString& dataDirectory, const char* sql, const QString& value)
{
    sqlite3* plain = nullptr;
    // The path goes through QFile::encodeName so a non-ASCII folder name reaches SQLite in the
    // file system's encoding; an ASSERT here returns only from this void helper.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(SqliteDatabase::databaseFilePath(dataDirectory)).constData(), &plain,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Waits up to 5000 ms on a lock held by the test's own connection instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(plain, 5000);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(plain);
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is freed when the helper returns;
    // the explicit size means the text is not read up to a terminator.
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(plain);
    sqlite3_finalize(statement);
    sqlite3_close(plain);
}

} // namespace

// USE_PASSWORD is 10 bytes wide.
TEST(ColumnGuards, MalformedTextBlobsAndControlCharactersCannotSlipUnderTheWidth)
{
    TestDatabase t;
    // Every refusal of this column carries this exact message, naming the table, the column and
    // the width.
    const QString refused = QStringLiteral("QZWIDTH SYS_USER_TABLE.USE_PASSWORD 10");
    const struct {
        const char* value; // an SQL expression
        bool taken;
    } cases[] = {
        {"CAST(X'80808080808080808080' AS TEXT)", true}, // 10 stray bytes, one each
        {"CAST(X'8080808080808080808080808080808080808080808080' AS TEXT)", false}, // 25 stray bytes
        {"CAST(X'C0AFC0AFC0AFC0AFC0AFC0' AS TEXT)", false}, // overlong forms: 11 bytes
        {"CAST(X'EDA080EDA080EDA080EDA0' AS TEXT)", false}, // encoded surrogates: 11 bytes
        {"CAST(X'E5BFABE5BFABE5BFABE5BFABE5BFAB' AS TEXT)", true}, // 5 × 快 = 10
        {"CAST(X'E5BFABE5BFABE5BFABE5BFABE5BFABE5BF' AS TEXT)", false}, // a cut-off character after 5 × 快: 10 + 2
        {"X'41'", false}, // a blob, however short
        {"'a' || char(0) || 'b'", false}, // control characters
        {"'a' || char(27)", false},
        {"'a' || char(127)", false},
        {"'a' || char(9) || char(10) || char(13) || 'b'", true}, // tab and line breaks are text
    };
    int id = 0;
    for (const auto& c : cases) {
        // A fresh key for each case keeps the rows apart, so the count below sees only what this
        // case wrote.
        const QString key = QString::number(++id);
        const EngineErrorEntry e = entryRaisedBy([&] {
            t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_PASSWORD) VALUES ('%1', %2)")
                               .arg(key, QLatin1String(c.value)));
        });
        // Counted whether or not the insert threw, so a refused row that was still written would
        // show up as 1.
        const int stored = rowsOf(t.db(), QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = '%1'").arg(key)).size();
        if (c.taken) {
            EXPECT_EQ(e.code, 0) << c.value << qPrintable(e.message);
            EXPECT_EQ(stored, 1) << c.value;
        } else {
            // The code the guards raise, checked together with the message.
            EXPECT_EQ(e.code, 10029) << c.value;
            EXPECT_EQ(e.message, refused) << c.value;
            EXPECT_EQ(stored, 0) << c.value;
        }
    }

    // A blob bound under a name that is no column gets no column typing; it is
    // still refused, whatever its size.
    for (const int size : {3, 100}) {
        const EngineErrorEntry e = entryRaisedBy([&] {
            t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_PASSWORD) VALUES ('B', :PAYLOAD)"),
                           {{QStringLiteral("PAYLOAD"), QByteArray(size, 'x')}});
        });
        EXPECT_EQ(e.message, refused) << size;
    }
    EXPECT_TRUE(rowsOf(t.db(), QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = 'B'")).isEmpty());

    // An update that changes the column is held to the same rules.
    const EngineErrorEntry e = entryRaisedBy([&] {
        // Row '1' exists from the first case, so the update has a real row to change.
        t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = 'x' || char(0) WHERE USE_ID = '1'"));
    });
    EXPECT_EQ(e.message, refused);
}

class TooWideRow : public test::QueryFixture {
protected:
    // Both rows go in through the guarded connection, then R1's name is overwritten through the
    // plain one, since the guards would refuse it.
    TooWideRow()
    {
        addClient(QStringLiteral("R1"), QStringLiteral("甲"));
        addClient(QStringLiteral("R2"), QStringLiteral("乙"));
        writeWithoutGuards(t.dataDirectory(), "UPDATE QZ_CLIENT_TABLE SET CLIENT_NAME = ? WHERE CLIENT_RECORD_ID = 'R1'",
                           wide);
    }
    // Answers the listed columns of one row, R1 unless another id is given.
    QList<QStringList> row(const char* columns, const char* id = "R1")
    {
        return rows(QStringLiteral("SELECT %1 FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '%2'")
                        .arg(QLatin1String(columns), QLatin1String(id)));
    }

    // Each 快 counts 2 toward the width, as the 5 × 快 = 10 case above shows, so 60 of them give
    // 120.
    const QString wide = QString(60, QChar(0x5feb)); // 120 bytes in a 50-byte column
};

TEST_F(TooWideRow, CanStillBeEditedAndMarkedWhileChangedColumnsAreChecked)
{
    Database& db = t.db();
    // Only the changed column is measured, so the row with its stored wide name still takes a new
    // phone.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_PHONE = '0571-1234' WHERE CLIENT_RECORD_ID = 'R1'"));
    // No WHERE: both rows, the wide one included, get the new status.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET STATUS = '已打单'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_NAME, CLIENT_PHONE, STATUS FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID")),
              (QList<QStringList>{{wide, QStringLiteral("0571-1234"), QStringLiteral("已打单")},
                                  {QStringLiteral("乙"), QString(), QStringLiteral("已打单")}}));

    // Tidying still applies to what an update writes.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_PHONE = '88  ', FAST_MONEY = '' WHERE CLIENT_RECORD_ID = 'R1'"));
    // Trailing blanks are trimmed, and an empty string in FAST_MONEY becomes NULL, which typeof
    // reports as null.
    EXPECT_EQ(row("CLIENT_PHONE, typeof(FAST_MONEY)"), (QList<QStringList>{{QStringLiteral("88"), QStringLiteral("null")}}));

    // A changed column is checked: another too-wide name, a too-wide phone, a wrong kind.
    const char* refusedUpdates[] = {
        "UPDATE QZ_CLIENT_TABLE SET CLIENT_NAME = CLIENT_NAME || 'a' WHERE CLIENT_RECORD_ID = 'R1'",
        "UPDATE QZ_CLIENT_TABLE SET CLIENT_PHONE = '1234567890123456789012345678901234567890123456789012345678901' "
        "WHERE CLIENT_RECORD_ID = 'R1'",
        "UPDATE QZ_CLIENT_TABLE SET FAST_MONEY = 'abc' WHERE CLIENT_RECORD_ID = 'R1'",
    };
    // Each statement must throw; the row is then read to show that none of them wrote anything.
    for (const char* sql : refusedUpdates)
        EXPECT_FALSE(entryRaisedBy([&] { db.execute(QLatin1String(sql)); }).message.isEmpty()) << sql;
    EXPECT_EQ(row("CLIENT_NAME, CLIENT_PHONE"), (QList<QStringList>{{wide, QStringLiteral("88")}}));

    // A name brought within the width is taken.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_NAME = '甲乙' WHERE CLIENT_RECORD_ID = 'R1'"));
    EXPECT_EQ(row("CLIENT_NAME"), QList<QStringList>{{QStringLiteral("甲乙")}});

    // A new row is checked in every column.
    EXPECT_EQ(entryRaisedBy([&] {
                  db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('R3', :N)"),
                             {{QStringLiteral("N"), wide}});
              }).code,
              10029);
}

TEST_F(TooWideRow, ASaveThatLeavesTheWideNameAsItIsGoesThrough)
{
    // ORDER BY puts R1 first, so the opened query stands on the wide row.
    auto query = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    // Only the modify statement is given; it writes CLIENT_NAME back unchanged along with the
    // phone.
    query->setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE\nset\n  CLIENT_NAME = :CLIENT_NAME,\n"
                                                  "  CLIENT_PHONE = :CLIENT_PHONE\nwhere\n"
                                                  "  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                               {});
    query->OpenQuery();
    ASSERT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R1"));
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_NAME")), wide);
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_PHONE"), QStringLiteral("13800000000"));
    // Goes through because the name written equals what is stored, even though it exceeds the
    // width.
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(row("CLIENT_NAME, CLIENT_PHONE"), (QList<QStringList>{{wide, QStringLiteral("13800000000")}}));
    // No message reached the user during the save.
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
