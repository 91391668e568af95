/*
 * Runs the poppler command-line tools as child processes and turns their standard output into test
 * data. readPdfText parses the bounding-box HTML of pdftotext into page sizes and word boxes, and
 * pdfImageObjects reads the table that pdfimages prints. Both go through run, so a tool that is
 * missing or fails gives empty output and therefore empty results, not an error.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>

namespace qz::test {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds, then returns whatever standard output holds by then.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // &amp; is replaced last, so an escaped "&amp;lt;" ends as the literal text "&lt;" instead of
    // becoming "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

QList<PdfWord> PdfContent::wordsOn(int page) const
{
    QList<PdfWord> found;
    for (const PdfWord& word : words) {
        if (word.page == page)
            found.append(word);
    }
    return found;
}

PdfContent readPdfText(const QString& fileName)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")});
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
                       "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    PdfContent content;
    // Matches arrive in document order, so each word gets the index of the latest page tag seen; a
    // word before any page tag would get -1.
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        // Only the page alternative fills group 1, which is how the two kinds of match are told
        // apart.
        if (!m.captured(1).isEmpty()) {
            content.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        content.words.append({int(content.pages.size()) - 1, unescaped(m.captured(7)), m.captured(3).toDouble(),
                              m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
    return content;
}

QList<int> pdfImageObjects(const QString& fileName)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), fileName})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<int> objects;
    // Two heading lines, then: page num type width height color comp bpc enc interp object ID ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Rows with twelve or fewer columns, or another type than "image" in column 2, are
        // skipped; column 10 holds the object number.
        if (columns.size() > 11 && columns.at(2) == QLatin1String("image"))
            objects.append(columns.at(10).toInt());
    }
    return objects;
}

} // namespace qz::test
