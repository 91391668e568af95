/*
 * Saves list report templates as indented JSON tagged with a format name and version, and reads
 * them back. Loading checks the tag, then fills a default ListReportTemplate key by key through
 * Reader. Reader leaves absent keys at their defaults and clears its ok flag on any value of the
 * wrong type or out of range. Loading gives nullopt when any check fails or the margins leave too
 * little printable area. The paper is either a Qt page size key or a custom width and height in
 * millimetres, and paperMm applies the orientation.
 */
#include "reports/ListReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

const QString kFormat = QStringLiteral("qingzhou-list-report");
constexpr int kVersion = 1;

// These bound a custom paper width and height, and each margin.
constexpr double kMinPaperMm = 10;
constexpr double kMaxPaperMm = 2000;
// What the margins leave of the sheet: less could hold no line of text.
constexpr double kMinPrintableMm = 10;
// Font sizes must lie above 0 and at most this value.
constexpr double kMaxPoints = 200;

// The order follows ReportColumn::Align, since the index converts straight to the enum when
// loading and back when saving.
const QString kAlignNames[] = {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};

// Searches every Qt page size id except Custom for a key that matches exactly. An unknown key
// gives nullopt.
std::optional<QPageSize::PageSizeId> pageSizeIdOfKey(const QString& key)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto sizeId = QPageSize::PageSizeId(id);
        if (sizeId != QPageSize::Custom && QPageSize::key(sizeId) == key)
            return sizeId;
    }
    return std::nullopt;
}

// Reads the stored object key by key; the first key of a wrong type or
// value marks the whole template unreadable.
class Reader {
public:
    // Every reader only ever clears ok, so one bad key anywhere is enough to fail the load.
    bool ok = true;

    // An absent key keeps the value already in the target.
    void text(const QJsonObject& object, const QString& key, QString& into)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return;
        if (!value.isString()) {
            ok = false;
            return;
        }
        into = value.toString();
    }
    void flag(const QJsonObject& object, const QString& key, bool& into)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return;
        if (!value.isBool()) {
            ok = false;
            return;
        }
        into = value.toBool();
    }
    void number(const QJsonObject& object, const QString& key, double& into, double min, double max,
                bool minIncluded = true)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return;
        // A non-number reads as NaN and fails the check. With minIncluded false the minimum itself
        // is refused, so a width of 0 fails.
        const double number = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(number) || number > max
            || (minIncluded ? number < min : number <= min)) {
            ok = false;
            return;
        }
        into = number;
    }
    // A key of the wrong type clears ok and still returns an empty object, so the readers that
    // follow find nothing in it.
    QJsonObject object(const QJsonObject& parent, const QString& key)
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            ok = false;
        return value.toObject();
    }
};

void readPaper(Reader& read, const QJsonObject& paper, ListReportTemplate& report)
{
    // Only the exact strings landscape and portrait are accepted. A missing key keeps the default
    // orientation.
    const QJsonValue orientation = paper.value(QStringLiteral("orientation"));
    if (orientation == QJsonValue(QStringLiteral("landscape")))
        report.orientation = QPageLayout::Landscape;
    else if (!orientation.isUndefined() && orientation != QJsonValue(QStringLiteral("portrait")))
        read.ok = false;

    // A named size takes precedence over width and height. An unknown key is still stored, but ok
    // is cleared, so the load fails.
    if (paper.contains(QStringLiteral("size"))) {
        QString key;
        read.text(paper, QStringLiteral("size"), key);
        if (!pageSizeIdOfKey(key))
            read.ok = false;
        report.paperKey = key;
        return;
    }
    const bool hasWidth = paper.contains(QStringLiteral("width"));
    const bool hasHeight = paper.contains(QStringLiteral("height"));
    if (!hasWidth && !hasHeight)
        return;
    // Width and height must come together. One without the other fails the load.
    if (!hasWidth || !hasHeight) {
        read.ok = false;
        return;
    }
    double width = 0;
    double height = 0;
    read.number(paper, QStringLiteral("width"), width, kMinPaperMm, kMaxPaperMm);
    read.number(paper, QStringLiteral("height"), height, kMinPaperMm, kMaxPaperMm);
    report.paperKey.clear();
    report.customSizeMm = QSizeF(width, height);
}

void readMargins(Reader& read, const QJsonObject& margins, ListReportTemplate& report)
{
    double left = report.marginsMm.left();
    double top = report.marginsMm.top();
    double right = report.marginsMm.right();
    double bottom = report.marginsMm.bottom();
    // Each margin must lie between 0 and kMaxPaperMm. Absent margins keep the template's defaults.
    read.number(margins, QStringLiteral("left"), left, 0, kMaxPaperMm);
    read.number(margins, QStringLiteral("top"), top, 0, kMaxPaperMm);
    read.number(margins, QStringLiteral("right"), right, 0, kMaxPaperMm);
    read.number(margins, QStringLiteral("bottom"), bottom, 0, kMaxPaperMm);
    report.marginsMm = QMarginsF(left, top, right, bottom);
}

void readColumns(Reader& read, const QJsonValue& value, ListReportTemplate& report)
{
    if (value.isUndefined())
        return;
    if (!value.isArray()) {
        read.ok = false;
        return;
    }
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject()) {
            read.ok = false;
            return;
        }
        const QJsonObject object = item.toObject();
        ReportColumn column;
        read.text(object, QStringLiteral("field"), column.field);
        read.text(object, QStringLiteral("caption"), column.caption);
        // A column width must be above 0 and at most kMaxPaperMm.
        read.number(object, QStringLiteral("width"), column.widthMm, 0, kMaxPaperMm, false);
        read.flag(object, QStringLiteral("sum"), column.sum);
        const QJsonValue align = object.value(QStringLiteral("align"));
        if (!align.isUndefined()) {
            // A non-string value reads as an empty string, which is not found, so at becomes 3 and
            // the load fails.
            const qsizetype at = std::find(std::begin(kAlignNames), std::end(kAlignNames), align.toString())
                                 - std::begin(kAlignNames);
            if (!align.isString() || at >= qsizetype(std::size(kAlignNames)))
                read.ok = false;
            else
                column.align = ReportColumn::Align(at);
        }
        report.columns.append(column);
    }
}

// The check uses paperMm, so orientation counts: on a 210 mm wide sheet, margins of 100 and 101
// leave 9 mm, below 10, and are refused.
bool marginsLeaveRoom(const ListReportTemplate& report)
{
    const QSizeF paper = report.paperMm();
    const QMarginsF& m = report.marginsMm;
    return paper.width() - m.left() - m.right() >= kMinPrintableMm
           && paper.height() - m.top() - m.bottom() >= kMinPrintableMm;
}

} // namespace

QPageSize ListReportTemplate::pageSize() const
{
    // An empty paperKey means custom millimetres. An unknown key falls back to A4.
    if (paperKey.isEmpty())
        return QPageSize(customSizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageSize(pageSizeIdOfKey(paperKey).value_or(QPageSize::A4));
}

QSizeF ListReportTemplate::paperMm() const
{
    // Landscape swaps the sides: A4's 210 × 297 becomes 297 × 210.
    const QSizeF size = paperKey.isEmpty() ? customSizeMm : pageSize().size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QString templateFormatErrorText()
{
    return QStringLiteral("报表模版文件格式错误");
}

QByteArray saveListReportTemplate(const ListReportTemplate& report)
{
    // Either a size key or a width and height is written, never both, matching the precedence
    // readPaper applies.
    QJsonObject paper;
    if (report.paperKey.isEmpty()) {
        paper.insert(QStringLiteral("width"), report.customSizeMm.width());
        paper.insert(QStringLiteral("height"), report.customSizeMm.height());
    } else {
        paper.insert(QStringLiteral("size"), report.paperKey);
    }
    paper.insert(QStringLiteral("orientation"), report.orientation == QPageLayout::Landscape
                                                    ? QStringLiteral("landscape")
                                                    : QStringLiteral("portrait"));
    const QMarginsF& m = report.marginsMm;
    const QJsonObject margins{{QStringLiteral("left"), m.left()},
                              {QStringLiteral("top"), m.top()},
                              {QStringLiteral("right"), m.right()},
                              {QStringLiteral("bottom"), m.bottom()}};
    const QJsonObject title{{QStringLiteral("text"), report.titleText}, {QStringLiteral("size"), report.titleSize}};
    QJsonArray columns;
    for (const ReportColumn& column : report.columns) {
        columns.append(QJsonObject{{QStringLiteral("field"), column.field},
                                   {QStringLiteral("caption"), column.caption},
                                   {QStringLiteral("width"), column.widthMm},
                                   {QStringLiteral("align"), kAlignNames[int(column.align)]},
                                   {QStringLiteral("sum"), column.sum}});
    }
    // Every field is written, so loading the output yields the same template.
    const QJsonObject object{{QStringLiteral("format"), kFormat},
                             {QStringLiteral("version"), kVersion},
                             {QStringLiteral("paper"), paper},
                             {QStringLiteral("margins"), margins},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("header"), report.header},
                             {QStringLiteral("footer"), report.footer},
                             {QStringLiteral("fontSize"), report.fontSize},
                             {QStringLiteral("ruled"), report.ruled},
                             {QStringLiteral("total"), report.total},
                             {QStringLiteral("columns"), columns}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<ListReportTemplate> loadListReportTemplate(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Only this format tag with exactly this version number is read. Anything else is refused
    // before any key is read.
    if (object.value(QStringLiteral("format")) != QJsonValue(kFormat)
        || object.value(QStringLiteral("version")) != QJsonValue(kVersion))
        return std::nullopt;

    ListReportTemplate report;
    Reader read;
    readPaper(read, read.object(object, QStringLiteral("paper")), report);
    readMargins(read, read.object(object, QStringLiteral("margins")), report);
    const QJsonObject title = read.object(object, QStringLiteral("title"));
    read.text(title, QStringLiteral("text"), report.titleText);
    read.number(title, QStringLiteral("size"), report.titleSize, 0, kMaxPoints, false);
    read.text(object, QStringLiteral("header"), report.header);
    read.text(object, QStringLiteral("footer"), report.footer);
    read.number(object, QStringLiteral("fontSize"), report.fontSize, 0, kMaxPoints, false);
    read.flag(object, QStringLiteral("ruled"), report.ruled);
    read.flag(object, QStringLiteral("total"), report.total);
    readColumns(read, object.value(QStringLiteral("columns")), report);
    // All keys are read first. ok and the printable-area check are tested only once paper and
    // margins are both in place.
    if (!read.ok || !marginsLeaveRoom(report))
        return std::nullopt;
    return report;
}

} // namespace qz
