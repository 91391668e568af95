#include "common/RecordingMessagePort.h"
#include "data/SettingsTable.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;

namespace {

class SettingsTable : public ::testing::Test {
protected:
    void SetUp() override { scope = std::make_unique<ScopedMessagePort>(port); }

    QList<QStringList> rows()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE ORDER BY NAME_ID"));
    }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

} // namespace

TEST_F(SettingsTable, AMissingSettingReadsAsEmptyAndNo)
{
    EXPECT_EQ(ReadSetting(t.db(), kSettingDateNodeField), QString());
    EXPECT_FALSE(ReadSettingFlag(t.db(), kSettingAutoOrderNumber));
}

TEST_F(SettingsTable, OnlyYesReadsAsYes)
{
    const struct {
        const char* value;
        bool flag;
    } cases[] = {{"是", true}, {"否", false}, {"", false}, {" 是", false}, {"yes", false}, {"1", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteSetting(t.db(), kSettingWholePagePrint, QString::fromUtf8(c.value)));
        EXPECT_EQ(ReadSettingFlag(t.db(), kSettingWholePagePrint), c.flag) << c.value;
    }
}

TEST_F(SettingsTable, TheFirstWriteInsertsAndTheNextOnesUpdate)
{
    EXPECT_TRUE(WriteSetting(t.db(), kSettingTreeViewHeight, QStringLiteral("120")));
    EXPECT_EQ(rows(), (QList<QStringList>{{"QZTreeViewHeight", "120"}}));
    EXPECT_TRUE(WriteSetting(t.db(), kSettingTreeViewHeight, QStringLiteral("200")));
    EXPECT_TRUE(WriteSetting(t.db(), kSettingAutoOrderNumber, QStringLiteral("是")));
    EXPECT_EQ(rows(), (QList<QStringList>{{"QZTreeViewHeight", "200"}, {"发件编号", "是"}}));
    EXPECT_EQ(ReadSetting(t.db(), kSettingTreeViewHeight), QStringLiteral("200"));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(SettingsTable, QuotesInNamesAndValuesAreStoredAsTyped)
{
    const QString caption = QStringLiteral("O'Neil日期");
    ASSERT_TRUE(WriteSetting(t.db(), kSettingDateNodeCaption, caption));
    EXPECT_EQ(ReadSetting(t.db(), kSettingDateNodeCaption), caption);
    ASSERT_TRUE(WriteSetting(t.db(), kSettingDateNodeCaption, caption + QStringLiteral("'")));
    EXPECT_EQ(ReadSetting(t.db(), kSettingDateNodeCaption), caption + QStringLiteral("'"));
    // A quote in the name must not reach another setting.
    ASSERT_TRUE(WriteSetting(t.db(), QStringLiteral("x' OR NAME_ID <> '"), QStringLiteral("1")));
    EXPECT_EQ(ReadSetting(t.db(), kSettingDateNodeCaption), caption + QStringLiteral("'"));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(SettingsTable, ARefusedWriteWarnsAndKeepsTheOldValue)
{
    // AUTO_ID holds 80 GB2312 bytes: 41 Chinese characters are two bytes too many.
    const QString tooWide(41, QChar(0x65E5));
    ASSERT_TRUE(WriteSetting(t.db(), kSettingDateNodeCaption, QStringLiteral("建档日期")));

    EXPECT_FALSE(WriteSetting(t.db(), kSettingDateNodeCaption, tooWide)); // update refused
    EXPECT_FALSE(WriteSetting(t.db(), kSettingDateNodeField, tooWide));   // insert refused
    EXPECT_EQ(port.texts(), (QStringList{"参数保存过程发生错误", "参数保存过程发生错误"}));
    ASSERT_EQ(port.messages().size(), 2);
    EXPECT_EQ(port.messages().at(0).kind, MessageKind::Warning);
    EXPECT_EQ(port.messages().at(0).caption, QStringLiteral("提示信息"));
    EXPECT_EQ(rows(), (QList<QStringList>{{"日期范围节点名称", "建档日期"}}));
}

} // namespace qz
