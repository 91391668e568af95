// Lookup lists over a list source: they list one field of every row, follow
// the query's current record, move it when a person chooses, and stay
// choosable while a data source holds its controls read-only for browsing.

#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZListBoxUnit.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

class LookupLists : public testing::Test {
protected:
    void SetUp() override
    {
        insertSampleUsers(t.db());
        users.setSql(QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
        users.OpenQuery();
    }

    TestDatabase t;
    TQZQuery users{t.db(), QStringLiteral("Users")};
};

TEST_F(LookupLists, TheListFollowsAndMovesItsSource)
{
    TQZDBLookupListBox list;
    list.setListSource(&users, QStringLiteral("USE_ID"), QStringLiteral("USE_NAME"));
    list.show();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("王五"));
    EXPECT_EQ(list.currentRow(), 0);

    users.last();
    EXPECT_EQ(list.currentRow(), 2);

    QSignalSpy chosen(&list, &TQZDBLookupListBox::chosen);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(users.fieldText(QStringLiteral("USE_ID")), QStringLiteral("G002"));
    EXPECT_EQ(list.listSource().currentKey(), QStringLiteral("G002"));
    EXPECT_FALSE(chosen.isEmpty());
    // A click on the entry already current is a choice too.
    chosen.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    EXPECT_FALSE(chosen.isEmpty());

    // A browsing data source locks inputs; a list that chooses records stays open.
    list.setReadOnly(true);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(users.fieldText(QStringLiteral("USE_ID")), QStringLiteral("G001"));
    EXPECT_EQ(list.selectedItems().value(0), list.item(0));

    // Reopened on other rows, the list is filled again.
    users.CloseQuery();
    users.setSql(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE SYS_USER = '否'"));
    users.OpenQuery();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("李四"));
}

TEST_F(LookupLists, TheComboFollowsAndMovesItsSource)
{
    TQZDBLookupComboBox combo;
    combo.setDropDownList(true);
    combo.setListSource(&users, QStringLiteral("USE_ID"), QStringLiteral("USE_NAME"));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("张三"));
    users.next();
    EXPECT_EQ(combo.currentText(), QStringLiteral("李四"));
    QSignalSpy chosen(&combo, &TQZDBLookupComboBox::chosen);
    combo.setCurrentIndex(2);
    EXPECT_EQ(users.fieldText(QStringLiteral("USE_ID")), QStringLiteral("G003"));
    EXPECT_EQ(chosen.size(), 1);
}

} // namespace qz
