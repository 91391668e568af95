#pragma once

#include <QColor>
#include <QtGlobal>

namespace qz {

// Colours are kept as numbers written $00BBGGRR: the low byte is red.
// 16776960 ($00FFFF00) is aqua, 255 is red. Every conversion goes through here.
inline QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 bgrFromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace qz
