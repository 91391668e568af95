// The report designer on screen: building a template with the mouse and the
// keyboard, the live preview, saving it into the catalogue or a file and
// opening it again, the page set-up and the closing question.

#include "common/Clock.h"
#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/CreportFormUnit.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportPagePreview.h"
#include "reports/SavePrintTableEditFormUnit.h"
#include "reports/SavePrintTableFormUnit.h"
#include "reports/SetPrintPaperFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// Window key for the template store, and the PRINT_INDEX that a catalogue save is expected to
// write.
const QString kKey = QStringLiteral("MainForm");

// Each entry carries a field name, the caption the field list shows, and a "D" marker. addColumn
// looks entries up by the caption.
PrintFieldList sampleFields()
{
    return {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), QStringLiteral("D")},
            {QStringLiteral("CLIENT_ADDRESS"), QStringLiteral("收件地址"), QStringLiteral("D")},
            {QStringLiteral("CLIENT_WEIGHT"), QStringLiteral("重量"), QStringLiteral("D")}};
}

// Pixels of the page that are not paper white.
int inkOf(const QImage& page)
{
    // Compares against pure white exactly, so grey antialiased edges count as ink too. Tests only
    // compare one count against another.
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += page.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

} // namespace

class DesignerWindow : public testing::Test {
protected:
    void SetUp() override
    {
        folder = work.path() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Each call returns a fixed start time plus one more second than the last, so times are
        // repeatable and never repeat. The BX-prefixed catalogue id checked later follows from
        // this fixed day.
        setClock([this] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(ticks++); });
    }
    void TearDown() override
    {
        // form is null if the window already deleted itself, and deleting null does nothing. The
        // empty function passed to setClock drops the test clock.
        delete form;
        setClock({});
    }

    // A fresh store is built on every call, so a second open in the same test sees only what the
    // first one saved. rows, when given, is the opener's record set that the preview lays out.
    void open(TemplatePlace place = {}, TQZQuery* rows = nullptr)
    {
        if (place.isEmpty())
            place.folder = folder;
        store = std::make_unique<ReportTemplateStore>(t.db(), kKey, place);
        DesignerInputs inputs;
        inputs.fields = sampleFields();
        inputs.companyName = QStringLiteral("青舟快递");
        inputs.workDate = QStringLiteral("2024-03-05");
        inputs.rows = rows;
        form = new TCreportForm(*store, inputs);
        form->show();
        QApplication::setActiveWindow(form);
        // Later keystrokes go to the focused widget, so the window must be active before the test
        // types.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Adds a print field as a column: pick it in the list, press the button.
    void addColumn(const QString& caption)
    {
        const auto items = form->FieldList->findItems(caption, Qt::MatchExactly);
        // Exactly one list item must match the caption, otherwise the wrong field could become the
        // column.
        ASSERT_EQ(items.size(), 1);
        form->FieldList->setCurrentItem(items.first());
        QTest::mouseClick(form->Button_AddColumn, Qt::LeftButton);
    }
    // Two columns, the weight summed, a title: what most tests start from.
    void buildTwoColumns()
    {
        addColumn(QStringLiteral("收件人"));
        addColumn(QStringLiteral("重量"));
        // Applies to the column just added, the weight, which stays last even after later moves.
        QTest::mouseClick(form->Check_Sum, Qt::LeftButton);
        form->Edit_Title->setFocus();
        typeText(form->Edit_Title, QStringLiteral("[单位名称]快递记录"));
    }

    // The choice window: records its caption and options, picks one, and
    // lets `next` prepare for the window the choice opens.
    void chooseInNextChoice(int option, std::function<void()> next = {})
    {
        // option and next are captured by value because the handler runs later, when a form button
        // opens the choice window. next runs before the option is clicked, so the handler for the
        // window that the choice opens is armed ahead of that window.
        actInNextModal<TSelectItemQueryForm>([this, option, next](TSelectItemQueryForm* choice) {
            choiceCaptions << choice->windowTitle();
            choiceOptions << choice->RadioGroup->items();
            if (next)
                next();
            QTest::mouseClick(choice->RadioGroup->button(option), Qt::LeftButton);
            QTest::mouseClick(choice->Button_ok, Qt::LeftButton);
        });
    }
    // The file dialog: the whole name typed into the name box, then Enter.
    static void pickInFileDialog(const QString& file)
    {
        onNextModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            // The name box is found by its object name inside Qt's widget-based file dialog.
            // Typing the whole path and pressing Enter accepts it.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setFocus();
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        }, 60000);
    }
    void saveAsFile(const QString& path)
    {
        // Option 1 is the second entry, saving elsewhere, which leads to the file dialog.
        chooseInNextChoice(1, [path] { pickInFileDialog(path); });
        QTest::mouseClick(form->Button_SaveAs, Qt::LeftButton);
    }
    void waitForPreview()
    {
        // The preview redraws some time after a change, not at once. This polls for up to five
        // seconds until no refresh is pending, so page() and pageCount() describe the current
        // template.
        QTRY_VERIFY_WITH_TIMEOUT(!form->Preview->refreshPending(), 5000);
    }

    TestDatabase t;
    QTemporaryDir work;
    QString folder;
    // Grows by one on each clock call.
    int ticks = 0;
    RecordingMessagePort port;
    // Built right after port, so messages reach port from the start of each test.
    ScopedMessagePort scope{port};
    std::unique_ptr<ReportTemplateStore> store;
    // A QPointer becomes null when the window deletes itself on close, which is how the closing
    // test tells that the window closed.
    QPointer<TCreportForm> form;
    // Both lists grow across choice windows within one test. Index 0 holds the first choice window
    // shown.
    QStringList choiceCaptions;
    QList<QStringList> choiceOptions;
};

TEST_F(DesignerWindow, BuildsATemplateThroughItsControlsAndPreviewsTheFirstPage)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[无报表]"));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("Label_Fields"))->text().contains(
        QStringLiteral("[单位名称] [页码] [总页数] [打印日期]")));
    waitForPreview();
    // Ink of the page before any column or title, used as the baseline for the later comparison.
    const int blankInk = inkOf(form->Preview->page());

    buildTwoColumns();
    addColumn(QStringLiteral("收件地址"));
    // Row 2 is the address, added last. Moving it up puts it between name and weight, and the
    // caption and width edits then apply to that selected row.
    form->ColumnGrid->selectRow(2);
    QTest::mouseClick(form->Button_MoveUp, Qt::LeftButton);
    form->Edit_Caption->setFocus();
    form->Edit_Caption->selectAll();
    typeText(form->Edit_Caption, QStringLiteral("地址"));
    form->Spin_Width->setValue(60);
    QTest::mouseClick(form->Check_Total, Qt::LeftButton);

    const ListReportTemplate& report = form->designer().report();
    ASSERT_EQ(report.columns.size(), 3);
    EXPECT_EQ(report.columns[0].caption, QStringLiteral("收件人"));
    EXPECT_EQ(report.columns[1].field, QStringLiteral("CLIENT_ADDRESS"));
    EXPECT_EQ(report.columns[1].caption, QStringLiteral("地址"));
    EXPECT_EQ(report.columns[1].widthMm, 60);
    EXPECT_EQ(report.columns[2].field, QStringLiteral("CLIENT_WEIGHT"));
    EXPECT_TRUE(report.columns[2].sum);
    EXPECT_EQ(report.titleText, QStringLiteral("[单位名称]快递记录"));
    EXPECT_TRUE(report.total);
    EXPECT_EQ(form->ColumnGrid->item(1, 1)->text(), QStringLiteral("地址"));
    EXPECT_TRUE(form->designer().isChanged());
    // The title still names no report because nothing has been saved yet.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[无报表]"));

    waitForPreview();
    EXPECT_EQ(form->Preview->pageCount(), 1);
    EXPECT_GT(inkOf(form->Preview->page()), blankInk) << "the title and the captions show on the page";
    EXPECT_TRUE(port.messages().isEmpty());

    // A change that does not come from a box still shows in it.
    form->designer().setFooter(QStringLiteral("第[页码]页"));
    form->designer().setTotal(false);
    EXPECT_EQ(form->Edit_Footer->text(), QStringLiteral("第[页码]页"));
    EXPECT_FALSE(form->Check_Total->isChecked());
}

// With the opener's records the preview lays them all out (so the page
// count is the report's) without moving the record list.
TEST_F(DesignerWindow, PreviewShowsTheOpenersRecordsAndLeavesTheCurrentOne)
{
    // Ids are zero-padded to four digits, so ORDER BY CLIENT_RECORD_ID returns them in numeric
    // order.
    for (int i = 1; i <= 80; ++i)
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES (:ID, :NAME)"),
                       {{QStringLiteral("ID"), QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))},
                        {QStringLiteral("NAME"), QStringLiteral("客户%1").arg(i)}});
    TQZQuery records(t.db(), QStringLiteral("Records"));
    records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    records.OpenQuery();
    // Record 5 becomes the current row, and the preview must leave it there.
    ASSERT_TRUE(records.moveTo(5));

    open({}, &records);
    addColumn(QStringLiteral("收件人"));
    waitForPreview();
    EXPECT_GT(form->Preview->pageCount(), 1) << "80 rows do not fit one A4 page";
    EXPECT_EQ(records.recNo(), 5);
    // The window is deleted before the second open, so that open starts without the opener's
    // records.
    delete form;

    open();
    addColumn(QStringLiteral("收件人"));
    waitForPreview();
    EXPECT_EQ(form->Preview->pageCount(), 1) << "without records only the captions";
}

TEST_F(DesignerWindow, SavesToAFileAndOpensItAgainInAnotherDesigner)
{
    open();
    buildTwoColumns();
    const QString path = work.path() + QStringLiteral("/月报.qzr");
    saveAsFile(path);
    EXPECT_EQ(choiceCaptions, QStringList{QStringLiteral("操作选择窗口")});
    EXPECT_EQ(choiceOptions.value(0),
              (QStringList{QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方")}));
    EXPECT_TRUE(QFile::exists(path));
    // After saving, the title takes the file's base name.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[月报]"));
    EXPECT_FALSE(form->designer().isChanged());
    const ListReportTemplate saved = form->designer().report();
    delete form;

    open();
    chooseInNextChoice(1, [path] { pickInFileDialog(path); });
    QTest::mouseClick(form->Button_Open, Qt::LeftButton);
    // Index 1 because the save's choice window was recorded at index 0.
    EXPECT_EQ(choiceOptions.value(1), (QStringList{QStringLiteral("打开保存在数据库里的报表模板"),
                                                   QStringLiteral("打开保存在其它地方的报表模板")}));
    EXPECT_EQ(form->designer().report(), saved);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[月报]"));
    EXPECT_EQ(form->Edit_Title->text(), QStringLiteral("[单位名称]快递记录"));
    EXPECT_EQ(form->ColumnGrid->rowCount(), 2);
    EXPECT_TRUE(port.messages().isEmpty());
}

// Into the catalogue through the title window ("BX…" file in the folder, a
// catalogue row of the window and kind), then back through the list window
// in a fresh designer. Saving again keeps the row and its file.
TEST_F(DesignerWindow, SavesIntoTheCatalogueAndReopensThroughTheListWindow)
{
    open();
    buildTwoColumns();
    // Option 0 saves into the database through the title window. F3 there completes the save, as
    // the catalogue row checked next shows.
    chooseInNextChoice(0, [] {
        actInNextModal<TSavePrintTableForm>([](TSavePrintTableForm* titleWindow) {
            titleWindow->Edit_Title->setFocus();
            typeText(titleWindow->Edit_Title, QStringLiteral("月报"));
            pressKey(titleWindow, Qt::Key_F3);
        });
    });
    QTest::mouseClick(form->Button_SaveAs, Qt::LeftButton);

    const QList<QStringList> rows = rowsOf(t.db(), QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID "
                                                                  "FROM SYS_PRINT_NAME_TABLE"));
    ASSERT_EQ(rows.size(), 1);
    const QString id = rows[0][3];
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{kKey, QStringLiteral("月报"), QStringLiteral("M")}));
    // The id starts with BX followed by the clock's day as two-digit year, month and day. The rest
    // comes from the ticking time.
    EXPECT_TRUE(id.startsWith(QStringLiteral("BX240305")));
    // The template file in the folder is named by the id alone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{id});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[月报]"));
    const ListReportTemplate saved = form->designer().report();

    // Save writes back in place: no question, no second row or file.
    form->Edit_Header->setFocus();
    typeText(form->Edit_Header, QStringLiteral("第[页码]页"));
    // Save writes over the entry the template already belongs to, whereas Save As asks where to
    // put it.
    QTest::mouseClick(form->Button_Save, Qt::LeftButton);
    EXPECT_FALSE(form->designer().isChanged());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{id});
    const ListReportTemplate resaved = form->designer().report();
    EXPECT_NE(resaved, saved);
    delete form;

    open();
    chooseInNextChoice(0, [] {
        // With a single catalogue row, OK in the list window opens that row.
        actInNextModal<TSavePrintTableEditForm>(
            [](TSavePrintTableEditForm* list) { QTest::mouseClick(list->button_Ok, Qt::LeftButton); });
    });
    QTest::mouseClick(form->Button_Open, Qt::LeftButton);
    EXPECT_EQ(form->designer().report(), resaved);
    EXPECT_EQ(form->designer().catalogueEntry().id, id);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[月报]"));
    EXPECT_EQ(form->Edit_Header->text(), QStringLiteral("第[页码]页"));
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DesignerWindow, ADamagedCatalogueTemplateLeavesTheDesignerEmpty)
{
    const QString id = QStringLiteral("BX240101000000");
    t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                  "VALUES ('MainForm', '坏的', 'M', :ID)"),
                   {{QStringLiteral("ID"), id}});
    QFile file(folder + QLatin1Char('/') + id);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON that holds only a format tag and a version, which the designer rejects with a
    // format message while keeping its empty state.
    file.write("{\"format\": \"qingzhou-list-report\", \"version\": 2}");
    file.close();

    open();
    EXPECT_FALSE(form->openCatalogueTemplate(CatalogueEntry{kKey, QStringLiteral("坏的"), QStringLiteral("M"), id}));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模版文件格式错误")});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设置[无报表]"));
    EXPECT_EQ(form->ColumnGrid->rowCount(), 0);
    EXPECT_FALSE(form->designer().isChanged());
}

TEST_F(DesignerWindow, PageSetUpTakesACustomPaperSize)
{
    open();
    chooseInNextChoice(0, [] {
        actInNextModal<TSetPrintPaperForm>([](TSetPrintPaperForm* paper) {
            // The custom-size window starts from the template's current paper, given in
            // millimetres.
            EXPECT_EQ(paper->QZEdit1->text(), QStringLiteral("210"));
            EXPECT_EQ(paper->QZEdit2->text(), QStringLiteral("297"));
            paper->QZEdit1->setText(QStringLiteral("100"));
            paper->QZEdit2->setText(QStringLiteral("150"));
            QTest::mouseClick(paper->Button_ok, Qt::LeftButton);
        });
    });
    QTest::mouseClick(form->Button_PageSetup, Qt::LeftButton);
    EXPECT_EQ(choiceCaptions, QStringList{QStringLiteral("设置选择窗口")});
    EXPECT_EQ(choiceOptions.value(0),
              (QStringList{QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小")}));
    EXPECT_EQ(form->designer().report().paperMm(), QSizeF(100, 150));
    EXPECT_EQ(form->Label_Paper->text(), QStringLiteral("自定义 100×150毫米"));
    EXPECT_TRUE(form->designer().isChanged());
}

// The printer set-up takes back the paper, the orientation and the margins.
TEST_F(DesignerWindow, PageSetUpTakesAStandardPaperFromThePrinterSetUp)
{
    open();
    QString shownSize;
    chooseInNextChoice(1, [&shownSize] {
        onNextModal([&shownSize](QWidget* modal) {
            auto* dialog = qobject_cast<QPageSetupDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
            auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
            if (!sizes || !landscape || !left) {
                ADD_FAILURE() << "the printer set-up has other controls";
                dialog->reject();
                return;
            }
            shownSize = sizes->currentText();
            // Picks the combo entry whose data is the A5 page size. The dialog starts on A4, as
            // the later check shows.
            sizes->setCurrentIndex(sizes->findData(QVariant::fromValue(QPageSize(QPageSize::A5))));
            landscape->click();
            dialog->accept();
        });
    });
    QTest::mouseClick(form->Button_PageSetup, Qt::LeftButton);
    EXPECT_TRUE(shownSize.startsWith(QStringLiteral("A4"))) << shownSize.toStdString();
    const ListReportTemplate& report = form->designer().report();
    EXPECT_EQ(report.paperKey, QStringLiteral("A5"));
    EXPECT_EQ(report.orientation, QPageLayout::Landscape);
    EXPECT_EQ(form->Label_Paper->text(), QStringLiteral("A5 横向"));
}

// The closing question's three answers on a template that belongs nowhere:
// Cancel stays, No closes without writing, Yes saves as (here to a file)
// and closes once that succeeded; giving up the save keeps the window.
TEST_F(DesignerWindow, ClosingQuestionAnswers)
{
    const QString path = work.path() + QStringLiteral("/closing.qzr");
    struct Case {
        const char* what;
        Answer answer;
        bool saveAsGivenUp;
        bool closes;
        bool written;
    };
    // Every case reopens the window and rebuilds the template, so the template is changed and the
    // question is always asked.
    const Case cases[] = {
        {"cancel", Answer::Cancel, false, false, false},
        {"no", Answer::No, false, true, false},
        {"yes, save as given up", Answer::Yes, true, false, false},
        {"yes", Answer::Yes, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file a previous case may have written, so written reflects this case alone.
        QFile::remove(path);
        open();
        buildTwoColumns();
        port.clear();
        // The queued answer replies to the closing question.
        port.queueAnswers({c.answer});
        if (c.answer == Answer::Yes) {
            // Closing the choice window without picking gives up the save, so the window stays
            // open.
            if (c.saveAsGivenUp)
                actInNextModal<TSelectItemQueryForm>(
                    [](TSelectItemQueryForm* choice) { QTest::mouseClick(choice->Button_Close, Qt::LeftButton); });
            else
                chooseInNextChoice(1, [path] { pickInFileDialog(path); });
        }
        QTest::mouseClick(form->Button_Close, Qt::LeftButton);
        // The window deletes itself later rather than at once. Flushing deferred deletes lets form
        // turn null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”")});
        EXPECT_EQ(form.isNull(), c.closes);
        EXPECT_EQ(QFile::exists(path), c.written);
        // Deleting a null QPointer does nothing when the case already closed the window.
        delete form;
    }

    // Unchanged: closes without a word.
    open();
    // An unchanged template closes without asking, so no message is expected.
    port.clear();
    QTest::mouseClick(form->Button_Close, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
