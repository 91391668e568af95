#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

namespace qz {

// Widths of texts in one font, in millimetres of paper, and the lines a text
// falls into within a width. Measured once per character at a fine
// resolution, so the lines come out the same on every device and a long
// list is laid out without shaping every cell.
class ReportTextMeasure {
public:
    explicit ReportTextMeasure(const QFont& font);

    double lineHeightMm() const { return m_lineMm; }
    double widthMm(QStringView text);
    // The text's lines within `available` millimetres: Chinese text breaks between any two
    // characters (not before a closing mark), other text at blanks, a word
    // wider than the width between its letters, and at every line feed.
    // Nothing is dropped but the blanks at a break. An empty text is one
    // empty line.
    QStringList wrap(const QString& text, double available);
    int lineCount(const QString& text, double available);

private:
    double advanceMm(char32_t code);
    void wrapParagraph(QStringView text, double available, QStringList* lines, int& count);

    QImage m_device;
    QFontMetricsF m_metrics;
    double m_lineMm = 0;
    double m_mmPerUnit = 0;
    QHash<char32_t, double> m_advances;
};

} // namespace qz
