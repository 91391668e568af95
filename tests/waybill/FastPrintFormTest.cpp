// The waybill print window as a person uses it: the courier a record comes
// up on, the boxes that write the courier's size and offsets, navigation,
// printing one waybill, the batch, and a PDF proof of the list.

#include "PdfText.h"
#include "support/QtPrinting.h"
#include "ScriptedTarget.h"
#include "WaybillFixture.h"

#include "common/RunWideValues.h"
#include "forms/QZCaptionEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "support/ModalWindows.h"
#include "support/TypeText.h"
#include "waybill/FastPrintFormUnit.h"
#include "waybill/PrintFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace qz::test {

namespace {

// Notes each page's paper where the test can see it after the target is gone.
class PaperNotingTarget final : public WaybillTarget {
public:
    // Wraps a ScriptedTarget and adds each page's paper size to a list held by the fixture. The
    // form destroys the target, and the list outlives it.
    explicit PaperNotingTarget(QList<QSizeF>& papers)
        : m_papers(papers)
    {
    }
    // When false, endPage reports failure even though the inner page ended. This is how a test
    // makes the printer refuse a page.
    bool handOver = true;
    QPainter* beginPage(const QSizeF& paperMm) override
    {
        m_papers.append(paperMm);
        return m_inner.beginPage(paperMm);
    }
    // The inner endPage is called first, so the inner page is still closed when handOver is false.
    bool endPage() override { return m_inner.endPage() && handOver; }
    void abandonPage() override { m_inner.abandonPage(); }
    bool isProof() const override { return false; }

private:
    // A reference into the fixture; the fixture's papers member lives longer than any target the
    // form opens.
    QList<QSizeF>& m_papers;
    ScriptedTarget m_inner;
};

// The fixture's data: courier A is the default, with a zero size and offsets. Courier B is 230 ×
// 127 mm with offsets 1.5, -2 and 5. Each courier has one CLIENT_NAME row, at left 20 and 40.
// Record R1 names B, R2 names no courier, and R3 is already printed.
class FastPrintWindow : public WaybillFixture {
protected:
    FastPrintWindow()
    {
        // Resetting first keeps run-wide values set by an earlier test from reaching this one.
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-12-13");
        // The database directory is an empty temporary folder that lives as long as the fixture.
        runWide().DatabaseDirectory = m_pictures.path();
        // A: the default courier, its size never set; B: its own size and offsets.
        addCourier(QStringLiteral("A"), QStringLiteral("甲快递"), 0, 0, 0, 0, 0, QStringLiteral("是"));
        addCourier(QStringLiteral("B"), QStringLiteral("乙快递"), 230, 127, 1.5, -2, 5);
        addLayoutRow(QStringLiteral("A"), QStringLiteral("CLIENT_NAME"), 20, 30);
        addLayoutRow(QStringLiteral("B"), QStringLiteral("CLIENT_NAME"), 40, 50);
        addRecord(QStringLiteral("R1"), QStringLiteral("张一"), {}, 0, QStringLiteral("未打单"), {},
                  QStringLiteral(" 乙快递 "));
        addRecord(QStringLiteral("R2"), QStringLiteral("王二"));
        addRecord(QStringLiteral("R3"), QStringLiteral("李三"), {}, 0, QStringLiteral("已打单"));
    }
    // The QPointer is null if the form has already been deleted, and deleting null does nothing.
    ~FastPrintWindow() override { delete form; }

    // Starts on the first record, R1. Printing is faked: the printer is always installed, its
    // queue is empty, and readiness is read from printerReady. Each opened target adds one to
    // pagesSent and copies the current handOver.
    void open(bool batchButton = true)
    {
        openRecords().first();
        form = new TFastPrintForm(t.db(), *records);
        PrinterAccess printers;
        printers.installed = [] { return true; };
        // The lambdas capture this and read the members when they are called, so changing
        // printerReady or handOver between clicks affects the next print.
        printers.readyForOne = [this] { return printerReady; };
        printers.queueLength = [] { return 0; };
        printers.open = [this]() -> std::unique_ptr<WaybillTarget> {
            auto target = std::make_unique<PaperNotingTarget>(papers);
            target->handOver = handOver;
            ++pagesSent;
            return target;
        };
        form->setPrinters(printers);
        // Ordering couriers by name makes stepping through the list give the same sequence in
        // every run.
        form->QueryFastName->setSql(QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME"));
        if (!batchButton)
            form->button_all_print->hide();
        form->show();
        // The form must be the active window for clicks and typed text to reach it. ASSERT_TRUE in
        // a void function only returns from open(), and gtest then fails the test.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    QString courierShown() const { return form->QueryFastName->fieldText(QStringLiteral("FAST_NAME")); }
    // The boxes are in the same order as courierRow's columns: height, width, top, left, bottom.
    // So box n is value(n - 1) there.
    QStringList boxes() const
    {
        return {form->QZLComboEdit1->text(), form->QZLComboEdit2->text(), form->QZLComboEdit3->text(),
                form->QZLComboEdit4->text(), form->QZLComboEdit5->text()};
    }
    void retype(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        // Typing over the whole text replaces it in one change.
        box->selectAll();
        typeText(box, text);
    }
    // Reads straight from the database, so it shows what the form saved, not what it displays. An
    // unknown id gives an empty list.
    QStringList courierRow(const QString& id)
    {
        return rowsOf(t.db(), QStringLiteral("SELECT FAST_NAME_HEIGHT, FAST_NAME_WIDTH, FAST_TOP, FAST_LEFT, FAST_BOTTOM "
                                             "FROM QZ_FAST_NAME_TABLE WHERE FAST_ID = '%1'").arg(id))
            .value(0);
    }
    // Statuses are in record id order, that is R1, R2, R3.
    QStringList statuses()
    {
        QStringList out;
        for (const QStringList& row : rowsOf(t.db(), QStringLiteral("SELECT STATUS FROM QZ_CLIENT_TABLE "
                                                                    "ORDER BY CLIENT_RECORD_ID")))
            out << row.value(0);
        return out;
    }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QPointer<TFastPrintForm> form;
    bool printerReady = true;
    bool handOver = true;
    int pagesSent = 0;
    QList<QSizeF> papers;

private:
    QTemporaryDir m_pictures;
};

TEST_F(FastPrintWindow, ComesUpAsDrawnWithTheRecordsCourierAndFollowsTheRecordsCourierWhenMoving)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递单据打印窗口"));
    EXPECT_EQ(form->size(), QSize(1056, 668));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("快递单大小及打印边距"));
    EXPECT_TRUE(form->Label_help1->text().contains(QStringLiteral("快第单上的位置对不上")));
    EXPECT_TRUE(form->Label_help2->text().endsWith(QStringLiteral("可改变快递单高度来调整")));
    EXPECT_EQ(form->Label_help1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->QZLComboEdit1->ButtonCaption(), QStringLiteral("毫米"));

    // R1 names "乙快递" (with spaces): its own size and offsets.
    EXPECT_EQ(courierShown(), QStringLiteral("乙快递"));
    // Height comes before width, so B's 230 × 127 shows as "127", "230".
    EXPECT_EQ(boxes(), (QStringList{"127", "230", "1.5", "-2", "5"}));
    const ScreenScale scale = form->ScrollBox1->screenScale();
    EXPECT_EQ(form->ScrollBox1->formPixels(), waybillFormPixels(230, 127, scale));
    EXPECT_EQ(form->ScrollBox1->rows().size(), 1);
    // The preview uses B's layout row, whose left is 40, not A's 20.
    EXPECT_EQ(form->ScrollBox1->rows().value(0).left, 40);

    // R2 names none: the default courier, its unset size shown as the standard form.
    click(form->button1_next);
    EXPECT_EQ(courierShown(), QStringLiteral("甲快递"));
    // A's zero height and width are shown as 120 and 220.
    EXPECT_EQ(boxes(), (QStringList{"120", "220", "0", "0", "0"}));
    EXPECT_EQ(form->ScrollBox1->formPixels(), waybillFormPixels(220, 120, scale));
    EXPECT_EQ(form->ScrollBox1->rows().value(0).left, 20);
    // Showing 220 × 120 wrote nothing.
    EXPECT_EQ(courierRow(QStringLiteral("A")).value(1).toDouble(), 0);

    // Going back to R1 brings courier B back, since the courier follows each record.
    click(form->button1_first);
    EXPECT_EQ(records->recNo(), 0);
    EXPECT_EQ(courierShown(), QStringLiteral("乙快递"));
    EXPECT_TRUE(port.messages().isEmpty());
}

// There are three records, so the last index is 2. Each end gives exactly one message and leaves
// the position unchanged.
TEST_F(FastPrintWindow, NavigationSaysSoAtEitherEnd)
{
    open();
    click(form->button1_prior);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已到第一个纪录")});
    click(form->button1_last);
    EXPECT_EQ(records->recNo(), 2);
    click(form->button1_next);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("已到第一个纪录"), QStringLiteral("已到最后一个纪录")}));
    EXPECT_EQ(records->recNo(), 2);
}

TEST_F(FastPrintWindow, TypedSizesAndOffsetsAreSavedToTheCourierButNotALoneMinus)
{
    open();
    // After the retype, box 3 holds only "-". That is not a number, so B's top stays 1.5 in the
    // database.
    retype(form->QZLComboEdit3, QStringLiteral("-"));
    EXPECT_EQ(courierRow(QStringLiteral("B")).value(2).toDouble(), 1.5);
    // Typing "3" after the "-" makes "-3". That parses and is saved at once, without any
    // confirming step.
    typeText(form->QZLComboEdit3, QStringLiteral("3"));
    EXPECT_EQ(courierRow(QStringLiteral("B")).value(2).toDouble(), -3);

    retype(form->QZLComboEdit2, QStringLiteral("250"));
    EXPECT_EQ(courierRow(QStringLiteral("B")).value(1).toDouble(), 250);
    // Only the width is compared: the new 250 mm width, at B's unchanged 127 mm height.
    EXPECT_EQ(form->ScrollBox1->formPixels().width(), waybillFormPixels(250, 127, form->ScrollBox1->screenScale()).width());
    retype(form->QZLComboEdit5, QStringLiteral("-1"));
    EXPECT_EQ(courierRow(QStringLiteral("B")).value(4).toDouble(), -1);
    // The courier list stays on the courier being adjusted.
    EXPECT_EQ(courierShown(), QStringLiteral("乙快递"));
    // Saving must not leave the courier query in edit mode.
    EXPECT_FALSE(form->QueryFastName->isEditing());
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(FastPrintWindow, WithoutTheBatchButtonTheOthersCloseUp)
{
    open(false);
    const QList<QWidget*> row{form->button1_first, form->button1_prior, form->button1_next,
                              form->button1_last, form->button_print, form->button_new_close};
    QList<int> lefts;
    for (QWidget* b : row)
        lefts << b->x();
    // The buttons are spaced 91 pixels apart: 254 + 91 = 345, 345 + 91 = 436, and so on to 709.
    EXPECT_EQ(lefts, (QList<int>{254, 345, 436, 527, 618, 709}));
    EXPECT_FALSE(form->button_all_print->isVisible());
}

// R1 is unprinted, so one page goes out, R1 becomes printed, and the current user is recorded as
// its verifier. The other two statuses are unchanged.
TEST_F(FastPrintWindow, PrintingOneWaybillMarksItOnlyOnceThePrinterTookIt)
{
    open();
    click(form->button_print);
    EXPECT_EQ(pagesSent, 1);
    EXPECT_EQ(statuses(), (QStringList{"已打单", "未打单", "已打单"}));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'R1'"))
                  .value(0)
                  .value(0),
              QStringLiteral("张三"));

    // A page the printer refused leaves the record as it was, and says so.
    handOver = false;
    // R2 is unprinted, so its page is sent (pagesSent reaches 2). Only the refused handover keeps
    // its status as it was.
    click(form->button1_next);
    click(form->button_print);
    EXPECT_EQ(pagesSent, 2);
    EXPECT_EQ(statuses(), (QStringList{"已打单", "未打单", "已打单"}));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("打印过程发生错误")});
}

// R3 is already printed, so each click asks first. The first answer is no and sends nothing; the
// second is yes and sends one page.
TEST_F(FastPrintWindow, APrintedRecordIsPrintedAgainOnlyWhenThePersonSaysSo)
{
    open();
    click(form->button1_last);
    port.queueAnswers({false});
    click(form->button_print);
    EXPECT_EQ(pagesSent, 0);
    port.queueAnswers({true});
    click(form->button_print);
    EXPECT_EQ(pagesSent, 1);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("该快递单的打单状态是 已打单，是否打印 ?"),
                                         QStringLiteral("该快递单的打单状态是 已打单，是否打印 ?")}));

    // No printer ready: nothing goes out (the check has said why).
    printerReady = false;
    // The earlier yes answer has been used up and none is queued, so nothing here depends on a
    // question being answered.
    click(form->button_print);
    EXPECT_EQ(pagesSent, 1);
}

TEST_F(FastPrintWindow, TheBatchPrintsTheListOnTheCourierSelectedWhenItStarted)
{
    open();
    // R1 came up on its own courier; the person picks the default one instead.
    TQZQuery& couriers = *form->QueryFastName;
    // The loop body is empty. It stops on the first courier named "甲快递" or at the end of the list,
    // and the ASSERT below covers reaching the end.
    for (couriers.first(); courierShown() != QStringLiteral("甲快递") && couriers.next();) {
    }
    ASSERT_EQ(courierShown(), QStringLiteral("甲快递"));
    const int courierRow = couriers.recNo();

    // Answers are taken in order. The first starts the batch, and the second answers the closing
    // question asked by the monitor's close button.
    port.queueAnswers({true, true}); // start printing; later, close the monitor
    bool finished = false;
    // The lambda runs while the monitor is modal, and click() below returns only after it has
    // closed. The lambda waits up to 10 s for the all-sent message, checks the monitor's two
    // counters, then closes it.
    actInNextModal<TPrintForm>([&](TPrintForm* monitor) {
        finished = QTest::qWaitFor([&] { return port.texts().contains(QStringLiteral("打印命令全部发送完毕")); }, 10000);
        EXPECT_EQ(monitor->Label_sent->text(), QStringLiteral("2"));
        EXPECT_EQ(monitor->Label_printed->text(), QStringLiteral("1"));
        QTest::mouseClick(monitor->button_close, Qt::LeftButton);
    });
    click(form->button_all_print);
    EXPECT_TRUE(finished);
    EXPECT_EQ(pagesSent, 2);
    // Both on the default courier's standard form, not on R1's own courier.
    EXPECT_EQ(papers, (QList<QSizeF>{QSizeF(220, 120), QSizeF(220, 120)}));
    EXPECT_EQ(statuses(), (QStringList{"已打单", "已打单", "已打单"}));
    // The courier list ends on the row that was chosen before the batch.
    EXPECT_EQ(couriers.recNo(), courierRow);
    EXPECT_EQ(port.texts().first(), QStringLiteral("是否开始批量打印快递单 ?"));
    EXPECT_EQ(port.texts().last(), QStringLiteral("是否关闭 ?"));
}

// After moving to R2, the proof holds R1 and R2, skips the printed R3, and changes no status. The
// record position stays on R2 (index 1).
TEST_F(FastPrintWindow, APdfProofHoldsTheRecordsStillToPrintAndMarksNothing)
{
    open();
    const QString file = pdfPath("proof.pdf");
    form->choosePdfFile = [&](QWidget*) { return file; };
    click(form->button1_next);
    click(form->button_pdf);
    const PdfContent pdf = readPdfText(file);
    // Two pages, because R3 is skipped: the message reports 2 written and 1 not written.
    ASSERT_EQ(pdf.pages.size(), 2);
    // Each on the courier selected: the default one's 220 × 120 form.
    EXPECT_NEAR(pointsToMm(pdf.pages[0].width()), 220, 0.5);
    EXPECT_NEAR(pointsToMm(pdf.pages[1].height()), 120, 0.5);
    EXPECT_EQ(pdf.wordsOn(0).value(0).text, QStringLiteral("张一"));
    EXPECT_EQ(pdf.wordsOn(1).value(0).text, QStringLiteral("王二"));
    EXPECT_EQ(statuses(), (QStringList{"未打单", "未打单", "已打单"}));
    EXPECT_EQ(records->recNo(), 1);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已输出2张快递单到PDF文件 %1，打单状态是 已打单 的1张未输出")
                                            .arg(QDir::toNativeSeparators(file))});

    // Giving up the dialog writes nothing.
    form->choosePdfFile = [](QWidget*) { return QString(); };
    click(form->button_pdf);
    EXPECT_EQ(port.texts().size(), 1);
}

} // namespace

} // namespace qz::test
