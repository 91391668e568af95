// What the layout designer writes: added rows, saved labels, deleted rows,
// characters per line, and the fields it offers.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "waybill/LayoutStatements.h"
#include "waybill/WaybillLayout.h"
#include "CourierFixture.h"

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// Courier key inserted by the fixture; every layout row in these tests is filed under it.
const QString kCourier = QStringLiteral("240101120000");

class LayoutStatements : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes generated record ids predictable: rows added now get ids
        // 2603070930151, 2603070930152 and so on.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30, 15)); });
        insertCourier(t.db(), kCourier, QStringLiteral("顺达"), QStringLiteral("是"));
        setUpLayoutRows(rows);
        // The query is opened on the courier's layout statement, so the helpers below write
        // through the same query the designer uses.
        rows.setSql(layoutRowsStatement(kCourier));
        rows.OpenQuery();
    }
    // Clears the clock so later tests are not pinned to this moment.
    void TearDown() override { setClock({}); }

    // Reads every stored layout row as text columns in record-id order, for comparing the whole
    // table at once.
    QList<QStringList> stored()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT FIELD_RECORD_ID, FAST_ID, FIELD_NAME, FIELD_DISPLAY_NAME, "
                                             "FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_TOP, FIELD_NAME_LEFT, "
                                             "FIELD_FONT_NUMBER, FIELD_TABLE_NAME FROM QZ_FAST_NAME_PRINT_TABLE "
                                             "ORDER BY FIELD_RECORD_ID"));
    }

    // Members are built in declaration order: the database exists before rows uses it, and port
    // before scope refers to it.
    TestDatabase t;
    TQZQuery rows{t.db(), QStringLiteral("layoutRows")};
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(LayoutStatements, OffersTheConfiguredFieldsInTheirOrderThenTheEightSenderFields)
{
    // Order 21 is inserted before order 3, yet the client name with order 3 comes first, so the
    // list follows FIELD_ORDER, not insertion.
    t.db().execute(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
                                  "VALUES ('CLIENT_ADD', '收件地址', 21), ('CLIENT_NAME', '收件人', 3)"));
    const QList<PrintableField> fields = printableFields(t.db());
    // Two configured fields plus the eight company fields make 10; the company fields fill indexes
    // 2 to 9.
    ASSERT_EQ(fields.size(), 10);
    EXPECT_EQ(fields[0].fieldName, QStringLiteral("CLIENT_NAME"));
    EXPECT_EQ(fields[0].tableName, QStringLiteral("SYS_CLIENT_FIELD_TABLE"));
    EXPECT_EQ(fields[1].caption, QStringLiteral("收件地址"));
    EXPECT_EQ(fields[2].fieldName, QStringLiteral("COMPANY_EMPLOYEE_NAME"));
    EXPECT_EQ(fields[2].caption, QStringLiteral("默认发件人"));
    EXPECT_EQ(fields[9].fieldName, QStringLiteral("COMPANY_PROVINCE"));
    EXPECT_EQ(fields[9].tableName, QStringLiteral("SYS_COMPANY_TABLE"));
}

TEST_F(LayoutStatements, AnAddedFieldIsARowOfItsOwnEvenWhenAddedTwiceInOneSecond)
{
    const PrintableField name{QStringLiteral("CLIENT_NAME"), QStringLiteral("SYS_CLIENT_FIELD_TABLE"),
                              QStringLiteral("收件人")};
    // Two adds of the same field in one fixed second get ids that differ only in the last digit, 1
    // then 2, so neither overwrites the other; each stores size 10 and 25 characters per line.
    ASSERT_TRUE(appendLayoutRow(rows, kCourier, name, 10, 10, 1));
    ASSERT_TRUE(appendLayoutRow(rows, kCourier, name, 15, 15, 2));
    EXPECT_EQ(stored(), (QList<QStringList>{
                            {"2603070930151", kCourier, "CLIENT_NAME", "收件人", "仿宋_GB2312", "10", "10", "10", "25",
                             "SYS_CLIENT_FIELD_TABLE"},
                            {"2603070930152", kCourier, "CLIENT_NAME", "收件人", "仿宋_GB2312", "10", "15", "15", "25",
                             "SYS_CLIENT_FIELD_TABLE"}}));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(LayoutStatements, ASavedLabelWritesFontAndPlaceAndLeavesTheCharactersPerLine)
{
    insertLayoutRow(t.db(), QStringLiteral("2401011200001"), kCourier);
    // Characters per line is set to 12 first, so the check shows saveLayoutLabel leaves that
    // column alone while writing font, size 14, top 30 and left 78.
    t.db().execute(QStringLiteral("UPDATE QZ_FAST_NAME_PRINT_TABLE SET FIELD_FONT_NUMBER = 12"));
    ASSERT_TRUE(saveLayoutLabel(rows, QStringLiteral("2401011200001"), {QStringLiteral("黑体"), 14, 30, 78}));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_TOP, "
                                            "FIELD_NAME_LEFT, FIELD_FONT_NUMBER FROM QZ_FAST_NAME_PRINT_TABLE")),
              (QList<QStringList>{{"黑体", "14", "30", "78", "12"}}));
    EXPECT_TRUE(port.messages().isEmpty());
}

// A label without a row, or whose row was deleted meanwhile, cannot be
// saved: the person is told instead of the move silently going nowhere.
TEST_F(LayoutStatements, ALabelWithoutItsRowSaysSoAndWritesNothing)
{
    // An empty id and an id with no row take the same refusal; the port is cleared on each pass so
    // exactly one message is expected per id.
    for (const QString& id : {QString(), QStringLiteral("2401011209999")}) {
        port.clear();
        EXPECT_FALSE(saveLayoutLabel(rows, id, {QStringLiteral("黑体"), 14, 30, 78}));
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有该字段")});
        EXPECT_FALSE(storeFontNumber(rows, id, QStringLiteral("12")));
        // With no matching row storedFontNumber gives no value at all, not an empty string.
        EXPECT_FALSE(storedFontNumber(rows, id));
    }
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(LayoutStatements, DeletingTakesOnlyTheCouriersRowAndAFailureSaysSo)
{
    insertLayoutRow(t.db(), QStringLiteral("2401011200001"), kCourier);
    insertLayoutRow(t.db(), QStringLiteral("2401011200002"), QStringLiteral("240101120009"));
    EXPECT_TRUE(deleteLayoutRow(t.db(), QStringLiteral("2401011200001"), kCourier));
    // The wrong courier still yields true but removes nothing, as the single remaining row shows.
    EXPECT_TRUE(deleteLayoutRow(t.db(), QStringLiteral("2401011200002"), kCourier)) << "another courier's row";
    EXPECT_EQ(stored().size(), 1);

    // The temporary trigger aborts every delete, forcing the failure path; the error message is
    // checked and the row survives.
    t.db().execute(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON QZ_FAST_NAME_PRINT_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    EXPECT_FALSE(deleteLayoutRow(t.db(), QStringLiteral("2401011200002"), QStringLiteral("240101120009")));
    EXPECT_EQ(port.texts().last(), QStringLiteral("数据删除过程发生错误"));
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(LayoutStatements, CharactersPerLineAreShownCheckedAndStored)
{
    struct Shown {
        const char* stored;
        const char* shown;
    };
    // Shown values: empty becomes 30, anything below 3 becomes 3, and 3 or more is shown
    // unchanged.
    for (const Shown c : {Shown{"", "30"}, Shown{"2", "3"}, Shown{"0", "3"}, Shown{"3", "3"}, Shown{"25", "25"}})
        EXPECT_EQ(shownFontNumber(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;

    struct Typed {
        const char* typed;
        const char* refusal;
    };
    // Empty or blank input gets the required-value refusal, values below 3 the minimum refusal,
    // and valid values an empty string.
    for (const Typed c : {Typed{"", "必须输入每行打印汉字数量"}, Typed{"  ", "必须输入每行打印汉字数量"},
                          Typed{"2", "每行打印汉字数量不能小于3"}, Typed{"0", "每行打印汉字数量不能小于3"},
                          Typed{"3", ""}, Typed{"12", ""}})
        EXPECT_EQ(fontNumberRefusal(QString::fromLatin1(c.typed)), QString::fromUtf8(c.refusal)) << c.typed;

    insertLayoutRow(t.db(), QStringLiteral("2401011200001"), kCourier);
    // A freshly inserted row yields an empty string rather than no value, or value_or would give
    // "?".
    EXPECT_EQ(storedFontNumber(rows, QStringLiteral("2401011200001")).value_or(QStringLiteral("?")), QString());
    ASSERT_TRUE(storeFontNumber(rows, QStringLiteral("2401011200001"), QStringLiteral("12")));
    EXPECT_EQ(storedFontNumber(rows, QStringLiteral("2401011200001")), QStringLiteral("12"));
}

} // namespace

} // namespace qz
