// One waybill onto a target: when the record is marked, what a failure
// leaves, and the checks before a single print.

#include "ScriptedTarget.h"
#include "WaybillFixture.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace qz::test {

namespace {

// Each test starts with one courier, one layout row and R1 at the current row in its unprinted
// status.
class WaybillPrinting : public WaybillFixture {
protected:
    WaybillPrinting()
    {
        addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120);
        addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 20, 30);
        addRecord(QStringLiteral("R1"), QStringLiteral("张三丰"));
        openRecords().first();
    }

    // Status, verifier name and verifier date of the first row, or an empty list if there is none.
    QStringList stored()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT STATUS, VERIFY_NAME, VERIFY_DATE FROM QZ_CLIENT_TABLE"))
            .value(0);
    }
};

} // namespace

TEST_F(WaybillPrinting, AHandedOverPageMarksTheRecordPrintedByUserAndDate)
{
    ScriptedTarget target;
    EXPECT_TRUE(printOneWaybill(target, t.db(), *records, sourceFor(QStringLiteral("C1"))));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("已打单"), QStringLiteral("张三"), QStringLiteral("2026-12-13")}));
    // Paper sizes are in millimetres, taken straight from the courier.
    EXPECT_EQ(target.papers, QList<QSizeF>{QSizeF(220, 120)});
    EXPECT_TRUE(target.inkBefore(1559)); // the name stands near 142 dots
}

// Three failures: a page that is refused, a start that fails, and a set-up failure. The last one
// raises PrinterSetupError instead of returning false.
TEST_F(WaybillPrinting, APageNotHandedOverLeavesTheRecordUnprinted)
{
    const QStringList before = stored();
    ScriptedTarget refused;
    refused.handOver = false;
    EXPECT_FALSE(printOneWaybill(refused, t.db(), *records, sourceFor(QStringLiteral("C1"))));
    ScriptedTarget notStarted;
    notStarted.failToStart = true;
    EXPECT_FALSE(printOneWaybill(notStarted, t.db(), *records, sourceFor(QStringLiteral("C1"))));
    ScriptedTarget noDevice;
    noDevice.failSetup = true;
    // Uses try and catch rather than EXPECT_THROW so that the message text can be checked as well.
    try {
        printOneWaybill(noDevice, t.db(), *records, sourceFor(QStringLiteral("C1")));
        ADD_FAILURE() << "the set-up failure was not raised";
    } catch (const PrinterSetupError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Could Not Initialize TdeviceMode Structure"));
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(before.value(0), QStringLiteral("未打单"));
}

// The record lookup throws while the page is drawn. The exception leaves printOneWaybill, the page
// is abandoned exactly once, and the row keeps its status.
TEST_F(WaybillPrinting, AnErrorWhileDrawingGivesThePageUpUnmarked)
{
    ScriptedTarget target;
    WaybillSource source = sourceFor(QStringLiteral("C1"));
    source.values.record = [](const QString&) -> QString { throw std::runtime_error("lost connection"); };
    EXPECT_THROW(printOneWaybill(target, t.db(), *records, source), std::runtime_error);
    EXPECT_EQ(target.abandoned, 1);
    EXPECT_EQ(stored().value(0), QStringLiteral("未打单"));
}

TEST_F(WaybillPrinting, ARecordAlreadyPrintedIsPrintedAgainOnlyOnYes)
{
    // The unprinted status passes with no question. The printed status asks each time and follows
    // the queued answers in order, first no, then yes.
    EXPECT_TRUE(confirmPrintingStatus(QStringLiteral("未打单")));
    EXPECT_TRUE(port.messages().isEmpty());
    port.queueAnswers({false, true});
    EXPECT_FALSE(confirmPrintingStatus(QStringLiteral("已打单")));
    EXPECT_TRUE(confirmPrintingStatus(QStringLiteral("已打单")));
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("该快递单的打单状态是 已打单，是否打印 ?"),
                                         QStringLiteral("该快递单的打单状态是 已打单，是否打印 ?")}));
}

TEST_F(WaybillPrinting, WithoutAnyPrinterNothingStarts)
{
    // A scheduler nobody runs: the system has no printers at all.
    qputenv("CUPS_SERVER", QFile::encodeName(pdfPath("no-scheduler.sock")));
    EXPECT_FALSE(printersInstalled());
    EXPECT_FALSE(defaultPrinterReady());
    // Each check shows the no-printer warning once, so there are two messages.
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("没有安装打印机"), QStringLiteral("没有安装打印机")}));
    PrinterWaybillTarget printer;
    // With no printer, the real target fails in set-up and the row stays unprinted.
    EXPECT_THROW(printOneWaybill(printer, t.db(), *records, sourceFor(QStringLiteral("C1"))), PrinterSetupError);
    EXPECT_EQ(stored().value(0), QStringLiteral("未打单"));
}

} // namespace qz::test

namespace qz::test {

// The screen view: the same rows in red at the screen scale, no offsets,
// text rectangles ending at the view's edges.
TEST(WaybillScreenView, DrawsRedAtScreenPixelsWithoutOffsets)
{
    LayoutRow row;
    row.fieldName = QStringLiteral("CLIENT_NAME");
    row.fontName = QStringLiteral("宋体");
    row.fontSize = 12;
    row.left = 20;
    row.top = 30;
    const QHash<QString, QString> record{{QStringLiteral("CLIENT_NAME"), QStringLiteral("张三丰")}};
    const WaybillValues values{lookupInRow(record), lookupInRow({})};

    QImage view(845, 461, QImage::Format_RGB32); // 220 × 120 mm at 96 dpi ÷ 25
    view.fill(Qt::white);
    QPainter painter(&view);
    renderWaybill(painter, {row}, values, screenRendering(screenScaleFromDpi(96, 96), view.size()));
    painter.end();

    // 20 mm = 77 px, 30 mm = 115 px (not 25.4: 76 and 113).
    QRect ink;
    // Every pixel that is not white must lean red. ink grows to the bounding box of all drawn
    // pixels.
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QColor c = view.pixelColor(x, y);
            if (c != Qt::white) {
                EXPECT_GT(c.red(), c.green()) << x << "," << y;
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), 77, 3);
    EXPECT_NEAR(ink.top(), 115, 6);
    // The glyphs start at or below the row's top, never above it.
    EXPECT_GE(ink.top(), 115);
}

} // namespace qz::test
