// What the first-run window checks and stores, without a screen.

#include "app/FirstRunSetup.h"
#include "data/RegistryStore.h"
#include "common/Clock.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// The company name and user id carry surrounding blanks, so the stored rows show whether they were
// trimmed (for example "  青舟商贸 " is stored as "青舟商贸").
EnrolEntries filledIn()
{
    EnrolEntries e;
    e.companyName = QStringLiteral("  青舟商贸 ");
    e.defaultSender = QStringLiteral("王小二");
    e.postcode = QStringLiteral("310000");
    e.phone = QStringLiteral("0571-88886666");
    e.mobile = QStringLiteral("13800000000");
    e.address = QStringLiteral("杭州市西湖区文三路1号");
    e.city = QStringLiteral("杭州");
    e.province = QStringLiteral("浙江");
    e.userId = QStringLiteral("0001 ");
    e.userName = QStringLiteral("管理员");
    e.password = QStringLiteral("123456");
    e.confirmation = QStringLiteral("123456");
    return e;
}

// Each test gets a new database, a known work date and cleared run-wide values. Messages are
// recorded instead of shown.
class FirstRun : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2026-03-07");
    }

    QList<QStringList> rows(const QString& statement) { return test::rowsOf(t.db(), statement); }
    // Installs a trigger that aborts the given action on the table, making that store step fail.
    // For example, ("SYS_COMPANY_TABLE", "INSERT") creates refuse_SYS_COMPANY_TABLE_INSERT BEFORE
    // INSERT ON SYS_COMPANY_TABLE. stopFailingOn builds the same name to drop it.
    void failOn(const QString& table, const QString& action)
    {
        t.db().execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(table, action));
    }
    void stopFailingOn(const QString& table, const QString& action)
    {
        t.db().execute(QStringLiteral("DROP TRIGGER refuse_%1_%2").arg(table, action));
    }

    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

} // namespace

TEST(FirstRunChecks, EachEmptyBoxIsRefusedInOrderWithItsMessageAndFocus)
{
    struct Case {
        // Pointer to the member that the case blanks, so one loop covers every required box.
        QString EnrolEntries::*emptied;
        QString message;
        EnrolBox focus;
    };
    const Case cases[] = {
        {&EnrolEntries::companyName, QStringLiteral("必须输入发件单位，如果没发件单位可以输入发件人"), EnrolBox::CompanyName},
        {&EnrolEntries::defaultSender, QStringLiteral("必须输入默认发件人"), EnrolBox::DefaultSender},
        {&EnrolEntries::postcode, QStringLiteral("必须输入发件邮编"), EnrolBox::Postcode},
        {&EnrolEntries::address, QStringLiteral("必须输入发件地址"), EnrolBox::Address},
        {&EnrolEntries::userId, QStringLiteral("必须输入用户编号"), EnrolBox::UserId},
        {&EnrolEntries::userName, QStringLiteral("必须输入用户姓名"), EnrolBox::UserName},
        {&EnrolEntries::password, QStringLiteral("必须输入用户口令"), EnrolBox::Password},
        {&EnrolEntries::confirmation, QStringLiteral("必须确认用户口令"), EnrolBox::Confirmation},
    };
    for (const Case& c : cases) {
        EnrolEntries e = filledIn();
        // Only blanks count as empty.
        e.*c.emptied = QStringLiteral("   "); // blanks alone count as empty
        EXPECT_EQ(checkEnrolEntries(e), (EnrolRefusal{c.message, c.focus})) << c.message.toStdString();
    }

    // The first failing check wins.
    EnrolEntries several = filledIn();
    several.address.clear();
    several.userName.clear();
    // Both the address and the user name are empty, and the address refusal comes first.
    EXPECT_EQ(checkEnrolEntries(several)->focus, EnrolBox::Address);

    // Phone, mobile, city and province may stay empty.
    EnrolEntries optional = filledIn();
    // With these four empty, the check passes and returns nullopt.
    optional.phone = optional.mobile = optional.city = optional.province = QString();
    EXPECT_EQ(checkEnrolEntries(optional), std::nullopt);
}

TEST(FirstRunChecks, PasswordsAreComparedWithoutSurroundingBlanks)
{
    EnrolEntries e = filledIn();
    e.confirmation = QStringLiteral("12345");
    // A mismatch is reported on the password box, not on the confirmation.
    EXPECT_EQ(checkEnrolEntries(e), (EnrolRefusal{QStringLiteral("口令确认错误"), EnrolBox::Password}));
    e.confirmation = QStringLiteral(" 123456 ");
    // The confirmation " 123456 " matches "123456" once surrounding blanks are dropped.
    EXPECT_EQ(checkEnrolEntries(e), std::nullopt);
}

TEST_F(FirstRun, AnEmptyCompanyTableGetsTheFirstCompanyWithCityAndProvince)
{
    // On an empty table the store inserts company "000001" with postcode width 3, trims the name
    // and shows no message.
    ASSERT_EQ(storeEnrolment(t.db(), filledIn()), EnrolOutcome::Stored);
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, COMPANY_EMPLOYEE_NAME, COMPANY_POSTCODE, COMPANY_PHONE, "
                                  "COMPANY_HANDSET_PHONE, COMPANY_ADDRESS, COMPANY_CITY, COMPANY_PROVINCE, "
                                  "COMPANY_POSTCODE_WIDTH FROM SYS_COMPANY_TABLE")),
              (QList<QStringList>{{"000001", "青舟商贸", "王小二", "310000", "0571-88886666", "13800000000",
                                   "杭州市西湖区文三路1号", "杭州", "浙江", "3"}}));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(FirstRun, ExistingCompanyRowsAreAllUpdatedKeepingTheirCodesAndWidths)
{
    // Two existing rows, both expected to take the new name and sender while keeping their own ids
    // and widths (5 and 2).
    t.db().execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE_WIDTH) "
                                  "VALUES ('000007', '旧公司', 5)"));
    t.db().execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE_WIDTH) "
                                  "VALUES ('000009', '另一家', 2)"));
    ASSERT_EQ(storeEnrolment(t.db(), filledIn()), EnrolOutcome::Stored);
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, COMPANY_EMPLOYEE_NAME, COMPANY_CITY, "
                                  "COMPANY_POSTCODE_WIDTH FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID")),
              (QList<QStringList>{{"000007", "青舟商贸", "王小二", "杭州", "5"},
                                  {"000009", "青舟商贸", "王小二", "杭州", "2"}}));
}

TEST_F(FirstRun, TheUserBecomesTheOnlyUserWithRightsAndIsSignedIn)
{
    // Sample users, old rights for G003 and 0001, and an existing 0001 row are added. After the
    // store, the user count stays 4, so the other users are kept. Every rights row belongs to
    // 0001, with all seven rights set to "是". The five program pairs do not depend on the old
    // rights.
    test::insertSampleUsers(t.db());
    t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                                  "VALUES ('G003', 1, 1, '是'), ('G003', 2, 2, '否'), ('0001', 1, 3, '否')"));
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                  "VALUES ('0001', '旧名字', 'old', '否', '停止')"));
    EnrolEntries e = filledIn();
    e.imeName = QStringLiteral("pinyin");
    ASSERT_EQ(storeEnrolment(t.db(), e), EnrolOutcome::Stored);

    // The existing 0001 row is overwritten: the new name and password, system user, valid status,
    // the user's own name as creator and the work date as creation date.
    EXPECT_EQ(rows(QStringLiteral("SELECT USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, CREATE_NAME, CREATE_DATE "
                                  "FROM SYS_USER_TABLE WHERE USE_ID = '0001'")),
              (QList<QStringList>{{"0001", "管理员", "123456", "是", "有效", "管理员", "2026-03-07"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), (QList<QStringList>{{"4"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, "
                                  "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_RIGHT_TABLE "
                                  "ORDER BY COMPOSE_ID, PROGRAM_ID")),
              (QList<QStringList>{{"0001", "1", "1", "是", "是", "是", "是", "是", "是", "是"},
                                  {"0001", "1", "2", "是", "是", "是", "是", "是", "是", "是"},
                                  {"0001", "1", "3", "是", "是", "是", "是", "是", "是", "是"},
                                  {"0001", "2", "1", "是", "是", "是", "是", "是", "是", "是"},
                                  {"0001", "2", "2", "是", "是", "是", "是", "是", "是", "是"}}));

    const RunWideValues& v = runWide();
    EXPECT_TRUE(v.IsSystemUser);
    EXPECT_EQ(v.CurrentUserId, QStringLiteral("0001"));
    EXPECT_EQ(v.CurrentUserName, QStringLiteral("管理员"));
    EXPECT_EQ(v.SenderCompanyName, QStringLiteral("青舟商贸"));
    EXPECT_EQ(v.CurrentImeName, QStringLiteral("pinyin"));
    // The input-method name is also written to the registry store under this key.
    EXPECT_EQ(ReadRegistryText(QStringLiteral("DIdoziZudo")), QStringLiteral("pinyin"));
}

TEST_F(FirstRun, QuotesAndPercentSignsAreStoredAsTyped)
{
    EnrolEntries e = filledIn();
    // Quotes and "%2" placeholders are expected back exactly as typed, through both the first
    // insert and the update made by the second store.
    e.companyName = QStringLiteral("O'Neil %2 商行");
    e.address = QStringLiteral("x', COMPANY_ID = 'hacked");
    e.userId = QStringLiteral("a'%2");
    e.userName = QStringLiteral("D'Arcy");
    e.password = e.confirmation = QStringLiteral("a'b");
    ASSERT_EQ(storeEnrolment(t.db(), e), EnrolOutcome::Stored);
    ASSERT_EQ(storeEnrolment(t.db(), e), EnrolOutcome::Stored); // now through the UPDATE
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, COMPANY_ADDRESS FROM SYS_COMPANY_TABLE")),
              (QList<QStringList>{{"000001", "O'Neil %2 商行", "x', COMPANY_ID = 'hacked"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT USE_ID, USE_NAME, USE_PASSWORD FROM SYS_USER_TABLE")),
              (QList<QStringList>{{"a'%2", "D'Arcy", "a'b"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT USE_ID FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"a'%2"}}));
}

TEST_F(FirstRun, AFailureStopsWhereItHappensAndTheNextPressStartsFromTheCompany)
{
    // With the company insert refused, the outcome is CompanyFailed, with its message, no user row
    // and nobody signed in.
    failOn(QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("INSERT"));
    EXPECT_EQ(storeEnrolment(t.db(), filledIn()), EnrolOutcome::CompanyFailed);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("公司名称注册错误")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), (QList<QStringList>{{"0"}}));
    EXPECT_FALSE(runWide().IsSystemUser);
    stopFailingOn(QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("INSERT"));

    port.clear();
    // The company is now stored, but the user insert is refused: UserFailed, no rights and still
    // nobody signed in.
    failOn(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("INSERT"));
    EXPECT_EQ(storeEnrolment(t.db(), filledIn()), EnrolOutcome::UserFailed);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("用户注册错误")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")), (QList<QStringList>{{"青舟商贸"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"0"}}));
    EXPECT_FALSE(runWide().IsSystemUser);
    stopFailingOn(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("INSERT"));

    // The corrected second press changes the company again (now an update).
    port.clear();
    EnrolEntries corrected = filledIn();
    corrected.companyName = QStringLiteral("青舟快运");
    // A retry rewrites the company through the update, keeping id "000001", and this time stores
    // all five rights.
    EXPECT_EQ(storeEnrolment(t.db(), corrected), EnrolOutcome::Stored);
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE")),
              (QList<QStringList>{{"000001", "青舟快运"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"5"}}));
}

TEST_F(FirstRun, RightsAreLeftAloneWhenTheOldOnesCannotBeRemoved)
{
    t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('G003', 1, 1)"));
    // The old rights cannot be deleted, yet the outcome is still Stored; the old G003 row stays,
    // and no new rights are added.
    failOn(QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("DELETE"));
    EXPECT_EQ(storeEnrolment(t.db(), filledIn()), EnrolOutcome::Stored);
    EXPECT_EQ(rows(QStringLiteral("SELECT USE_ID FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"G003"}}));
}

TEST(FirstRunText, TheClosingBoxShowsTheEntriesAsTyped)
{
    EnrolEntries e = filledIn();
    // The closing text uses the entries untrimmed: the id keeps its trailing blank, the password
    // its leading one, and the text ends in seven blanks.
    e.password = QStringLiteral(" 123456");
    EXPECT_EQ(enrolConfirmationText(e),
              QStringLiteral("您的用户名称是：管理员\n    用户编号是：0001 \n    您的口令是： 123456       "));
}

} // namespace qz
