#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace qz {

class TQZQuery;

// What a window does with its picture control after a courier's picture was
// loaded: hide it (no file, or a file that could not be read), show the
// image, or keep what it shows (a type the system does not know).
enum class PictureShow { Hide, Show, Keep };

struct CourierPicture {
    PictureShow show = PictureShow::Hide;
    QImage image; // set with Show
};

// The scanned form of a courier lives beside the database, named exactly
// the courier's FAST_ID, without an extension; PICTURE_EXTNAME says its type.
QString courierPicturePath(const QString& databaseDirectory, const QString& fastId);

// Decodes a picture file by its type (".BMP", ".JPG" or ".JPEG", any case);
// none when the file cannot be read as that type. Shows nothing.
std::optional<QImage> decodeCourierPicture(const QString& path, const QString& extension);

// Loads the courier's picture: a missing file hides the control without a
// word; one that cannot be decoded says "快递单图片装载过程发生错误" and hides it.
CourierPicture loadCourierPicture(const QString& databaseDirectory, const QString& fastId, const QString& extName);
// The same for the current row of a courier list (FAST_ID, PICTURE_EXTNAME).
CourierPicture loadCourierPicture(const TQZQuery& couriers, const QString& databaseDirectory);

// The open dialog's filter: the three types, in either case, since names on
// this platform keep their case.
QString courierPictureFilter();

// Stores `chosenFile` as the picture of the courier list's current row, then
// answers it loaded as the windows show it. Refusals show their message and
// answer none; the stored picture and the row are then as they were. A file
// that cannot be decoded is refused before it replaces anything.
std::optional<CourierPicture> storeCourierPicture(TQZQuery& couriers, const QString& chosenFile,
                                                  const QString& databaseDirectory);

// Removes a courier's picture file, if there is one; false when it stays.
bool removeCourierPicture(const QString& databaseDirectory, const QString& fastId);

} // namespace qz
