// The template list window driven as a person: adding, renaming, deleting
// with the content, choosing a row, and the refusals.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "reports/SavePrintTableEditFormUnit.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

// Lets gtest print QString values as quoted text in failure messages, found by argument-dependent
// lookup in Qt's namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

// Opens the template list window for window MainForm and kind M over a folder-backed store, with
// the clock fixed so ids of new rows are known in advance.
class TemplateListWindow : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        // New rows take their id from this clock: now is 2024-03-05 09:30:15, giving
        // BX240305093015.
        setClock([this] { return now; });
        // Two MainForm rows share 日报 so tests can tell rows of one title apart by id; the MD row
        // and the OtherForm row show only after "全部数据".
        for (const auto& [index, name, type, id] : {std::tuple{"MainForm", "日报", "M", "BX240301080000"},
                                                    std::tuple{"MainForm", "日报", "M", "BX240301080001"},
                                                    std::tuple{"MainForm", "明细", "MD", "BX240301080002"},
                                                    std::tuple{"OtherForm", "月报", "M", "BX240301080003"}})
            t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                          "PRINT_ID) VALUES ('%1', '%2', '%3', '%4')")
                               .arg(QString::fromUtf8(index), QString::fromUtf8(name), QString::fromUtf8(type),
                                    QString::fromUtf8(id)));
        form = new TSavePrintTableEditForm(store, QStringLiteral("M"));
        form->show();
        QApplication::setActiveWindow(form);
        // Waiting until the window is active makes the pressed keys reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        // Deleted here, before the fixture's members go, since the form was built over the store
        // and its database.
        delete form;
        setClock({});
    }

    void press(Qt::Key key) { pressKey(form, key); }
    QStringList listed() const
    {
        QStringList titles;
        for (int row = 0; row < form->DBGrid->model()->rowCount(); ++row)
            titles.append(form->DBGrid->model()->index(row, 0).data().toString());
        return titles;
    }
    void clickRow(int row)
    {
        const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(row, 0));
        QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Selecting all and deleting empties the box first, so the typed text replaces the title
    // instead of joining it.
    void retype(const QString& text)
    {
        form->QZDBEdit1->selectAll();
        QTest::keyClick(form->QZDBEdit1, Qt::Key_Delete);
        typeText(form->QZDBEdit1, text);
    }
    QList<QStringList> catalogue()
    {
        // Rows in PRINT_ID order, so an id made from the fixed clock sorts after the four from
        // SetUp.
        return rowsOf(t.db(), QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID FROM "
                                             "SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID"));
    }

    TestDatabase t;
    QTemporaryDir folder;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30, 15)};
    // Declared after t and folder because members are built in declaration order and the store
    // needs both.
    ReportTemplateStore store{t.db(), QStringLiteral("MainForm"), {folder.path(), {}}};
    TSavePrintTableEditForm* form = nullptr;
};

TEST_F(TemplateListWindow, ShowsTheWindowsTemplatesOfItsKind)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表模板资料录入编辑窗口"));
    EXPECT_EQ(form->DBGrid->model()->columnCount(), 1);
    EXPECT_EQ(form->DBGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("报表名称"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("报表模板标题"));
    QStringList captions;
    for (TQZPushButton* b : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                             form->button_cancel, form->button_Ok, form->button_close, form->button_All})
        captions.append(b->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("增加[F5]"), QStringLiteral("编辑[F6]"), QStringLiteral("删除[F7]"),
                                     QStringLiteral("保存[F8]"), QStringLiteral("取消[F9]"), QStringLiteral("确定[F3]"),
                                     QStringLiteral("关闭[F12]"), QStringLiteral("全部数据")}));
    // Only this window's rows of kind M show, and the title box follows the current, first row.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("日报"), QStringLiteral("日报")}));
    EXPECT_EQ(form->QZDBEdit1->text(), QStringLiteral("日报"));

    QTest::mouseClick(form->button_All, Qt::LeftButton);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("日报"), QStringLiteral("日报"), QStringLiteral("明细"),
                                     QStringLiteral("月报")}));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(TemplateListWindow, AddAndRenameByKeysOneOfTwoRowsOfATitle)
{
    press(Qt::Key_F5);
    // While a new row is typed, choosing and showing all are disabled and focus moves to the title
    // box.
    EXPECT_FALSE(form->button_Ok->isEnabled());
    EXPECT_FALSE(form->button_All->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->QZDBEdit1);
    typeText(form->QZDBEdit1, QStringLiteral("周报"));
    press(Qt::Key_F3);
    EXPECT_TRUE(form->isVisible()) << "F3 chooses nothing while a title is typed";
    press(Qt::Key_F8);
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Browse);
    EXPECT_TRUE(form->button_Ok->isEnabled());
    EXPECT_TRUE(catalogue().contains(QStringList{QStringLiteral("MainForm"), QStringLiteral("周报"), QStringLiteral("M"),
                                                 QStringLiteral("BX240305093015")}));

    // The second of the two "日报" rows gets a title of its own.
    clickRow(1);
    press(Qt::Key_F6);
    retype(QStringLiteral("日报二"));
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    const QList<QStringList> rows = catalogue();
    // Four rows from SetUp plus the added one; in PRINT_ID order the second is BX240301080001,
    // which now carries the new title while the first keeps 日报.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).at(1), QStringLiteral("日报"));
    EXPECT_EQ(rows.at(1).at(1), QStringLiteral("日报二"));
    EXPECT_EQ(rows.at(1).at(3), QStringLiteral("BX240301080001"));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(TemplateListWindow, DeleteTakesTheTemplateFileAlong)
{
    const QString kept = folder.path() + QStringLiteral("/BX240301080000");
    const QString gone = folder.path() + QStringLiteral("/BX240301080001");
    writeFile(kept, "first");
    writeFile(gone, "second");
    clickRow(1);

    // The queued answer goes to the delete confirmation; false keeps the row and its file.
    port.queueAnswers({false});
    press(Qt::Key_F7);
    EXPECT_TRUE(QFile::exists(gone));
    EXPECT_EQ(listed().size(), 2);

    port.queueAnswers({true});
    press(Qt::Key_F7);
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(kept)) << "the other template of that title stays";
    EXPECT_EQ(listed(), QStringList{QStringLiteral("日报")});
    // Four rows less the deleted one; the MD and OtherForm rows stay although not listed.
    EXPECT_EQ(catalogue().size(), 3);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("请确认是否删除 ?")}));
}

TEST_F(TemplateListWindow, OkEnterAndDoubleClickChooseTheRow)
{
    const CatalogueEntry second{QStringLiteral("MainForm"), QStringLiteral("日报"), QStringLiteral("M"),
                                QStringLiteral("BX240301080001")};
    clickRow(1);
    press(Qt::Key_F3);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenEntry(), second);

    const struct {
        const char* how;
        std::function<void()> act;
    } ways[] = {
        {"Enter in the grid", [this] { QTest::keyClick(form->DBGrid, Qt::Key_Return); }},
        {"Enter in the title box", [this] { QTest::keyClick(form->QZDBEdit1, Qt::Key_Return); }},
        {"double click", [this] {
             const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(1, 0));
             QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
         }},
        {"the button", [this] { QTest::mouseClick(form->button_Ok, Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        // Accepting hid the dialog, so each way starts from a cleared result and a shown, active
        // window.
        form->setResult(0);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        clickRow(1);
        // Clicking the row leaves focus in the grid, so the title box must get focus for Enter to
        // reach it.
        if (std::string(way.how) == "Enter in the title box")
            form->QZDBEdit1->setFocus();
        way.act();
        EXPECT_EQ(form->result(), QDialog::Accepted) << way.how;
        EXPECT_EQ(form->chosenEntry(), second) << way.how;
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(TemplateListWindow, EnterWhileEditingDoesNotChoose)
{
    press(Qt::Key_F6);
    // Enter in the title box while editing must neither accept nor leave the edit state.
    QTest::keyClick(form->QZDBEdit1, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Edit);
}

TEST_F(TemplateListWindow, NothingToChooseAndNoClosingWhileEditing)
{
    t.db().execute(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    // Reloads the grid so it shows the emptied catalogue.
    form->rules().showWindowRows(*form->Query);
    press(Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    EXPECT_TRUE(form->isVisible());
    // With nothing chosen, chosenEntry stays at its default value.
    EXPECT_EQ(form->chosenEntry(), CatalogueEntry{});

    port.clear();
    press(Qt::Key_F5);
    // F12 does nothing while the new row is being typed.
    press(Qt::Key_F12);
    EXPECT_TRUE(form->isVisible()) << "the close button rests while a row is typed";
    form->close(); // the window's own close box
    // Closing through the window is refused with a message while the new row is unsaved.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须保存或取消新增、修改的数据")});
    EXPECT_TRUE(form->isVisible());
    // Cancelling returns to browsing and enables the close button again.
    press(Qt::Key_F9);
    EXPECT_EQ(form->Query->state(), TQZQuery::State::Browse);
    EXPECT_TRUE(form->button_close->isEnabled());
    press(Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // The cancelled row was never saved, so the catalogue stays empty.
    EXPECT_TRUE(catalogue().isEmpty());
}

} // namespace qz
