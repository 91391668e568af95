#include "common/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace qz {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the step that called the library. Nothing with
// a destructor lives in the frames it jumps over.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Warnings (a stream cut short, say) are neither printed nor fatal.
void stayQuiet(j_common_ptr) {}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorJump error{};

    Decompressor()
    {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jumpBack;
        error.manager.output_message = stayQuiet;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

bool readHeader(Decompressor& d, const unsigned char* data, unsigned long size)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_mem_src(&d.info, data, size);
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// The smallest scale libjpeg decodes directly (1/8, 1/4, 1/2) that still
// gives at least `atLeast`: the DCT skips what would be thrown away later.
unsigned int scaleDenominator(const jpeg_decompress_struct& info, const QSize& atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    for (unsigned int denom : {8u, 4u, 2u}) {
        const auto scaled = [denom](JDIMENSION full) { return int((full + denom - 1) / denom); };
        if (scaled(info.image_width) >= atLeast.width() && scaled(info.image_height) >= atLeast.height())
            return denom;
    }
    return 1;
}

bool startReading(Decompressor& d, const unsigned char* data, unsigned long size, const QSize& atLeast)
{
    if (!readHeader(d, data, size))
        return false;
    if (setjmp(d.error.jump))
        return false;
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        d.info.out_color_space = JCS_CMYK;
        break;
    default:
        d.info.out_color_space = JCS_RGB;
        break;
    }
    d.info.scale_num = 1;
    d.info.scale_denom = scaleDenominator(d.info, atLeast);
    jpeg_start_decompress(&d.info);
    return true;
}

bool readLines(Decompressor& d, unsigned char* bits, qsizetype bytesPerLine)
{
    if (setjmp(d.error.jump))
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = bits + qsizetype(d.info.output_scanline) * bytesPerLine;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

// Adobe writes CMYK inverted; the lines come as 4 bytes a pixel.
QImage fromCmyk(const QImage& lines, int width)
{
    QImage rgb(width, lines.height(), QImage::Format_RGB888);
    for (int y = 0; y < lines.height(); ++y) {
        const uchar* in = lines.constScanLine(y);
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            const int k = in[3];
            out[0] = uchar(in[0] * k / 255);
            out[1] = uchar(in[1] * k / 255);
            out[2] = uchar(in[2] * k / 255);
        }
    }
    return rgb;
}

} // namespace

std::optional<QSize> jpegSize(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    Decompressor d;
    if (!readHeader(d, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size())))
        return std::nullopt;
    return QSize(int(d.info.image_width), int(d.info.image_height));
}

std::optional<QImage> decodeJpeg(const QByteArray& data, const QSize& atLeast)
{
    if (data.isEmpty())
        return std::nullopt;
    Decompressor d;
    if (!startReading(d, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()),
                      atLeast))
        return std::nullopt;
    const int width = int(d.info.output_width);
    const int height = int(d.info.output_height);
    const int components = d.info.output_components;
    QImage lines;
    if (components == 1)
        lines = QImage(width, height, QImage::Format_Grayscale8);
    else if (components == 3)
        lines = QImage(width, height, QImage::Format_RGB888);
    else if (components == 4)
        // Four bytes a pixel; only the layout of the lines matters here.
        lines = QImage(width, height, QImage::Format_RGBA8888);
    // A picture too large to hold gives a null image.
    if (lines.isNull())
        return std::nullopt;
    if (!readLines(d, lines.bits(), lines.bytesPerLine()))
        return std::nullopt;
    if (components == 4)
        return fromCmyk(lines, width);
    return lines;
}

} // namespace qz
