#pragma once

// A waybill target for tests: pages drawn into an image at 180 dpi, handed
// over or not as the test says.

#include "waybill/WaybillPrinting.h"

#include <QImage>
#include <QList>
#include <QPainter>

namespace qz::test {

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

} // namespace qz::test
