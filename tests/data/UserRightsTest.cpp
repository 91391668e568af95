// The rights model against a delivered database: lookups by group and
// program name, one column read and written by index, the browse check.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "support/TestDatabase.h"
#include "data/UserRightsUnit.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// The two group constants and the four program constants pair up in the cases below: kWaybills
// holds kRecords and kCouriers, and kSystem holds kBackup. A program looked up under the other
// group is reported as not found.
const QString kRecords = QStringLiteral("发件记录录入编辑");
const QString kCouriers = QStringLiteral("快递名称录入编辑");
const QString kWaybills = QStringLiteral("快递单据管理");
const QString kSystem = QStringLiteral("系统管理");
const QString kBackup = QStringLiteral("数据备份");

// A row whose only 是 value is BROWSE_RIGHT yields this: found is true because the row exists, and
// every other flag keeps its default.
TUserRights browseOnly()
{
    TUserRights r;
    r.browse = true;
    r.found = true;
    return r;
}

// All eight members are true, so the order of the aggregate's fields does not matter here.
TUserRights all()
{
    return {true, true, true, true, true, true, true, true};
}

} // namespace

// Each test gets a fresh database. The scope is declared after the port, so the port exists before
// messages are routed to it and outlives the routing.
class Rights : public testing::Test {
protected:
    // G003's row (compose 1, program 2) holds empty strings in every column except EDIT_RIGHT; the
    // empty strings are read as 否. The doubled quote stores the literal user O'K.
    void SetUp() override
    {
        // G001 may only browse the record list; O'K holds every right on backups.
        t.db().execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
            "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
            "('G001', 1, 1, '否', '否', '否', '是', '否', '否', '否'), "
            "('O''K', 2, 1, '是', '是', '是', '是', '是', '是', '是'), "
            "('G003', 1, 2, '', '是', '', '', '', '', '')"));
    }
    // Sorting by the three keys keeps the comparisons independent of insert order. Each row comes
    // back as ten strings, from USE_ID through CURRENCY_RIGHT.
    QList<QStringList> rightRows()
    {
        return test::rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE ORDER BY USE_ID, COMPOSE_ID, PROGRAM_ID"));
    }

    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(Rights, LookupsByGroupAndProgramName)
{
    // Built from the fixture's address only so that every recorded message can be checked against
    // it at the end of the loop.
    const WindowHandle owner(this);
    const struct {
        const char* what;
        QString group, program, user;
        TUserRights rights;
        QString message;
    } cases[] = {
        {"browse only", kWaybills, kRecords, QStringLiteral("G001"), browseOnly(), {}},
        {"no row", kWaybills, kCouriers, QStringLiteral("G001"), {}, {}},
        {"another user's row", kWaybills, kRecords, QStringLiteral("G003"), {}, {}},
        {"quote in the number", kSystem, kBackup, QStringLiteral("O'K"), all(), {}},
        {"crafted number", kWaybills, kRecords, QStringLiteral("x' OR '1'='1"), {}, {}},
        {"unknown group", QStringLiteral("没有的组"), kRecords, QStringLiteral("G001"), {},
         QStringLiteral("没有的组程序组找不到")},
        {"unknown program", kWaybills, QStringLiteral("没有的程序"), QStringLiteral("G001"), {},
         QStringLiteral("没有的程序程序找不到")},
        {"program of the other group", kSystem, kRecords, QStringLiteral("G001"), {},
         kRecords + QStringLiteral("程序找不到")},
    };
    // Lookups only find a row when the user, the group's compose id and the program id all match.
    // G003 owns a row, but not for kRecords, so it gets default rights and no message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each call, so the expected texts belong to that one call alone.
        port.clear();
        EXPECT_EQ(GetUserRights(t.db(), c.group, c.program, c.user), c.rights);
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(port.texts(), expected);

        port.clear();
        // The browse check reports the same message as the lookup and answers only the browse
        // flag. A missing row or an unknown name therefore gives false.
        EXPECT_EQ(CheckBrowseRight(t.db(), c.group, c.program, c.user, owner), c.rights.browse);
        EXPECT_EQ(port.texts(), expected);
        for (const RecordedMessage& m : port.messages())
            EXPECT_EQ(m.owner, owner);
    }
}

// An index counts the right columns from ADD_RIGHT as 0, so 2 is DELETE_RIGHT, 3 is BROWSE_RIGHT
// and 6 is CURRENCY_RIGHT.
TEST_F(Rights, ReadRightAnswersNoForAMissingRowOrAnEmptyValue)
{
    const struct {
        QString user;
        int composeId, programId, index;
        QString value;
    } cases[] = {
        {QStringLiteral("G001"), 1, 1, 3, QStringLiteral("是")},
        {QStringLiteral("G001"), 1, 1, 0, QStringLiteral("否")},
        {QStringLiteral("G001"), 1, 2, 3, QStringLiteral("否")}, // no row
        {QStringLiteral("G003"), 1, 2, 0, QStringLiteral("否")}, // empty value
        {QStringLiteral("G003"), 1, 2, 1, QStringLiteral("是")},
        {QStringLiteral("O'K"), 2, 1, 2, QStringLiteral("是")},  // the delete column
        {QStringLiteral("O'K"), 2, 1, 6, QStringLiteral("是")},
        {QStringLiteral("x' OR '1'='1"), 2, 1, 3, QStringLiteral("否")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRight(t.db(), c.user, c.composeId, c.programId, c.index), c.value)
            << c.user.toStdString() << " " << c.index;
    // A missing row or an empty value is a plain 否, not an error, so nothing is reported.
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(Rights, WriteRightUpdatesTheOneColumnOrInsertsARowHoldingOnlyIt)
{
    // The arguments after the user are compose id, value, column index and program id. These first
    // two calls set PRINT_RIGHT (4), then DELETE_RIGHT (2), on G001's existing row.
    ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G001"), 1, QStringLiteral("是"), 4, 1));
    ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G001"), 1, QStringLiteral("是"), 2, 1));
    // G002 has no row for (2, 2), so a new one is inserted. It holds 是 in BROWSE_RIGHT and empty
    // strings in the other six columns.
    ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G002"), 2, QStringLiteral("是"), 3, 2));
    // An update can also clear a right: O'K's ADD_RIGHT goes from 是 to 否.
    ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("O'K"), 2, QStringLiteral("否"), 0, 1));
    EXPECT_EQ(rightRows(), (QList<QStringList>{
                               {"G001", "1", "1", "否", "否", "是", "是", "是", "否", "否"},
                               {"G002", "2", "2", "", "", "", "是", "", "", ""},
                               {"G003", "1", "2", "", "是", "", "", "", "", ""},
                               {"O'K", "2", "1", "否", "是", "是", "是", "是", "是", "是"},
                           }));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(Rights, AWriteWithoutDatabaseNameOrWithACraftedNumberTouchesNoRow)
{
    const auto before = rightRows();
    EXPECT_FALSE(WriteRight(t.db(), QString(), QStringLiteral("G001"), 1, QStringLiteral("是"), 0, 1));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("DataBaseName必须有一个值")});
    EXPECT_EQ(rightRows(), before);

    // Unquoted, this number would have set the column on every row of the program.
    port.clear();
    // The return value is left unchecked. A row keyed by the literal text may be added, so only
    // the other rows must stay as they were.
    WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("x' OR '1'='1"), 1, QStringLiteral("是"), 0, 1);
    const auto after = rightRows();
    for (const QStringList& row : after)
        if (row.first() != QStringLiteral("x' OR '1'='1"))
            EXPECT_TRUE(before.contains(row)) << row.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
