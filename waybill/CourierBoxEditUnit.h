#pragma once

#include "waybill/CourierBoxes.h"

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace qz {

class TQZLComboEdit;

// One size or offset box of a courier with its caption: "毫米" on its
// button, whole numbers for the sizes and decimals for the offsets, at
// most 4 characters. Entering it tells the group the person is typing
// (the filling flag clears); each change of its text goes to `changed`.
// The print window, the preview and the layout designer build theirs alike.
TQZLComboEdit* addCourierBoxEdit(QWidget* parent, const QString& name, const QString& caption, CourierBox box,
                                 CourierBoxGroup& group, QRect captionRect, QRect boxRect,
                                 std::function<void(CourierBox, const QString&)> changed);

} // namespace qz
