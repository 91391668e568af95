#pragma once

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qz {

// One column of a list report: the record field it shows, its heading, its
// width on paper, how its texts stand and whether the total row sums it.
struct ReportColumn {
    enum class Align { Left, Center, Right };
    QString field;
    QString caption;
    double widthMm = 30;
    Align align = Align::Left;
    bool sum = false;

    bool operator==(const ReportColumn&) const = default;
};

// A stored list report: paper, margins, the title on the first page, a
// header and a footer line on every page, the columns. Texts of title,
// header and footer may hold [单位名称], [页码], [总页数] and [打印日期].
struct ListReportTemplate {
    // A standard paper by its QPageSize key ("A4", "Letter", ...), or, when
    // paperKey is empty, a paper of customSizeMm (width, height; 10-2000 mm).
    QString paperKey = QStringLiteral("A4");
    QSizeF customSizeMm;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    QString titleText;
    double titleSize = 16; // points
    QString header;
    QString footer;
    double fontSize = 10; // points, of headings, rows, header and footer
    bool ruled = true;    // lines around every cell
    bool total = false;   // a "合计" row after the last record
    QList<ReportColumn> columns;

    // The paper as Qt names it: the standard size or the custom one.
    QPageSize pageSize() const;
    // Width and height of the sheet in millimetres, turned when landscape.
    QSizeF paperMm() const;

    bool operator==(const ListReportTemplate&) const = default;
};

// The message for bytes that are no template of ours (another format, a
// higher version, a key of the wrong type or value).
QString templateFormatErrorText(); // "报表模版文件格式错误"

// The template's stored bytes: one UTF-8 JSON object, format
// "qingzhou-list-report", version 1.
QByteArray saveListReportTemplate(const ListReportTemplate& report);
// Reads stored bytes; nothing when they are not a template we can read.
// Missing keys take the defaults above; unknown keys are ignored.
std::optional<ListReportTemplate> loadListReportTemplate(const QByteArray& bytes);

} // namespace qz
