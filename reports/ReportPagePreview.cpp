#include "reports/ReportPagePreview.h"

#include "data/DatabaseError.h"
#include "exchange/PreviewReport.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>

namespace qz {

namespace {

// Long enough to take a burst of keystrokes as one change, short enough to
// feel live. A long list takes a while to lay out: the pause grows with it,
// so typing is not held up by a layout after every key.
constexpr int kCoalesceMs = 150;
constexpr int kLongestPauseMs = 1000;
constexpr int kBorder = 8;

} // namespace

ReportPagePreview::ReportPagePreview(std::function<std::unique_ptr<PreviewReport>()> makeReport, QWidget* parent)
    : QWidget(parent)
    , m_makeReport(std::move(makeReport))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kCoalesceMs);
    connect(&m_timer, &QTimer::timeout, this, &ReportPagePreview::refresh);
    setMinimumSize(200, 200);
}

QSize ReportPagePreview::sizeHint() const
{
    return {420, 560};
}

void ReportPagePreview::scheduleRefresh()
{
    m_timer.start();
}

void ReportPagePreview::refresh()
{
    m_timer.stop();
    QElapsedTimer took;
    took.start();
    m_page = {};
    m_pages = 0;
    std::unique_ptr<PreviewReport> report = m_makeReport ? m_makeReport() : nullptr;
    if (report) {
        const QSizeF sheetMm = QPageLayout(report->pageSize(), report->orientation(), {}).fullRect(QPageLayout::Millimeter).size();
        const QSizeF room(std::max(width() - 2 * kBorder, 50), std::max(height() - 2 * kBorder, 50));
        const double pixelsPerMm = std::min(room.width() / sheetMm.width(), room.height() / sheetMm.height());
        QImage image(qRound(sheetMm.width() * pixelsPerMm), qRound(sheetMm.height() * pixelsPerMm),
                     QImage::Format_RGB32);
        // The report places itself through the device's resolution, so the
        // image's resolution is the scale.
        const int dotsPerMeter = qRound(pixelsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        try {
            m_pages = report->pageCount();
            QPainter painter(&image);
            report->paintPage(painter, 0);
            painter.end();
            m_page = image;
        } catch (const DatabaseError&) {
            // The records cannot be read now: a blank sheet rather than a broken window.
            m_pages = 0;
            m_page = image;
            m_page.fill(Qt::white);
        }
    }
    m_timer.setInterval(int(std::clamp<qint64>(2 * took.elapsed(), kCoalesceMs, kLongestPauseMs)));
    update();
    emit refreshed();
}

void ReportPagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_page.isNull())
        return;
    const QPoint origin((width() - m_page.width()) / 2, (height() - m_page.height()) / 2);
    painter.drawImage(origin, m_page);
}

void ReportPagePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleRefresh();
}

} // namespace qz
