#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

namespace qz::test {

// What poppler's pdftotext reads back from a PDF: each page's size and each
// word's box, in points (1/72 inch), origin at the page's top-left corner.
struct PdfWord {
    int page = 0; // 0-based
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfContent {
    QList<QSizeF> pages;
    QList<PdfWord> words;

    QList<PdfWord> wordsOn(int page) const;
};

PdfContent readPdfText(const QString& fileName);

// The image objects drawn on the pages, one entry per drawing, each the
// object number the image is stored under (pdfimages -list).
QList<int> pdfImageObjects(const QString& fileName);

inline double pointsToDots(double points, int dotsPerInch)
{
    return points * dotsPerInch / 72.0;
}

inline double pointsToMm(double points)
{
    return points * 25.4 / 72.0;
}

} // namespace qz::test
