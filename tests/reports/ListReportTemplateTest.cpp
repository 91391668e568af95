// The stored form of a list report: what it reads, what it refuses, and
// that what it writes reads back the same.

#include "reports/ListReportTemplate.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace qz::test {

namespace {

// Checks the JSON form of a list report template. loadListReportTemplate must refuse malformed or
// mistyped input, fill each missing key with the defaults of ListReportTemplate() and ignore
// unknown keys. It must also read back exactly what saveListReportTemplate writes, which gives the
// same bytes when saved again. withHead supplies the required format and version head, so each
// case varies only the keys after it, and sample gives a template whose fields all differ from the
// defaults. The last test checks how paperMm and pageSize derive the sheet from a paper key or
// custom size and the orientation.
QByteArray withHead(const QByteArray& rest)
{
    // The raw string is the head without its closing brace. withHead(R"("a":1)") gives
    // {"format":"qingzhou-list-report","version":1,"a":1}, and an empty rest gives the head alone,
    // closed.
    QByteArray bytes = R"({"format":"qingzhou-list-report","version":1)";
    if (!rest.isEmpty())
        bytes += ',' + rest;
    return bytes + '}';
}

// Each value differs from the defaults checked in the second test: B5 against A4, landscape,
// fractional margins, title size 18.5, font size 9, unruled and totalled. A key dropped by saving
// or loading would therefore show in the round trip.
ListReportTemplate sample()
{
    ListReportTemplate report;
    report.paperKey = QStringLiteral("B5");
    report.orientation = QPageLayout::Landscape;
    report.marginsMm = QMarginsF(12.5, 8, 20, 10.25);
    report.titleText = QStringLiteral("[单位名称]快递记录");
    report.titleSize = 18.5;
    report.header = QStringLiteral("打印日期:[打印日期]");
    report.footer = QStringLiteral("第[页码]页 共[总页数]页");
    report.fontSize = 9;
    report.ruled = false;
    report.total = true;
    report.columns = {
        {QStringLiteral("RECORD_ID"), QStringLiteral("编号"), 22.5, ReportColumn::Align::Left, false},
        {QStringLiteral("RECEIVER_ADDRESS"), QStringLiteral("收件地址"), 60, ReportColumn::Align::Center, false},
        {QStringLiteral("FREIGHT"), QStringLiteral("运费"), 18, ReportColumn::Align::Right, true},
    };
    return report;
}

} // namespace

TEST(ListReportTemplateFormat, DamagedOrForeignBytesLoadNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Every case must load nothing. The input may not be JSON at all, the head may be wrong, a
    // value may have the wrong JSON type (such as "1" for version or 1 for ruled), or a number may
    // lie outside the accepted range (such as zero widths and sizes, or margins that leave no room
    // on the sheet). The "cut short" case is invalid because withHead closes the object but not
    // the array.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not JSON", "format: qingzhou-list-report"},
        {"cut short", withHead(R"("columns":[{"field":"A")")},
        {"JSON array", R"([{"format":"qingzhou-list-report","version":1}])"},
        {"no format", R"({"version":1})"},
        {"other format", R"({"format":"other-report","version":1})"},
        {"no version", R"({"format":"qingzhou-list-report"})"},
        {"version 2", R"({"format":"qingzhou-list-report","version":2})"},
        {"version as text", R"({"format":"qingzhou-list-report","version":"1"})"},
        {"paper not an object", withHead(R"("paper":"A4")")},
        {"unknown paper key", withHead(R"("paper":{"size":"A44"})")},
        {"paper 5 mm wide", withHead(R"("paper":{"width":5,"height":100})")},
        {"paper 2001 mm high", withHead(R"("paper":{"width":100,"height":2001})")},
        {"paper width only", withHead(R"("paper":{"width":100})")},
        {"paper width as text", withHead(R"("paper":{"width":"100","height":100})")},
        {"bad orientation", withHead(R"("paper":{"size":"A4","orientation":"upright"})")},
        {"negative margin", withHead(R"("margins":{"left":-1})")},
        {"margins fill the sheet", withHead(R"("margins":{"left":100,"right":105})")},
        {"margins of a small paper",
         withHead(R"("paper":{"width":40,"height":40},"margins":{"top":15,"bottom":15})")},
        {"title as text", withHead(R"("title":"报表")")},
        {"title size 0", withHead(R"("title":{"size":0})")},
        {"font size negative", withHead(R"("fontSize":-3)")},
        {"font size as text", withHead(R"("fontSize":"10")")},
        {"ruled as number", withHead(R"("ruled":1)")},
        {"total as text", withHead(R"("total":"true")")},
        {"header as number", withHead(R"("header":5)")},
        {"columns as object", withHead(R"("columns":{"field":"A"})")},
        {"column as text", withHead(R"("columns":["A"])")},
        {"column width 0", withHead(R"("columns":[{"field":"A","width":0}])")},
        {"bad align", withHead(R"("columns":[{"field":"A","align":"justify"}])")},
        {"align as number", withHead(R"("columns":[{"field":"A","align":1}])")},
        {"sum as text", withHead(R"("columns":[{"field":"A","sum":"yes"}])")},
        {"field as number", withHead(R"("columns":[{"field":7}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(loadListReportTemplate(c.bytes).has_value());
    }
    // All refusals share one message, read from templateFormatErrorText rather than from the
    // failed load.
    EXPECT_EQ(templateFormatErrorText(), QStringLiteral("报表模版文件格式错误"));
}

TEST(ListReportTemplateFormat, MissingKeysTakeTheDefaultsAndUnknownKeysAreIgnored)
{
    // withHead({}) is the head alone, so every optional key is missing.
    const auto bare = loadListReportTemplate(withHead({}));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->paperKey, QStringLiteral("A4"));
    EXPECT_EQ(bare->orientation, QPageLayout::Portrait);
    EXPECT_EQ(bare->marginsMm, QMarginsF(15, 15, 15, 15));
    EXPECT_EQ(bare->titleText, QString());
    EXPECT_EQ(bare->titleSize, 16);
    EXPECT_EQ(bare->header, QString());
    EXPECT_EQ(bare->footer, QString());
    EXPECT_EQ(bare->fontSize, 10);
    EXPECT_TRUE(bare->ruled);
    EXPECT_FALSE(bare->total);
    EXPECT_TRUE(bare->columns.isEmpty());
    // The whole template loaded from the bare head must also equal a default-constructed one, so
    // the values checked above are the type's own defaults.
    EXPECT_EQ(*bare, ListReportTemplate());
    EXPECT_NEAR(bare->paperMm().width(), 210, 0.01);
    EXPECT_NEAR(bare->paperMm().height(), 297, 0.01);

    // Keys a later writer may add, a margin and a column given in part.
    const auto partial = loadListReportTemplate(withHead(
        R"("designer":{"zoom":2},"margins":{"left":5},"title":{"text":"日报"},)"
        R"("columns":[{"field":"RECORD_ID","colour":"red"},{"caption":"空列","width":12.5,"align":"right"}])"));
    ASSERT_TRUE(partial.has_value());
    // Only left is given, so top, right and bottom keep 15 mm.
    EXPECT_EQ(partial->marginsMm, QMarginsF(5, 15, 15, 15));
    EXPECT_EQ(partial->titleText, QStringLiteral("日报"));
    EXPECT_EQ(partial->titleSize, 16);
    ASSERT_EQ(partial->columns.size(), 2);
    // A column without width, align or sum takes 30 mm, left alignment and no sum. The second
    // column has no field at all and is kept with an empty field rather than refused.
    EXPECT_EQ(partial->columns[0], (ReportColumn{QStringLiteral("RECORD_ID"), QString(), 30,
                                                 ReportColumn::Align::Left, false}));
    EXPECT_EQ(partial->columns[1], (ReportColumn{QString(), QStringLiteral("空列"), 12.5,
                                                 ReportColumn::Align::Right, false}));
}

TEST(ListReportTemplateFormat, WhatIsSavedLoadsBackTheSame)
{
    ListReportTemplate custom = sample();
    custom.paperKey.clear();
    custom.customSizeMm = QSizeF(100, 150);
    custom.orientation = QPageLayout::Portrait;
    custom.marginsMm = QMarginsF(5, 5, 5, 5);

    ListReportTemplate letter = sample();
    letter.paperKey = QStringLiteral("Letter");
    letter.columns.clear();

    // Four shapes are round-tripped: keyed B5 paper, a custom size with no key, Letter with no
    // columns, and all defaults.
    for (const ListReportTemplate& report : {sample(), custom, letter, ListReportTemplate()}) {
        SCOPED_TRACE(report.paperKey.toStdString());
        const QByteArray bytes = saveListReportTemplate(report);
        const auto loaded = loadListReportTemplate(bytes);
        ASSERT_TRUE(loaded.has_value()) << bytes.toStdString();
        EXPECT_EQ(*loaded, report);
        // Saving the loaded copy must yield the same bytes, so equal templates always serialize
        // identically.
        EXPECT_EQ(saveListReportTemplate(*loaded), bytes);
    }

    // Every key is written, so a reader with other defaults reads the same.
    const QJsonObject stored = QJsonDocument::fromJson(saveListReportTemplate(custom)).object();
    for (const char* key : {"format", "version", "paper", "margins", "title", "header", "footer", "fontSize",
                            "ruled", "total", "columns"})
        EXPECT_TRUE(stored.contains(QLatin1String(key))) << key;
    // With an empty paperKey the paper object holds only width, height and orientation, and no
    // size key.
    EXPECT_EQ(stored.value(QStringLiteral("paper")).toObject(),
              (QJsonObject{{QStringLiteral("width"), 100}, {QStringLiteral("height"), 150},
                           {QStringLiteral("orientation"), QStringLiteral("portrait")}}));
    EXPECT_EQ(stored.value(QStringLiteral("format")).toString(), QStringLiteral("qingzhou-list-report"));
    EXPECT_EQ(stored.value(QStringLiteral("version")).toInt(), 1);
}

TEST(ListReportTemplateFormat, PaperSizeFollowsKeyCustomSizeAndOrientation)
{
    ListReportTemplate report = sample(); // B5 landscape
    // B5 is 176 × 250 mm; landscape swaps it for paperMm, while pageSize keeps the id B5.
    EXPECT_NEAR(report.paperMm().width(), 250, 0.5);
    EXPECT_NEAR(report.paperMm().height(), 176, 0.5);
    EXPECT_EQ(report.pageSize().id(), QPageSize::B5);

    report.paperKey.clear();
    report.customSizeMm = QSizeF(100, 150);
    // The custom 100 × 150 mm sheet, in sample's landscape orientation, gives paperMm 150 × 100.
    // pageSize keeps the unrotated 100 × 150.
    EXPECT_EQ(report.paperMm(), QSizeF(150, 100));
    EXPECT_NEAR(report.pageSize().size(QPageSize::Millimeter).width(), 100, 0.01);
    EXPECT_NEAR(report.pageSize().size(QPageSize::Millimeter).height(), 150, 0.01);
}

} // namespace qz::test
