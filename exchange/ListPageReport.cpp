/*
 * Lays a query's rows out as printed pages. The rows are copied as trimmed display texts on the
 * first pageCount(), and every size derives from the metrics: rowsPerPage fixes the slice of rows
 * a page draws, and paintPage draws the title, the heading, that slice and the footer. Positions
 * are given in millimetres and converted through a PageGeometry built for the painter's device.
 */
#include "exchange/ListPageReport.h"

#include "common/GbText.h"
#include "common/RunWideValues.h"
#include "common/Units.h"
#include "data/QZQueryUnit.h"
#include "exchange/ReportPage.h"

#include <QFont>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

QFont reportFont(const ListPageMetrics& metrics, double points, bool bold)
{
    QFont font(metrics.fontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// The query is only held here; it is read and let go on the first pageCount().
ListPageReport::ListPageReport(TQZQuery& rows, QString title, QList<ListColumn> columns, QList<FooterItem> footer)
    : m_source(&rows)
    , m_title(std::move(title))
    , m_columns(std::move(columns))
    , m_footer(std::move(footer))
{
}

QSizeF ListPageReport::paperMm() const
{
    const QSizeF size = m_pageSize.size(QPageSize::Millimeter);
    // Landscape swaps the page's width and height.
    return m_orientation == QPageLayout::Landscape ? size.transposed() : size;
}

int ListPageReport::rowsPerPage() const
{
    const ListPageMetrics& m = m_metrics;
    // With the defaults on A4 portrait: 297 - 15 - 12 - 14 - 8 - 8 = 240 mm, and 240 / 5.5 = 43.6,
    // so 43 rows; the small addition keeps a quotient meant as a whole number from flooring one
    // too low through rounding.
    const double body = paperMm().height() - m.marginTopMm - m.marginBottomMm - m.titleHeightMm - m.headingHeightMm
                        - m.footerHeightMm;
    return std::max(1, int(std::floor(body / m.rowHeightMm + 1e-9)));
}

void ListPageReport::readRows()
{
    // The flag and the cleared pointer make this the only read, even when the query is closed and
    // nothing is copied; the working date is taken at the same moment.
    m_read = true;
    m_workDate = runWide().WorkDate;
    TQZQuery& query = *m_source;
    m_source = nullptr;
    if (!query.isOpen())
        return;
    QList<int> fields;
    for (const ListColumn& column : m_columns)
        fields.append(column.fieldName.isEmpty() ? -1 : query.fieldIndex(column.fieldName));
    forEachQueryRow(query, [&](int row) {
        QStringList texts;
        texts.reserve(fields.size());
        for (int field : fields)
            texts.append(field < 0 ? QString() : trimTrailingBlanks(TQZQuery::displayText(query.rowValue(row, field))));
        m_rows.append(std::move(texts));
    });
}

int ListPageReport::pageCount()
{
    if (!m_read)
        readRows();
    const int perPage = rowsPerPage();
    // Rounds up, with at least one page for an empty list: 100 rows at 43 a page give 3 pages.
    return std::max(1, int((m_rows.size() + perPage - 1) / perPage));
}

QString ListPageReport::footerText(const FooterItem& item, int page, int pages) const
{
    QString value;
    switch (item.value) {
    case FooterItem::Value::None:
        break;
    case FooterItem::Value::PageCount:
        value = QString::number(pages);
        break;
    case FooterItem::Value::PageNumber:
        // Pages are counted from 0 here but shown from 1.
        value = QString::number(page + 1);
        break;
    case FooterItem::Value::WorkDate:
        value = m_workDate;
        break;
    }
    return item.before + value + item.after;
}

void ListPageReport::paintPage(QPainter& painter, int page)
{
    const int pages = pageCount();
    if (page < 0 || page >= pages)
        return;
    const ListPageMetrics& m = m_metrics;
    const PageGeometry at(*painter.device());
    const QSizeF paper = paperMm();
    const double printable = paper.width() - m.marginLeftMm - m.marginRightMm;
    double tableWidth = 0;
    for (const ListColumn& column : m_columns)
        tableWidth += column.widthMm;
    // A narrow table stands in the middle of the page, a wide one from the margin.
    const double left = m.marginLeftMm + std::max(0.0, (printable - tableWidth) / 2);
    // Keeps the rules at least 1 mm long when no column has width.
    const double width = std::max(tableWidth, 1.0);

    painter.save();
    painter.setPen(QPen(Qt::black, 0));

    double top = m.marginTopMm;
    painter.setFont(reportFont(m, m.titlePoints, true));
    painter.drawText(at.rect(m.marginLeftMm, top, printable, m.titleHeightMm), Qt::AlignCenter | Qt::TextSingleLine,
                     m_title);
    top += m.titleHeightMm;

    const auto drawCells = [&](const QStringList& texts, double rowTop, double height) {
        double x = left;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const double cellWidth = m_columns.at(i).widthMm;
            // Skips empty texts and columns too narrow for their padding, but x still advances by
            // the column's width so later columns stay in place.
            if (i < texts.size() && !texts.at(i).isEmpty() && cellWidth > 2 * m.cellPaddingMm)
                painter.drawText(at.rect(x + m.cellPaddingMm, rowTop, cellWidth - 2 * m.cellPaddingMm, height),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.at(i));
            x += cellWidth;
        }
    };

    QStringList headings;
    for (const ListColumn& column : m_columns)
        headings.append(column.title);
    painter.setFont(reportFont(m, m.headingPoints, true));
    painter.drawLine(at.x(left), at.y(top), at.x(left + width), at.y(top));
    drawCells(headings, top, m.headingHeightMm);
    top += m.headingHeightMm;
    painter.drawLine(at.x(left), at.y(top), at.x(left + width), at.y(top));

    painter.setFont(reportFont(m, m.rowPoints, false));
    const int perPage = rowsPerPage();
    // Page n draws rows from n × perPage up to the next page's first row or the end of the rows.
    const qsizetype first = qsizetype(page) * perPage;
    const qsizetype last = std::min<qsizetype>(m_rows.size(), first + perPage);
    for (qsizetype row = first; row < last; ++row) {
        drawCells(m_rows.at(row), top, m.rowHeightMm);
        top += m.rowHeightMm;
    }
    painter.drawLine(at.x(left), at.y(top), at.x(left + width), at.y(top));

    // The footer items share the table's width: the first from the left,
    // the last to the right, the others centred in their share.
    if (!m_footer.isEmpty()) {
        painter.setFont(reportFont(m, m.footerPoints, false));
        // The footer sits at the page bottom, not under the last row, so a short last page keeps
        // it in the same place.
        const double footerTop = paper.height() - m.marginBottomMm - m.footerHeightMm;
        const double share = width / double(m_footer.size());
        for (qsizetype i = 0; i < m_footer.size(); ++i) {
            // A single footer item is the first, so it is aligned left.
            int align = Qt::AlignHCenter;
            if (i == 0)
                align = Qt::AlignLeft;
            else if (i == m_footer.size() - 1)
                align = Qt::AlignRight;
            painter.drawText(at.rect(left + share * double(i), footerTop, share, m.footerHeightMm),
                             align | Qt::AlignVCenter | Qt::TextSingleLine, footerText(m_footer.at(i), page, pages));
        }
    }
    painter.restore();
}

} // namespace qz
