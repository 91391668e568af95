/*
 * Checks the rule lists that the numbering helpers build: which columns a new client record fills
 * and how, which duplicate checks guard its numbers, the counters of the other tables, and the
 * audit columns. A local helper flattens each insert rule into one colon-joined string, so a whole
 * list compares in a single assertion. Check and edit rules are compared field by field.
 */
#include "data/NumberingRules.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// column:kind:value-or-width:prefix, one per rule, for a readable comparison.
QStringList described(const TInsertDataArray& rules)
{
    QStringList out;
    for (const TInsertData& r : rules) {
        // Kind A rules carry a literal value, so that value is shown. Every other kind is shown by
        // its width, so a T rule of width 12 on CLIENT_RECORD_ID becomes "CLIENT_RECORD_ID:T:12:".
        const QString detail = r.kind.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 ? r.value
                                                                                              : QString::number(r.width);
        out.append(r.fieldName + QLatin1Char(':') + r.kind + QLatin1Char(':') + detail + QLatin1Char(':') + r.prefix);
    }
    return out;
}

} // namespace

// The postcode width sits in the sixth entry as a literal. Turning the last flag on appends the M
// rule for CLIENT_ORDER_ID after those six and leaves their order as it was.
TEST(NumberingRules, TheRecordTableFillsSixColumnsAndTheOrderNumberLast)
{
    const QStringList six{"CREATE_NAME:A:张三:", "CREATE_DATE:A:2024-03-07:", "CLIENT_ORDER_DATE:A:2024-03-07:",
                          "CLIENT_RECORD_ID:T:12:", "STATUS:A:未打单:", "CLIENT_POSTCODE_WIDTH:A:3:"};
    EXPECT_EQ(described(clientInsertRules(QStringLiteral("张三"), QStringLiteral("2024-03-07"), false)), six);
    EXPECT_EQ(described(clientInsertRules(QStringLiteral("张三"), QStringLiteral("2024-03-07"), true)),
              six + QStringList{"CLIENT_ORDER_ID:M:10:"});
}

// The record-number check is present either way and is not skipped when empty. The order-number
// check comes second, only with the flag on, and is skipped for an empty value. Both must find no
// existing row and use only their first part, since parts[1] names no field.
TEST(NumberingRules, TheOrderNumberCheckComesOnlyWithCheckingOn)
{
    const TCheckDataArray one = clientCheckRules(false, QStringLiteral("订单编号"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].selectText, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE "));
    EXPECT_EQ(one[0].message, QStringLiteral("纪录编号重复"));
    EXPECT_EQ(one[0].parts[0].columnName, QStringLiteral("CLIENT_RECORD_ID"));
    EXPECT_FALSE(one[0].skipWhenEmpty);

    const TCheckDataArray two = clientCheckRules(true, QStringLiteral("订单编号"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].fieldName, QStringLiteral("CLIENT_ORDER_ID"));
    EXPECT_EQ(two[1].selectText, QStringLiteral("SELECT CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE WHERE "));
    EXPECT_EQ(two[1].message, QStringLiteral("订单编号重复"));
    EXPECT_TRUE(two[1].skipWhenEmpty);
    for (const TCheckData& c : two) {
        EXPECT_TRUE(c.mustBeAbsent);
        EXPECT_FALSE(c.noRenumbering) << c.fieldName.toStdString();
        EXPECT_FALSE(c.warningOnly);
        EXPECT_TRUE(c.parts[1].fieldName.isEmpty());
    }
}

// The file, picture and print record numbers differ from each other only by prefix. The file and
// picture ordering counters are C rules of width 0, scoped to one client record.
TEST(NumberingRules, TheOtherTablesNumbers)
{
    EXPECT_EQ(described({fileRecordIdRule(), fileOrderRule(QStringLiteral("240307101500")), pictureRecordIdRule(),
                         pictureOrderRule(QStringLiteral("x")), fastIdRule(), fastFieldRecordIdRule(), printIdRule(),
                         companyIdRule()}),
              (QStringList{"FILE_RECORD_ID:T:12:A", "FILE_ORDER:C:0:", "PICTURE_RECORD_ID:T:12:B", "PICTURE_ORDER:C:0:",
                           "FAST_ID:T:12:", "FIELD_RECORD_ID:T:12:", "PRINT_ID:T:12:BX", "COMPANY_ID:C:6:"}));
    // The per-record counters count within one record; its number is quoted.
    EXPECT_EQ(fileOrderRule(QStringLiteral("240307101500")).extraCondition,
              QStringLiteral(" CLIENT_RECORD_ID = '240307101500'"));
    // A quote inside the record number is doubled, so a'b becomes 'a''b' in the condition instead
    // of ending the literal early.
    EXPECT_EQ(pictureOrderRule(QStringLiteral("a'b")).extraCondition, QStringLiteral(" CLIENT_RECORD_ID = 'a''b'"));
}

// The user and date passed in fill the CREATE_ columns of a new row and the EDIT_ columns of an
// edited one, name first and date second.
TEST(NumberingRules, AuditColumnsTakeTheUserAndTheWorkingDate)
{
    EXPECT_EQ(described(auditInsertRules(QStringLiteral("李四"), QStringLiteral("2026-03-07"))),
              (QStringList{"CREATE_NAME:A:李四:", "CREATE_DATE:A:2026-03-07:"}));
    const TEditDataArray edit = auditEditRules(QStringLiteral("李四"), QStringLiteral("2026-03-07"));
    ASSERT_EQ(edit.size(), 2);
    EXPECT_EQ(edit[0].fieldName, QStringLiteral("EDIT_NAME"));
    EXPECT_EQ(edit[0].value, QStringLiteral("李四"));
    EXPECT_EQ(edit[1].fieldName, QStringLiteral("EDIT_DATE"));
    EXPECT_EQ(edit[1].value, QStringLiteral("2026-03-07"));
}

} // namespace qz
