#pragma once

#include "common/Units.h"

#include <QPaintDevice>
#include <QRect>

#include <functional>

namespace qz {

class TQZQuery;

// Millimetres of a report page on the painter's device, from the device's
// own resolution: the same page on the preview, a printer or a PDF file.
class PageGeometry {
public:
    explicit PageGeometry(const QPaintDevice& device)
        : m_scale(deviceScale(printerScaleFromDpi(device.logicalDpiX(), device.logicalDpiY())))
    {
    }
    QRect rect(double leftMm, double topMm, double widthMm, double heightMm) const
    {
        const int left = deviceX(Mm{leftMm}, m_scale);
        const int top = deviceY(Mm{topMm}, m_scale);
        return QRect(QPoint(left, top), QPoint(deviceX(Mm{leftMm + widthMm}, m_scale) - 1,
                                               deviceY(Mm{topMm + heightMm}, m_scale) - 1));
    }
    int x(double mm) const { return deviceX(Mm{mm}, m_scale); }
    int y(double mm) const { return deviceY(Mm{mm}, m_scale); }

private:
    DeviceScale m_scale;
};

// Visits every row of an open query by its number, fetching chunk by chunk,
// so the caller's current record stays where it stands.
void forEachQueryRow(TQZQuery& query, const std::function<void(int row)>& visit);

} // namespace qz
