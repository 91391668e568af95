// A report from start to end as a person makes it in the selection window:
// designed through "新增报表", saved into the catalogue, printed onto a PDF
// printer over several pages, previewed, edited and deleted, once with the
// templates in the database folder and once in the template table.

#include "../data/QZQueryTestSupport.h"
#include "PdfWords.h"
#include "support/ModalWindows.h"
#include "support/QtPrinting.h"
#include "support/TypeText.h"

#include "common/FontSubstitutions.h"
#include "common/RunWideValues.h"
#include "data/SqlRoutines.h"
#include "exchange/OwnPrintForm.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/CreportFormUnit.h"
#include "reports/ReportDesigner.h"
#include "reports/SelectPrintTableFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace qz::test {

// Fixture: 80 client records, enough for a list report to run over at least two pages; the
// run-wide date and company name fill the title placeholder.
class DesignedReport : public QueryFixture {
protected:
    // The fees are 1 to 80, so the summed column totals 80·81/2 = 3240, which checkPrinted expects
    // after the last name.
    static constexpr int kRecords = 80;

    DesignedReport()
    {
        installFontSubstitutions();
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2024-03-05");
        runWide().SenderCompanyName = QStringLiteral("青舟商贸");
        for (int i = 1; i <= kRecords; ++i)
            addClient(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), recordName(i), {}, QStringLiteral("未打单"), i);
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        records->OpenQuery();
    }
    // `form` is a QPointer, so if the window has already been destroyed, data() is null and the
    // delete does nothing.
    ~DesignedReport() override { delete form.data(); }

    static QString recordName(int i) { return QStringLiteral("收件人%1").arg(i, 2, 10, QLatin1Char('0')); }

    void open(const TemplatePlace& place)
    {
        PrintTableInputs in;
        in.windowKey = QStringLiteral("MainForm");
        in.fieldsM = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), QStringLiteral("D")},
                      {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), QStringLiteral("D")}};
        in.place = place;
        in.dataSet = records.get();
        form = new TSelectPrintTableForm(t.db(), in);
        // The printer check is stubbed to true and output set to PDF, so printing writes a file
        // that the test can read.
        form->printerInstalled = [] { return true; };
        form->printer().setOutputFormat(QPrinter::PdfFormat);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // The designer as a person fills it: two columns from the field list,
    // the second summed, the title, the footer and the total row.
    static void designReport(TCreportForm* designer)
    {
        for (int field = 0; field < 2; ++field) {
            designer->FieldList->setCurrentRow(field);
            QTest::mouseClick(designer->Button_AddColumn, Qt::LeftButton);
        }
        // Row 1 is the fee column; the sum box is clicked only when unchecked so that a click
        // never turns it off.
        designer->ColumnGrid->selectRow(1);
        if (!designer->Check_Sum->isChecked())
            QTest::mouseClick(designer->Check_Sum, Qt::LeftButton);
        designer->Edit_Title->clear();
        typeText(designer->Edit_Title, QStringLiteral("[单位名称]快递记录"));
        designer->Edit_Footer->clear();
        typeText(designer->Edit_Footer, QStringLiteral("第[页码]页 共[总页数]页"));
        if (!designer->Check_Total->isChecked())
            QTest::mouseClick(designer->Check_Total, Qt::LeftButton);
    }

    // F11 prints to the given file in the temporary folder; returns its path.
    QString print(const QString& name)
    {
        const QString file = folder.filePath(name);
        form->printer().setOutputFileName(file);
        QTest::keyClick(form, Qt::Key_F11);
        return file;
    }

    void checkPrinted(const QString& file, const QString& title)
    {
        const PdfContent pdf = readPdfText(file);
        ASSERT_GE(pdf.pages.size(), 2);
        const int pages = int(pdf.pages.size());
        QStringList all;
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE(page);
            const QStringList words = readableWords(pdf.wordsOn(page));
            // The title is expected on the first page and on no other page; header labels and
            // "page N of M" footers are expected on every page.
            EXPECT_EQ(words.contains(title), page == 0) << words.join(u' ').toStdString();
            EXPECT_TRUE(words.contains(QStringLiteral("收件人"))) << words.join(u' ').toStdString();
            EXPECT_TRUE(words.contains(QStringLiteral("快递费用")));
            EXPECT_TRUE(words.contains(QStringLiteral("第%1页").arg(page + 1)));
            EXPECT_TRUE(words.contains(QStringLiteral("共%1页").arg(pages)));
            all += words;
        }
        // Starting at -1 means the first name only has to be found; each later name must come
        // after the one before, across pages.
        qsizetype last = -1;
        for (int i = 1; i <= kRecords; ++i) {
            const qsizetype at = all.indexOf(recordName(i));
            ASSERT_GT(at, last) << recordName(i).toStdString();
            last = at;
        }
        const qsizetype total = all.indexOf(QStringLiteral("合计"));
        ASSERT_GT(total, last);
        EXPECT_TRUE(all.mid(total).contains(QStringLiteral("3240"))) << all.mid(total).join(u' ').toStdString();
    }

    QString catalogueId()
    {
        // Looked up by title because the id depends on the time of saving.
        return FetchText(t.db(), QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_NAME = '月报'"));
    }

    void designPrintEditDelete(const TemplatePlace& place);

    std::unique_ptr<TQZQuery> records;
    QTemporaryDir folder;
    QPointer<TSelectPrintTableForm> form;
};

void DesignedReport::designPrintEditDelete(const TemplatePlace& place)
{
    open(place);
    // The cursor is moved to record 5 to show that printing and preview leave it there.
    records->moveTo(5);

    // New: designed, saved into the catalogue as "月报", closed.
    QString caption;
    // The handler is registered before the click that opens the modal designer, which blocks until
    // the designer closes.
    actInNextModal<TCreportForm>([&](TCreportForm* designer) {
        caption = designer->windowTitle();
        designReport(designer);
        ASSERT_TRUE(designer->designer().saveAsToCatalogue(QStringLiteral("月报")));
        QTest::mouseClick(designer->Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_Add, Qt::LeftButton);
    EXPECT_TRUE(caption.contains(QStringLiteral("报表设置"))) << caption.toStdString();
    EXPECT_EQ(form->RadioGroup->items(), QStringList{QStringLiteral("月报")});
    const QString id = catalogueId();
    // A catalogue id is "BX" followed by twelve digits, fourteen characters in all.
    EXPECT_TRUE(id.startsWith(QStringLiteral("BX"))) << id.toStdString();
    EXPECT_EQ(id.size(), 14);
    EXPECT_EQ(FetchText(t.db(), QStringLiteral("SELECT PRINT_TYPE FROM SYS_PRINT_NAME_TABLE")), QStringLiteral("M"));
    // An empty folder means the content is in the table (exactly one data row); otherwise it is a
    // file named by the id.
    if (place.folder.isEmpty())
        EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE WHERE PRINT_ID = '") + id
                                          + QStringLiteral("'")),
                  1);
    else
        EXPECT_TRUE(QFile::exists(QDir(place.folder).filePath(id)));

    // Printed and previewed; the record list stays where it was.
    checkPrinted(print(QStringLiteral("first.pdf")), QStringLiteral("青舟商贸快递记录"));
    EXPECT_EQ(records->recNo(), 5);
    QTest::mouseClick(form->Button_Pre, Qt::LeftButton);
    TPrevForm* preview = form->findChild<TPrevForm*>();
    ASSERT_TRUE(preview);
    EXPECT_GE(preview->pageCount(), 2);
    EXPECT_EQ(records->recNo(), 5);
    preview->close();

    // Edited: the designer opens with the template, the new title saved back.
    QString shownTitle;
    actInNextModal<TCreportForm>([&](TCreportForm* designer) {
        shownTitle = designer->Edit_Title->text();
        designer->Edit_Title->clear();
        typeText(designer->Edit_Title, QStringLiteral("[单位名称]月报表"));
        EXPECT_EQ(designer->designer().save(), ReportDesigner::SaveResult::Saved);
        QTest::mouseClick(designer->Button_Close, Qt::LeftButton);
    });
    // Editing saves back under the same id rather than adding a catalogue row.
    QTest::mouseClick(form->button_Edit, Qt::LeftButton);
    EXPECT_EQ(shownTitle, QStringLiteral("[单位名称]快递记录"));
    EXPECT_EQ(catalogueId(), id);
    checkPrinted(print(QStringLiteral("edited.pdf")), QStringLiteral("青舟商贸月报表"));

    // Deleted with its content.
    port.queueAnswers({true});
    // One confirmation, then both tables empty; in the folder case the file is gone too.
    QTest::mouseClick(form->Button_Delete, Qt::LeftButton);
    EXPECT_TRUE(form->RadioGroup->items().isEmpty());
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0);
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE")), 0);
    if (!place.folder.isEmpty())
        EXPECT_FALSE(QFile::exists(QDir(place.folder).filePath(id)));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
}

TEST_F(DesignedReport, InTheDatabaseFolder)
{
    // Content goes into the database's data directory.
    designPrintEditDelete({t.dataDirectory(), QString()});
}

TEST_F(DesignedReport, InTheTemplateTable)
{
    designPrintEditDelete({QString(), QStringLiteral("SYS_PRINT_DATA_TABLE")});
}

} // namespace qz::test
