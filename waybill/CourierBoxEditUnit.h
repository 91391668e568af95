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

// The five boxes of the print window and the layout designer in one row of
// `parent` at `top`: height, width, then the top, left and bottom offsets.
struct CourierBoxRow {
    TQZLComboEdit* height = nullptr;
    TQZLComboEdit* width = nullptr;
    TQZLComboEdit* top = nullptr;
    TQZLComboEdit* left = nullptr;
    TQZLComboEdit* bottom = nullptr;

    TQZLComboEdit* edit(CourierBox box) const;
};
CourierBoxRow addCourierBoxRow(QWidget* parent, CourierBoxGroup& group, int top,
                               const std::function<void(CourierBox, const QString&)>& changed);

// Puts the current courier's values into the given boxes of the row, the
// group's filling flag set.
void fillCourierBoxRow(CourierBoxGroup& group, const CourierBoxRow& row, std::initializer_list<CourierBox> boxes);

} // namespace qz
