// The print preview as a person uses it: moving through the pages, the
// status bar, printing, the set-up entries, the export button and closing.

#include "../data/QZQueryTestSupport.h"
#include "../waybill/PdfText.h"
#include "support/ModalWindows.h"
#include "support/QtPrinting.h"

#include "common/FontSubstitutions.h"
#include "common/RunWideValues.h"
#include "common/Units.h"
#include "exchange/OwnPrintForm.h"
#include "exchange/PreviewReport.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace qz::test {

namespace {

// Three A4 pages, each with its number at a place of its own.
class ThreePages : public PreviewReport {
public:
    // Keeps a pointer to a counter it does not own; every call to pageCount() adds one to it, so a
    // test can see how often the pages were counted.
    explicit ThreePages(int* counted)
        : m_counted(counted)
    {
    }
    QString title() const override { return QStringLiteral("三页报表"); }
    QPageSize pageSize() const override { return QPageSize(QPageSize::A4); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
    int pageCount() override
    {
        // Counting is observable only through this increment. For example, one call made while the
        // form is built leaves the fixture's `counted` at 1.
        ++*m_counted;
        return 3;
    }
    void paintPage(QPainter& painter, int page) override
    {
        // Millimetres are turned into device units using the painting device's own DPI, so the
        // same layout lands at the same physical place on screen and in the PDF printer.
        const DeviceScale scale =
            deviceScale(printerScaleFromDpi(painter.device()->logicalDpiX(), painter.device()->logicalDpiY()));
        // The AR PL face: Qt's PDF text map keeps all of its glyphs.
        QFont font(QStringLiteral("楷体"));
        font.setPointSize(14);
        painter.setFont(font);
        // The x position moves 30 mm per page (20, 50 and 80 mm for pages 0 to 2). This lets the
        // print test tell from position alone which page a number was drawn on.
        painter.drawText(deviceX(Mm{20.0 + 30 * page}, scale), deviceY(Mm{40}, scale),
                         QStringLiteral("PAGE-%1").arg(page + 1));
        painter.drawText(deviceX(Mm{20}, scale), deviceY(Mm{100}, scale), QStringLiteral("预览第%1页").arg(page + 1));
    }

private:
    // Points at the fixture's `counted`. The fixture's destructor deletes the form in its body,
    // before its members go away, so this pointer does not outlive the counter.
    int* m_counted;
};

class PrintPreview : public QueryFixture {
protected:
    PrintPreview() { installFontSubstitutions(); }
    // `form` is a QPointer, so it reads null once the window has freed itself; deleting a null
    // pointer then does nothing.
    ~PrintPreview() override { delete form.data(); }

    void open()
    {
        // `counted` is sampled right after construction and before show(), so `countedBeforeShow`
        // holds only the counts made by the constructor.
        form = new TPrevForm(t.db(), std::make_unique<ThreePages>(&counted));
        countedBeforeShow = counted;
        // Both hooks replace the real printer check and set-up dialog. The check reads `installed`
        // each time it is called, so a case must set `installed` before calling open().
        form->printerInstalled = [this] { return installed; };
        form->setUpPrinter = [this](QPrinter&, QWidget*) {
            ++setUps;
            return true;
        };
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // The status text fills in asynchronously after showing; waiting for it keeps the first
        // status assertion from racing the preview.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->statusText().isEmpty(); }));
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A key as a person presses it: to the control holding the window's focus.
    static void press(TPrevForm* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        // Falls back to the window itself when nothing inside it has the focus.
        QTest::keyClick(focused && focused->window() == window ? focused : window, key, modifiers);
    }

    QPointer<TPrevForm> form;
    int counted = 0;
    int countedBeforeShow = 0;
    bool installed = true;
    int setUps = 0;
    QTemporaryDir dir;
};

TEST_F(PrintPreview, CountedBeforeShowingThenTheStatusFollowsEveryMove)
{
    open();
    // One count while building means the page count was ready before the window appeared.
    EXPECT_EQ(countedBeforeShow, 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("打印预览窗口"));
    EXPECT_EQ(form->height(), 575);
    // The first status has no space after the comma, while every status after a move has one; the
    // expectations pin both forms.
    EXPECT_EQ(form->statusText(), QStringLiteral("总共3页,第1页"));
    EXPECT_EQ(form->QRPreview->pageCount(), 3);

    struct Step {
        QAbstractButton* button;
        QString status;
    };
    // Moves beyond either end stay on the end page, and still say so.
    const Step steps[] = {{form->sbtnNext, QStringLiteral("总共3页, 第2页")},
                          {form->sbtnNext, QStringLiteral("总共3页, 第3页")},
                          {form->sbtnNext, QStringLiteral("总共3页, 第3页")},
                          {form->sbtnPre, QStringLiteral("总共3页, 第2页")},
                          {form->sbtnFirst, QStringLiteral("总共3页, 第1页")},
                          {form->sbtnPre, QStringLiteral("总共3页, 第1页")},
                          {form->sbtnEnd, QStringLiteral("总共3页, 第3页")}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button->text().toStdString());
        click(step.button);
        EXPECT_EQ(form->statusText(), step.status);
    }
    // currentPage() is 1-based: after the last step, End, it reports 3.
    EXPECT_EQ(form->currentPage(), 3);
    EXPECT_EQ(form->sbtn100->text(), QStringLiteral("按1:1显示"));
    EXPECT_EQ(form->sbtnAll->text(), QStringLiteral("整页显示"));
}

TEST_F(PrintPreview, F11PrintsEveryPageWithTheTextsWhereTheReportDrewThem)
{
    open();
    const QString file = dir.filePath(QStringLiteral("preview.pdf"));
    // Sending the printer to a PDF file lets F11 print without real hardware and leaves output
    // that can be read back.
    form->printer().setOutputFormat(QPrinter::PdfFormat);
    form->printer().setOutputFileName(file);
    press(form, Qt::Key_F11);
    // A successful print must report nothing through `port`; the joined texts show up in the
    // failure message if it does.
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();

    const PdfContent pdf = readPdfText(file);
    ASSERT_EQ(pdf.pages.size(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // A4 is 297 mm tall; half a millimetre allows for points-to-millimetre rounding.
        EXPECT_NEAR(pointsToMm(pdf.pages[page].height()), 297, 0.5);
        bool number = false;
        bool caption = false;
        for (const PdfWord& word : pdf.wordsOn(page)) {
            // Text is drawn on its baseline: the word ends there.
            if (word.text == QStringLiteral("PAGE-%1").arg(page + 1)) {
                number = true;
                EXPECT_NEAR(pointsToMm(word.xMin), 20.0 + 30 * page, 0.7);
                // yMax is compared with the 40 mm the report drew at, because the baseline is
                // where the glyphs end.
                EXPECT_NEAR(pointsToMm(word.yMax), 40, 1.5);
            }
            if (word.text == QStringLiteral("预览第%1页").arg(page + 1)) {
                caption = true;
                EXPECT_NEAR(pointsToMm(word.xMin), 20, 0.7);
            }
        }
        EXPECT_TRUE(number);
        EXPECT_TRUE(caption);
    }
}

TEST_F(PrintPreview, WithoutAPrinterOrWhenThePrinterFailsF11SaysSo)
{
    struct Case {
        const char* name;
        bool installed;
        QString output;
        QString message;
    };
    // A printer that cannot be opened is a failure, never a silent success.
    const Case cases[] = {
        {"no printer", false, dir.filePath(QStringLiteral("none.pdf")), QStringLiteral("没有安装打印机")},
        {"unwritable", true, dir.filePath(QStringLiteral("missing/folder/out.pdf")), QStringLiteral("打印过程发生错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open(), because the printer-check hook reads `installed` at the moment it is
        // asked.
        installed = c.installed;
        // Clears the texts from the previous case, so each case sees only its own message.
        port.clear();
        open();
        form->printer().setOutputFormat(QPrinter::PdfFormat);
        form->printer().setOutputFileName(c.output);
        click(form->PrintSB);
        EXPECT_EQ(form->PrintSB->text(), QStringLiteral("F11 打印"));
        EXPECT_EQ(port.texts(), QStringList{c.message});
        // Neither failing case may leave a file behind: one has no printer, and the other's folder
        // does not exist.
        EXPECT_FALSE(QFile::exists(c.output));
        // The pages are still shown.
        EXPECT_EQ(form->QRPreview->pageCount(), 3);
        // Frees this case's window so the next open() starts fresh; the QPointer then reads null,
        // and the fixture's destructor skips it.
        delete form.data();
    }
}

TEST_F(PrintPreview, PrintSettingsHasNoReportObjectAndTheMenuKeysSetUpAndZoom)
{
    open();
    click(form->Button_Set);
    EXPECT_EQ(form->Button_Set->text(), QStringLiteral("打印设置"));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有报表对象")});

    // Ctrl+P must reach the set-up hook exactly once.
    press(form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(form->N1->text(), QStringLiteral("打印机设定"));

    click(form->sbtn100);
    EXPECT_DOUBLE_EQ(form->QRPreview->zoomFactor(), 1.0);
    press(form, Qt::Key_Up, Qt::ControlModifier);
    // Each Ctrl+Up adds 0.01 to the zoom: 1.0 becomes 1.01. Two Ctrl+Down presses then give 1.01 −
    // 0.02 = 0.99.
    EXPECT_NEAR(form->QRPreview->zoomFactor(), 1.01, 1e-9);
    press(form, Qt::Key_Down, Qt::ControlModifier);
    press(form, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(form->QRPreview->zoomFactor(), 0.99, 1e-9);
    EXPECT_EQ(form->N5->text(), QStringLiteral("放大"));
    EXPECT_EQ(form->N6->text(), QStringLiteral("缩小"));
    click(form->sbtnAll);
    EXPECT_EQ(form->QRPreview->zoomMode(), QPrintPreviewWidget::FitInView);
}

TEST_F(PrintPreview, TheExportButtonShowsOnlyWithAnExportAndRunsIt)
{
    open();
    EXPECT_FALSE(form->Button_Excel->isVisible());
    int exports = 0;
    // Setting an export callback shows the button; setting an empty one hides it again.
    form->setExcelExport([&] { ++exports; });
    ASSERT_TRUE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Excel->text(), QStringLiteral("导到Excel"));
    click(form->Button_Excel);
    EXPECT_EQ(exports, 1);
    form->setExcelExport({});
    EXPECT_FALSE(form->Button_Excel->isVisible());
}

TEST_F(PrintPreview, F4EscAndTheCloseButtonCloseAndFreeTheWindow)
{
    const std::function<void(TPrevForm*)> closers[] = {
        [](TPrevForm* f) { press(f, Qt::Key_F4); },
        [](TPrevForm* f) { press(f, Qt::Key_Escape); },
        [](TPrevForm* f) { QTest::mouseClick(f->CloseSB, Qt::LeftButton); },
    };
    for (const auto& close : closers) {
        open();
        EXPECT_EQ(form->CloseSB->text(), QStringLiteral("F4 关闭"));
        close(form);
        // qWaitFor lets events run until the QPointer reads null, which shows that the window was
        // freed and not just hidden.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }));
    }
}

TEST_F(PrintPreview, ComingForwardMovesItToTheScreensTopLeftCorner)
{
    open();
    // Moves the window away from the corner and then re-activates it, so the move back can only
    // come from activation.
    form->move(200, 150);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->pos() == form->screen()->availableGeometry().topLeft(); }));
}

} // namespace

} // namespace qz::test
