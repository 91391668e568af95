/*
 * Paints a label's caption raised, sunk or with a shadow by drawing offset copies of the text in
 * the light or dark colour before the text itself. Each setter stores its value and schedules a
 * repaint. paintEvent asks copies() for the colour and offset pairs and draws them in list order,
 * so a later copy lies over an earlier one and the real text lies on top of all of them.
 */
#include "forms/QZ3DLabelUnit.h"

#include "common/ColorValue.h"

#include <QPainter>
#include <QStyle>

namespace qz {

TQZ3DLabel::TQZ3DLabel(QWidget* parent)
    : QLabel(parent)
{
}

TQZ3DLabel::TQZ3DLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
}

void TQZ3DLabel::setDrawType(TDrawType type)
{
    m_drawType = type;
    update();
}

void TQZ3DLabel::setLightColor(quint32 bgr)
{
    m_light = bgr;
    update();
}

void TQZ3DLabel::setDarkColor(quint32 bgr)
{
    m_dark = bgr;
    update();
}

void TQZ3DLabel::setShadowIndent(int pixels)
{
    m_shadowIndent = pixels;
    update();
}

QList<TQZ3DLabel::Copy> TQZ3DLabel::copies() const
{
    switch (m_drawType) {
    case TDrawType::dtNone:
        return {};
    case TDrawType::dtShadow:
        // One dark copy moved down and right by ShadowIndent; with an indent of 2 it sits at (2,2)
        // from the text.
        return {{m_dark, {m_shadowIndent, m_shadowIndent}}};
    case TDrawType::dtLightRaised:
        return {{m_light, {-1, -1}}};
    case TDrawType::dtHeavyRaised:
        // A light copy up and left, then a dark copy down and right; the dark one is drawn second
        // and covers the light one where they overlap.
        return {{m_light, {-1, -1}}, {m_dark, {1, 1}}};
    case TDrawType::dtLightInsert:
        return {{m_light, {1, 1}}};
    case TDrawType::dtHeavyInsert:
        return {{m_light, {1, 1}}, {m_dark, {-1, -1}}};
    }
    // Reached only for a value outside the enumeration; nothing extra is drawn.
    return {};
}

void TQZ3DLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The contents rectangle is shrunk by the margin on every side; the copies and the text share
    // this one area.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    if (!isEnabled()) {
        // A disabled label shows plain grey text, without effects.
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(area, flags, text());
        return;
    }
    for (const Copy& copy : copies()) {
        painter.setPen(colorFromBgr(copy.bgr));
        painter.drawText(area.translated(copy.offset), flags, text());
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, text());
}

} // namespace qz
