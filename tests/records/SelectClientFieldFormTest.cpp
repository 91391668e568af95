/*
 * Tests the chooser that assigns a stored client field to a layout position. Each test first
 * writes five rows into SYS_CLIENT_FIELD_TABLE through addClientFieldRow. It then opens
 * TSelectClientFieldForm for a position with the row offeredRow gives for it, and drives the
 * caption box, the field list, the input-kind list and the sort box from the keyboard and mouse.
 * Finally it checks the window's state, the recorded messages and what the table holds afterwards.
 */
#include "records/SelectClientFieldFormUnit.h"

#include "records/ClientFieldSettings.h"
#include "common/RecordingMessagePort.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "support/TestDatabase.h"
#include "ClientFieldRows.h"
#include "support/TypeText.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;
using test::addClientFieldRow;

namespace {

class SelectClientFieldForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scope is created in SetUp, after the port exists, so each test's messages go to this
        // fixture's port.
        scope = std::make_unique<ScopedMessagePort>(port);
        // The last number becomes the row's layout position; e.g. the 城市 row is what opening
        // position 4 shows.
        add("CLIENT_ORDER_ID", "订单编号", "T", "", 1);
        add("CLIENT_NAME", "收货人", "T", "", 3);
        add("TEXT_FIELD3", "城市", "DT", "是", 4);
        add("NUMBER_FIELD1", "重量", "T", "否", 5);
        add("DATE_FIELD1", "到货日", "D", "否", 6);
    }

    void add(const char* name, const char* caption, const char* findType, const char* orderType, int order)
    {
        addClientFieldRow(t.db(), {name, caption, "String", findType, orderType, order});
    }

    // The chooser of a position, shown as the layout window opens it.
    std::unique_ptr<TSelectClientFieldForm> open(int position)
    {
        // The chooser is built from the row offeredRow returns for the position, as the layout
        // window builds it.
        auto form = std::make_unique<TSelectClientFieldForm>(t.db(), position, offeredRow(t.db(), position));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Picks an entry of a drop-down list from the keyboard, as a person types its start.
    static void choose(TQZComboBox* box, const QString& entry)
    {
        box->setFocus();
        // Home starts the walk at the first entry, so Down alone can reach any entry.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != entry; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // ASSERT returns from this helper only; the calling test goes on with the box as it is.
        ASSERT_EQ(box->currentText(), entry);
    }

    static void retype(TQZEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting all and deleting empties the box, so an empty text leaves it empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        test::typeText(edit, text);
    }

    // The row's caption, find type, order type and order as stored, or an empty list when no row
    // has the name.
    QStringList stored(const char* name)
    {
        const auto rows = rowsOf(t.db(), QStringLiteral("SELECT FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, "
                                                        "FIELD_ORDER FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = '%1'")
                                                     .arg(QString::fromLatin1(name)));
        return rows.isEmpty() ? QStringList() : rows.first();
    }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

} // namespace

TEST_F(SelectClientFieldForm, ShowsThePositionsRowAndLocksAsItsFieldRequires)
{
    struct Case {
        int position;
        const char* caption;
        const char* entry;
        const char* kind;
        bool sort;
        bool fieldFree;
        bool kindFree;
    };
    // Positions 21 and 26 have no row written in SetUp, yet show 客户地址 and 备注; position 7 has no
    // row and shows empty boxes.
    const Case cases[] = {
        {4, "城市", "3字符字段", "选择输入", true, true, true},
        {5, "重量", "1数据字段", "直接输入", false, true, true},
        {6, "到货日", "1日期字段", "选择输入", false, true, false},
        {3, "收货人", "收货人字段", "直接输入", false, true, false},
        {1, "订单编号", "订单编号字段", "直接输入", false, false, false},
        {21, "客户地址", "收货地址字段", "直接输入", false, false, false},
        {26, "备注", "备注字段", "直接输入", false, false, false},
        {7, "", "", "直接输入", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const auto form = open(c.position);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("字段选择窗口"));
        EXPECT_EQ(form->QZEdit1->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form->QZComboBox1->currentText(), QString::fromUtf8(c.entry));
        // The field list holds 27 entries for every position.
        EXPECT_EQ(form->QZComboBox1->count(), 27);
        EXPECT_EQ(form->QZComboBox2->currentText(), QString::fromUtf8(c.kind));
        EXPECT_EQ(form->CheckBox1->isChecked(), c.sort);
        EXPECT_EQ(form->QZComboBox1->isEnabled(), c.fieldFree);
        EXPECT_EQ(form->QZComboBox2->isEnabled(), c.kindFree);
    }
}

TEST_F(SelectClientFieldForm, ChoosingAnotherFieldSetsItsInputKind)
{
    struct Case {
        const char* entry;
        const char* kind; // nullptr: left free as it was
        bool free;
    };
    const Case cases[] = {
        {"收货人字段", "直接输入", false}, {"1字符字段", nullptr, true},   {"2日期字段", "选择输入", false},
        {"快递公司字段", "选择输入", false}, {"9字符字段", nullptr, true}, {"发货人字段", "选择输入", false},
        {"2数据字段", "直接输入", false},  {"快递费用字段", "直接输入", false}, {"订单日期字段", "选择输入", false},
    };
    const auto form = open(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Start from a choice input, so a forced direct input shows.
        choose(form->QZComboBox1, QStringLiteral("3字符字段"));
        choose(form->QZComboBox2, QStringLiteral("选择输入"));
        choose(form->QZComboBox1, QString::fromUtf8(c.entry));
        EXPECT_EQ(form->QZComboBox2->isEnabled(), c.free);
        EXPECT_EQ(form->QZComboBox2->currentText(), c.kind ? QString::fromUtf8(c.kind) : QStringLiteral("选择输入"));
    }
}

TEST_F(SelectClientFieldForm, OkWritesTheChoiceAndEscPressesOk)
{
    {
        const auto form = open(7);
        retype(form->QZEdit1, QStringLiteral("单位"));
        choose(form->QZComboBox1, QStringLiteral("1字符字段"));
        choose(form->QZComboBox2, QStringLiteral("选择输入"));
        // Clicked 8 pixels from the left edge at half height, which the test relies on to tick the
        // sort box.
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(8, form->CheckBox1->height() / 2));
        QTest::mouseClick(form->Button_ok, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->caption(), QStringLiteral("单位"));
    }
    // Position 7 with 1字符字段 is stored as TEXT_FIELD1: find type DT for 选择输入, order type 是 for the
    // ticked sort box, order 7.
    EXPECT_EQ(stored("TEXT_FIELD1"), (QStringList{"单位", "DT", "是", "7"}));
    {
        const auto form = open(7);
        retype(form->QZEdit1, QStringLiteral("公司"));
        // Escape accepts as OK does and saves the new caption; the kind and sort stored before
        // stay as they were.
        QTest::keyClick(form->QZEdit1, Qt::Key_Escape);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(stored("TEXT_FIELD1"), (QStringList{"公司", "DT", "是", "7"}));
    {
        const auto form = open(7);
        retype(form->QZEdit1, QStringLiteral("不要"));
        // Close rejects, and the row keeps 公司.
        QTest::mouseClick(form->Button_Close, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(stored("TEXT_FIELD1"), (QStringList{"公司", "DT", "是", "7"}));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(SelectClientFieldForm, RefusalsWarnAndKeepTheChooserOpen)
{
    struct Case {
        int position;
        const char* caption;
        const char* entry; // nullptr: left as shown
        QString message;
        const char* focus;
    };
    // In order: a caption already used, a field already taken by 城市, a key field without caption,
    // no field chosen, and 备注字段 at a position that is not the last.
    const Case cases[] = {
        {5, "收货人", nullptr, QStringLiteral("字段名称重复"), "QZEdit1"},
        {7, "城市二", "3字符字段", QStringLiteral("该字段已被定义为：城市\n不能重复定义"), "QZComboBox1"},
        {1, "", nullptr, QStringLiteral("该字段是关键字段,必须输入字段名称"), "QZEdit1"},
        {8, "新字段", nullptr, QStringLiteral("必须选择一个字段"), "QZComboBox1"},
        {8, "说明", "备注字段", QStringLiteral("最后一个字段才能是\"备注字段\""), "QZComboBox1"},
    };
    const auto before = rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_NAME"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        port.clear();
        const auto form = open(c.position);
        retype(form->QZEdit1, QString::fromUtf8(c.caption));
        if (c.entry)
            choose(form->QZComboBox1, QString::fromUtf8(c.entry));
        QTest::mouseClick(form->Button_ok, Qt::LeftButton);
        EXPECT_EQ(port.texts(), QStringList{c.message});
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        // No refusal changes any row of the table.
        EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_NAME")), before);
    }
}

TEST_F(SelectClientFieldForm, AnEmptyCaptionClearsThePosition)
{
    const auto form = open(5);
    retype(form->QZEdit1, QString());
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    // An empty caption is accepted: the chooser reports 未定义 and the NUMBER_FIELD1 row is removed
    // from the table.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->caption(), QStringLiteral("未定义"));
    EXPECT_TRUE(stored("NUMBER_FIELD1").isEmpty());
}

} // namespace qz
