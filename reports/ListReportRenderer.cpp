/*
 * Turns a list report template and a query's records into printed pages. On the first pageCount()
 * it copies every record's cell texts and any column sums into a Layout, measures how many wrapped
 * lines each row and the caption row need, then walks the rows with layPage and records the Cursor
 * where each page starts. paintPage runs layPage again for one page with a callback that paints
 * the lines and rules, so counting pages and painting them follow one placement rule. All
 * positions are millimetres on the paper, turned into device coordinates through PageGeometry.
 */
#include "reports/ListReportRenderer.h"

#include "common/GbText.h"
#include "common/NumberText.h"
#include "data/QZQueryUnit.h"
#include "data/SchemaDescription.h"
#include "exchange/ReportPage.h"
#include "reports/ReportTextMeasure.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

// The padding lies on both sides of a cell, so a column's text width is its width less twice
// kCellPaddingXMm, and a row's height adds twice kCellPaddingYMm.
constexpr double kCellPaddingXMm = 1;
constexpr double kCellPaddingYMm = 0.8;
constexpr double kTitleGapMm = 2;
constexpr double kLineGapMm = 1;   // between the header or footer and the table
constexpr double kRuleWidthMm = 0.2;
// Sums of millimetres pick up rounding, so a row ending exactly at the bottom edge still counts as
// fitting.
constexpr double kEpsilonMm = 1e-6;

QFont reportFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Left, and any value the switch does not match, gives AlignLeft.
int alignmentOf(ReportColumn::Align align)
{
    switch (align) {
    case ReportColumn::Align::Center:
        return Qt::AlignHCenter;
    case ReportColumn::Align::Right:
        return Qt::AlignRight;
    case ReportColumn::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Each drawn string is already one wrapped line, so Qt must neither wrap it again nor clip it to
// its rectangle.
constexpr int kOneLine = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;

} // namespace

// Where the next piece of the list starts: a record (the total row after the
// last one) and, for a record split over pages, its first line there.
struct ListReportRenderer::Cursor {
    int row = 0;
    int line = 0;
};

// What the report keeps once laid out: the texts, each row's number of
// lines and where each page starts. Pages are painted from these alone.
struct ListReportRenderer::Layout {
    // Body text is regular and captions are bold at the template's font size; of the bold title
    // font only the line height is kept.
    Layout(const QString& family, const ListReportTemplate& report)
        : body(reportFont(family, report.fontSize, false))
        , caption(reportFont(family, report.fontSize, true))
        , titleLineMm(ReportTextMeasure(reportFont(family, report.titleSize, true)).lineHeightMm())
    {
    }

    ReportTextMeasure body;
    ReportTextMeasure caption;
    double titleLineMm;
    QList<double> columnLeftMm; // and the table's right edge last
    int captionLines = 1;
    QList<QStringList> rows;
    QStringList total;
    QList<int> rowLines; // of every record, then of the total row
    QList<Cursor> pageStarts;

    // columnLeftMm must hold one more edge than there are columns. A width below the padding
    // clamps to zero: a 1.5 mm column leaves 1.5 - 2 → 0.
    double textWidthMm(qsizetype column) const
    {
        return std::max(0.0, columnLeftMm.at(column + 1) - columnLeftMm.at(column) - 2 * kCellPaddingXMm);
    }
    // For example, 3 lines at a 4 mm line height give 3 × 4 + 1.6 = 13.6 mm.
    double rowHeightMm(int lines) const { return lines * body.lineHeightMm() + 2 * kCellPaddingYMm; }
    // Row index rows.size() is the total row, matching rowLines, where the total comes after the
    // last record.
    const QStringList& textsOf(int row) const { return row < rows.size() ? rows.at(row) : total; }
};

ListReportRenderer::ListReportRenderer(TQZQuery& rows, ListReportTemplate report, ReportRunValues values)
    : m_source(&rows)
    , m_template(std::move(report))
    , m_values(std::move(values))
{
}

ListReportRenderer::~ListReportRenderer() = default;

QString ListReportRenderer::title() const
{
    // The title is filled as on page 0. Before layout the page count is unknown, so [总页数] becomes
    // 1.
    return fillFields(m_template.titleText, 0, m_layout ? int(m_layout->pageStarts.size()) : 1);
}

QPageSize ListReportRenderer::pageSize() const
{
    return m_template.pageSize();
}

QPageLayout::Orientation ListReportRenderer::orientation() const
{
    return m_template.orientation;
}

const QList<QStringList>& ListReportRenderer::rowTexts() const
{
    // A static empty list lets the reference stay valid when nothing has been laid out.
    static const QList<QStringList> none;
    return m_layout ? m_layout->rows : none;
}

QStringList ListReportRenderer::totalTexts() const
{
    return m_layout ? m_layout->total : QStringList();
}

QString ListReportRenderer::fillFields(const QString& text, int page, int pages) const
{
    QString filled = text;
    filled.replace(QStringLiteral("[单位名称]"), m_values.companyName);
    // Pages are counted from 0 internally and shown from 1.
    filled.replace(QStringLiteral("[页码]"), QString::number(page + 1));
    filled.replace(QStringLiteral("[总页数]"), QString::number(pages));
    filled.replace(QStringLiteral("[打印日期]"), m_values.printDate);
    return filled;
}

int ListReportRenderer::pageCount()
{
    // Layout happens once. m_source is cleared so that later calls never touch the query, and the
    // font family must be set before this point.
    if (!m_layout) {
        m_layout = std::make_unique<Layout>(m_fontFamily, m_template);
        TQZQuery& query = *m_source;
        m_source = nullptr;
        readRows(query);
        paginate();
    }
    return int(m_layout->pageStarts.size());
}

void ListReportRenderer::readRows(TQZQuery& query)
{
    Layout& l = *m_layout;
    const QList<ReportColumn>& columns = m_template.columns;
    // Edges start at the left margin and add each width: a 10 mm margin with widths 30 and 20
    // gives 10, 40, 60, where 60 is the table's right edge.
    double left = m_template.marginsMm.left();
    for (const ReportColumn& column : columns) {
        l.columnLeftMm.append(left);
        left += column.widthMm;
    }
    l.columnLeftMm.append(left);

    QList<int> fields;
    QList<bool> summed;
    for (const ReportColumn& column : columns) {
        // A column with no field name, a closed query or an unknown field gets -1 and prints
        // empty.
        const int field = query.isOpen() && !column.field.isEmpty() ? query.fieldIndex(column.field) : -1;
        fields.append(field);
        const std::optional<ColumnKind> kind = field >= 0 ? query.field(field).kind : std::nullopt;
        // A column is summed only when the template has a total, the column asks for a sum, and
        // its field is a Number or Integer column.
        summed.append(m_template.total && column.sum
                      && (kind == ColumnKind::Number || kind == ColumnKind::Integer));
    }
    QList<double> sums(columns.size(), 0.0);
    forEachQueryRow(query, [&](int row) {
        QStringList texts;
        texts.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i) < 0) {
                texts.append(QString());
                continue;
            }
            const QVariant value = query.rowValue(row, fields.at(i));
            // Trailing blanks are trimmed from the shown text. Null values add nothing to a sum.
            texts.append(trimTrailingBlanks(TQZQuery::displayText(value)));
            if (summed.at(i) && !value.isNull())
                sums[i] += value.toDouble();
        }
        l.rows.append(std::move(texts));
    });
    if (m_template.total) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            l.total.append(summed.at(i) ? plainNumberText(sums.at(i)) : QString());
        if (!l.total.isEmpty())
            l.total[0] = QStringLiteral("合计");
    }

    // A row needs as many lines as its tallest non-empty cell, and never fewer than one. Texts
    // beyond the last column are ignored.
    const auto linesOf = [&](const QStringList& texts, ReportTextMeasure& measure) {
        int lines = 1;
        for (qsizetype i = 0; i < texts.size() && i < columns.size(); ++i) {
            if (!texts.at(i).isEmpty())
                lines = std::max(lines, measure.lineCount(texts.at(i), l.textWidthMm(i)));
        }
        return lines;
    };
    // rowLines mirrors rows with the total last, so a Cursor whose row equals rowLines.size()
    // marks the end of the list.
    l.rowLines.reserve(l.rows.size() + 1);
    for (const QStringList& texts : std::as_const(l.rows))
        l.rowLines.append(linesOf(texts, l.body));
    if (m_template.total)
        l.rowLines.append(linesOf(l.total, l.body));
    QStringList captions;
    for (const ReportColumn& column : columns)
        captions.append(column.caption);
    // Captions are measured in the bold caption font, which can wrap differently from body text.
    l.captionLines = linesOf(captions, l.caption);
}

double ListReportRenderer::bodyTopMm(int page) const
{
    const Layout& l = *m_layout;
    double top = m_template.marginsMm.top();
    if (page == 0 && !m_template.titleText.isEmpty())
        top += l.titleLineMm + kTitleGapMm;
    if (!m_template.header.isEmpty())
        top += l.body.lineHeightMm() + kLineGapMm;
    return top + l.captionLines * l.caption.lineHeightMm() + 2 * kCellPaddingYMm;
}

double ListReportRenderer::bodyBottomMm() const
{
    // The footer line and its gap are reserved above the bottom margin.
    double bottom = m_template.paperMm().height() - m_template.marginsMm.bottom();
    if (!m_template.footer.isEmpty())
        bottom -= m_layout->body.lineHeightMm() + kLineGapMm;
    return bottom;
}

// Places the rows of one page from `start` on and answers where the next
// page starts. A row goes whole to the next page when it fits there; only a
// row taller than a page is split, after the lines that fit.
ListReportRenderer::Cursor ListReportRenderer::layPage(
    int page, Cursor start, const std::function<void(const Cursor&, int, double, double)>& place)
{
    const Layout& l = *m_layout;
    const double bottom = bodyBottomMm();
    // This is the room a page after the first offers, with no title. It decides whether a row
    // could fit whole on the next page.
    const double emptyPage = bottom - bodyTopMm(1);
    const int pieces = int(l.rowLines.size());
    double top = bodyTopMm(page);
    Cursor at = start;
    bool placed = false;
    while (at.row < pieces) {
        const int lines = l.rowLines.at(at.row) - at.line;
        const double height = l.rowHeightMm(lines);
        if (top + height <= bottom + kEpsilonMm) {
            if (place)
                place(at, lines, top, height);
            top += height;
            at = Cursor{at.row + 1, 0};
            placed = true;
            continue;
        }
        // Once something is on this page, a row that would fit on an empty page moves whole to the
        // next one. Only a taller row is split here.
        if (placed && height <= emptyPage + kEpsilonMm)
            break;
        // Lines that fit in the space left: (21.6 - 1.6) / 4 = 5. The 1e-9 keeps an exact 5 from
        // flooring to 4.
        int fit = int(std::floor((bottom - top - 2 * kCellPaddingYMm) / l.body.lineHeightMm() + 1e-9));
        if (fit < 1) {
            // With rows already placed, a space too small for one line pushes the rest to the next
            // page.
            if (placed)
                break;
            fit = 1; // a page too small for a line still takes one, so the list ends
        }
        fit = std::min(fit, lines);
        if (place)
            place(at, fit, top, l.rowHeightMm(fit));
        // After a split the cursor stays on the same row, past the lines placed, unless none are
        // left.
        at.line += fit;
        if (at.line >= l.rowLines.at(at.row))
            at = Cursor{at.row + 1, 0};
        // A split piece always ends its page.
        break;
    }
    return at;
}

// Each call to layPage places at least one line, so the loop always advances. With no rows and no
// total, the do-while still records one empty page.
void ListReportRenderer::paginate()
{
    Layout& l = *m_layout;
    Cursor at;
    do {
        l.pageStarts.append(at);
        at = layPage(int(l.pageStarts.size()) - 1, at, {});
    } while (at.row < l.rowLines.size());
}

void ListReportRenderer::paintRowLines(QPainter& painter, int row, int firstLine, int lines, double topMm,
                                       double heightMm)
{
    Q_UNUSED(heightMm);
    Layout& l = *m_layout;
    const PageGeometry at(*painter.device());
    const QStringList& texts = l.textsOf(row);
    const double lineMm = l.body.lineHeightMm();
    for (qsizetype i = 0; i < texts.size() && i < m_template.columns.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        const double width = l.textWidthMm(i);
        // The cell is wrapped again at paint time, at the width used for measuring, so the line
        // indices match the counts in rowLines.
        const QStringList wrapped = l.body.wrap(texts.at(i), width);
        const int align = alignmentOf(m_template.columns.at(i).align) | kOneLine;
        // A short cell may have fewer lines than the slice of the row being painted.
        const qsizetype last = std::min<qsizetype>(wrapped.size(), firstLine + lines);
        for (qsizetype line = firstLine; line < last; ++line) {
            const double lineTop = topMm + kCellPaddingYMm + (line - firstLine) * lineMm;
            painter.drawText(at.rect(l.columnLeftMm.at(i) + kCellPaddingXMm, lineTop, width, lineMm), align,
                             wrapped.at(line));
        }
    }
}

void ListReportRenderer::paintPage(QPainter& painter, int page)
{
    // This lays out the report if that has not happened yet. A page outside the range paints
    // nothing.
    const int pages = pageCount();
    if (page < 0 || page >= pages)
        return;
    Layout& l = *m_layout;
    const PageGeometry at(*painter.device());
    const QSizeF paper = m_template.paperMm();
    const QMarginsF& margins = m_template.marginsMm;
    const double printable = paper.width() - margins.left() - margins.right();
    const double lineMm = l.body.lineHeightMm();
    const double tableLeft = l.columnLeftMm.first();
    const double tableRight = l.columnLeftMm.last();
    const QFont bodyFont = reportFont(m_fontFamily, m_template.fontSize, false);

    painter.save();
    QPen pen(Qt::black);
    // The 0.2 mm rule becomes device pixels by DPI: at 600 dpi, 0.2 × 600 / 25.4 ≈ 4.7.
    pen.setWidthF(kRuleWidthMm * painter.device()->logicalDpiX() / 25.4);
    painter.setPen(pen);

    double top = margins.top();
    if (page == 0 && !m_template.titleText.isEmpty()) {
        painter.setFont(reportFont(m_fontFamily, m_template.titleSize, true));
        painter.drawText(at.rect(margins.left(), top, printable, l.titleLineMm), Qt::AlignHCenter | kOneLine,
                         fillFields(m_template.titleText, page, pages));
        top += l.titleLineMm + kTitleGapMm;
    }
    painter.setFont(bodyFont);
    if (!m_template.header.isEmpty()) {
        painter.drawText(at.rect(margins.left(), top, printable, lineMm), Qt::AlignLeft | kOneLine,
                         fillFields(m_template.header, page, pages));
        top += lineMm + kLineGapMm;
    }

    const auto horizontal = [&](double y) { painter.drawLine(at.x(tableLeft), at.y(y), at.x(tableRight), at.y(y)); };
    const auto verticals = [&](double from, double to) {
        for (double x : std::as_const(l.columnLeftMm))
            painter.drawLine(at.x(x), at.y(from), at.x(x), at.y(to));
    };

    // The column captions, centred over their columns.
    const double captionsTop = top;
    const double captionLineMm = l.caption.lineHeightMm();
    painter.setFont(reportFont(m_fontFamily, m_template.fontSize, true));
    for (qsizetype i = 0; i < m_template.columns.size(); ++i) {
        const QStringList lines = l.caption.wrap(m_template.columns.at(i).caption, l.textWidthMm(i));
        for (qsizetype line = 0; line < lines.size(); ++line)
            painter.drawText(at.rect(l.columnLeftMm.at(i) + kCellPaddingXMm,
                                     top + kCellPaddingYMm + line * captionLineMm, l.textWidthMm(i), captionLineMm),
                             Qt::AlignHCenter | kOneLine, lines.at(line));
    }
    // bodyTopMm takes the same title and header steps as above, so this lands just under the
    // caption block.
    top = bodyTopMm(page);
    horizontal(captionsTop);
    horizontal(top);

    painter.setFont(bodyFont);
    double tableBottom = top;
    layPage(page, l.pageStarts.at(page), [&](const Cursor& piece, int lines, double rowTop, double height) {
        paintRowLines(painter, piece.row, piece.line, lines, rowTop, height);
        // The first row on a page gets no top rule, since the rule under the captions already
        // draws it.
        if (m_template.ruled && rowTop > top + kEpsilonMm)
            horizontal(rowTop);
        tableBottom = rowTop + height;
    });
    // On a page with no rows, tableBottom stays at the top of the body.
    horizontal(tableBottom);
    if (m_template.ruled)
        verticals(captionsTop, tableBottom);

    // "整页打印": the rest of the last page in empty ruled rows of one line.
    if (m_values.fullLastPage && page == pages - 1) {
        // Empty rows one line tall are added while the next one still ends above bodyBottomMm.
        const double bottom = bodyBottomMm();
        const double height = l.rowHeightMm(1);
        double rowTop = tableBottom;
        while (rowTop + height <= bottom + kEpsilonMm) {
            rowTop += height;
            horizontal(rowTop);
        }
        verticals(tableBottom, rowTop);
    }

    if (!m_template.footer.isEmpty()) {
        // The footer takes the last line above the bottom margin, the space bodyBottomMm held
        // back.
        const double footerTop = paper.height() - margins.bottom() - lineMm;
        painter.drawText(at.rect(margins.left(), footerTop, printable, lineMm), Qt::AlignHCenter | kOneLine,
                         fillFields(m_template.footer, page, pages));
    }
    painter.restore();
}

} // namespace qz
