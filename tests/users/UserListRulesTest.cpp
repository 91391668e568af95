// The user list's delete and stop refusals, and the password change, against
// a fresh database with three users.

#include "common/AppErrors.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "users/PasswordChange.h"
#include "users/UserListRules.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// Rights and grid settings for G001 (system user), G002 and G003.
void insertRightsAndGridRows(Database& db)
{
    // Each of the three users gets one rights row and one grid row, so kept() is {1,1,1} for each
    // user before any delete.
    for (const char* user : {"G001", "G002", "G003"}) {
        const QString id = QString::fromLatin1(user);
        db.execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                  "VALUES ('%1', 1, 1, '是')").arg(id));
        db.execute(QStringLiteral("INSERT INTO SYS_DBGRID_SET_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                  "FIELD_WIDTH, FIELD_ORDER) VALUES ('%1', 'MainForm', 'DBGrid1', 'CLIENT_NAME', 80, 1)")
                       .arg(id));
    }
}

int countOf(Database& db, const QString& table, const QString& user)
{
    // The table and user come only from the test's own constants. The count is narrowed to int for
    // kept().
    return int(FetchNumber(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = '%2'").arg(table, user)));
}

} // namespace

// The fixture works on a bare query named Query over the three sample users, with no window.
class UserListRules : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        insertSampleUsers(t.db());
        insertRightsAndGridRows(t.db());
        users = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        // The name and date given here are what SaveRecord later writes into CREATE_NAME and
        // CREATE_DATE, as ANewUserGetsTheDefaultPasswordAndAnUpperCaseNumber shows.
        setUpUserQuery(*users, QStringLiteral("张三"), QStringLiteral("2026-03-07"));
        users->OpenQuery();
    }

    // A miss fails the test through FAIL(), which only returns from this helper.
    void moveToUser(const QString& id)
    {
        for (bool more = users->first(); more; more = users->next())
            if (users->fieldText(QStringLiteral("USE_ID")) == id)
                return;
        FAIL() << "no user " << id.toStdString();
    }
    // User rows, rights rows and grid rows of a user.
    std::array<int, 3> kept(const QString& user)
    {
        // The counts are in the order user table, rights table, grid settings table.
        return {countOf(t.db(), QStringLiteral("SYS_USER_TABLE"), user),
                countOf(t.db(), QStringLiteral("SYS_RIGHT_TABLE"), user),
                countOf(t.db(), QStringLiteral("SYS_DBGRID_SET_TABLE"), user)};
    }
    // Deletes the current user; a refusal that abandons the click counts as not deleted.
    bool deleteUser()
    {
        try {
            // Some refusals end by throwing SilentAbort instead of returning, and both outcomes
            // count as not deleted.
            return deleteCurrentUser(*users);
        } catch (const SilentAbort&) {
            return false;
        }
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    // The query is built in SetUp after the users exist and is opened there.
    std::unique_ptr<TQZQuery> users;
};

TEST_F(UserListRules, DeletingAUserTakesHisRightsAndGridSettingsAfterTheQuestion)
{
    moveToUser(QStringLiteral("G003"));
    // The queued yes answers the confirmation that the delete asks first.
    port.queueAnswers({true});
    EXPECT_TRUE(deleteUser());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(kept(QStringLiteral("G003")), (std::array<int, 3>{0, 0, 0}));
    // G002's rows are untouched, so the delete reached only G003's rows in each table.
    EXPECT_EQ(kept(QStringLiteral("G002")), (std::array<int, 3>{1, 1, 1}));
    // The opened query drops the deleted record from three to two.
    EXPECT_EQ(users->recordCount(), 2);
}

// Whatever stops the delete, the user keeps his row, his rights and his
// grid settings, and stays in the list.
TEST_F(UserListRules, ARefusedOrFailedDeleteKeepsAllThree)
{
    struct Case {
        const char* name;
        QString user;
        const char* failingTable; // a trigger makes deletes from it fail
        bool answer;
        QStringList messages;
    };
    const QString question = QStringLiteral("请确认是否删除 ?");
    const QList<Case> cases{
        {"answered No", QStringLiteral("G003"), nullptr, false, {question}},
        {"rights delete fails", QStringLiteral("G003"), "SYS_RIGHT_TABLE", true,
         {question, QStringLiteral("数据删除过程发生错误")}},
        {"grid settings delete fails", QStringLiteral("G003"), "SYS_DBGRID_SET_TABLE", true,
         {question, QStringLiteral("该用户的窗口设置记录删除过程发生错误")}},
        {"user row delete fails", QStringLiteral("G003"), "SYS_USER_TABLE", true,
         {question, QStringLiteral("数据删除过程发生错误")}},
        {"system user", QStringLiteral("G001"), nullptr, true, {QStringLiteral("该用户是系统管理员，不能被删除")}},
    };
    // The database is shared across cases. Nothing is deleted in any case, and the trigger is
    // dropped at the end of its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, with the grid table failing, the rights count still stays 1. No table's
        // delete is kept when another table's delete fails.
        if (c.failingTable)
            t.db().execute(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(QString::fromLatin1(c.failingTable)));
        moveToUser(c.user);
        port.clear();
        // An answer is queued only when the question is expected. The system user is refused
        // before any question.
        if (c.messages.value(0) == question)
            port.queueAnswers({c.answer});
        EXPECT_FALSE(deleteUser());
        EXPECT_EQ(port.texts(), c.messages);
        EXPECT_EQ(kept(c.user), (std::array<int, 3>{1, 1, 1}));
        EXPECT_EQ(users->recordCount(), 3);
        // The query still stands on the same user after every refusal or failure.
        EXPECT_EQ(users->fieldText(QStringLiteral("USE_ID")), c.user);
        if (c.failingTable)
            t.db().execute(QStringLiteral("DROP TRIGGER refuse_delete"));
    }
}

TEST_F(UserListRules, ASystemUserCannotBeStopped)
{
    moveToUser(QStringLiteral("G001"));
    // The edit is left open so that refusesStoppingSystemUser can act on the unsaved field value.
    users->EditRecord();
    users->setFieldValue(QStringLiteral("STOP_RIGHT"), QStringLiteral("停用"));
    EXPECT_TRUE(refusesStoppingSystemUser(*users));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该用户是系统管理员,不能被停用")});
    // The refusal sets the field back to active in the open record. CancelRecord then ends the
    // edit.
    EXPECT_EQ(users->fieldText(QStringLiteral("STOP_RIGHT")), QStringLiteral("有效"));
    users->CancelRecord();

    port.clear();
    // G003 is not a system user, so stopping it passes with no message.
    moveToUser(QStringLiteral("G003"));
    users->EditRecord();
    users->setFieldValue(QStringLiteral("STOP_RIGHT"), QStringLiteral("停用"));
    EXPECT_FALSE(refusesStoppingSystemUser(*users));
    EXPECT_TRUE(port.texts().isEmpty());
}

TEST_F(UserListRules, ANewUserGetsTheDefaultPasswordAndAnUpperCaseNumber)
{
    ASSERT_TRUE(users->AppendRecord());
    users->setFieldValue(QStringLiteral("USE_ID"), QStringLiteral("a01"));
    users->setFieldValue(QStringLiteral("USE_NAME"), QStringLiteral("赵六"));
    // The number is upper-cased in the record before SaveRecord, so the stored number is upper
    // case.
    upperCaseUserId(*users);
    ASSERT_TRUE(users->SaveRecord());
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, USE_PASSWORD, STOP_RIGHT, SYS_USER, CREATE_NAME, CREATE_DATE "
                                            "FROM SYS_USER_TABLE WHERE USE_NAME = '赵六'")),
              (QList<QStringList>{{QStringLiteral("A01"), QStringLiteral("qingzhou"), QStringLiteral("有效"),
                                   QStringLiteral("否"), QStringLiteral("张三"), QStringLiteral("2026-03-07")}}));
    // This is the same text the window shows after saving a new user.
    EXPECT_EQ(newUserPasswordText(), QStringLiteral("新用户的口令是: qingzhou "));
}

TEST_F(UserListRules, RowsOfDeletedUsersGoWhenTheWindowCloses)
{
    // Deleting directly in the table skips deleteCurrentUser, so G002's rights and grid rows are
    // left over.
    t.db().execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'G002'"));
    // Only rows whose user no longer has a user row go, so G003 keeps all three.
    EXPECT_TRUE(removeRowsOfDeletedUsers(t.db()));
    EXPECT_EQ(kept(QStringLiteral("G002")), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(kept(QStringLiteral("G003")), (std::array<int, 3>{1, 1, 1}));
}

// G003 王五 changes his password "abc"; each refusal names its box.
TEST(PasswordChange, StepsInOrder)
{
    struct Case {
        const char* name;
        QString oldPassword, newPassword, confirmation;
        QString message;
        // The box the refusal points to. None means the change succeeded.
        PasswordBox focus;
        QString stored;
    };
    // Empty new passwords and empty confirmations share this message, and focus tells them apart.
    const QString mustNew = QStringLiteral("必须输入新口令");
    // For example, in "trimmed and quoted", " abc " is trimmed to match "abc". " abc'1 " is
    // trimmed to equal the confirmation, and the new password is stored with its quote intact. An
    // old password holding quotes is compared as text and refused as wrong.
    const QList<Case> cases{
        {"empty old password", {}, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("必须输入老口令"),
         PasswordBox::Old, QStringLiteral("abc")},
        {"blank old password", QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("x"),
         QStringLiteral("必须输入老口令"), PasswordBox::Old, QStringLiteral("abc")},
        {"wrong old password", QStringLiteral("abd"), QStringLiteral("x"), QStringLiteral("x"),
         QStringLiteral("错误的老口令"), PasswordBox::Old, QStringLiteral("abc")},
        {"quote in old password", QStringLiteral("' OR '1'='1"), QStringLiteral("x"), QStringLiteral("x"),
         QStringLiteral("错误的老口令"), PasswordBox::Old, QStringLiteral("abc")},
        {"empty new password", QStringLiteral("abc"), QStringLiteral(" "), QStringLiteral("x"), mustNew,
         PasswordBox::New, QStringLiteral("abc")},
        {"empty confirmation", QStringLiteral("abc"), QStringLiteral("x"), {}, mustNew, PasswordBox::Confirm,
         QStringLiteral("abc")},
        {"differing confirmation", QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y"),
         QStringLiteral("新口令与确认的新口令不一致"), PasswordBox::New, QStringLiteral("abc")},
        {"trimmed and quoted", QStringLiteral(" abc "), QStringLiteral(" abc'1 "), QStringLiteral("abc'1"),
         QStringLiteral("口令改变成功"), PasswordBox::None, QStringLiteral("abc'1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own database and port, so a successful change cannot affect the cases
        // that follow.
        TestDatabase t;
        insertSampleUsers(t.db());
        RecordingMessagePort port;
        ScopedMessagePort scope{port};
        const PasswordChangeResult result =
            changePassword(t.db(), QStringLiteral("G003"), c.oldPassword, c.newPassword, c.confirmation);
        // changed is true exactly when no box is named.
        EXPECT_EQ(result.changed, c.focus == PasswordBox::None);
        EXPECT_EQ(result.focus, c.focus);
        EXPECT_EQ(port.texts(), QStringList{c.message});
        // All three users' passwords are checked, so only G003's may change, and only in the
        // successful case.
        EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, USE_PASSWORD FROM SYS_USER_TABLE ORDER BY USE_ID")),
                  (QList<QStringList>{{QStringLiteral("G001"), QStringLiteral("123")},
                                      {QStringLiteral("G002"), QStringLiteral("pw")},
                                      {QStringLiteral("G003"), c.stored}}));
    }
}

} // namespace qz
