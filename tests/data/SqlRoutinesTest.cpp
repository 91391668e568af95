#include "common/RecordingMessagePort.h"
#include "common/AppErrors.h"
#include "data/EngineError.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;

namespace {

class SqlRoutines : public ::testing::Test {
protected:
    void SetUp() override { scope = std::make_unique<ScopedMessagePort>(port); }

    void setting(const QString& name, const QString& value)
    {
        t.db().execute(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('%1', '%2')")
                           .arg(sqlText(name), sqlText(value)));
    }
    void courier(const QString& id, const QString& name, double money)
    {
        t.db().execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_STANDARD_MONEY) "
                                      "VALUES ('%1', '%2', %3)")
                           .arg(id, name)
                           .arg(money));
    }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

struct ComboRecorder : ComboListTarget {
    void replaceItems(const QStringList& items) override
    {
        this->items = items;
        ++calls;
    }
    QStringList items{QStringLiteral("old")};
    int calls = 0;
};

template <typename F>
bool raisesEngineError(F&& operation)
{
    try {
        operation();
    } catch (const EngineError&) {
        return true;
    }
    return false;
}

} // namespace

TEST_F(SqlRoutines, ExecSqlAnswersAndNeverRaisesNorSpeaks)
{
    EXPECT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '1')")));
    const struct {
        const char* statement;
    } bad[] = {
        {"INSERT INTO NO_SUCH_TABLE (X) VALUES ('1')"},
        {"INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '2')"}, // duplicate key
        {"UPDATE SYS_ID_TABLE SET"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(ExecSql(t.db(), QString::fromUtf8(c.statement))) << c.statement;
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE")),
              (QList<QStringList>{{"a", "1"}}));
}

TEST_F(SqlRoutines, FormatsFillTheirPlacesInOrder)
{
    EXPECT_TRUE(ExecSqlFmt(t.db(), QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('%s', '%d')"),
                           {sqlText(QStringLiteral("O'Neil")), 42}));
    EXPECT_EQ(FetchTextFmt(t.db(), QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '%s'"),
                           {sqlText(QStringLiteral("O'Neil"))}),
              QStringLiteral("42"));
    EXPECT_EQ(formatStatement(QStringLiteral("%s|%d|%f|100%%"), {QStringLiteral("x"), 7, 2.5}),
              QStringLiteral("x|7|2.5|100%"));
    // A format that does not match its arguments is a programming error, not a "no".
    EXPECT_THROW(formatStatement(QStringLiteral("'%s' '%s'"), {QStringLiteral("one")}), ConvertError);
    EXPECT_THROW(formatStatement(QStringLiteral("LIKE 'a%'"), {}), ConvertError);
    EXPECT_THROW(formatStatement(QStringLiteral("%d"), {QStringLiteral("abc")}), ConvertError);
}

TEST_F(SqlRoutines, FetchesWithoutARowGiveEmptyAndZero)
{
    const QString none = QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'");
    EXPECT_EQ(FetchText(t.db(), none), QString());
    EXPECT_EQ(FetchNumber(t.db(), none), 0.0);
    EXPECT_FALSE(FetchRow(t.db(), none).isValid());
    const QVariant row = FetchRow(t.db(), QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE"));
    ASSERT_EQ(row.toList().size(), 2);
    EXPECT_FALSE(row.toList().at(0).isValid());
}

TEST_F(SqlRoutines, FetchNumberReadsAmountsAndTextLikeAPerson)
{
    setting(QStringLiteral("money"), QStringLiteral("￥1,234.5"));
    setting(QStringLiteral("junk"), QStringLiteral("abc"));
    courier(QStringLiteral("1"), QStringLiteral("顺丰"), 12.75);
    const struct {
        const char* statement;
        double value;
    } cases[] = {
        {"SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'money'", 1234.5},
        {"SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'junk'", 0},
        {"SELECT FAST_STANDARD_MONEY FROM QZ_FAST_NAME_TABLE", 12.75},
        {"SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE", 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FetchNumber(t.db(), QString::fromUtf8(c.statement)), c.value) << c.statement;
    EXPECT_EQ(FetchText(t.db(), QStringLiteral("SELECT FAST_NAME, FAST_ID FROM QZ_FAST_NAME_TABLE")),
              QStringLiteral("顺丰"));
}

TEST_F(SqlRoutines, OpenSqlLeavesColonsInLiteralsAloneAndScrolls)
{
    setting(QStringLiteral("a"), QStringLiteral(":OLD_X"));
    setting(QStringLiteral("b"), QStringLiteral("y"));
    auto set = OpenSql(t.db(), QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE AUTO_ID = ':OLD_X' OR NAME_ID = 'b'"));
    ASSERT_EQ(set->count(), 2);
    EXPECT_EQ(set->text(0), QStringLiteral(":OLD_X"));
    ASSERT_TRUE(set->last());
    EXPECT_EQ(set->text(0), QStringLiteral("y"));
    ASSERT_TRUE(set->prior());
    EXPECT_EQ(set->text(0), QStringLiteral(":OLD_X"));
}

TEST_F(SqlRoutines, FetchRowGivesAValueForOneColumnAndAnArrayForSeveral)
{
    courier(QStringLiteral("1"), QStringLiteral("顺丰"), 12.75);
    courier(QStringLiteral("2"), QStringLiteral("圆通"), 8);
    EXPECT_EQ(FetchRow(t.db(), QStringLiteral("SELECT FAST_NAME FROM QZ_FAST_NAME_TABLE")), QVariant(QStringLiteral("顺丰")));
    const QVariant row = FetchRow(t.db(), QStringLiteral("SELECT FAST_ID, FAST_NAME, FAST_STANDARD_MONEY FROM QZ_FAST_NAME_TABLE"));
    ASSERT_EQ(row.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(row.toList(), (QVariantList{QStringLiteral("1"), QStringLiteral("顺丰"), 12.75}));
}

TEST_F(SqlRoutines, DatabaseErrorsOfTheReadingRoutinesArriveAsEngineErrors)
{
    const QString bad = QStringLiteral("SELECT X FROM NO_SUCH_TABLE");
    EXPECT_TRUE(raisesEngineError([&] { OpenSql(t.db(), bad); }));
    EXPECT_TRUE(raisesEngineError([&] { FetchText(t.db(), bad); }));
    EXPECT_TRUE(raisesEngineError([&] { FetchNumber(t.db(), bad); }));
    EXPECT_TRUE(raisesEngineError([&] { FetchRow(t.db(), bad); }));
    // A failed open leaves nothing open on the connection.
    EXPECT_EQ(t.db().openDataSetCount(), 0);
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(SqlRoutines, FillComboListTakesTheColumnFromTheFirstRowOn)
{
    courier(QStringLiteral("1"), QStringLiteral("顺丰"), 1);
    courier(QStringLiteral("2"), QStringLiteral("圆通"), 2);
    courier(QStringLiteral("3"), QStringLiteral("申通"), 3);
    auto set = OpenSql(t.db(), QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_ID"));
    set->last(); // the routine starts over from the first row
    ComboRecorder combo;
    FillComboList(combo, *set, QStringLiteral("FAST_NAME"));
    EXPECT_EQ(combo.items, (QStringList{"顺丰", "圆通", "申通"}));

    auto empty = OpenSql(t.db(), QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE WHERE FAST_ID = 'none'"));
    FillComboList(combo, *empty, QStringLiteral("FAST_NAME"));
    EXPECT_TRUE(combo.items.isEmpty());
    EXPECT_EQ(combo.calls, 2);
}

TEST(PathHelpers, TokenAfterAndPathOf)
{
    const struct {
        const char* text;
        int n;
        const char* token;
    } tokens[] = {
        {"/home/qz/file.jpg", -1, "file.jpg"},
        {"/data/data", -1, "data"},
        {"file.jpg", -1, "file.jpg"},
        {"/home/qz/file.jpg", 1, "home"},
        {"/home/qz/file.jpg", 2, "qz"},
        {"/home/qz/file.jpg", 0, ""},
        {"/home/qz/file.jpg", 9, ""},
        {"dir/", -1, ""},
    };
    for (const auto& c : tokens)
        EXPECT_EQ(TokenAfter(QString::fromUtf8(c.text), QStringLiteral("/"), c.n), QString::fromUtf8(c.token))
            << c.text << " " << c.n;

    const struct {
        const char* path;
        const char* dir;
    } paths[] = {
        {"/home/qz/file.jpg", "/home/qz/"},
        {"/data/data", "/data/"}, // the name also occurs earlier in the path
        {"/qz/a/qz", "/qz/a/"},
        {"file.jpg", ""},
        {"/file.jpg", "/"},
        {"/home/qz/", "/home/qz/"},
        {"", ""},
    };
    for (const auto& c : paths)
        EXPECT_EQ(PathOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.dir)) << c.path;
}

TEST(PathHelpers, DirectoriesAndTheTemporaryFolder)
{
    QTemporaryDir dir;
    EXPECT_TRUE(IsDirectory(dir.path()));
    EXPECT_FALSE(IsDirectory(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(IsDirectory(QString()));
    const QString temp = GetTempDirectory();
    EXPECT_TRUE(temp.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(IsDirectory(temp));
    EXPECT_EQ(PathOf(temp + QStringLiteral("copy.jpg")), temp);
}

} // namespace qz
