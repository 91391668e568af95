/*
 * Measures and wraps report text in millimetres against a 1×1 image set to 1200 dpi. The advance
 * of each code point is cached, and a width is the sum of single-character advances. wrapParagraph
 * walks one line while remembering the last allowed break: after a blank, or next to a wide
 * character unless punctuation must stay with its neighbour. When the next character would pass
 * the width, it cuts there, or just before that character when no break exists. wrap and lineCount
 * both split at '\n', drop a trailing '\r' and share the same walk; lineCount only counts, without
 * building strings.
 */
#include "reports/ReportTextMeasure.h"

#include <QFontMetricsF>
#include <QImage>

namespace qz {

namespace {

// Fine enough that hinting no longer rounds the widths of small fonts.
constexpr int kMeasureDpi = 1200;

bool isWide(char32_t c)
{
    // Characters in these blocks may end a line before or after themselves without a blank, as
    // ideographic text does.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

bool closesPhrase(char32_t c)
{
    static const QString marks = QStringLiteral("，。、；：？！）」』】》〉”’,.;:?!)]}%");
    // Every mark is a single UTF-16 unit, so a code point above 0xFFFF never matches.
    return c < 0x10000 && marks.contains(QChar(char16_t(c)));
}

bool opensPhrase(char32_t c)
{
    static const QString marks = QStringLiteral("（「『【《〈“‘([{");
    return c < 0x10000 && marks.contains(QChar(char16_t(c)));
}

bool isBlank(char32_t c)
{
    // 0x3000 is the ideographic space, which counts as a blank just like a space or a tab.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

QStringView trimmedEnd(QStringView text)
{
    // Strips spaces, tabs and ideographic spaces from the end only, so a line cut after blanks has
    // no trailing gap while its leading blanks stay.
    while (!text.isEmpty() && isBlank(text.back().unicode()))
        text.chop(1);
    return text;
}

QImage measuringDevice()
{
    QImage device(1, 1, QImage::Format_Mono);
    // 1200 dots per inch divided by 0.0254 gives about 47244 dots per metre.
    const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

} // namespace

ReportTextMeasure::ReportTextMeasure(const QFont& font)
    : m_device(measuringDevice())
    , m_metrics(font, &m_device)
{
    // At 1200 dpi one device unit is 25.4/1200, about 0.0212 mm.
    m_mmPerUnit = 25.4 / m_device.logicalDpiX();
    m_lineMm = m_metrics.lineSpacing() * 25.4 / m_device.logicalDpiY();
}

double ReportTextMeasure::advanceMm(char32_t code)
{
    const auto found = m_advances.constFind(code);
    if (found != m_advances.constEnd())
        return *found;
    const double width = m_metrics.horizontalAdvance(QString::fromUcs4(&code, 1)) * m_mmPerUnit;
    m_advances.insert(code, width);
    return width;
}

double ReportTextMeasure::widthMm(QStringView text)
{
    double width = 0;
    // toUcs4 joins surrogate pairs, so a character outside the BMP is measured as one code point.
    for (char32_t code : text.toUcs4())
        width += advanceMm(code);
    return width;
}

void ReportTextMeasure::wrapParagraph(QStringView text, double available, QStringList* lines, int& count)
{
    const auto take = [&](QStringView line) {
        ++count;
        if (lines)
            lines->append(trimmedEnd(line).toString());
    };
    // The small slack lets a line whose width equals the available room only up to rounding still
    // fit.
    const double limit = available + 1e-6;
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1; // where the line may end, before that unit
    double width = 0;
    double widthAtBreak = 0;
    char32_t previous = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype length = pair ? 2 : 1;
        const double advance = advanceMm(code);
        // No break is recorded at the start of a line. A break goes before this character when the
        // previous one was blank, or when either of the two is wide, the current one is not blank,
        // it does not close a phrase and the previous one does not open one.
        if (i > lineStart
            && (isBlank(previous)
                || (!isBlank(code) && (isWide(code) || isWide(previous)) && !closesPhrase(code)
                    && !opensPhrase(previous)))) {
            lastBreak = i;
            widthAtBreak = width;
        }
        // Blanks may hang over the edge; they vanish at the break.
        while (!isBlank(code) && width + advance > limit && i > lineStart) {
            // Cutting at the break carries the text after it onto the new line: a width of 30 mm
            // with 20 mm at the break starts the new line at 10 mm. The loop then runs again in
            // case that is still too wide.
            if (lastBreak > lineStart) {
                take(text.mid(lineStart, lastBreak - lineStart));
                lineStart = lastBreak;
                width -= widthAtBreak;
            } else {
                // With no usable break, the line is cut just before the current character and the
                // new line starts empty.
                take(text.mid(lineStart, i - lineStart));
                lineStart = i;
                width = 0;
            }
            lastBreak = -1;
        }
        width += advance;
        previous = code;
        i += length;
    }
    // The rest is always taken, so an empty paragraph still counts as one line.
    take(text.mid(lineStart));
}

QStringList ReportTextMeasure::wrap(const QString& text, double available)
{
    QStringList lines;
    int count = 0;
    for (QStringView paragraph : QStringView(text).split(u'\n'))
        wrapParagraph(paragraph.endsWith(u'\r') ? paragraph.chopped(1) : paragraph, available, &lines, count);
    return lines;
}

int ReportTextMeasure::lineCount(const QString& text, double available)
{
    int count = 0;
    // A single-paragraph text that fits whole gives 1 without walking it.
    if (!text.contains(u'\n') && widthMm(text) <= available + 1e-6)
        return 1;
    for (QStringView paragraph : QStringView(text).split(u'\n'))
        wrapParagraph(paragraph.endsWith(u'\r') ? paragraph.chopped(1) : paragraph, available, nullptr, count);
    return count;
}

} // namespace qz
