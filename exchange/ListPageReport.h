#pragma once

#include "exchange/PreviewReport.h"

#include <QList>
#include <QStringList>

namespace qz {

class TQZQuery;

// One column of a list report: its heading, the field it shows and its
// width on paper.
struct ListColumn {
    QString title;
    QString fieldName;
    double widthMm = 0;
};

// One item of the page footer: a text, a value, a text. The values are
// filled in per page: the number of pages, the page's own number, the
// working date.
struct FooterItem {
    enum class Value { None, PageCount, PageNumber, WorkDate };
    QString before;
    Value value = Value::None;
    QString after;
};

// Where the parts of a list page go, in millimetres, and the sizes of its
// fonts in points. The defaults fit 43 rows on an A4 portrait page.
struct ListPageMetrics {
    double marginLeftMm = 15;
    double marginRightMm = 15;
    double marginTopMm = 15;
    double marginBottomMm = 12;
    double titleHeightMm = 14;
    double headingHeightMm = 8;
    double rowHeightMm = 5.5;
    double footerHeightMm = 8;
    double cellPaddingMm = 1;
    double titlePoints = 16;
    double headingPoints = 10;
    double rowPoints = 9;
    double footerPoints = 9;
    QString fontFamily = QStringLiteral("宋体");
};

// A list of the rows of a query: the report title, a heading row of column
// titles on every page, as many rows as a page holds, and a footer line.
// The rows are read once, on the first pageCount(), without moving the
// query's current record; after that the report neither reads nor keeps
// the query, so it may outlive it and its pages stay as counted.
class ListPageReport : public PreviewReport {
public:
    ListPageReport(TQZQuery& rows, QString title, QList<ListColumn> columns, QList<FooterItem> footer);

    void setPageSize(const QPageSize& size) { m_pageSize = size; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    void setMetrics(const ListPageMetrics& metrics) { m_metrics = metrics; }
    const ListPageMetrics& metrics() const { return m_metrics; }

    QString title() const override { return m_title; }
    QPageSize pageSize() const override { return m_pageSize; }
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    int pageCount() override;
    void paintPage(QPainter& painter, int page) override;

    // Rows one page holds (at least 1) and the texts read for the rows.
    int rowsPerPage() const;
    const QList<QStringList>& rowTexts() const { return m_rows; }
    // The footer item's text on a page (0-based) of a report of `pages`.
    QString footerText(const FooterItem& item, int page, int pages) const;

private:
    void readRows();
    QSizeF paperMm() const;

    TQZQuery* m_source;
    QString m_title;
    QList<ListColumn> m_columns;
    QList<FooterItem> m_footer;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    ListPageMetrics m_metrics;
    QList<QStringList> m_rows;
    QString m_workDate;
    bool m_read = false;
};

} // namespace qz
