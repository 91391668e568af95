/*
 * Shows a waybill form in a scroll area: a white panel, inset 5 pixels, draws the courier's
 * scanned picture stretched to the form's pixel size and the layout values over it through the
 * waybill renderer. Setters store the form size, picture or content and ask the panel to repaint,
 * whose paint event calls back into paintForm; placePanel sizes and positions the panel inside the
 * viewport.
 */
#include "waybill/WaybillViewUnit.h"

#include "waybill/CourierBoxes.h"

#include <QPainter>
#include <QResizeEvent>

namespace qz {

namespace {

constexpr int kMargin = 5;

// The panel: white, the form at (5, 5).
class WaybillPanel : public QWidget {
public:
    WaybillPanel(TWaybillView& view, QWidget* parent)
        : QWidget(parent)
        , m_view(view)
    {
        setObjectName(QStringLiteral("Panel_view"));
        // paintEvent fills the whole panel white itself, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Puts the form's corner at the margin, matching formRect.
        painter.translate(kMargin, kMargin);
        m_view.paintForm(painter);
    }

private:
    TWaybillView& m_view;
};

} // namespace

ScreenScale screenScaleOf(const QWidget& widget)
{
    const ScreenScale fixed = runWideScreenScale();
    // The run-wide scale counts only when both axes are positive; otherwise the widget's logical
    // DPI decides.
    if (fixed.x > 0 && fixed.y > 0)
        return fixed;
    return screenScaleFromDpi(widget.logicalDpiX(), widget.logicalDpiY());
}

TWaybillView::TWaybillView(QWidget* parent)
    : QScrollArea(parent)
    , m_scale(screenScaleOf(*this))
    , m_area(new QWidget)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidgetResizable(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setBackgroundRole(QPalette::Window);
    m_area->setAutoFillBackground(true);
    m_area->setPalette(white);
    m_panel = new WaybillPanel(*this, m_area);
    setWidget(m_area);
    placePanel();
}

void TWaybillView::setFormSize(double widthMm, double heightMm)
{
    const QSize form = waybillFormPixels(widthMm, heightMm, m_scale);
    // An unchanged pixel size skips relayout and repaint.
    if (form == m_form)
        return;
    m_form = form;
    placePanel();
    m_panel->update();
}

void TWaybillView::setPicture(const CourierPicture& picture)
{
    if (picture.show == PictureShow::Keep)
        return;
    // Show takes the new image; any other value but Keep clears the picture.
    m_picture = picture.show == PictureShow::Show ? picture.image : QImage();
    // Drops the cached copy so paintForm scales the new picture.
    m_scaled = QImage();
    m_panel->update();
}

void TWaybillView::setContent(QList<LayoutRow> rows, WaybillValues values)
{
    m_rows = std::move(rows);
    m_values = std::move(values);
    m_panel->update();
}

QRect TWaybillView::formRect() const
{
    return {QPoint(kMargin, kMargin), m_form};
}

void TWaybillView::paintForm(QPainter& painter)
{
    if (!m_picture.isNull()) {
        // Rescales only when the form size differs from the cached copy's.
        if (m_scaled.size() != m_form)
            m_scaled = m_picture.scaled(m_form, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(0, 0, m_scaled);
    }
    painter.save();
    // Keeps text running past the form off the margin.
    painter.setClipRect(QRect(QPoint(0, 0), m_form));
    renderWaybill(painter, m_rows, m_values, screenRendering(m_scale, QSizeF(m_form)));
    painter.restore();
}

void TWaybillView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placePanel();
}

void TWaybillView::placePanel()
{
    const QSize panel = waybillPanelSize(m_form);
    const QPoint at = waybillPanelPosition(viewport()->size(), panel);
    m_panel->setGeometry(QRect(at, panel));
    // The area covers at least the viewport and grows where the panel reaches further, which
    // brings up scroll bars.
    m_area->resize(std::max(viewport()->width(), at.x() + panel.width()),
                   std::max(viewport()->height(), at.y() + panel.height()));
}

} // namespace qz
