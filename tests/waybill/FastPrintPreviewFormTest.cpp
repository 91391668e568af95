// The layout designer's preview: the designer's record on the designer's
// courier, its offsets saved to that courier, one waybill printed or proofed.

#include "PdfText.h"
#include "support/QtPrinting.h"
#include "ScriptedTarget.h"
#include "WaybillFixture.h"

#include "common/RunWideValues.h"
#include "forms/QZCaptionEditUnit.h"
#include "support/TypeText.h"
#include "waybill/CourierStatements.h"
#include "waybill/FastPrintPreviewFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace qz::test {

namespace {

// Uses two couriers: A is the default at 220 × 120 mm, and B is 230 × 127 mm with offsets and the
// only layout row. The records are R1, unprinted, and R2, already printed. The records are left on
// R2, and the courier list, built by setUpCourierList for the current user and work date, is
// stepped to B. Both positioned lists are handed to the form.
class FastPrintPreview : public WaybillFixture {
protected:
    FastPrintPreview()
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-12-13");
        runWide().DatabaseDirectory = m_pictures.path();
        addCourier(QStringLiteral("A"), QStringLiteral("甲快递"), 220, 120, 0, 0, 0, QStringLiteral("是"));
        addCourier(QStringLiteral("B"), QStringLiteral("乙快递"), 230, 127, 1.5, -2, 5);
        addLayoutRow(QStringLiteral("B"), QStringLiteral("CLIENT_NAME"), 40, 50);
        addRecord(QStringLiteral("R1"), QStringLiteral("张一"));
        addRecord(QStringLiteral("R2"), QStringLiteral("王二"), {}, 0, QStringLiteral("已打单"));
        openRecords().last();
        couriers = std::make_unique<TQZQuery>(t.db(), QStringLiteral("QueryFastName"));
        setUpCourierList(*couriers, runWide().CurrentUserName, runWide().WorkDate);
        couriers->OpenQuery();
        // The loop body is empty. It stops on B, or at the end of the list if B is missing.
        while (couriers->fieldText(QStringLiteral("FAST_ID")) != QStringLiteral("B") && couriers->next()) {
        }
    }
    ~FastPrintPreview() override { delete form; }

    // The printer is always installed and ready with an empty queue. Each opened target adds one
    // to pagesSent.
    void open()
    {
        form = new TFastPrintPreviewForm(t.db(), *records, *couriers);
        PrinterAccess printers;
        printers.installed = [] { return true; };
        printers.readyForOne = [] { return true; };
        printers.queueLength = [] { return 0; };
        printers.open = [this]() -> std::unique_ptr<WaybillTarget> {
            ++pagesSent;
            return std::make_unique<ScriptedTarget>();
        };
        form->setPrinters(printers);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Returns B's top, left and bottom, in that order, read from the database.
    QStringList courierB()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT FAST_TOP, FAST_LEFT, FAST_BOTTOM FROM QZ_FAST_NAME_TABLE "
                                             "WHERE FAST_ID = 'B'"))
            .value(0);
    }
    void retype(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        // Typing over the whole text replaces it in one change.
        box->selectAll();
        typeText(box, text);
    }

    std::unique_ptr<TQZQuery> couriers;
    QPointer<TFastPrintPreviewForm> form;
    int pagesSent = 0;

private:
    QTemporaryDir m_pictures;
};

TEST_F(FastPrintPreview, ShowsTheDesignersRecordOnItsCourierAndSavesTheOffsetsTyped)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递单据打印预览窗口"));
    // Box 3 shows the top offset, box 4 the left and box 1 the bottom, which match courierB()'s
    // values 0, 1 and 2.
    EXPECT_EQ(form->QZLComboEdit3->text(), QStringLiteral("1.5"));
    EXPECT_EQ(form->QZLComboEdit4->text(), QStringLiteral("-2"));
    EXPECT_EQ(form->QZLComboEdit1->text(), QStringLiteral("5"));
    EXPECT_EQ(form->ScrollBox1->formPixels(), waybillFormPixels(230, 127, form->ScrollBox1->screenScale()));
    EXPECT_EQ(form->ScrollBox1->rows().size(), 1);

    // A lone "-" does not parse, so B's left stays -2. Typing "1" after it makes "-1", which is
    // saved.
    retype(form->QZLComboEdit4, QStringLiteral("-"));
    EXPECT_EQ(courierB().value(1).toDouble(), -2);
    typeText(form->QZLComboEdit4, QStringLiteral("1"));
    retype(form->QZLComboEdit1, QStringLiteral("3.5"));
    retype(form->QZLComboEdit3, QStringLiteral("0"));
    const QStringList row = courierB();
    // All three offsets were saved as they were typed: top 0, left -1, bottom 3.5.
    EXPECT_EQ(row.value(0).toDouble(), 0);
    EXPECT_EQ(row.value(1).toDouble(), -1);
    EXPECT_EQ(row.value(2).toDouble(), 3.5);
    // The designer's lists stay where they stood.
    EXPECT_EQ(couriers->fieldText(QStringLiteral("FAST_ID")), QStringLiteral("B"));
    // The form works on the designer's own lists, and saving must leave both of them in place.
    EXPECT_EQ(records->recNo(), 1);
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(FastPrintPreview, PrintsAndProofsTheCurrentRecordOnly)
{
    open();
    // The current record is R2, which is already printed, so printing asks first. The queued yes
    // sends one page.
    port.queueAnswers({true});
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(pagesSent, 1);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该快递单的打单状态是 已打单，是否打印 ?")});

    port.clear();
    const QString file = pdfPath("one.pdf");
    form->choosePdfFile = [&](QWidget*) { return file; };
    // The proof holds R2 even though it is printed, and it asks no question: after clear() only
    // the output message is present.
    QTest::mouseClick(form->button_pdf, Qt::LeftButton);
    const PdfContent pdf = readPdfText(file);
    ASSERT_EQ(pdf.pages.size(), 1);
    // 132 equals courier B's 127 mm height plus its 5 mm bottom offset, so the proof is not on A's
    // 120 mm form.
    EXPECT_NEAR(pointsToMm(pdf.pages[0].height()), 132, 0.5);
    EXPECT_EQ(pdf.wordsOn(0).value(0).text, QStringLiteral("王二"));
    ASSERT_EQ(port.texts().size(), 1);
    EXPECT_TRUE(port.texts()[0].startsWith(QStringLiteral("已输出1张快递单到PDF文件")));

    // BitBtn2 closes the window, so the form is no longer visible.
    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

} // namespace

} // namespace qz::test
