// The record columns as the main window builds them from the field configuration.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "records/ClientFieldLists.h"
#include "records/ClientFieldSettings.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

class ClientFieldListsTest : public testing::Test {
protected:
    // Builds the field lists from the configuration query. Each call reads the table as it is at
    // that moment.
    ClientFieldLists build()
    {
        TQZQuery query(t.db(), QStringLiteral("QyFieldName"));
        query.setSql(clientFieldListSql());
        return buildClientFieldLists(query);
    }

    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(ClientFieldListsTest, AnEmptyConfigurationIsSeededOnceWithTheFourteenRows)
{
    // The first call seeds the empty table and returns true. The second finds rows already there
    // and returns false.
    ASSERT_TRUE(seedClientFieldsIfEmpty(t.db()));
    EXPECT_FALSE(seedClientFieldsIfEmpty(t.db()));
    const auto rows = test::rowsOf(t.db(), QStringLiteral(
        "SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, "
        "FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.first(), (QStringList{"1", "CLIENT_ORDER_ID", "订单编号", "String", "T", "16", "13", ""}));
    EXPECT_EQ(rows.at(1), (QStringList{"2", "CLIENT_ORDER_DATE", "订单日期", "Date", "D", "17", "17", ""}));
    EXPECT_EQ(rows.at(7), (QStringList{"8", "TEXT_FIELD2", "收件省份", "String", "DT", "50", "20", ""}));
    EXPECT_EQ(rows.at(11), (QStringList{"12", "FAST_MONEY", "快递费用", "Float", "T", "0", "10", ""}));
    // FIELD_ORDER jumps from 12 to 21 in the seeded rows, so order numbers are not continuous.
    EXPECT_EQ(rows.at(12), (QStringList{"21", "CLIENT_ADD", "收件地址", "String", "T", "160", "30", ""}));
    EXPECT_EQ(rows.last(), (QStringList{"22", "TEXT_NOTE", "备注", "String", "T", "160", "80", ""}));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(ClientFieldListsTest, ListsHoldStatusAGapTheConfiguredColumnsAndTheAuditColumns)
{
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral(
        "INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
        "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
        "('CLIENT_ORDER_ID', '单号', 'String', '20', '13', 'T', '', 1), "
        "('NUMBER_FIELD1', '件数', 'Integer', '0', '9.6', 'T', '', 2), "
        "('DATE_FIELD1', '发货日', 'Date', '0', '10', 'D', '', 3), "
        "('FAST_NAME', '快递', 'String', '20', '12', 'DT', '', 4), "
        "('FAST_MONEY', '运费', 'Float', '10', '10', 'T', '', 5)")));
    const ClientFieldLists lists = build();
    // Both lists always have 36 entries, however few fields are configured.
    ASSERT_EQ(lists.fields.size(), 36);
    ASSERT_EQ(lists.printFields.size(), 36);

    const TFieldsData& status = lists.fields.at(0);
    EXPECT_EQ(status.fieldName, QStringLiteral("STATUS"));
    EXPECT_EQ(status.caption, QStringLiteral("打单状态"));
    EXPECT_EQ(status.footerKind, QStringLiteral("合计"));
    EXPECT_EQ(status.pickList, QStringLiteral("未打单;已打单"));
    EXPECT_EQ(status.findKind, QStringLiteral("B"));
    EXPECT_TRUE(status.required);
    // The entry after status has no field, in the main list and the print list alike.
    EXPECT_TRUE(lists.fields.at(1).fieldName.isEmpty());
    EXPECT_TRUE(lists.printFields.at(1).fieldName.isEmpty());

    // The configured fields fill entries 2 to 6 in FIELD_ORDER order. String maps to kind C,
    // Integer and Float to N, and Date to D.
    const struct {
        int entry;
        const char* name;
        const char* kind;
        const char* footer;
        int width;
    } configured[] = {
        {2, "CLIENT_ORDER_ID", "C", "@Count", 13},
        {3, "NUMBER_FIELD1", "N", "@Sum", 10},
        {4, "DATE_FIELD1", "D", "", 10},
        {5, "FAST_NAME", "C", "", 12},
        {6, "FAST_MONEY", "N", "@Sum", 10},
    };
    // None of the configured fields is required. The print list copies each one's name and
    // caption.
    for (const auto& c : configured) {
        const TFieldsData& f = lists.fields.at(c.entry);
        EXPECT_EQ(f.fieldName, QString::fromLatin1(c.name)) << c.entry;
        EXPECT_EQ(f.dataKind, QString::fromLatin1(c.kind)) << c.name;
        EXPECT_EQ(f.footerKind, QString::fromLatin1(c.footer)) << c.name;
        EXPECT_EQ(f.displayWidth, c.width) << c.name;
        EXPECT_FALSE(f.required);
        EXPECT_EQ(lists.printFields.at(c.entry).fieldName, f.fieldName);
        EXPECT_EQ(lists.printFields.at(c.entry).caption, f.caption);
    }
    QStringList audit;
    // The six audit columns come right after the configured ones, at entries 7 to 12.
    for (int i = 7; i < 13; ++i)
        audit << lists.fields.at(i).fieldName + QLatin1Char(' ') + lists.fields.at(i).caption;
    EXPECT_EQ(audit, (QStringList{"VERIFY_NAME 打单人员", "VERIFY_DATE 打单日期", "CREATE_NAME 建档人员",
                                  "CREATE_DATE 建档日期", "EDIT_NAME 修改人员", "EDIT_DATE 修改日期"}));
    EXPECT_EQ(lists.printFields.at(12).kind, QStringLiteral("D"));
    EXPECT_TRUE(lists.printFields.at(12).flag1 && lists.printFields.at(12).flag2);
    // Only 12 entries name a field: status, the five configured fields and the six audit columns.
    // The gap and the entries after the audit columns are empty.
    EXPECT_EQ(lists.usedFields().size(), 12); // status, five configured, six audit

    // FieldCaptions: only the columns other windows name in their messages.
    EXPECT_EQ(lists.captions.value(QStringLiteral("CLIENT_ORDER_ID")), QStringLiteral("单号"));
    EXPECT_EQ(lists.captions.value(QStringLiteral("NUMBER_FIELD1")), QStringLiteral("件数"));
    // FAST_NAME is configured but is not among the captions.
    EXPECT_FALSE(lists.captions.contains(QStringLiteral("FAST_NAME")));

    const QList<ExportColumn> exported = lists.exportColumns();
    // The export list has 38 entries, and its last entry has no field name.
    ASSERT_EQ(exported.size(), 38);
    EXPECT_EQ(exported.at(0).fieldName, QStringLiteral("STATUS"));
    EXPECT_EQ(exported.at(6).caption, QStringLiteral("运费"));
    EXPECT_TRUE(exported.at(37).fieldName.isEmpty());
}

TEST_F(ClientFieldListsTest, TheRecordStatementsCoverEveryColumnByItsKey)
{
    const ClientRecordStatements statements = clientRecordStatements();
    // The modify statement has one assignment per column plus the key test in its WHERE clause: 36
    // + 1 = 37.
    EXPECT_EQ(statements.modifySql.count(QStringLiteral(" = :")), 36 + 1);
    EXPECT_TRUE(statements.modifySql.endsWith(QStringLiteral("CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID")));
    EXPECT_TRUE(statements.deleteSql.endsWith(QStringLiteral("CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID")));
    // The insert statement has one placeholder per column, 36 in all.
    EXPECT_EQ(statements.insertSql.count(QLatin1Char(':')), 36);
}

TEST_F(ClientFieldListsTest, DateColumnsAreOfferedInConfigurationOrder)
{
    ASSERT_TRUE(seedClientFieldsIfEmpty(t.db()));
    // DATE_FIELD2 is added after the seeded rows with FIELD_ORDER 13.
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral(
        "INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
        "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
        "('DATE_FIELD2', '到货日', 'Date', '0', '10', 'D', '', 13)")));
    TQZQuery query(t.db(), QStringLiteral("QyFieldName"));
    query.setSql(clientFieldListSql());
    // Only Date-type fields are returned, in FIELD_ORDER order. The seeded CLIENT_ORDER_DATE comes
    // first, then the added DATE_FIELD2.
    const QList<ExportColumn> dates = configuredDateColumns(query);
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.at(0).fieldName, QStringLiteral("CLIENT_ORDER_DATE"));
    EXPECT_EQ(dates.at(1).caption, QStringLiteral("到货日"));
}

} // namespace qz
