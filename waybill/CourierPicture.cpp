/*
 * Finds, decodes, stores and removes a courier's scanned form. The form is kept as a file named by
 * the courier's FAST_ID in the database directory, and PICTURE_EXTNAME on the courier row records
 * its type. Loading checks the path, then the type, then decodes, and answers a PictureShow
 * telling the window to hide, show or keep its picture control. Storing checks the chosen file's
 * name and type and decodes it before anything changes. It then writes a QSaveFile, records the
 * type on the row, and only after that commits the file. If the commit fails, the row's old type
 * is written back.
 */
#include "waybill/CourierPicture.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "data/QZQueryUnit.h"
#include "common/JpegDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qz {

namespace {

// Types are compared upper-cased with their dot, so ".jpg" and ".Jpeg" both match once passed
// through toUpper.
const QString kBmp = QStringLiteral(".BMP");
const QString kJpg = QStringLiteral(".JPG");
const QString kJpeg = QStringLiteral(".JPEG");

// Expects the extension already trimmed and upper-cased; every caller here does that first.
bool isKnownType(const QString& upperExtension)
{
    return upperExtension == kBmp || upperExtension == kJpg || upperExtension == kJpeg;
}

QString loadFailedText()
{
    return QStringLiteral("快递单图片装载过程发生错误");
}

// The extension with its dot, upper-cased; empty when the name has none.
QString upperExtensionOf(const QString& fileName)
{
    // lastIndexOf takes the final dot: "scan.v2.jpg" gives ".JPG", and "scan" gives an empty
    // string, which isKnownType refuses.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

} // namespace

QString courierPicturePath(const QString& databaseDirectory, const QString& fastId)
{
    // No extension is appended: id "A1" in "/data" gives "/data/A1". An empty id gives "/data/",
    // the folder itself.
    return databaseDirectory + QLatin1Char('/') + fastId;
}

std::optional<QImage> decodeCourierPicture(const QString& path, const QString& extension)
{
    // Trimming and upper-casing here let callers pass the raw PICTURE_EXTNAME text, such as " jpg
    // ".
    const QString type = extension.trimmed().toUpper();
    if (type == kBmp) {
        QImage image;
        // The format is forced because the stored file has no extension for Qt to guess from.
        if (!image.load(path, "BMP"))
            return std::nullopt;
        return image;
    }
    if (type == kJpg || type == kJpeg) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The whole file is read and handed to decodeJpeg as bytes.
        return decodeJpeg(file.readAll());
    }
    // Any other type, empty included, decodes to nothing.
    return std::nullopt;
}

CourierPicture loadCourierPicture(const QString& databaseDirectory, const QString& fastId, const QString& extName)
{
    const QString path = courierPicturePath(databaseDirectory, fastId);
    // An id that names no file (empty, say) names the folder itself.
    if (fastId.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return {PictureShow::Hide, {}};
    // The file exists, but no decoder fits its recorded type, so Keep leaves the control as it
    // stands rather than hiding it.
    if (!isKnownType(extName.trimmed().toUpper()))
        return {PictureShow::Keep, {}};
    std::optional<QImage> image = decodeCourierPicture(path, extName);
    if (!image) {
        // The warning is shown here rather than in decodeCourierPicture, which stays silent so
        // storeCourierPicture can choose its own messages.
        ShowWarningMessage(loadFailedText());
        return {PictureShow::Hide, {}};
    }
    return {PictureShow::Show, *image};
}

CourierPicture loadCourierPicture(const TQZQuery& couriers, const QString& databaseDirectory)
{
    if (!couriers.isOpen() || couriers.isEmpty() || couriers.recNo() < 0)
        return {PictureShow::Hide, {}};
    // FAST_ID is trimmed before it builds the path; the extension is passed raw because the loader
    // trims it.
    return loadCourierPicture(databaseDirectory, couriers.fieldText(QStringLiteral("FAST_ID")).trimmed(),
                              couriers.fieldText(QStringLiteral("PICTURE_EXTNAME")));
}

QString courierPictureFilter()
{
    return QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg)");
}

namespace {

// The row takes the new type; a refusal leaves the row as it was.
void recordPictureType(TQZQuery& couriers, const QString& type)
{
    // A SaveRecord that answers false becomes a SilentAbort, so it takes the same rollback path as
    // a thrown error.
    couriers.EditRecord();
    try {
        couriers.setFieldValue(QStringLiteral("PICTURE_EXTNAME"), type);
        if (!couriers.SaveRecord())
            throw SilentAbort();
    } catch (...) {
        // Cancels only while the row is still in edit, returning it to its stored values, then
        // rethrows to the caller.
        if (couriers.isEditing())
            couriers.CancelRecord();
        throw;
    }
}

} // namespace

std::optional<CourierPicture> storeCourierPicture(TQZQuery& couriers, const QString& chosenFile,
                                                  const QString& databaseDirectory)
{
    if (!couriers.isOpen() || couriers.isEmpty() || couriers.recNo() < 0)
        return std::nullopt;
    const QFileInfo chosen(chosenFile);
    // An empty name, a trailing slash or an empty file name all mean no file was picked.
    if (chosenFile.isEmpty() || chosenFile.endsWith(QLatin1Char('/')) || chosen.fileName().isEmpty()) {
        ShowWarningMessage(QStringLiteral("必须选择要加载的快递单图片文件"));
        return std::nullopt;
    }
    const QString type = upperExtensionOf(chosen.fileName());
    if (!isKnownType(type)) {
        ShowWarningMessage(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
        return std::nullopt;
    }
    // A file that is no picture of its type would replace a good one with
    // nothing to show: it is refused while the old one is still there.
    std::optional<QImage> image = decodeCourierPicture(chosenFile, type);
    if (!image) {
        ShowWarningMessage(loadFailedText());
        return std::nullopt;
    }
    // mkpath also creates any missing parent folders.
    if (!QDir(databaseDirectory).exists() && !QDir().mkpath(databaseDirectory)) {
        ShowWarningMessage(QStringLiteral("文件夹 ") + QDir::toNativeSeparators(databaseDirectory)
                           + QStringLiteral(" 建立过程发生错误"));
        return std::nullopt;
    }

    const QString fastId = couriers.fieldText(QStringLiteral("FAST_ID")).trimmed();
    // Kept so the row can be put back if the file cannot be committed.
    const QString oldType = couriers.fieldText(QStringLiteral("PICTURE_EXTNAME"));
    QFile source(chosenFile);
    // The new picture is written beside the old one and takes its name
    // only once the row says what type it is.
    QSaveFile target(courierPicturePath(databaseDirectory, fastId));
    // An empty id would name the folder itself. A short write is caught by comparing the bytes
    // written with the source size.
    if (fastId.isEmpty() || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)
        || target.write(source.readAll()) != source.size()) {
        ShowErrorMessage(QStringLiteral("图片文件保存过程发生错误"));
        return std::nullopt;
    }
    // If this throws, target is never committed, so QSaveFile discards the new file and the old
    // picture stays.
    recordPictureType(couriers, type);
    if (!target.commit()) {
        ShowErrorMessage(QStringLiteral("图片文件保存过程发生错误"));
        // The commit failed, so the old file is still in place; the row gets its old type back to
        // match it.
        recordPictureType(couriers, oldType);
        return std::nullopt;
    }
    // Answers the image decoded from the chosen file before it was copied.
    return CourierPicture{PictureShow::Show, *image};
}

bool removeCourierPicture(const QString& databaseDirectory, const QString& fastId)
{
    // No id means there is nothing to remove, which counts as success.
    if (fastId.trimmed().isEmpty())
        return true;
    const QString path = courierPicturePath(databaseDirectory, fastId.trimmed());
    // A missing file counts as removed; false only when QFile::remove fails.
    return !QFileInfo(path).isFile() || QFile::remove(path);
}

} // namespace qz
