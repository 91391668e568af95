#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace qz {

// Decodes a JPEG held in memory with libjpeg; none when the data is not a
// JPEG libjpeg can read to the end of its header and lines. Grey pictures
// come back as Grayscale8, colour ones as RGB888 (CMYK converted).
// With `atLeast`, a large picture is decoded at the smallest of 1/8, 1/4
// and 1/2 of its size that still covers it in both directions (a viewer
// shrinks it anyway); an empty size decodes the full picture.
std::optional<QImage> decodeJpeg(const QByteArray& data, const QSize& atLeast = {});

// The picture's full size from its header alone; none when it is no JPEG.
std::optional<QSize> jpegSize(const QByteArray& data);

} // namespace qz
