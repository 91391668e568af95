// The list report of a stored template: records laid out on pages with
// wrapped cells, printed to PDF and read back word by word, and the last
// page's empty ruled rows seen on a painted image.

#include "../data/QZQueryTestSupport.h"
#include "../waybill/PdfText.h"
#include "support/QtPrinting.h"

#include "common/FontSubstitutions.h"
#include "exchange/ReportPrinting.h"
#include "reports/ListReportRenderer.h"
#include "reports/ReportTextMeasure.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

namespace qz::test {

namespace {

// Builds a five-column list report over client records in the fixture's database and checks the
// renderer three ways: its computed texts and page count, the words read back from a PDF printed
// through printReport, and the pixels of a page painted onto an image. The fixture adds records,
// opens a query ordered by record id, makes a renderer in one font family and prints it to a PDF
// in a temporary directory. inColumn then picks one column's words by their left edge in
// millimetres. A last test checks ReportTextMeasure's line wrapping on its own. kAddress has 21
// characters, enough to wrap over three lines in the 30 mm address column.
const QString kAddress = QStringLiteral("浙江省杭州市西湖区文三路一百二十八号十八楼");

class ListReport : public QueryFixture {
protected:
    // Runs in the fixture's constructor, so the substitutions are in place before any renderer
    // below resolves its font family.
    ListReport() { installFontSubstitutions(); }

    // Records R0001… named 客户1…, freight i × 0.1, ordered 2024-03-05.
    void addRecords(int count, int from = 1)
    {
        // Ids are padded to four digits, so for up to 9999 records the text order of
        // CLIENT_RECORD_ID that openRecords sorts by matches the numeric order: R0009 sorts before
        // R0010. Passing from lets a later call continue the numbering.
        for (int i = from; i < from + count; ++i) {
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD, "
                                          "CLIENT_ORDER_DATE, FAST_MONEY) VALUES (:ID, :NAME, :ADDRESS, "
                                          "'2024-03-05', :MONEY)"),
                           {{QStringLiteral("ID"), QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))},
                            {QStringLiteral("NAME"), QStringLiteral("客户%1").arg(i)},
                            {QStringLiteral("ADDRESS"), QStringLiteral("西湖区")},
                            {QStringLiteral("MONEY"), i * 0.1}});
        }
    }
    std::unique_ptr<TQZQuery> openRecords()
    {
        // The query walks every record in id order, which is the row order the tests expect on the
        // printed pages.
        auto query = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
        query->OpenQuery();
        return query;
    }
    // The column widths 25 + 30 + 30 + 30 + 20 make 135 mm. With the default left margin of 15 mm
    // the columns lie at 15–40, 40–70, 70–100, 100–130 and 130–150 mm, the ranges the tests pass
    // to inColumn and check positions against. Only the freight column is summed.
    static ListReportTemplate recordList()
    {
        ListReportTemplate report;
        report.titleText = QStringLiteral("[单位名称]快递记录");
        report.header = QStringLiteral("打印日期:[打印日期]");
        report.footer = QStringLiteral("第[页码]页 共[总页数]页");
        report.total = true;
        report.columns = {
            {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("记录编号"), 25, ReportColumn::Align::Left, false},
            {QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), 30, ReportColumn::Align::Left, false},
            {QStringLiteral("CLIENT_ADD"), QStringLiteral("收件地址"), 30, ReportColumn::Align::Left, false},
            {QStringLiteral("CLIENT_ORDER_DATE"), QStringLiteral("日期"), 30, ReportColumn::Align::Center, false},
            {QStringLiteral("FAST_MONEY"), QStringLiteral("运费"), 20, ReportColumn::Align::Right, true},
        };
        return report;
    }
    // Qt's PDF text map loses digits of the Noto CJK faces, so the pages
    // read back are drawn in the AR PL face.
    static std::unique_ptr<ListReportRenderer> renderer(TQZQuery& query, const ListReportTemplate& report,
                                                        bool fullLastPage = false)
    {
        // The run values supply the texts for [单位名称] and [打印日期] in the template, and whether the
        // last page is filled with empty rows; the first test shows the title becoming 青舟速运快递记录.
        auto made = std::make_unique<ListReportRenderer>(
            query, report, ReportRunValues{QStringLiteral("青舟速运"), QStringLiteral("2024-03-05"), fullLastPage});
        made->setFontFamily(QStringLiteral("楷体"));
        return made;
    }
    PdfContent printed(ListReportRenderer& report)
    {
        const QString file = m_dir.filePath(QStringLiteral("list.pdf"));
        // Every call writes the same file name, so each print replaces the previous PDF, and
        // readPdfText reads it straight after.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // ASSERT_* cannot be used in a function that returns a value, so a failed print is
        // recorded and the file is still read.
        EXPECT_TRUE(printReport(report, printer));
        return readPdfText(file);
    }
    static QStringList texts(const QList<PdfWord>& words)
    {
        QStringList found;
        for (const PdfWord& word : words)
            found.append(word.text);
        return found;
    }
    // The words whose left edge lies in [fromMm, toMm), top to bottom.
    static QList<PdfWord> inColumn(const QList<PdfWord>& words, double fromMm, double toMm)
    {
        QList<PdfWord> found;
        for (const PdfWord& word : words) {
            if (pointsToMm(word.xMin) >= fromMm && pointsToMm(word.xMin) < toMm)
                found.append(word);
        }
        // Words whose tops differ by less than 0.5 pt compare equal, so stable_sort keeps their
        // incoming order within a line. Tops of 100.0 and 100.3 keep their order, while 100.0 and
        // 101.0 are put top first.
        std::stable_sort(found.begin(), found.end(),
                         [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin - 0.5; });
        return found;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ListReport, PrintsTitleOnceCaptionsAndFooterOnEveryPageRowsInOrderAndTheTotal)
{
    // The ASSERT_GE below requires these 120 records to need at least three pages before any
    // page-by-page check runs.
    addRecords(120);
    // R0007's freight becomes NULL to check both the blank cell and that the total leaves it out.
    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET FAST_MONEY = NULL WHERE CLIENT_RECORD_ID = 'R0007'"));
    auto query = openRecords();
    // The cursor is moved off the first record, so the recNo checks can show that counting and
    // printing pages leave the query where the caller put it.
    ASSERT_TRUE(query->moveTo(5));
    auto report = renderer(*query, recordList());
    const int pages = report->pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(query->recNo(), 5);
    EXPECT_EQ(report->title(), QStringLiteral("青舟速运快递记录"));
    // Freight as the grid shows it: no trailing zeros, the NULL one blank.
    EXPECT_EQ(report->rowTexts().at(0), (QStringList{QStringLiteral("R0001"), QStringLiteral("客户1"),
                                                     QStringLiteral("西湖区"), QStringLiteral("2024-03-05"),
                                                     QStringLiteral("0.1")}));
    // Index 6 is the seventh record, R0007, whose NULL freight shows as an empty string.
    EXPECT_EQ(report->rowTexts().at(6).last(), QString());
    // R0120's freight is 120 × 0.1, shown as 12 with no trailing .0.
    EXPECT_EQ(report->rowTexts().at(119).last(), QStringLiteral("12"));
    // 0.1 + … + 12, without the seventh record's 0.7.
    EXPECT_EQ(report->totalTexts(), (QStringList{QStringLiteral("合计"), {}, {}, {}, QStringLiteral("725.3")}));

    const PdfContent pdf = printed(*report);
    ASSERT_EQ(pdf.pages.size(), pages);
    QStringList ids;
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const QList<PdfWord> words = pdf.wordsOn(page);
        const QStringList on = texts(words);
        // The title appears on the first page only, while the header, captions and footer repeat
        // on every page.
        EXPECT_EQ(on.contains(QStringLiteral("青舟速运快递记录")), page == 0);
        EXPECT_TRUE(on.contains(QStringLiteral("打印日期:2024-03-05")));
        for (const char* caption : {"记录编号", "收件人", "收件地址", "日期", "运费"})
            EXPECT_TRUE(on.contains(QString::fromUtf8(caption))) << caption;
        // The footer stands just above the bottom margin.
        const auto pageNumber = std::find_if(words.begin(), words.end(), [&](const PdfWord& word) {
            return word.text == QStringLiteral("第%1页").arg(page + 1);
        });
        ASSERT_NE(pageNumber, words.end());
        // A4 is 297 mm high and the bottom margin is 15 mm, so the page number's lower edge should
        // lie near 282 mm.
        EXPECT_NEAR(pointsToMm(pageNumber->yMax), 297 - 15, 2.5);
        EXPECT_TRUE(on.contains(QStringLiteral("共%1页").arg(pages)));
        // The record id column spans 15–40 mm. The words there starting with R are the ids,
        // collected across pages to prove no row is lost, repeated or reordered at a page break.
        for (const PdfWord& word : inColumn(words, 15, 40)) {
            if (word.text.startsWith(QLatin1Char('R')))
                ids.append(word.text);
        }
        EXPECT_EQ(query->recNo(), 5);
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected.append(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(ids, expected);

    // The total row: "合计" in the first column, the sum under the freight.
    const QList<PdfWord> last = pdf.wordsOn(pages - 1);
    const auto total = std::find_if(last.begin(), last.end(),
                                    [](const PdfWord& word) { return word.text == QStringLiteral("合计"); });
    ASSERT_NE(total, last.end());
    const auto sum = std::find_if(last.begin(), last.end(),
                                  [](const PdfWord& word) { return word.text == QStringLiteral("725.3"); });
    ASSERT_NE(sum, last.end());
    // A difference of no more than 1 pt in the top edge puts the sum on the same row as 合计.
    EXPECT_NEAR(sum->yMin, total->yMin, 1);
    // The freight column runs from 15 + 115 = 130 mm to 15 + 135 = 150 mm, and a right edge within
    // 2 mm of 150 mm shows right alignment.
    EXPECT_GT(pointsToMm(sum->xMin), 15 + 115);
    EXPECT_LE(pointsToMm(sum->xMax), 15 + 135 + 0.5); // right-aligned within its column
    EXPECT_GT(pointsToMm(sum->xMax), 15 + 135 - 2);
}

TEST_F(ListReport, AWideCellWrapsWithinItsColumnAndItsRowGrows)
{
    addRecords(2);
    // Only R0001 gets the long address; R0002 keeps the one-line 西湖区, so its row can be measured
    // below the grown one.
    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_ADD = :A WHERE CLIENT_RECORD_ID = 'R0001'"),
                   {{QStringLiteral("A"), kAddress}});
    auto query = openRecords();
    // 21 characters of 10 points (3.53 mm each) in a column of 30 mm with
    // 28 mm for text: seven on a line, three lines.
    auto report = renderer(*query, recordList());
    ASSERT_EQ(report->pageCount(), 1);
    const QList<PdfWord> words = printed(*report).wordsOn(0);

    // The address column is 70–100 mm. Its caption and R0002's 西湖区 are skipped, so only the
    // wrapped lines of kAddress remain.
    const QList<PdfWord> address = inColumn(words, 70, 100);
    QString joined;
    QList<double> lineTops;
    for (const PdfWord& word : address) {
        if (word.text == QStringLiteral("收件地址") || word.text == QStringLiteral("西湖区"))
            continue;
        joined += word.text;
        lineTops.append(word.yMin);
        // Every line's right edge must stay within 0.2 mm of the column's right border at 100 mm.
        EXPECT_LE(pointsToMm(word.xMax), 100 + 0.2) << word.text.toStdString();
    }
    EXPECT_EQ(joined, kAddress);
    // Each wrapped line is read back as one separate word, so three tops mean three lines.
    ASSERT_EQ(lineTops.size(), 3);
    // The name stands on the first line; the next record below the last.
    QList<PdfWord> ids;
    for (const PdfWord& word : inColumn(words, 15, 40)) {
        if (word.text.startsWith(QLatin1Char('R')))
            ids.append(word);
    }
    ASSERT_EQ(ids.size(), 2);
    // The id's top lies within 1 pt of the first address line, so the cells of a row are
    // top-aligned.
    EXPECT_NEAR(ids[0].yMin, lineTops.first(), 1);
    EXPECT_GT(ids[1].yMin, lineTops.last() + 3);
}

TEST_F(ListReport, ARowTallerThanAPageSplitsWithoutLosingText)
{
    addRecords(3);
    // Sixty numbered pieces from 第00段地址 to 第59段地址, six characters each, make a 360-character
    // address for R0002. Because the pieces are numbered, lost or repeated text shows up in the
    // joined comparison.
    QString note;
    for (int i = 0; i < 60; ++i)
        note += QStringLiteral("第%1段地址").arg(i, 2, 10, QLatin1Char('0'));
    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_ADD = :A WHERE CLIENT_RECORD_ID = 'R0002'"),
                   {{QStringLiteral("A"), note}});
    auto query = openRecords();
    ListReportTemplate report = recordList();
    // Clearing paperKey makes the template use customSizeMm. QMarginsF takes left, top, right and
    // bottom, so the 160 × 100 mm sheet leaves 80 mm of height for the title, captions and rows.
    // As the ASSERT_GE below requires, that is too little for R0002's wrapped address on one page.
    report.paperKey.clear();
    report.customSizeMm = QSizeF(160, 100);
    report.marginsMm = QMarginsF(15, 10, 5, 10);
    auto renderer = this->renderer(*query, report);
    const int pages = renderer->pageCount();
    ASSERT_GE(pages, 3);
    const PdfContent pdf = printed(*renderer);
    QString joined;
    QStringList ids;
    for (int page = 0; page < pages; ++page) {
        for (const PdfWord& word : inColumn(pdf.wordsOn(page), 70, 100)) {
            if (word.text != QStringLiteral("收件地址") && word.text != QStringLiteral("西湖区"))
                joined += word.text;
        }
        for (const PdfWord& word : inColumn(pdf.wordsOn(page), 15, 40)) {
            if (word.text.startsWith(QLatin1Char('R')))
                ids.append(word.text);
        }
    }
    // Joining the address column page by page must give back the whole note, with nothing dropped
    // or doubled at the splits.
    EXPECT_EQ(joined, note);
    // Each id appears exactly once, so the continued parts of R0002 on later pages repeat no id.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("R0001"), QStringLiteral("R0002"), QStringLiteral("R0003")}));
}

TEST_F(ListReport, PagesTakeTheTemplatesPaperAndOrientation)
{
    struct Case {
        QString key;
        QSizeF custom;
        QPageLayout::Orientation orientation;
        QSizeF expectedMm;
    };
    // A custom size is given upright and Landscape swaps it, so 100 × 150 becomes 150 × 100. A
    // paper key uses its standard size, with A4 in landscape giving 297 × 210 mm.
    const Case cases[] = {
        {{}, {100, 150}, QPageLayout::Portrait, {100, 150}},
        {{}, {100, 150}, QPageLayout::Landscape, {150, 100}},
        {QStringLiteral("A4"), {}, QPageLayout::Landscape, {297, 210}},
        {QStringLiteral("A5"), {}, QPageLayout::Portrait, {148, 210}},
    };
    addRecords(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedMm.width());
        // Each case opens a fresh query and renderer over the same 30 records.
        auto query = openRecords();
        ListReportTemplate report = recordList();
        report.paperKey = c.key;
        report.customSizeMm = c.custom;
        report.orientation = c.orientation;
        report.marginsMm = QMarginsF(5, 5, 5, 5);
        auto renderer = this->renderer(*query, report);
        const int pages = renderer->pageCount();
        const PdfContent pdf = printed(*renderer);
        ASSERT_EQ(pdf.pages.size(), pages);
        for (const QSizeF& size : pdf.pages) {
            EXPECT_NEAR(pointsToMm(size.width()), c.expectedMm.width(), 0.5);
            EXPECT_NEAR(pointsToMm(size.height()), c.expectedMm.height(), 0.5);
        }
        // A higher page holds more rows.
        if (c.expectedMm.height() == 100) {
            EXPECT_GT(pages, 1);
        }
    }
}

// Rows of dark pixels down a vertical line through the first column of the
// last page: each run is one horizontal rule or a line of text.
QList<int> darkRunsDown(const QImage& image, int x)
{
    QList<int> runs;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        // A pixel counts as dark when its grey level is below 128. Only the first y of each dark
        // run is kept, so dark rows 10–11 and 40 give [10, 40].
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (dark && !inRun)
            runs.append(y);
        inRun = dark;
    }
    return runs;
}

TEST_F(ListReport, AFullLastPageIsFilledWithEmptyRuledRowsDownToTheFooter)
{
    addRecords(10);
    constexpr int kDpi = 100;
    const auto lastPage = [&](bool full) {
        auto query = openRecords();
        ListReportTemplate report = recordList();
        // Without a footer, the 282 mm bottom margin is the only limit the later checks measure
        // the filled rows against.
        report.footer.clear();
        auto renderer = this->renderer(*query, report, full);
        EXPECT_EQ(renderer->pageCount(), 1);
        // 210 mm and 297 mm at 100 dpi are 826.8 and 1169.3 pixels, rounded up to 827 × 1170.
        QImage image(827, 1170, QImage::Format_RGB32); // A4 at 100 dpi
        // 100 dpi is 100 / 0.0254 ≈ 3937 dots per metre. The image then reports 100 dpi to the
        // painter, matching the scale the test uses to convert pixels back to millimetres.
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer->paintPage(painter, 0);
        return image;
    };
    // Just inside the first column's left rule, where no text stands.
    const int x = qRound((15 + 0.4) * kDpi / 25.4);
    const QList<int> plain = darkRunsDown(lastPage(false), x);
    const QList<int> full = darkRunsDown(lastPage(true), x);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(full.isEmpty());
    // Without the option the column's rule ends under the total row.
    const double bottomMm = 297 - 15;
    // Pixel rows convert back to millimetres as y × 25.4 / 100. Without the option, ten records
    // and their total end above 150 mm.
    EXPECT_LT(plain.last() * 25.4 / kDpi, 150);
    // With it the rules run on to within one empty row of the bottom margin,
    // in rows one line high.
    EXPECT_GT(full.last() * 25.4 / kDpi, bottomMm - 7);
    EXPECT_LE(full.last() * 25.4 / kDpi, bottomMm + 0.5);

    // Between the last two empty rows' rules, every column's rule.
    ASSERT_GE(full.size(), 3);
    const QImage image = lastPage(true);
    // Halfway between the last two rules found at x lies inside the final empty row.
    const int y = (full.at(full.size() - 2) + full.last()) / 2;
    int crossings = 0;
    bool inRun = false;
    for (int px = 0; px < image.width(); ++px) {
        const bool dark = qGray(image.pixel(px, y)) < 128;
        // Only the start of each dark run is counted, so a rule several pixels wide counts once.
        crossings += dark && !inRun;
        inRun = dark;
    }
    // Five columns side by side are bounded by six vertical rules.
    EXPECT_EQ(crossings, 6); // the five columns' rules
}

TEST(ReportTextMeasureTest, BreaksChineseAnywhereOtherTextAtBlanksAndNeverDropsText)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10);
    ReportTextMeasure measure(font);
    struct Case {
        QString text;
        QString widthOf; // the available width: that of this text
        QStringList lines;
    };
    // Chinese text may break after any character, but in the second case the full-width comma is
    // kept off the start of a line, so 三 moves down with it. Latin text breaks at blanks and cuts
    // a word only when it has none. A newline always breaks. Empty text is one empty line, and a
    // zero width still places one character per line rather than losing any.
    const Case cases[] = {
        {QStringLiteral("一二三四五六七八九十"), QStringLiteral("一二三四"),
         {QStringLiteral("一二三四"), QStringLiteral("五六七八"), QStringLiteral("九十")}},
        {QStringLiteral("一二三，四五"), QStringLiteral("一二三"),
         {QStringLiteral("一二"), QStringLiteral("三，四"), QStringLiteral("五")}},
        {QStringLiteral("hello world again"), QStringLiteral("hello world"),
         {QStringLiteral("hello world"), QStringLiteral("again")}},
        {QStringLiteral("abcdefghij"), QStringLiteral("abcd"),
         {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {QStringLiteral("ABC中文"), QStringLiteral("ABC中"), {QStringLiteral("ABC中"), QStringLiteral("文")}},
        {QStringLiteral("甲\n乙"), QStringLiteral("甲乙丙"), {QStringLiteral("甲"), QStringLiteral("乙")}},
        {QStringLiteral("短"), QStringLiteral("一二三"), {QStringLiteral("短")}},
        {QString(), QStringLiteral("一"), {QString()}},
        {QStringLiteral("很长"), QString(), {QStringLiteral("很"), QStringLiteral("长")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The available width is measured from a sample text in the same font, so the expected
        // lines hold whatever the font's glyph widths are.
        const double width = measure.widthMm(c.widthOf);
        EXPECT_EQ(measure.wrap(c.text, width), c.lines);
        // For every case, lineCount must agree with the number of lines wrap returns.
        EXPECT_EQ(measure.lineCount(c.text, width), c.lines.size());
    }
    EXPECT_GT(measure.lineHeightMm(), 3); // 10 points are 3.5 mm
    EXPECT_LT(measure.lineHeightMm(), 6);
}

} // namespace
} // namespace qz::test
