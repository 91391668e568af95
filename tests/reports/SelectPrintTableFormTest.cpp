// The report selection window as a person uses it: its controls, printing
// with F11 onto a PDF printer, the preview, deleting, the whole-page box and
// the export into a chosen file.

#include "../data/QZQueryTestSupport.h"
#include "../exchange/ExportedWorkbook.h"
#include "PdfWords.h"
#include "support/ModalWindows.h"
#include "support/QtPrinting.h"

#include "common/FontSubstitutions.h"
#include "common/RunWideValues.h"
#include "data/SettingsTable.h"
#include "data/SqlRoutines.h"
#include "exchange/OwnPrintForm.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/SelectPrintTableFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace qz::test {

namespace {

// Template with the company placeholder in the title, page placeholders in the footer, a
// left-aligned name column, and a right-aligned fee column that is summed into a total row.
ListReportTemplate listTemplate()
{
    ListReportTemplate report;
    report.titleText = QStringLiteral("[单位名称]快递记录");
    report.footer = QStringLiteral("第[页码]页 共[总页数]页");
    report.columns = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), 40, ReportColumn::Align::Left, false},
                      {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), 25, ReportColumn::Align::Right, true}};
    report.total = true;
    return report;
}

QStringList pdfWords(const PdfContent& pdf)
{
    return readableWords(pdf.words);
}

} // namespace

// Fixture: three clients with fees 12, 8.5 and 3 (total 23.5), every one with the same phone
// number so that the export can be checked for keeping it as text.
class SelectionWindow : public QueryFixture {
protected:
    SelectionWindow()
    {
        installFontSubstitutions();
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2024-03-05");
        runWide().SenderCompanyName = QStringLiteral("青舟商贸");
        const char* const names[] = {"王一", "李二", "张三"};
        const double money[] = {12, 8.5, 3};
        for (int i = 0; i < 3; ++i)
            addClient(QStringLiteral("00000%1").arg(i + 1), QString::fromUtf8(names[i]), {}, QStringLiteral("未打单"),
                      money[i]);
        EXPECT_TRUE(ExecSql(t.db(), QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_PHONE = '13800138000'")));
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        records->OpenQuery();
    }
    ~SelectionWindow() override { delete form.data(); }

    // `excel` decides whether the export button is shown; `numbered` and `columns` drive the
    // export (a numbered column, then name and phone), separate from the template's fields.
    PrintTableInputs inputs(bool excel) const
    {
        PrintTableInputs in;
        in.windowKey = QStringLiteral("MainForm");
        in.fieldsM = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), QStringLiteral("D")},
                      {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), QStringLiteral("D")}};
        in.fieldsMD = in.fieldsM;
        in.place.folder = folder.path();
        in.dataSet = records.get();
        in.excelEnabled = excel;
        in.reportName = QStringLiteral("快递记录");
        in.numbered = true;
        in.columns = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人")},
                      {QStringLiteral("CLIENT_PHONE"), QStringLiteral("收件电话")}};
        return in;
    }

    // A catalogue row of kind M for MainForm plus a content file named by its id in the folder.
    void addTemplate(const QString& id, const QString& name)
    {
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                                   "PRINT_ID) VALUES ('MainForm', '%1', 'M', '%2')")
                                        .arg(name, id)));
        QFile file(QDir(folder.path()).filePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(saveListReportTemplate(listTemplate()));
    }

    void open(bool excel = true)
    {
        form = new TSelectPrintTableForm(t.db(), inputs(excel));
        // The lambda reads `installed` when called, so a test that sets it to false before open()
        // makes printing and preview refuse.
        form->printerInstalled = [this] { return installed; };
        form->printer().setOutputFormat(QPrinter::PdfFormat);
        form->printer().setOutputFileName(pdfFile());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    QString pdfFile() const { return folder.filePath(QStringLiteral("report.pdf")); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Keys go to the focused widget when it belongs to this window, otherwise to the window
    // itself.
    void press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == form ? focused : form.data(), key);
    }

    std::unique_ptr<TQZQuery> records;
    QTemporaryDir folder;
    QPointer<TSelectPrintTableForm> form;
    bool installed = true;
};

// Twelve templates all get buttons and the twelfth is visible; the first is chosen. With no export
// button, Close sits at x=155; with one, the export button takes 155 and Close moves right.
TEST_F(SelectionWindow, ControlsListEveryTemplateAndTheCloseButtonTakesTheExportsPlace)
{
    // Ids run BX240305102000 to BX240305102011.
    for (int i = 0; i < 12; ++i)
        addTemplate(QStringLiteral("BX2403051020%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("报表%1").arg(i));
    open(false);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("打印报表选择窗口"));
    const std::pair<QAbstractButton*, const char*> captions[] = {
        {form->Button_Print, "打印[F11]"}, {form->Button_Pre, "打印预览"},   {form->button_Add, "新增报表"},
        {form->button_Edit, "修改报表"},   {form->Button_Delete, "删除报表"}, {form->Button_Excel, "导到Excel"},
        {form->Button_Close, "关闭[F12]"}, {form->CheckBox1, "不满整页按整页打印"}};
    for (const auto& [control, caption] : captions)
        EXPECT_EQ(control->text(), QString::fromUtf8(caption));
    EXPECT_EQ(form->RadioGroup->count(), 12);
    EXPECT_TRUE(form->RadioGroup->button(11)->isVisible());
    EXPECT_EQ(form->chosenTitle(), QStringLiteral("报表0"));
    EXPECT_FALSE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 155);
    // Deleting clears the QPointer, so open() can build a fresh window.
    delete form.data();

    open(true);
    EXPECT_TRUE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Excel->x(), 155);
    EXPECT_GT(form->Button_Close->x(), 155);
    press(Qt::Key_F12);
    // Either a deleted or a hidden window counts as closed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull() || !form->isVisible(); }));
}

TEST_F(SelectionWindow, TheWholePageBoxShowsAndStoresItsSetting)
{
    // A stored 是 checks the box; each click writes the opposite value back.
    ASSERT_TRUE(WriteSetting(t.db(), kSettingWholePagePrint, QStringLiteral("是")));
    open();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    click(form->CheckBox1);
    EXPECT_EQ(ReadSetting(t.db(), kSettingWholePagePrint), QStringLiteral("否"));
    click(form->CheckBox1);
    EXPECT_EQ(ReadSetting(t.db(), kSettingWholePagePrint), QStringLiteral("是"));
}

// The second template (月报) is chosen; printing shows no message and keeps the record cursor at 1;
// three rows fit on one page, followed by the total 23.5.
TEST_F(SelectionWindow, F11PrintsTheChosenTemplateAndTheRecordStaysWhereItWas)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("空白"));
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("月报"));
    open();
    records->moveTo(1);
    click(form->RadioGroup->button(1));
    press(Qt::Key_F11);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(records->recNo(), 1);

    const PdfContent pdf = readPdfText(pdfFile());
    ASSERT_EQ(pdf.pages.size(), 1);
    const QStringList words = pdfWords(pdf);
    const QString all = words.join(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("青舟商贸快递记录"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("第1页"))) << all.toStdString();
    // The rows in list order, then the total.
    const qsizetype first = words.indexOf(QStringLiteral("王一"));
    const qsizetype second = words.indexOf(QStringLiteral("李二"));
    const qsizetype third = words.indexOf(QStringLiteral("张三"));
    ASSERT_GE(first, 0);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    const qsizetype total = words.indexOf(QStringLiteral("合计"));
    ASSERT_GT(total, third);
    EXPECT_TRUE(words.mid(total).contains(QStringLiteral("23.5"))) << all.toStdString();
}

TEST_F(SelectionWindow, PrintAndPreviewStopWhenNoPrinterIsInstalled)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    installed = false;
    // `installed` is set before open() so the window's printer check sees false.
    open();
    click(form->Button_Print);
    click(form->Button_Pre);
    // Print and Preview each show the no-printer notice once; no PDF file and no preview window
    // are created.
    ASSERT_EQ(port.messages().size(), 2);
    for (const RecordedMessage& message : port.messages()) {
        EXPECT_EQ(message.text, QStringLiteral("未安装打印机"));
        EXPECT_EQ(message.caption, QStringLiteral("提示信息"));
    }
    EXPECT_FALSE(QFile::exists(pdfFile()));
    EXPECT_FALSE(form->findChild<TPrevForm*>());
}

TEST_F(SelectionWindow, ARemovedFileIsNamedAndTheRecordStays)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("BX240305102030"));
    open();
    // The file is removed after the window has listed it, so F11 finds the catalogue row but no
    // content; the message names the store's content path.
    QFile::remove(path);
    records->moveTo(2);
    press(Qt::Key_F11);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模版文件:") + form->selection().store().contentPath(
                                                                                 QStringLiteral("BX240305102030"))
                                        + QStringLiteral("\n没有找到报表模版文件")});
    EXPECT_EQ(records->recNo(), 2);
    EXPECT_FALSE(QFile::exists(pdfFile()));
}

TEST_F(SelectionWindow, ThePreviewShowsTheReportWithoutAnExport)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    open();
    records->moveTo(2);
    click(form->Button_Pre);
    // The preview is a child of the form; with three records it has one page and no export button.
    TPrevForm* preview = form->findChild<TPrevForm*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_FALSE(preview->Button_Excel->isVisible());
    EXPECT_EQ(records->recNo(), 2);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SelectionWindow, DeleteAsksThenTakesTheChosenTemplateWithItsFile)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("周报"));
    open();
    // Button 1 is 周报 (id ...31); only its file is removed, and the list falls back to 月报 as the
    // chosen title.
    form->RadioGroup->button(1)->click();
    port.queueAnswers({true});
    click(form->Button_Delete);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("BX240305102031"))));
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("BX240305102030"))));
    EXPECT_EQ(form->RadioGroup->items(), QStringList{QStringLiteral("月报")});
    EXPECT_EQ(form->chosenTitle(), QStringLiteral("月报"));
}

TEST_F(SelectionWindow, TheExportWritesTheChosenFileNumberedWithPhonesAsText)
{
    open();
    records->moveTo(1);
    QString proposed;
    const QString file = folder.filePath(QStringLiteral("导出"));
    // Gets the report name as the suggested file name and returns a path without an extension; the
    // export adds .xlsx.
    form->askExcelFile = [&](const QString& name) {
        proposed = name;
        return file;
    };
    // Picks the first choice, export to a file; registered before the click that opens the choice
    // dialog.
    onNextModal([](QWidget* modal) {
        auto* choice = qobject_cast<TSelectItemQueryForm*>(modal);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->windowTitle(), QStringLiteral("操作选择"));
        EXPECT_EQ(choice->RadioGroup->items(),
                  (QStringList{QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中")}));
        choice->RadioGroup->setItemIndex(0);
        choice->Button_ok->click();
    });
    click(form->Button_Excel);
    EXPECT_EQ(proposed, QStringLiteral("快递记录"));
    EXPECT_EQ(records->recNo(), 1);
    const ExportedWorkbook book = readExportedWorkbook(file + QStringLiteral(".xlsx"));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // A header row plus three records; row 2 is the second record, numbered 2, with the phone cell
    // stored as text.
    ASSERT_EQ(book.rows.size(), 4);
    EXPECT_EQ(book.rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("收件人"), QStringLiteral("收件电话")}));
    EXPECT_EQ(book.rows[2], (QStringList{QStringLiteral("2"), QStringLiteral("李二"), QStringLiteral("13800138000")}));
    EXPECT_EQ(int(book.kinds[2].value(2)), int(CellKind::Text));
}

} // namespace qz::test
