/*
 * Paints the panel: shadow strips along the right and bottom edges, a face shrunk by the shadow
 * width, a two-colour border, and a centred caption that may have an offset copy beneath it. All
 * colours are BGR numbers converted with colorFromBgr.
 */
#include "forms/QZPanelUnit.h"

#include "common/ColorValue.h"

#include <QPainter>

namespace qz {

TQZPanel::TQZPanel(QWidget* parent)
    : QWidget(parent)
{
}

void TQZPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // For example, a 100×50 panel with ShadowWidth 4 has its face at 0..95 × 0..45, its right
    // strip at x 96..99 from y 4, and its bottom strip at y 46..49 from x 4.
    const QRect face = rect().adjusted(0, 0, -ShadowWidth, -ShadowWidth);
    if (ShadowWidth > 0) {
        painter.fillRect(QRect(face.right() + 1, ShadowWidth, ShadowWidth, height() - ShadowWidth),
                         colorFromBgr(ShadowColor));
        painter.fillRect(QRect(ShadowWidth, face.bottom() + 1, width() - ShadowWidth, ShadowWidth),
                         colorFromBgr(ShadowColor));
    }
    painter.fillRect(face, colorFromBgr(FaceColor));
    if (BorderLine != TBorderLine::blNone) {
        // Raised draws light top and left edges with dark bottom and right edges; lowered swaps
        // the two colours.
        const bool raised = BorderLine == TBorderLine::blRaised;
        const QColor topLeft = colorFromBgr(raised ? Color_High : Color_Low);
        const QColor bottomRight = colorFromBgr(raised ? Color_Low : Color_High);
        painter.setPen(topLeft);
        painter.drawLine(face.topLeft(), face.topRight());
        painter.drawLine(face.topLeft(), face.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(face.bottomLeft(), face.bottomRight());
        painter.drawLine(face.topRight(), face.bottomRight());
    }
    if (Caption.isEmpty())
        return;
    const int flags = Qt::AlignCenter;
    if (TextStyle != TTextStyle::txNone) {
        // A raised caption gets a light copy one pixel up and to the left; a lowered one gets it
        // down and to the right. The main text in WindowText is drawn over it.
        const bool raised = TextStyle == TTextStyle::txRaised;
        painter.setPen(colorFromBgr(Color_High));
        painter.drawText(face.translated(raised ? -1 : 1, raised ? -1 : 1), flags, Caption);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(face, flags, Caption);
}

} // namespace qz
