// The import as a person does it: the workbook chosen with the path box's
// button, the columns mapped in the dialog, the question answered, the
// failed rows listed and the records stored; refusals before the start.

#include "../data/ClientRules.h"
#include "../data/QZQueryTestSupport.h"

#include "exchange/ImportMapping.h"
#include "exchange/SelectFastExcelFieldFormUnit.h"
#include "exchange/SelectFastExcelIntoFormUnit.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "support/ModalWindows.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace qz;
using namespace qz::test;

namespace {

// Fixture holding an open client-record query with update statements and insert and check rules,
// plus a temporary directory for workbooks. open() must come before choose(), which clicks the
// form that open() creates, and the destructor deletes that form.
class ImportWindow : public QueryFixture {
protected:
    ImportWindow()
        : rules(formValues(), true, true)
    {
        // pair() looks fields up by these display names, while the stored mapping keeps field
        // names, as the CLIENT_PHONE check in the first test shows.
        t.db().execute(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
                                      "VALUES ('CLIENT_NAME', '收件人', 1), ('CLIENT_PHONE', '收件电话', 2), "
                                      "('DATE_FIELD1', '寄件日期', 3)"));
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        // Statements and rules are set before OpenQuery, so the open query already carries them.
        records->setUpdateStatements({}, clientModifySql(), {});
        records->SetInsertRules(rules.inserts);
        records->SetCheckRules(rules.checks);
        records->OpenQuery();
    }
    // Deleting a null form does nothing, so tests that never call open() tear down normally.
    ~ImportWindow() override { delete form; }

    // Joins the lines with CRLF and writes UTF-8 with no final line break. It returns the path
    // even when the open fails, which only EXPECT_TRUE records.
    QString csv(const QString& name, const QStringList& lines)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        return path;
    }

    TSelectFastExcelIntoForm& open()
    {
        form = new TSelectFastExcelIntoForm(t.db(), *records);
        // The lambda reads chosen at click time, so choose() steers which workbook is picked
        // without a native file dialog.
        form->chooseWorkbookFile = [this](QWidget*) { return chosen; };
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }
    void choose(const QString& path)
    {
        chosen = path;
        QTest::mouseClick(form->QZComboEdit1->button(), Qt::LeftButton);
    }
    // In the mapping dialog: pick a worksheet column and a record field, press →.
    static void pair(TSelectFastExcelFieldForm* dialog, const QString& column, const QString& field)
    {
        // findText gives -1 for a missing name, which clears the selection.
        dialog->QZComboBox1->setCurrentIndex(dialog->QZComboBox1->findText(column));
        dialog->QZComboBox2->setCurrentIndex(dialog->QZComboBox2->findText(field));
        QTest::mouseClick(dialog->Button_Right1, Qt::LeftButton);
    }
    QList<QStringList> stored(const QString& columns)
    {
        return rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    }

    ClientRules rules;
    std::unique_ptr<TQZQuery> records;
    TSelectFastExcelIntoForm* form = nullptr;
    QString chosen;

private:
    QTemporaryDir m_dir;
};

TEST_F(ImportWindow, OpenMapImportAndTheMappingIsOfferedAgain)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递记录从Excel文件导入窗口"));
    choose(csv(QStringLiteral("客户.csv"), {QStringLiteral("编号,姓名,电话,日期"),
                                            QStringLiteral("1,张三,13800138000,2026-12-13"),
                                            QStringLiteral("2,李四,13900139000,明天"),
                                            QStringLiteral("3,王五,,")}));
    ASSERT_TRUE(form->workbook().isOpen());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(form->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));

    QStringList refusals;
    // Registered before the OK click, because that click opens the mapping dialog modally and
    // blocks until the action closes it.
    actInNextModal<TSelectFastExcelFieldForm>([&](TSelectFastExcelFieldForm* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("EXCEL导入字段设置窗口"));
        pair(dialog, QStringLiteral("姓名"), QStringLiteral("收件人"));
        pair(dialog, QStringLiteral("姓名"), QStringLiteral("收件电话"));
        pair(dialog, QStringLiteral("电话"), QStringLiteral("收件人"));
        // Read after the third pair, when exactly two refusals exist: 姓名 reused as a column, then
        // 收件人 reused as a field.
        refusals = port.texts();
        pair(dialog, QStringLiteral("电话"), QStringLiteral("收件电话"));
        pair(dialog, QStringLiteral("日期"), QStringLiteral("寄件日期"));
        EXPECT_EQ(dialog->QZListBox2->count(), 3);
        QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
    });
    // The answer to the start question must likewise be queued before the click.
    port.queueAnswers({true});
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);

    EXPECT_EQ(refusals, (QStringList{QStringLiteral("已有此项EXCEL导入字段"), QStringLiteral("已有此项学生导入字段")}));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QList<RecordedMessage>& shown = port.messages();
    ASSERT_GE(shown.size(), 4) << port.texts().join(QLatin1Char('|')).toStdString();
    // Counted from the end because the refusals come first: the start question, then the failure
    // list opening with 李四, whose date is 明天, then the completion text.
    EXPECT_EQ(shown.at(shown.size() - 3).kind, MessageKind::Question);
    EXPECT_TRUE(shown.at(shown.size() - 3).text.startsWith(QStringLiteral("是否开始导入")));
    EXPECT_EQ(shown.at(shown.size() - 2).kind, MessageKind::MessageList);
    EXPECT_TRUE(shown.at(shown.size() - 2).text.startsWith(QStringLiteral("快递记录:李四\n")));
    EXPECT_EQ(shown.last().text, QStringLiteral("资料资料导入完成"));
    // 王五's empty phone and date come back as null strings.
    EXPECT_EQ(stored(QStringLiteral("CLIENT_NAME, CLIENT_PHONE, DATE_FIELD1")),
              (QList<QStringList>{{QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2026-12-13")},
                                  {QStringLiteral("王五"), QString(), QString()}}));

    // Next time the dialog offers the same pairs.
    const QList<MappingPair> again = loadMapping(t.db());
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again.at(1).excelName, QStringLiteral("电话"));
    EXPECT_EQ(again.at(1).fieldName, QStringLiteral("CLIENT_PHONE"));
}

TEST_F(ImportWindow, NothingStartsWithoutAWorkbookAndADamagedOneIsRefusedAtOpen)
{
    open();
    // OK with an empty path box gives one message and puts focus back in the box.
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择要导入快递记录的Excel文件")});
    EXPECT_TRUE(form->QZComboEdit1->hasFocus());
    port.clear();

    // csv with no lines only creates an empty file under the .xlsx name; the next lines overwrite
    // it with bytes that break off.
    const QString damaged = csv(QStringLiteral("坏.xlsx"), {});
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 cut short");
    file.close();
    choose(damaged);
    // The file is refused when chosen, not at OK: one message naming the path, the box emptied and
    // nothing stored.
    ASSERT_EQ(port.texts().size(), 1);
    EXPECT_TRUE(port.texts().first().startsWith(QStringLiteral("Excel文件:") + damaged + QLatin1Char('\n')));
    EXPECT_TRUE(port.texts().first().contains(QStringLiteral("该文件打开过程发生错误,数据不能导入")));
    EXPECT_TRUE(form->QZComboEdit1->text().isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("CLIENT_NAME")).isEmpty());
}

TEST_F(ImportWindow, WhenEveryRowFailsTheListAndTheEndAreStillShown)
{
    // A mapping saved before open() is what the dialog starts with, so no pairing is needed.
    saveMapping(t.db(), {{QStringLiteral("日期"), QStringLiteral("DATE_FIELD1")}});
    open();
    choose(csv(QStringLiteral("b.csv"), {QStringLiteral("编号,日期"), QStringLiteral("1,昨天"), QStringLiteral("2,前天")}));
    actInNextModal<TSelectFastExcelFieldForm>([](TSelectFastExcelFieldForm* dialog) {
        EXPECT_EQ(dialog->QZListBox1->count(), 1) << "the stored mapping is offered";
        QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
    });
    port.queueAnswers({true});
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    const QList<RecordedMessage>& shown = port.messages();
    // Exactly three messages: even with every row failing, the question, the two-entry failure
    // list and the completion all appear.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(1).kind, MessageKind::MessageList);
    EXPECT_EQ(shown.at(1).text.count(QStringLiteral("快递记录:")), 2);
    EXPECT_EQ(shown.at(2).text, QStringLiteral("资料资料导入完成"));
    EXPECT_TRUE(stored(QStringLiteral("CLIENT_NAME")).isEmpty());
}

TEST_F(ImportWindow, ClosingTheMappingClosesTheImportWithoutImporting)
{
    open();
    choose(csv(QStringLiteral("a.csv"), {QStringLiteral("姓名"), QStringLiteral("张三")}));
    actInNextModal<TSelectFastExcelFieldForm>([](TSelectFastExcelFieldForm* dialog) {
        // Closing the mapping dialog ends the import window as accepted and hidden, with nothing
        // stored.
        QTest::mouseClick(dialog->Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(stored(QStringLiteral("CLIENT_NAME")).isEmpty());
}

} // namespace
