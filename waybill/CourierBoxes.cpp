/*
 * Links each box to its column of the courier row. It formats that column's value for display and
 * writes a typed value back into the row, saving it at once. The same code also computes how large
 * a form appears on screen and where its panel sits. CourierBoxGroup holds the one state these
 * share: the filling flag. fill sets it, personEntered clears it, and boxChanged ignores every
 * change while it is set.
 */
#include "waybill/CourierBoxes.h"

#include "common/QZNumberUnit.h"
#include "data/QZQueryUnit.h"

#include <algorithm>

namespace qz {

QString courierBoxColumn(CourierBox box)
{
    switch (box) {
    case CourierBox::Height: return QStringLiteral("FAST_NAME_HEIGHT");
    case CourierBox::Width: return QStringLiteral("FAST_NAME_WIDTH");
    case CourierBox::Top: return QStringLiteral("FAST_TOP");
    case CourierBox::Left: return QStringLiteral("FAST_LEFT");
    case CourierBox::Bottom: return QStringLiteral("FAST_BOTTOM");
    }
    // Empty only for a value outside the enum.
    return {};
}

bool isSizeBox(CourierBox box)
{
    return box == CourierBox::Height || box == CourierBox::Width;
}

bool hasCurrentCourier(const TQZQuery& couriers)
{
    // The list must also be positioned on a row; a negative recNo counts as no courier.
    return couriers.isOpen() && !couriers.isEmpty() && couriers.recNo() >= 0;
}

namespace {

QString numberText(double value)
{
    // Up to 12 significant digits with trailing zeros dropped: 2.5 shows "2.5" and 100 shows
    // "100".
    return QString::number(value, 'g', 12);
}

} // namespace

QString courierBoxText(const TQZQuery& couriers, CourierBox box, UnsetSizeShows unset)
{
    if (!hasCurrentCourier(couriers))
        return {};
    const double stored = TextToNumber(couriers.fieldText(courierBoxColumn(box)));
    if (!isSizeBox(box))
        return numberText(stored);
    if (unset == UnsetSizeShows::Smallest)
        return numberText(std::max(kUnsetFormSide, double(roundHalfEven(stored))));
    // StandardForm leaves the choice for an unset size to effectiveFormWidth or
    // effectiveFormHeight.
    return numberText(box == CourierBox::Width ? effectiveFormWidth(stored) : effectiveFormHeight(stored));
}

CourierBoxGroup::CourierBoxGroup(TQZQuery& couriers, UnsetSizeShows unset)
    : m_couriers(couriers)
    , m_unset(unset)
{
}

void CourierBoxGroup::fill(std::initializer_list<CourierBox> boxes,
                           const std::function<void(CourierBox, const QString&)>& show)
{
    // The flag is never cleared here; only personEntered clears it.
    m_filling = true;
    for (CourierBox box : boxes)
        show(box, courierBoxText(m_couriers, box, m_unset));
}

bool CourierBoxGroup::boxChanged(CourierBox box, const QString& text)
{
    if (m_filling || !hasCurrentCourier(m_couriers))
        return false;
    // A lone "-" in an offset box writes nothing. In a size box it goes on to TextToNumber.
    if (!isSizeBox(box) && text == QStringLiteral("-"))
        return false;
    // A value typed into a box, not an edit of the courier: the list is not
    // to take the focus, lock or restyle anything.
    if (!m_couriers.isEditing()) {
        // Silent mode is set only when this call starts the edit; an edit already open simply
        // continues.
        m_couriers.setSilent(true);
        m_couriers.EditRecord();
    }
    m_couriers.setFieldValue(courierBoxColumn(box), TextToNumber(text));
    // The save's own result is returned as the write result.
    return m_couriers.SaveRecord();
}

QSize waybillFormPixels(double widthMm, double heightMm, ScreenScale scale)
{
    return {formWidthOnScreen(Mm{widthMm}, scale).v, formHeightOnScreen(Mm{heightMm}, scale).v};
}

QSize waybillPanelSize(QSize formPixels)
{
    // 5 px on every side, so a 400 by 300 form gets a 410 by 310 panel.
    return formPixels + QSize(10, 10);
}

QPoint waybillPanelPosition(QSize area, QSize panel)
{
    // Area 800 by 600 with a 410 by 310 panel gives left 195 and top 145 minus 5, that is 140. A
    // panel wider or taller than the area is clamped to 0.
    const int left = roundHalfEven((area.width() - panel.width()) / 2.0);
    const int top = roundHalfEven((area.height() - panel.height()) / 2.0) - 5;
    return {std::max(0, left), std::max(0, top)};
}

} // namespace qz
