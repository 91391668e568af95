// One waybill onto a target: when the record is marked, what a failure
// leaves, and the checks before a single print.

#include "WaybillFixture.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace qz::test {

namespace {

// A target drawing into an image at 180 dpi, answering as told.
class ScriptedTarget final : public WaybillTarget {
public:
    bool handOver = true;
    bool failToStart = false;
    bool failSetup = false;
    QList<QSizeF> papers;
    int abandoned = 0;

    QPainter* beginPage(const QSizeF& paperMm) override
    {
        papers.append(paperMm);
        if (failSetup)
            throw PrinterSetupError();
        if (failToStart)
            return nullptr;
        m_image = QImage(int(paperMm.width() * 180 / 25.4), int(paperMm.height() * 180 / 25.4),
                         QImage::Format_RGB32);
        m_image.setDotsPerMeterX(qRound(180 / 0.0254));
        m_image.setDotsPerMeterY(qRound(180 / 0.0254));
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        return &m_painter;
    }
    bool endPage() override
    {
        m_painter.end();
        return handOver;
    }
    void abandonPage() override
    {
        ++abandoned;
        m_painter.end();
    }
    bool isProof() const override { return false; }

    // Dark pixels left of `x` on the last page.
    bool inkBefore(int x) const
    {
        for (int row = 0; row < m_image.height(); ++row) {
            for (int col = 0; col < std::min(x, m_image.width()); ++col) {
                if (qGray(m_image.pixel(col, row)) < 128)
                    return true;
            }
        }
        return false;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

class WaybillPrinting : public WaybillFixture {
protected:
    WaybillPrinting()
    {
        addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120);
        addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 20, 30);
        addRecord(QStringLiteral("R1"), QStringLiteral("张三丰"));
        openRecords().first();
    }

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
    EXPECT_EQ(target.papers, QList<QSizeF>{QSizeF(220, 120)});
    EXPECT_TRUE(target.inkBefore(1559)); // the name stands near 142 dots
}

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
    try {
        printOneWaybill(noDevice, t.db(), *records, sourceFor(QStringLiteral("C1")));
        ADD_FAILURE() << "the set-up failure was not raised";
    } catch (const PrinterSetupError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Could Not Initialize TdeviceMode Structure"));
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(before.value(0), QStringLiteral("未打单"));
}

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
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("没有安装打印机"), QStringLiteral("没有安装打印机")}));
    PrinterWaybillTarget printer;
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
    EXPECT_GE(ink.top(), 115);
}

} // namespace qz::test
