#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace qz {

// A picture made ready for the viewer panel: Empty for a type the viewer
// does not show (the window stays empty), Failed when the file cannot be
// read as its type.
enum class PictureLoad { Empty, Loaded, Failed };

struct ViewerPicture {
    PictureLoad result = PictureLoad::Empty;
    QSize fullSize;  // the picture's own size
    QRect place;     // where it goes in the panel (FitPicture)
    QImage image;    // already at place.size()
};

// Reads `path` by the extension of `title` (".BMP" through QImage, ".JPG"
// and ".JPEG" through libjpeg) and fits it into a panel of `panel` size. A
// large JPEG is decoded at a reduced scale that still covers its place.
ViewerPicture loadViewerPicture(const QString& path, const QString& title, const QSize& panel);

} // namespace qz
