#pragma once

#include "exchange/PreviewReport.h"
#include "reports/ListReportTemplate.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace qz {

class TQZQuery;

// What the report fills into [单位名称] and [打印日期], and whether the rest
// of the last page is filled with empty ruled rows ("整页打印").
struct ReportRunValues {
    QString companyName;
    QString printDate; // "YYYY-MM-DD", the working date
    bool fullLastPage = false;
};

// Lays the records of a data set out on the pages of a list report template
// and paints any page on any device: the preview, a printer, a PDF file.
// The rows are read once, by row number, on the first pageCount(), so the
// data set's current record never moves; after that the report neither
// reads nor keeps the data set. No widgets: a test or a script drives it.
class ListReportRenderer : public PreviewReport {
public:
    ListReportRenderer(TQZQuery& rows, ListReportTemplate report, ReportRunValues values);
    ~ListReportRenderer() override;

    QString title() const override;
    QPageSize pageSize() const override;
    QPageLayout::Orientation orientation() const override;
    int pageCount() override;
    void paintPage(QPainter& painter, int page) override;

    const ListReportTemplate& reportTemplate() const { return m_template; }
    // The face of every text; set before the first pageCount().
    void setFontFamily(const QString& family) { m_fontFamily = family; }
    // After pageCount(): the cell texts of each record, column by column, as
    // the grid shows them, and the total row's texts (empty without a total).
    const QList<QStringList>& rowTexts() const;
    QStringList totalTexts() const;
    // Title, header or footer text with its fields filled in for a page (0-based).
    QString fillFields(const QString& text, int page, int pages) const;

private:
    struct Layout;
    struct Cursor;
    void readRows(TQZQuery& query);
    void paginate();
    Cursor layPage(int page, Cursor start, const std::function<void(const Cursor&, int lines, double topMm, double heightMm)>& place);
    double bodyTopMm(int page) const;
    double bodyBottomMm() const;
    void paintRowLines(QPainter& painter, int row, int firstLine, int lines, double topMm, double heightMm);
    TQZQuery* m_source;
    ListReportTemplate m_template;
    ReportRunValues m_values;
    QString m_fontFamily = QStringLiteral("宋体");
    std::unique_ptr<Layout> m_layout;
};

} // namespace qz
