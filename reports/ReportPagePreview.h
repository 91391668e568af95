#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qz {

class PreviewReport;

// The first page of a report, scaled to fit the widget. Changes arrive in
// bursts while the person types, so a short timer coalesces them into one
// fresh layout.
class ReportPagePreview : public QWidget {
    Q_OBJECT

public:
    // makeReport builds the report to show; null (or one that throws) shows a blank sheet.
    explicit ReportPagePreview(std::function<std::unique_ptr<PreviewReport>()> makeReport, QWidget* parent = nullptr);

    // Asks for a fresh page after the coalescing pause.
    void scheduleRefresh();
    // Lays the report out and paints its first page now.
    void refresh();
    bool refreshPending() const { return m_timer.isActive(); }
    // The page as last painted, at the widget's scale; the page count with it.
    const QImage& page() const { return m_page; }
    int pageCount() const { return m_pages; }

    QSize sizeHint() const override;

signals:
    void refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<std::unique_ptr<PreviewReport>()> m_makeReport;
    QTimer m_timer;
    QImage m_page;
    int m_pages = 0;
};

} // namespace qz
