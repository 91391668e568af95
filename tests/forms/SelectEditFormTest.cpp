// The pick-list editor over the shipper names, driven as a person: adding,
// editing, deleting, searching and choosing a value.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "common/Clock.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/SelectEditFormUnit.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Defined in Qt's namespace so that googletest finds it through argument-dependent lookup and
// prints failing QString values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

class SelectEdit : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the current user are fixed because saving writes them into the audit
        // columns checked later.
        resetRunWideValues();
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
        runWide().CurrentUserName = QStringLiteral("张三");
        // The names are bound as :V, so O'Brien is stored with its quote. Their creator differs
        // from the current user, so rows saved by the tests can be told apart.
        for (const char* name : {"李四", "O'Brien", "王五"})
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_EMPLOYEE_NAME_TABLE (CLIENT_EMPLOYEE_NAME, CREATE_NAME) "
                                          "VALUES (:V, '管理员')"),
                           {{QStringLiteral("V"), QString::fromUtf8(name)}});
        // The form is heap-allocated and deleted in TearDown. It must be the active window before
        // keys are sent to it.
        form = new TSelectEditForm(t.db());
        form->Setup(QStringLiteral("CLIENT_EMPLOYEE_NAME"), QStringLiteral("发货人"),
                    QStringLiteral("QZ_CLIENT_EMPLOYEE_NAME_TABLE"));
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        delete form;
        setClock({});
    }

    void press(Qt::Key key)
    {
        test::pressKey(form, key);
    }
    // The values the grid lists, in its order.
    QStringList listed() const
    {
        // Reads column 0 of every row in the grid's current order.
        QStringList values;
        for (int row = 0; row < form->DBGrid->model()->rowCount(); ++row)
            values.append(form->DBGrid->model()->index(row, 0).data().toString());
        return values;
    }
    void clickRow(int row)
    {
        const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(row, 0));
        QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void type(QWidget* box, const QString& text) { test::typeText(box, text); }
    void search(const QString& text)
    {
        // The search runs on Return, after the box is cleared and the text is typed into it.
        form->QZEdit1->setFocus();
        form->QZEdit1->clear();
        type(form->QZEdit1, text);
        QTest::keyClick(form->QZEdit1, Qt::Key_Return);
    }
    QList<QStringList> stored()
    {
        // Ordered by name so that stored() compares the same way whatever order rows were written
        // in.
        return rowsOf(t.db(), QStringLiteral("SELECT CLIENT_EMPLOYEE_NAME, CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE "
                                             "FROM QZ_CLIENT_EMPLOYEE_NAME_TABLE ORDER BY CLIENT_EMPLOYEE_NAME"));
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TSelectEditForm* form = nullptr;
};

TEST_F(SelectEdit, SetupGivesCaptionColumnsAndTheBrowsingLook)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("发货人数据选择编辑窗口"));
    QStringList titles;
    for (int column = 0; column < form->DBGrid->model()->columnCount(); ++column)
        titles.append(form->DBGrid->model()->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("发货人"), QStringLiteral("修改人员"), QStringLiteral("修改日期"),
                                   QStringLiteral("建档人员"), QStringLiteral("建档日期")}));
    // The value column gets a display width of 60, and the list comes back with O'Brien sorted
    // ahead of the Chinese names.
    EXPECT_EQ(form->Query->field(0).displayWidth, 60);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(form->button_add->text(), QStringLiteral("增加[F5]"));
    EXPECT_EQ(form->button_Ok->text(), QStringLiteral("确定[F3]"));
    EXPECT_EQ(form->button_All->text(), QStringLiteral("全部数据"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("按回车键进行查找"));
    // While browsing, the search box is shown and the data edit box is hidden; adding or editing
    // swaps them.
    EXPECT_TRUE(form->QZEdit1->isVisible());
    EXPECT_FALSE(form->QZDBEdit1->isVisible());
    EXPECT_TRUE(form->button_Ok->isEnabled());
}

TEST_F(SelectEdit, EveryColumnShowsWithoutAHorizontalScrollBar)
{
    const auto expectAllColumnsShown = [this] {
        // Every column, through the creation date, must fit in the viewport with a horizontal
        // scroll range of 0. The window itself must lie inside the screen's available area.
        QCoreApplication::processEvents(); // the scroll bars follow the columns a moment later
        const QHeaderView* header = form->DBGrid->horizontalHeader();
        const int viewport = form->DBGrid->viewport()->width();
        EXPECT_LE(header->length(), viewport);
        const int last = header->logicalIndex(header->count() - 1);
        EXPECT_EQ(form->DBGrid->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("建档日期"));
        EXPECT_GE(header->sectionViewportPosition(last), 0);
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), viewport);
        EXPECT_EQ(form->DBGrid->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    };
    {
        SCOPED_TRACE("shown");
        expectAllColumnsShown();
    }
    // A search reopens the list and lays its columns out afresh.
    search(QStringLiteral("李"));
    ASSERT_EQ(listed(), QStringList{QStringLiteral("李四")});
    SCOPED_TRACE("searched");
    expectAllColumnsShown();
}

TEST_F(SelectEdit, AddEditAndDeleteWithTheAuditColumns)
{
    // F5 starts an insert: the label switches to the field caption, the edit box replaces the
    // search box, and OK is disabled.
    press(Qt::Key_F5);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("发货人"));
    EXPECT_TRUE(form->QZDBEdit1->isVisible());
    EXPECT_FALSE(form->QZEdit1->isVisible());
    EXPECT_FALSE(form->button_Ok->isEnabled()) << "OK follows add";
    QTest::keyClicks(form->QZDBEdit1, QStringLiteral("Zoe"));
    // F3 during the insert does not accept the form; F8 then saves and returns to browsing.
    press(Qt::Key_F3);
    EXPECT_EQ(form->result(), 0) << "F3 chooses nothing while a value is typed";
    EXPECT_TRUE(form->isVisible());
    press(Qt::Key_F8);
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Browse);
    EXPECT_EQ(form->QZEdit1->text(), QStringLiteral("Zoe")) << "the search box shows the saved value";
    // The new row records the current user and the fixed date as its creator, and leaves the edit
    // columns empty.
    EXPECT_TRUE(stored().contains(QStringList{QStringLiteral("Zoe"), QStringLiteral("张三"), QStringLiteral("2024-03-05"),
                                              QString(), QString()}));

    // F6 edits the current row. Saving with the button fills the edit columns too, and the count
    // stays at 4 because no new row is added.
    press(Qt::Key_F6);
    form->QZDBEdit1->selectAll();
    QTest::keyClicks(form->QZDBEdit1, QStringLiteral("Zed"));
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    EXPECT_TRUE(stored().contains(QStringList{QStringLiteral("Zed"), QStringLiteral("张三"), QStringLiteral("2024-03-05"),
                                              QStringLiteral("张三"), QStringLiteral("2024-03-05")}));
    EXPECT_EQ(stored().size(), 4);

    port.queueAnswers({true});
    // F7 deletes after the one queued "yes", and exactly one message is shown.
    press(Qt::Key_F7);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(port.messages().size() == 1);
}

TEST_F(SelectEdit, ADuplicateIsRefusedWithTheLabel)
{
    press(Qt::Key_F5);
    type(form->QZDBEdit1, QStringLiteral("王五"));
    // F8 on a value already stored is refused with the label plus a suffix. The query stays in
    // insert until F9 cancels it, leaving 3 rows.
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("发货人重复")});
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Insert);
    press(Qt::Key_F9);
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Browse);
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(SelectEdit, SearchFindsQuotesAndAnEmptyTextListsEveryValue)
{
    // A fragment with a quote still matches O'Brien. The text with quotes and OR matches nothing,
    // so quotes are searched as plain characters. "_" and blanks both list every value. Focus
    // returns to the search box after each search.
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"'Bri", {QStringLiteral("O'Brien")}},
        {"O'Brien", {QStringLiteral("O'Brien")}},
        {"x' OR '1'='1", {}},
        {"李", {QStringLiteral("李四")}},
        {"_", {QStringLiteral("O'Brien"), QStringLiteral("李四"), QStringLiteral("王五")}},
        {"  ", {QStringLiteral("O'Brien"), QStringLiteral("李四"), QStringLiteral("王五")}},
    };
    for (const auto& c : cases) {
        search(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.found) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), form->QZEdit1) << c.typed;
    }
    EXPECT_TRUE(port.messages().isEmpty());
    search(QStringLiteral("王"));
    // The "all data" button restores the full list after a narrowing search.
    QTest::mouseClick(form->button_All, Qt::LeftButton);
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(SelectEdit, ChoosingByOkOrDoubleClickAndTheSearchBoxFollows)
{
    // Clicking row 2 copies its value into the search box; F3 then accepts with that value chosen.
    clickRow(2);
    EXPECT_EQ(form->QZEdit1->text(), QStringLiteral("王五"));
    press(Qt::Key_F3);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenValue(), QStringLiteral("王五"));

    // The result is reset and the form shown again so it can be reused for a second choice.
    form->setResult(0);
    form->show();
    const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(1, 0));
    // The first click selects row 1 and the double click chooses it, accepting with its value.
    QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenValue(), QStringLiteral("李四"));

    // An empty list chooses nothing.
    form->show();
    search(QStringLiteral("nobody"));
    // With no rows listed, F3 shows one message and leaves the form open.
    press(Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    EXPECT_TRUE(form->isVisible());
}

} // namespace qz
