// The designer's core: editing a template, the changed flag, and opening and
// saving through the catalogue, a folder, a table or a file, with every
// message a step can show.

#include "common/Clock.h"
#include "common/RecordingMessagePort.h"
#include "reports/ReportDesigner.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Declared in Qt's namespace so that gtest finds it by argument-dependent lookup and prints
// failing QString values as quoted UTF-8 text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

namespace {

// The window key used by every catalogue row and store in these tests.
const QString kKey = QStringLiteral("MainForm");
const QString kDataTable = QStringLiteral("SYS_PRINT_DATA_TABLE");

// Three fields, so tests can add columns and also refer to a field that the template leaves out.
PrintFieldList sampleFields()
{
    return {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), QStringLiteral("D")},
            {QStringLiteral("CLIENT_ADDRESS"), QStringLiteral("收件地址"), QStringLiteral("D")},
            {QStringLiteral("CLIENT_WEIGHT"), QStringLiteral("重量"), QStringLiteral("D")}};
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Inserts a main-window row of type M using bound parameters. It writes no content, so only the
// catalogue sees it.
void insertCatalogueRow(Database& db, const QString& name, const QString& id)
{
    db.execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                              "VALUES (:I, :N, 'M', :ID)"),
               {{QStringLiteral("I"), kKey}, {QStringLiteral("N"), name}, {QStringLiteral("ID"), id}});
}

// Ordered by PRINT_ID so that comparisons do not depend on the database's row order.
QList<QStringList> catalogueRows(Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID FROM SYS_PRINT_NAME_TABLE "
                                     "ORDER BY PRINT_ID"));
}

// A template with two columns and a title, as a person would build it.
void buildTwoColumns(ReportDesigner& designer)
{
    // addColumn returns the new column's index, so these asserts also prove that both fields were
    // found in the list.
    ASSERT_EQ(designer.addColumn(QStringLiteral("CLIENT_NAME")), 0);
    ASSERT_EQ(designer.addColumn(QStringLiteral("CLIENT_WEIGHT")), 1);
    designer.setColumnSum(1, true);
    designer.setTitleText(QStringLiteral("[单位名称]快递记录"));
}

} // namespace

class Designer : public testing::Test {
protected:
    void SetUp() override
    {
        folder = work.path() + QStringLiteral("/templates");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Each record number asked for is one second later, so two saves never collide.
        setClock([this] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(ticks++); });
    }
    // An empty function hands the clock back to the real time.
    void TearDown() override { setClock({}); }

    // Each store is kept on the heap for the fixture's lifetime, because designers hold a
    // reference to it and vector growth must not move it.
    ReportTemplateStore& store(TemplatePlace place)
    {
        stores.push_back(std::make_unique<ReportTemplateStore>(t.db(), kKey, std::move(place)));
        return *stores.back();
    }
    ReportTemplateStore& inFolder() { return store({folder, {}}); }
    // A store with no folder and only the data table.
    ReportTemplateStore& inTable() { return store({{}, kDataTable}); }

    TestDatabase t;
    QTemporaryDir work;
    QString folder;
    int ticks = 0;
    std::vector<std::unique_ptr<ReportTemplateStore>> stores;
    RecordingMessagePort port;
    // Installs the recording port for as long as the fixture lives. It is declared after the port,
    // so it is destroyed before the port.
    ScopedMessagePort installed{port};
};

TEST_F(Designer, SaveAsIntoTheCatalogueWritesTheRowAndTheContentInEitherStore)
{
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "table" : "folder");
        // Both passes share the database, so the catalogue is emptied to leave exactly one row to
        // compare.
        t.db().execute(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
        ReportTemplateStore& s = table ? inTable() : inFolder();
        ReportDesigner designer(s, QStringLiteral("MD"), sampleFields());
        buildTwoColumns(designer);

        ASSERT_TRUE(designer.saveAsToCatalogue(QStringLiteral("月报")));

        const QString id = designer.catalogueEntry().id;
        // The fake clock starts at 2024-03-05 09:00, so the id's prefix carries that date and
        // minute. The seconds come from the tick counter.
        EXPECT_TRUE(id.startsWith(QStringLiteral("BX2403050900"))) << id.toStdString();
        EXPECT_EQ(id.size(), 14);
        EXPECT_EQ(catalogueRows(t.db()), (QList<QStringList>{{kKey, QStringLiteral("月报"), QStringLiteral("MD"), id}}));
        // The folder store leaves exactly one file, named by the id.
        if (!table)
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{id});
        // The content is read back through the same store and must decode to the designer's
        // template.
        const QByteArray stored = s.readContent(id).value_or(QByteArray());
        const auto loaded = loadListReportTemplate(stored);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, designer.report());
        EXPECT_EQ(designer.home(), ReportDesigner::Home::Catalogue);
        EXPECT_EQ(designer.name(), QStringLiteral("月报"));
        EXPECT_FALSE(designer.isChanged());
    }
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

// Saving again, or saving as under another title, keeps the one row and its
// PRINT_ID; a fresh designer opening it sees the last content.
TEST_F(Designer, ResavingWritesBackUnderTheSamePrintId)
{
    ReportTemplateStore& s = inFolder();
    ReportDesigner designer(s, QStringLiteral("M"), sampleFields());
    buildTwoColumns(designer);
    ASSERT_TRUE(designer.saveAsToCatalogue(QStringLiteral("月报")));
    const QString id = designer.catalogueEntry().id;

    // Any edit after a save marks the template changed again.
    designer.setColumnCaption(0, QStringLiteral("客户"));
    EXPECT_TRUE(designer.isChanged());
    EXPECT_EQ(designer.save(), ReportDesigner::SaveResult::Saved);
    EXPECT_FALSE(designer.isChanged());
    designer.setFooter(QStringLiteral("第[页码]页 共[总页数]页"));
    // Save-as under a new title renames the same row instead of adding one, as the single row with
    // the old id shows.
    ASSERT_TRUE(designer.saveAsToCatalogue(QStringLiteral("季报")));

    EXPECT_EQ(catalogueRows(t.db()), (QList<QStringList>{{kKey, QStringLiteral("季报"), QStringLiteral("M"), id}}));
    ReportDesigner reopened(s, QStringLiteral("M"), sampleFields());
    ASSERT_TRUE(reopened.openFromCatalogue(CatalogueEntry{kKey, QStringLiteral("季报"), QStringLiteral("M"), id}));
    EXPECT_EQ(reopened.report(), designer.report());
    EXPECT_EQ(reopened.report().columns.at(0).caption, QStringLiteral("客户"));
    EXPECT_EQ(reopened.name(), QStringLiteral("季报"));
    EXPECT_FALSE(reopened.isChanged());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{id}) << "no temporary file is left behind";
}

TEST_F(Designer, FileRoundTripNamesTheTemplateAfterTheFile)
{
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    buildTwoColumns(designer);
    // Only the last suffix is dropped from the name, so the dots inside the stem stay part of it.
    const QString path = work.path() + QStringLiteral("/月报.v2.qzr");
    ASSERT_TRUE(designer.saveAsToFile(path));
    EXPECT_EQ(designer.name(), QStringLiteral("月报.v2"));
    EXPECT_FALSE(designer.isChanged());

    designer.setHeader(QStringLiteral("[打印日期]"));
    EXPECT_EQ(designer.save(), ReportDesigner::SaveResult::Saved) << "save goes back to the file";

    ReportDesigner reopened(inFolder(), QStringLiteral("M"), sampleFields());
    ASSERT_TRUE(reopened.openFromFile(path));
    EXPECT_EQ(reopened.report(), designer.report());
    EXPECT_EQ(reopened.home(), ReportDesigner::Home::File);
    EXPECT_EQ(reopened.name(), QStringLiteral("月报.v2"));
    EXPECT_TRUE(port.messages().isEmpty());
    // The pattern also matches any side files that saving the .qzr might leave, so the single
    // result proves none were left.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.qzr*")}, QDir::Files),
              QStringList{QStringLiteral("月报.v2.qzr")});
}

// Every refusal of a storage step: its message, and what is left behind.
TEST_F(Designer, RefusedStepsShowTheirMessageAndLeaveThingsAsTheyWere)
{
    // Two catalogue rows: one whose file is damaged and one with no file at all.
    const QString damagedId = QStringLiteral("BX240101000000");
    const QString missingId = QStringLiteral("BX240101000001");
    insertCatalogueRow(t.db(), QStringLiteral("坏的"), damagedId);
    insertCatalogueRow(t.db(), QStringLiteral("没了"), missingId);
    // The damaged file is valid JSON but names another format, so only the format check can reject
    // it.
    writeAll(folder + QLatin1Char('/') + damagedId, "{\"format\":\"something-else\"}");
    const QString missingFile = work.path() + QStringLiteral("/nowhere.qzr");

    struct Case {
        const char* what;
        bool folderStore; // else no store at all
        std::function<bool(ReportDesigner&)> step;
        QString message;
    };
    const QList<Case> cases{
        {"catalogue open without a store", false,
         [](ReportDesigner& d) { return d.openFromCatalogue(CatalogueEntry{kKey, {}, {}, {}}); },
         QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件")},
        {"catalogue save without a store", false,
         [](ReportDesigner& d) { return d.saveAsToCatalogue(QStringLiteral("月报")); },
         QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件")},
        {"title window cancelled", true, [](ReportDesigner& d) { return d.saveAsToCatalogue(std::nullopt); },
         QStringLiteral("报表模板没有保存到数据库里")},
        {"damaged template", true,
         [&](ReportDesigner& d) {
             return d.openFromCatalogue(CatalogueEntry{kKey, QStringLiteral("坏的"), QStringLiteral("M"), damagedId});
         },
         QStringLiteral("报表模版文件格式错误")},
        {"content file removed", true,
         [&](ReportDesigner& d) {
             return d.openFromCatalogue(CatalogueEntry{kKey, QStringLiteral("没了"), QStringLiteral("M"), missingId});
         },
         QStringLiteral("报表模版文件:") + folder + QLatin1Char('/') + missingId + QStringLiteral("\n没有找到报表模版文件")},
        {"file not there", true, [&](ReportDesigner& d) { return d.openFromFile(missingFile); },
         QStringLiteral("报表模版文件:") + missingFile + QStringLiteral("\n没有找到报表模版文件")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.clear();
        // An empty place gives a store with neither a folder nor a table.
        ReportDesigner designer(c.folderStore ? inFolder() : store({}), QStringLiteral("M"), sampleFields());
        buildTwoColumns(designer);
        // The snapshot proves that no refused step overwrote the template being edited.
        const ListReportTemplate before = designer.report();

        EXPECT_FALSE(c.step(designer));

        EXPECT_EQ(port.texts(), QStringList{c.message});
        EXPECT_EQ(designer.report(), before);
        // After any refusal the template still belongs nowhere, has no name and keeps its unsaved
        // flag.
        EXPECT_EQ(designer.home(), ReportDesigner::Home::None);
        EXPECT_TRUE(designer.name().isEmpty());
        EXPECT_TRUE(designer.isChanged());
    }
    // None of the refusals added a catalogue row.
    EXPECT_EQ(catalogueRows(t.db()).size(), 2);
}

TEST_F(Designer, ANewCatalogueRowIsRefusedOnceTheWindowHasItsLimitButItsOwnRowIsSaved)
{
    ReportTemplateStore& s = inFolder();
    ReportDesigner own(s, QStringLiteral("M"), sampleFields());
    buildTwoColumns(own);
    ASSERT_TRUE(own.saveAsToCatalogue(QStringLiteral("已有")));
    // Together with the row saved above, the main window now holds exactly the limit.
    for (int i = 1; i < kMaxTemplatesPerWindow; ++i)
        insertCatalogueRow(t.db(), QStringLiteral("报表%1").arg(i), QStringLiteral("BX2301010000%1").arg(i, 2, 10, QChar('0')));
    // Another window's templates do not count.
    t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                  "VALUES ('OtherForm', 'x', 'M', 'BX230101999999')"));

    ReportDesigner fresh(s, QStringLiteral("M"), sampleFields());
    buildTwoColumns(fresh);
    // The check and the save each show the limit message, which gives two messages.
    EXPECT_FALSE(fresh.checkCatalogueSave());
    EXPECT_FALSE(fresh.saveAsToCatalogue(QStringLiteral("第十一个")));
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("不能超过10个报表"), QStringLiteral("不能超过10个报表")}));
    // The other window's row is counted here but was not counted against the limit.
    EXPECT_EQ(catalogueRows(t.db()).size(), kMaxTemplatesPerWindow + 1);

    port.clear();
    own.setTitleText(QStringLiteral("改过"));
    // The designer's own row is already counted, so saving it again under a new title is allowed.
    EXPECT_TRUE(own.checkCatalogueSave());
    EXPECT_TRUE(own.saveAsToCatalogue(QStringLiteral("已有(改)")));
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(catalogueRows(t.db()).size(), kMaxTemplatesPerWindow + 1);
}

// The catalogue row is refused by the database: nothing is written and the
// template still belongs nowhere. The row saved but its content refused:
// the row stays, and the template belongs to it so a later save can finish.
TEST_F(Designer, TitleAndContentFailuresOfSaveAs)
{
    // The trigger makes every insert into the catalogue fail.
    t.db().execute(QStringLiteral("CREATE TRIGGER refuse_catalogue BEFORE INSERT ON SYS_PRINT_NAME_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    buildTwoColumns(designer);
    EXPECT_FALSE(designer.saveAsToCatalogue(QStringLiteral("月报")));
    ASSERT_FALSE(port.texts().isEmpty());
    // Only the last message is checked, because a database error message may come before it.
    EXPECT_EQ(port.texts().last(), QStringLiteral("报表模板标题保存过程发生错误"));
    EXPECT_EQ(designer.home(), ReportDesigner::Home::None);
    EXPECT_TRUE(catalogueRows(t.db()).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    t.db().execute(QStringLiteral("DROP TRIGGER refuse_catalogue"));

    port.clear();
    // The folder does not exist, so the row is inserted but its content cannot be written.
    ReportDesigner unwritable(store({work.path() + QStringLiteral("/no/such/folder"), {}}), QStringLiteral("M"),
                              sampleFields());
    buildTwoColumns(unwritable);
    EXPECT_FALSE(unwritable.saveAsToCatalogue(QStringLiteral("月报")));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模板保存过程发生错误")});
    ASSERT_EQ(catalogueRows(t.db()).size(), 1);
    EXPECT_EQ(unwritable.home(), ReportDesigner::Home::Catalogue);
    // Column 3 of the row is PRINT_ID, which must match the entry the designer now belongs to.
    EXPECT_EQ(unwritable.catalogueEntry().id, catalogueRows(t.db()).at(0).at(3));
    EXPECT_TRUE(unwritable.isChanged());

    ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/no/such/folder")));
    // Once the folder exists, a plain save finishes the content under the same id.
    EXPECT_EQ(unwritable.save(), ReportDesigner::SaveResult::Saved);
    EXPECT_TRUE(QFileInfo::exists(work.path() + QStringLiteral("/no/such/folder/") + unwritable.catalogueEntry().id));
}

TEST_F(Designer, SaveOfATemplateThatBelongsNowhereAsksForSaveAs)
{
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    buildTwoColumns(designer);
    EXPECT_EQ(designer.save(), ReportDesigner::SaveResult::NeedsSaveAs);
    EXPECT_TRUE(designer.isChanged());
    EXPECT_TRUE(port.messages().isEmpty());
}

// The closing question: asked only with unsaved changes; Yes closes only
// when the save (or the save-as it turns into) succeeded.
TEST_F(Designer, ClosingQuestionAnswers)
{
    const QString question = ReportDesigner::closingQuestionText();
    // The closing question text is fixed. Each asked case must show it in a yes/no/cancel box
    // titled 提示信息.
    EXPECT_EQ(question, QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"));
    struct Case {
        const char* what;
        bool edit;
        bool inCatalogue;
        std::optional<Answer> answer;
        bool saveAsSucceeds;
        bool closes;
        int saveAsCalls;
        bool savedToStore;
    };
    // Unchanged closes without asking. No closes without saving. Cancel stays open. Yes saves to
    // the catalogue. A template that belongs nowhere calls the save-as callback once, and that
    // callback's result decides whether it closes.
    const Case cases[] = {
        {"unchanged", false, true, std::nullopt, false, true, 0, false},
        {"no", true, true, Answer::No, false, true, 0, false},
        {"cancel", true, true, Answer::Cancel, false, false, 0, false},
        {"yes, catalogue", true, true, Answer::Yes, false, true, 0, true},
        {"yes, nowhere, save as done", true, false, Answer::Yes, true, true, 1, false},
        {"yes, nowhere, save as given up", true, false, Answer::Yes, false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.clear();
        ReportTemplateStore& s = inFolder();
        ReportDesigner designer(s, QStringLiteral("M"), sampleFields());
        buildTwoColumns(designer);
        if (c.inCatalogue)
            ASSERT_TRUE(designer.saveAsToCatalogue(QStringLiteral("月报%1").arg(ticks)));
        if (c.edit)
            designer.setHeader(QStringLiteral("改过的页眉"));
        if (c.answer)
            port.queueAnswers({*c.answer});
        int saveAsCalls = 0;
        // The callback stands for the save-as window. It counts its calls and returns whether that
        // save worked.
        const bool closes = designer.mayClose([&] {
            ++saveAsCalls;
            if (c.saveAsSucceeds)
                designer.saveAsToFile(work.path() + QStringLiteral("/closing.qzr"));
            return c.saveAsSucceeds;
        });
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(saveAsCalls, c.saveAsCalls);
        EXPECT_EQ(port.messages().size(), c.answer ? 1 : 0);
        if (c.answer)
            EXPECT_EQ(port.messages().at(0), (RecordedMessage{MessageKind::YesNoCancel, QStringLiteral("提示信息"),
                                                               question, {}, {}}));
        if (c.inCatalogue) {
            const auto stored = s.readContent(designer.catalogueEntry().id);
            ASSERT_TRUE(stored.has_value());
            // The stored header shows whether the closing question's Yes really wrote the edit to
            // the store.
            EXPECT_EQ(loadListReportTemplate(*stored)->header == QStringLiteral("改过的页眉"), c.savedToStore);
        }
    }
}

TEST_F(Designer, ChangedFlagFollowsEditsLoadsAndSaves)
{
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    int statusSignals = 0;
    QObject::connect(&designer, &ReportDesigner::statusChanged, [&] { ++statusSignals; });
    EXPECT_FALSE(designer.isChanged());
    // An unknown field gives -1. Setting the same empty title and captioning a column that does
    // not exist are ignored. None of these counts as a change or emits a signal.
    EXPECT_EQ(designer.addColumn(QStringLiteral("NO_SUCH_FIELD")), -1);
    designer.setTitleText(QString()); // the same as before: no change
    designer.setColumnCaption(5, QStringLiteral("x"));
    EXPECT_FALSE(designer.isChanged());
    EXPECT_EQ(statusSignals, 0);

    buildTwoColumns(designer);
    EXPECT_TRUE(designer.isChanged());
    EXPECT_EQ(statusSignals, 1) << "only the first change is news for the caption";
    const QString path = work.path() + QStringLiteral("/a.qzr");
    ASSERT_TRUE(designer.saveAsToFile(path));
    EXPECT_FALSE(designer.isChanged());
    designer.setRuled(false);
    EXPECT_TRUE(designer.isChanged());
    // Opening the file replaces the edited content and clears the changed flag.
    ASSERT_TRUE(designer.openFromFile(path));
    EXPECT_FALSE(designer.isChanged());
    EXPECT_TRUE(designer.report().ruled) << "the file's content is back";
}

TEST_F(Designer, ColumnEditsFollowThePrintFieldList)
{
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    EXPECT_EQ(designer.addColumn(QStringLiteral("client_address")), 0) << "field names ignore case";
    EXPECT_EQ(designer.addColumn(QStringLiteral("CLIENT_NAME")), 1);
    EXPECT_EQ(designer.addColumn(QStringLiteral("CLIENT_WEIGHT")), 2);
    EXPECT_EQ(designer.report().columns.at(0).caption, QStringLiteral("收件地址"));

    // Starting from ADDRESS, NAME, WEIGHT: moving 1 up gives NAME, ADDRESS, WEIGHT. Moving the
    // first column up and the last column down are both refused.
    EXPECT_TRUE(designer.moveColumn(1, -1));
    EXPECT_FALSE(designer.moveColumn(0, -1));
    EXPECT_FALSE(designer.moveColumn(2, 1));
    designer.setColumnWidth(2, 18.5);
    // The zero width is refused, so column 2 keeps 18.5.
    designer.setColumnWidth(2, 0); // no width at all is refused
    designer.setColumnAlign(2, ReportColumn::Align::Right);
    // Removing 1 drops ADDRESS, leaving NAME, WEIGHT. Index 7 does not exist and is ignored.
    designer.removeColumn(1);
    designer.removeColumn(7);

    QStringList fields;
    for (const ReportColumn& column : designer.report().columns)
        fields << column.field;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_WEIGHT")}));
    EXPECT_EQ(designer.report().columns.at(1).widthMm, 18.5);
    EXPECT_EQ(designer.report().columns.at(1).align, ReportColumn::Align::Right);
}

TEST_F(Designer, CustomPaperKeepsWholeMillimetresAndRoomToPrint)
{
    ReportDesigner designer(inFolder(), QStringLiteral("M"), sampleFields());
    // The margins are left, top, right and bottom: 10, 12, 10 and 12.
    designer.setStandardPaper(QStringLiteral("A5"), QPageLayout::Landscape, {10, 12, 10, 12});
    EXPECT_EQ(designer.report().paperKey, QStringLiteral("A5"));
    // A 9 mm width is refused and leaves the standard paper in place.
    EXPECT_FALSE(designer.setCustomPaper(9, 150));
    EXPECT_EQ(designer.report().paperKey, QStringLiteral("A5"));

    // A custom size clears the paper key, turns the page to portrait and keeps the margins.
    ASSERT_TRUE(designer.setCustomPaper(100, 150));
    EXPECT_TRUE(designer.report().paperKey.isEmpty());
    EXPECT_EQ(designer.report().paperMm(), QSizeF(100, 150));
    EXPECT_EQ(designer.report().orientation, QPageLayout::Portrait);
    EXPECT_EQ(designer.report().marginsMm, QMarginsF(10, 12, 10, 12));

    // A sheet smaller than its margins: they shrink so the template reads back.
    ASSERT_TRUE(designer.setCustomPaper(20, 2000));
    // On a 20 mm wide sheet, left and right margins of 10 each leave no width, so they become 5
    // each. The top and bottom margins are untouched.
    EXPECT_EQ(designer.report().marginsMm, QMarginsF(5, 12, 5, 12));
    EXPECT_TRUE(loadListReportTemplate(saveListReportTemplate(designer.report())).has_value());
}

TEST(CustomPaperSize, TheFirstProblemOfTheTwoBoxes)
{
    // The width is checked before the height, so when both are wrong only box 0 is reported. Blank
    // text counts as missing, a negative value gets the range message, and both bounds are
    // allowed.
    const QString range = QStringLiteral("必须在10到2000毫米之间");
    const struct {
        const char* width;
        const char* height;
        int box; // -1: fine
        QString message;
    } cases[] = {
        {"", "", 0, QStringLiteral("必须输入纸张宽度")},
        {" ", "150", 0, QStringLiteral("必须输入纸张宽度")},
        {"100", "", 1, QStringLiteral("必须输入纸张高度")},
        {"9", "150", 0, QStringLiteral("纸张宽度") + range},
        {"100", "2001", 1, QStringLiteral("纸张高度") + range},
        {"-5", "150", 0, QStringLiteral("纸张宽度") + range},
        {"10", "2000", -1, {}},
        {"100", "150", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // The result is empty when both sizes are fine. Otherwise it holds the box to focus, 0 for
        // width and 1 for height, and the message to show.
        const auto problem = checkCustomPaperSize(QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        ASSERT_EQ(problem.has_value(), c.box >= 0);
        if (problem) {
            EXPECT_EQ(problem->box, c.box);
            EXPECT_EQ(problem->message, c.message);
        }
    }
}

} // namespace qz
