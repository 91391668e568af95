#pragma once

#include "common/Units.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace qz {

class TQZQuery;

// The size and offset boxes above a waybill view, each writing one column
// of the courier row it shows. The print window and the layout designer
// share them.
enum class CourierBox { Height, Width, Top, Left, Bottom };

QString courierBoxColumn(CourierBox box);

// Whether the courier list stands on a courier row.
bool hasCurrentCourier(const TQZQuery& couriers);
bool isSizeBox(CourierBox box);

// How a stored form size of 10 mm or less (an unset one) is shown: as the
// standard form it prints on, or as the smallest form, 10 mm (sizes above
// it then show in whole millimetres), as the layout designer first shows
// its courier.
enum class UnsetSizeShows { StandardForm, Smallest };

// The text a box shows for the courier list's current row.
QString courierBoxText(const TQZQuery& couriers, CourierBox box, UnsetSizeShows unset);

// The boxes' shared state. While the window itself fills the boxes their
// change handlers must not write back; the filling flag stays set until
// the person enters one of the boxes.
class CourierBoxGroup {
public:
    CourierBoxGroup(TQZQuery& couriers, UnsetSizeShows unset);

    bool filling() const { return m_filling; }
    // Puts the current courier's values into the boxes through `show`.
    void fill(std::initializer_list<CourierBox> boxes, const std::function<void(CourierBox, const QString&)>& show);
    void personEntered() { m_filling = false; }
    void setUnsetSizeShows(UnsetSizeShows unset) { m_unset = unset; }

    // A box's text changed. Unless the window is filling, the courier row
    // takes the value and is saved at once: a size as typed, an offset as
    // the number it reads, but not a lone "-" (a negative offset being
    // typed). Nothing is written to an empty list. True when it wrote.
    bool boxChanged(CourierBox box, const QString& text);

private:
    TQZQuery& m_couriers;
    UnsetSizeShows m_unset;
    bool m_filling = false;
};

// The view of a form: the form itself is W × H pixels (never under 10);
// its panel leaves a 5-pixel white margin all round.
QSize waybillFormPixels(double widthMm, double heightMm, ScreenScale scale);
QSize waybillPanelSize(QSize formPixels);
// The panel centred in the view area, a little above the middle, never
// beyond the area's top left corner.
QPoint waybillPanelPosition(QSize area, QSize panel);

} // namespace qz
