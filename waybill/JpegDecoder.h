#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace qz {

// Decodes a JPEG held in memory with libjpeg; none when the data is not a
// JPEG libjpeg can read to the end of its header and lines. Grey pictures
// come back as Grayscale8, colour ones as RGB888 (CMYK converted).
std::optional<QImage> decodeJpeg(const QByteArray& data);

} // namespace qz
