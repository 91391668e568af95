#pragma once

#include <QString>

class QWidget;

namespace qz {

// Asks for the scanned form of a courier (.bmp, .jpg, .jpeg); empty when the
// person gives up. The courier editor and the layout designer both load
// pictures through it.
QString askCourierPictureFile(QWidget* parent);

} // namespace qz
