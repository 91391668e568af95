// The courier a record prints with, and the layout rows of a courier.

#include "WaybillFixture.h"

#include "waybill/CourierChoice.h"

namespace qz::test {

namespace {

// Adds a courier list sorted by FAST_NAME to the shared waybill fixture, whose addCourier and
// addLayoutRow write the rows.
class CourierChoice : public WaybillFixture {
protected:
    TQZQuery& openCouriers()
    {
        couriers = std::make_unique<TQZQuery>(t.db(), QStringLiteral("FastQuery"));
        couriers->setSql(QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME"));
        couriers->OpenQuery();
        return *couriers;
    }
    // The name on the row the list stands on, which is how each case sees the choice that was
    // made.
    QString current() const { return couriers->fieldText(QStringLiteral("FAST_NAME")); }

    std::unique_ptr<TQZQuery> couriers;
};

} // namespace

TEST_F(CourierChoice, OwnCourierElseTheDefaultElseWhereTheListStands)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("甲快递"), 220, 120);
    // The trailing "是" marks 乙快递 as the default courier, the name readDefaultCourierName returns.
    addCourier(QStringLiteral("C2"), QStringLiteral("乙快递"), 220, 120, 0, 0, 0, QStringLiteral("是"));
    addCourier(QStringLiteral("C3"), QStringLiteral("丙快递"), 220, 120);
    TQZQuery& list = openCouriers();
    const QString defaultName = readDefaultCourierName(t.db());
    EXPECT_EQ(defaultName, QStringLiteral("乙快递"));

    // The record's courier name is trimmed before matching. An empty or unknown name falls back to
    // the default courier, and with no default name either the list stays on its current row.
    const struct {
        const char* recordName;
        const char* defaultName;
        CourierChosenBy by;
        const char* chosen;
    } cases[] = {
        {"  丙快递 ", "乙快递", CourierChosenBy::RecordName, "丙快递"},
        {"甲快递", "乙快递", CourierChosenBy::RecordName, "甲快递"},
        {"", "乙快递", CourierChosenBy::DefaultCourier, "乙快递"},
        {"无此快递", "乙快递", CourierChosenBy::DefaultCourier, "乙快递"},
        {"无此快递", "", CourierChosenBy::CurrentRow, nullptr},
    };
    for (const auto& c : cases) {
        // Every case starts from the same row, so the CurrentRow case compares against the row it
        // started on.
        list.moveTo(2);
        const QString before = current();
        EXPECT_EQ(selectCourierFor(list, QString::fromUtf8(c.recordName), QString::fromUtf8(c.defaultName)), c.by)
            << c.recordName;
        EXPECT_EQ(current(), c.chosen ? QString::fromUtf8(c.chosen) : before) << c.recordName;
    }
}

TEST_F(CourierChoice, WithoutADefaultTheNameIsEmpty)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("甲快递"), 220, 120);
    // With no courier marked default the name is empty, and with both names empty the list keeps
    // its single row.
    EXPECT_EQ(readDefaultCourierName(t.db()), QString());
    TQZQuery& list = openCouriers();
    EXPECT_EQ(selectCourierFor(list, QString(), QString()), CourierChosenBy::CurrentRow);
    EXPECT_EQ(current(), QStringLiteral("甲快递"));
}

TEST_F(CourierChoice, LayoutRowsAreReadAsNumbersInKeyOrder)
{
    // The quote in the id checks that the statement doubles it inside the SQL literal.
    addCourier(QStringLiteral("C'1"), QStringLiteral("引号"), 220, 120);
    addLayoutRow(QStringLiteral("C'1"), QStringLiteral("CLIENT_NAME"), 20, 30, 12);
    addLayoutRow(QStringLiteral("C'1"), QStringLiteral("COMPANY_POSTCODE"), 5.5, 7, 0,
                 QStringLiteral("SYS_COMPANY_TABLE"), 4);
    // This row belongs to another courier and must not be loaded.
    addLayoutRow(QStringLiteral("other"), QStringLiteral("CLIENT_ADD"), 1, 1);
    // A NULL font number is read as 0.
    t.db().execute(QStringLiteral("UPDATE QZ_FAST_NAME_PRINT_TABLE SET FIELD_FONT_NUMBER = NULL "
                                  "WHERE FIELD_NAME = 'COMPANY_POSTCODE'"));

    EXPECT_EQ(layoutRowsStatement(QStringLiteral("C'1")),
              QStringLiteral("SELECT * FROM QZ_FAST_NAME_PRINT_TABLE WHERE FAST_ID = 'C''1'"));
    const QList<LayoutRow> rows = loadLayoutRows(t.db(), QStringLiteral("C'1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].fieldName, QStringLiteral("CLIENT_NAME"));
    EXPECT_DOUBLE_EQ(rows[0].left, 20);
    EXPECT_DOUBLE_EQ(rows[0].top, 30);
    EXPECT_DOUBLE_EQ(rows[0].fontNumber, 12);
    EXPECT_FALSE(rows[0].fromCompany());
    EXPECT_FALSE(rows[0].isPostcode());
    EXPECT_EQ(rows[1].fontName, QStringLiteral("仿宋_GB2312"));
    EXPECT_DOUBLE_EQ(rows[1].left, 5.5);
    EXPECT_DOUBLE_EQ(rows[1].fontSize, 4);
    EXPECT_DOUBLE_EQ(rows[1].fontNumber, 0); // empty reads as 0
    // The row whose table argument is SYS_COMPANY_TABLE counts as from the company, and the
    // COMPANY_POSTCODE field counts as a postcode.
    EXPECT_TRUE(rows[1].fromCompany());
    EXPECT_TRUE(rows[1].isPostcode());
}

TEST_F(CourierChoice, CourierNumbersOfTheCurrentRow)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("甲快递"), 230, 127, -1.5, 2, 5);
    TQZQuery& list = openCouriers();
    // Reads the id, the size and the three offsets of the row the list stands on; with a single
    // courier that row is C1.
    const CourierNumbers numbers = currentCourierNumbers(list);
    EXPECT_EQ(numbers.fastId, QStringLiteral("C1"));
    EXPECT_DOUBLE_EQ(numbers.width, 230);
    EXPECT_DOUBLE_EQ(numbers.height, 127);
    EXPECT_DOUBLE_EQ(numbers.top, -1.5);
    EXPECT_DOUBLE_EQ(numbers.left, 2);
    EXPECT_DOUBLE_EQ(numbers.bottom, 5);
}

} // namespace qz::test
