/*
 * Turns a stored attachment file into a picture ready for the viewer panel. The decoder is chosen
 * by the extension of the title, because stored files have no extension. Both decoders end in
 * placed, which fits the full size into the panel and brings the decoded image to exactly that
 * place.
 */
#include "records/AttachmentPicture.h"

#include "common/JpegDecoder.h"
#include "records/AttachmentRules.h"

#include <QFile>

#include <optional>

namespace qz {

namespace {

QString upperExtension(const QString& title)
{
    const QString name = AttachmentNamePart(title);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

ViewerPicture placed(QImage image, const QSize& fullSize, const QSize& panel)
{
    ViewerPicture picture;
    picture.result = PictureLoad::Loaded;
    picture.fullSize = fullSize;
    picture.place = FitPicture(fullSize, panel);
    // The image is scaled only when its size differs from a non-empty place. IgnoreAspectRatio is
    // safe here because FitPicture has already kept the proportions, up to rounding.
    if (image.size() != picture.place.size() && !picture.place.isEmpty())
        image = image.scaled(picture.place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.image = std::move(image);
    return picture;
}

ViewerPicture failed()
{
    ViewerPicture picture;
    picture.result = PictureLoad::Failed;
    return picture;
}

} // namespace

ViewerPicture loadViewerPicture(const QString& path, const QString& title, const QSize& panel)
{
    const QString extension = upperExtension(title);
    if (extension == QStringLiteral(".BMP")) {
        QImage image;
        if (!image.load(path, "BMP"))
            return failed();
        const QSize full = image.size();
        return placed(std::move(image), full, panel);
    }
    if (extension == QStringLiteral(".JPG") || extension == QStringLiteral(".JPEG")) {
        const std::optional<QByteArray> data = readAll(path);
        if (!data)
            return failed();
        const std::optional<QSize> full = jpegSize(*data);
        if (!full)
            return failed();
        // The place is computed from the header's size before decoding, so the decoder can work
        // near the target size. placed then scales the result to the exact place.
        const QRect place = FitPicture(*full, panel);
        std::optional<QImage> image = decodeJpeg(*data, place.size());
        if (!image)
            return failed();
        return placed(std::move(*image), *full, panel);
    }
    // Any other extension, or none at all, gives the default Empty result.
    return {};
}

} // namespace qz
