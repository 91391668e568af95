// The list report: rows of a query laid out on pages with the column titles
// on every page and a footer of page numbers and the date, printed to PDF
// and read back word by word.

#include "../data/QZQueryTestSupport.h"
#include "../waybill/PdfText.h"
#include "support/QtPrinting.h"

#include "common/FontSubstitutions.h"
#include "common/RunWideValues.h"
#include "exchange/ListPageReport.h"
#include "users/UserListReport.h"
#include "exchange/ReportPrinting.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace qz::test {

namespace {

const QStringList kTitles = {QStringLiteral("用户编号"), QStringLiteral("用户姓名"), QStringLiteral("用户状态"),
                             QStringLiteral("备注"), QStringLiteral("注册日期")};

class ListPage : public QueryFixture {
protected:
    ListPage()
    {
        installFontSubstitutions();
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2024-03-05");
    }

    // Users U001… with names 用户1…, every third one stopped.
    void addUsers(int count)
    {
        for (int i = 1; i <= count; ++i) {
            t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                          "STOP_RIGHT, NOTE, CREATE_DATE) VALUES (:ID, :NAME, 'pw', '否', :STOP, "
                                          ":NOTE, '2024-01-02')"),
                           {{QStringLiteral("ID"), QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("NAME"), QStringLiteral("用户%1").arg(i)},
                            {QStringLiteral("STOP"), i % 3 == 0 ? QStringLiteral("停用") : QStringLiteral("有效")},
                            {QStringLiteral("NOTE"), QStringLiteral("备注%1").arg(i)}});
        }
    }
    std::unique_ptr<TQZQuery> openUsers()
    {
        auto users = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        users->setSql(QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE  ORDER BY USE_ID"));
        users->OpenQuery();
        return users;
    }
    // Qt's PDF text map loses digits of the Noto CJK faces (and names some
    // ideographs by their radicals), so the pages read back are drawn in the
    // AR PL face; the layout is the same whatever the face.
    static ListPageMetrics readableMetrics()
    {
        ListPageMetrics metrics;
        metrics.fontFamily = QStringLiteral("楷体");
        return metrics;
    }
    // The user list as the users window prints it.
    static std::unique_ptr<ListPageReport> userList(TQZQuery& users)
    {
        auto report = userListReport(users);
        report->setMetrics(readableMetrics());
        return report;
    }
    PdfContent printed(ListPageReport& report)
    {
        const QString file = m_dir.filePath(QStringLiteral("list.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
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
    static const PdfWord* find(const QList<PdfWord>& words, const QString& text)
    {
        for (const PdfWord& word : words) {
            if (word.text == text)
                return &word;
        }
        return nullptr;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ListPage, HundredTwentyUsersOnThreeA4PagesWithTitlesCountsAndDate)
{
    addUsers(120);
    auto users = openUsers();
    auto report = userList(*users);
    ASSERT_EQ(report->pageCount(), 3); // 43 rows a page
    const PdfContent pdf = printed(*report);

    ASSERT_EQ(pdf.pages.size(), 3);
    QStringList ids;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NEAR(pointsToMm(pdf.pages[page].width()), 210, 0.5);
        EXPECT_NEAR(pointsToMm(pdf.pages[page].height()), 297, 0.5);
        const QList<PdfWord> words = pdf.wordsOn(page);
        const QStringList on = texts(words);
        EXPECT_TRUE(on.contains(QStringLiteral("用户列表")));
        for (const QString& title : kTitles)
            EXPECT_TRUE(on.contains(title)) << title.toStdString();
        EXPECT_TRUE(on.contains(QStringLiteral("共:3页")));
        EXPECT_TRUE(on.contains(QStringLiteral("第:%1页").arg(page + 1)));
        EXPECT_TRUE(on.contains(QStringLiteral("打印日期:2024-03-05")));
        for (const QString& text : on) {
            if (text.size() == 4 && text.startsWith(QLatin1Char('U')))
                ids.append(text);
        }
        // The table (160 mm) stands in the middle of the 180 mm between the
        // margins: its first column's text 1 mm in from 25 mm, the titles
        // under the 14 mm title band, the footer above the bottom margin.
        const PdfWord* heading = find(words, kTitles[0]);
        ASSERT_NE(heading, nullptr);
        EXPECT_NEAR(pointsToMm(heading->xMin), 26, 0.5);
        EXPECT_GT(pointsToMm(heading->yMin), 29);
        EXPECT_LT(pointsToMm(heading->yMax), 37);
        const PdfWord* count = find(words, QStringLiteral("共:3页"));
        ASSERT_NE(count, nullptr);
        EXPECT_NEAR(pointsToMm(count->xMin), 25, 0.5);
        EXPECT_GT(pointsToMm(count->yMin), 297 - 12 - 8);
        EXPECT_LT(pointsToMm(count->yMax), 297 - 12);
        const PdfWord* date = find(words, QStringLiteral("打印日期:2024-03-05"));
        ASSERT_NE(date, nullptr);
        EXPECT_NEAR(pointsToMm(date->xMax), 185, 0.5);
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected.append(QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(texts(pdf.wordsOn(1)).indexOf(QStringLiteral("U044")) >= 0, true);
    EXPECT_TRUE(texts(pdf.wordsOn(2)).contains(QStringLiteral("停用")));
    EXPECT_TRUE(texts(pdf.wordsOn(2)).contains(QStringLiteral("2024-01-02")));
}

TEST_F(ListPage, PagesFollowFromTheRowsAPageHolds)
{
    struct Case {
        int rows;
        QPageLayout::Orientation orientation;
        int pages;
    };
    // A4 portrait holds 43 rows, landscape 27; an empty list is one page of titles.
    const Case cases[] = {{0, QPageLayout::Portrait, 1},   {1, QPageLayout::Portrait, 1},
                          {43, QPageLayout::Portrait, 1},  {44, QPageLayout::Portrait, 2},
                          {500, QPageLayout::Portrait, 12}, {500, QPageLayout::Landscape, 19},
                          {27, QPageLayout::Landscape, 1}, {28, QPageLayout::Landscape, 2}};
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, orientation " << int(c.orientation));
        if (c.rows > added) {
            t.db().execute(QStringLiteral("DELETE FROM SYS_USER_TABLE"));
            addUsers(c.rows);
            added = c.rows;
        } else if (c.rows < added) {
            t.db().execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID > :LAST"),
                           {{QStringLiteral("LAST"), QStringLiteral("U%1").arg(c.rows, 3, 10, QLatin1Char('0'))}});
            added = c.rows;
        }
        auto users = openUsers();
        auto report = userList(*users);
        report->setOrientation(c.orientation);
        EXPECT_EQ(report->pageCount(), c.pages);
        EXPECT_EQ(report->rowTexts().size(), c.rows);
    }
}

TEST_F(ListPage, ReadingLeavesTheListWhereItStoodAndThePagesOutliveIt)
{
    addUsers(50);
    auto users = openUsers();
    users->moveTo(7);
    auto report = userList(*users);
    EXPECT_EQ(report->pageCount(), 2);
    EXPECT_EQ(users->recNo(), 7);
    EXPECT_EQ(report->rowTexts().at(7),
              (QStringList{QStringLiteral("U008"), QStringLiteral("用户8"), QStringLiteral("有效"),
                           QStringLiteral("备注8"), QStringLiteral("2024-01-02")}));

    // Closed and gone: the counted pages still print as they were counted.
    users.reset();
    t.db().execute(QStringLiteral("DELETE FROM SYS_USER_TABLE"));
    const PdfContent pdf = printed(*report);
    ASSERT_EQ(pdf.pages.size(), 2);
    EXPECT_TRUE(texts(pdf.wordsOn(1)).contains(QStringLiteral("U050")));
    EXPECT_TRUE(texts(pdf.wordsOn(1)).contains(QStringLiteral("第:2页")));
}

TEST_F(ListPage, AClosedListPrintsOnePageOfTitlesAndAnEmptyFieldNameKeepsItsColumnEmpty)
{
    addUsers(3);
    TQZQuery closed(t.db(), QStringLiteral("Query"));
    ListPageReport none(closed, QStringLiteral("用户列表"), {{kTitles[0], QStringLiteral("USE_ID"), 25}}, {});
    EXPECT_EQ(none.pageCount(), 1);
    EXPECT_TRUE(none.rowTexts().isEmpty());

    auto users = openUsers();
    ListPageReport gap(*users, QStringLiteral("用户列表"),
                       {{kTitles[0], QStringLiteral("USE_ID"), 25}, {QStringLiteral("空列"), {}, 20},
                        {kTitles[1], QStringLiteral("USE_NAME"), 30}},
                       {});
    gap.setMetrics(readableMetrics());
    const PdfContent pdf = printed(gap);
    ASSERT_EQ(pdf.pages.size(), 1);
    const QList<PdfWord> words = pdf.wordsOn(0);
    EXPECT_EQ(gap.rowTexts().at(0), (QStringList{QStringLiteral("U001"), QString(), QStringLiteral("用户1")}));
    // 75 mm of columns centred in 180 mm: 67.5 mm from the paper's edge; the
    // name column starts after the empty one, 45 mm further.
    const PdfWord* name = find(words, QStringLiteral("用户1"));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(pointsToMm(name->xMin), 67.5 + 45 + 1, 0.5);
    EXPECT_NE(find(words, QStringLiteral("空列")), nullptr);
}

} // namespace

} // namespace qz::test
