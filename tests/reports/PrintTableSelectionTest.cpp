// The report selection without its window: the catalogue of one window, the
// checks before each action with their messages, loading a template from
// either store, the values a report is filled with, deleting, and the
// records' current row.

#include "../data/QZQueryTestSupport.h"
#include "support/QtPrinting.h"

#include "common/AppErrors.h"
#include "common/RunWideValues.h"
#include "data/SettingsTable.h"
#include "data/SqlRoutines.h"
#include "reports/PrintTableSelection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qz::test {

namespace {

// A two-column list report whose title holds the placeholder that filling replaces with the
// company name, as the last check of the run-values test shows. The second column is summed and
// the total row is on. It serves both as the content written for each catalogue row and as the
// value a successful load must equal.
ListReportTemplate sampleTemplate()
{
    ListReportTemplate report;
    report.titleText = QStringLiteral("[单位名称]快递记录");
    report.columns = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), 40, ReportColumn::Align::Left, false},
                      {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), 25, ReportColumn::Align::Right, true}};
    report.total = true;
    return report;
}

// The field list that matches the sample template's columns. It is passed as the M list, and as
// the MD list only where a case asks for it.
PrintFieldList sampleFields()
{
    return {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), QStringLiteral("D")},
            {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), QStringLiteral("D")}};
}

} // namespace

// Builds on the base fixture's database t and recording message port, and adds three client
// records, a template folder and the inputs that tie them to one window.
class ReportSelection : public QueryFixture {
protected:
    // Run-wide values are reset first so that another test's company or date cannot leak in. Rows
    // 0 and 2 are unprinted and row 1 is printed, which the status test relies on. The query is
    // opened so that moveTo and recNo have rows to work on.
    ReportSelection()
    {
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2024-03-05");
        runWide().SenderCompanyName = QStringLiteral("青舟商贸");
        addClient(QStringLiteral("000001"), QStringLiteral("甲"), {}, QStringLiteral("未打单"), 12);
        addClient(QStringLiteral("000002"), QStringLiteral("乙"), {}, QStringLiteral("已打单"), 8.5);
        addClient(QStringLiteral("000003"), QStringLiteral("丙"), {}, QStringLiteral("未打单"), 3);
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        records->OpenQuery();
    }

    // The plain case: the main window, only an M field list, the temporary folder as the store,
    // and no type filter or status restriction. Tests copy it and change one field.
    PrintTableInputs inputs() const
    {
        PrintTableInputs in;
        in.windowKey = QStringLiteral("MainForm");
        in.fieldsM = sampleFields();
        in.place.folder = folder.path();
        in.dataSet = records.get();
        return in;
    }

    // A catalogue row of the main window and, unless told otherwise, its file.
    void addTemplate(const QString& id, const QString& name, const QString& type = QStringLiteral("M"),
                     const std::optional<QByteArray>& content = saveListReportTemplate(sampleTemplate()),
                     const QString& index = QStringLiteral("MainForm"))
    {
        // The values are spliced into the SQL text with arg, so the names and ids the tests pass
        // must not contain a single quote.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                                   "PRINT_ID) VALUES ('%1', '%2', '%3', '%4')")
                                        .arg(index, name, type, id)));
        // A null content leaves a catalogue row without a file, which the removed-file and
        // table-store cases need.
        if (!content)
            return;
        // The file takes the id as its name inside the folder, so each row's content sits next to
        // the other rows' content without clashing.
        QFile file(QDir(folder.path()).filePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*content);
    }

    // A failed load is recorded but the selection is still returned, so the rest of the test runs
    // and reports its own failures.
    std::unique_ptr<PrintTableSelection> loaded(const PrintTableInputs& in)
    {
        auto selection = std::make_unique<PrintTableSelection>(t.db(), in);
        EXPECT_TRUE(selection->load());
        return selection;
    }

    std::unique_ptr<TQZQuery> records;
    QTemporaryDir folder;
};

// The row is there, but without a window key the selection refuses to load, lists nothing and
// shows one message.
TEST_F(ReportSelection, WithoutAWindowKeyNothingIsListed)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    PrintTableInputs in = inputs();
    in.windowKey.clear();
    PrintTableSelection selection(t.db(), in);
    EXPECT_FALSE(selection.load());
    EXPECT_TRUE(selection.titles().isEmpty());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有GPRINT_INDEX")});
}

// Only MainForm's rows are listed; the UserForm row never appears. The expected order differs from
// the insertion order. A type filter keeps only the rows of that kind.
TEST_F(ReportSelection, ListsTheWindowsTemplatesOfTheFilteredKind)
{
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("明细表"), QStringLiteral("MD"));
    addTemplate(QStringLiteral("BX240305102032"), QStringLiteral("月报"));
    addTemplate(QStringLiteral("BX240305102033"), QStringLiteral("别的窗口"), QStringLiteral("M"), std::nullopt,
                QStringLiteral("UserForm"));
    EXPECT_EQ(loaded(inputs())->titles(), (QStringList{QStringLiteral("月报"), QStringLiteral("明细表")}));
    PrintTableInputs onlyMD = inputs();
    onlyMD.typeFilter = QStringLiteral("MD");
    EXPECT_EQ(loaded(onlyMD)->titles(), QStringList{QStringLiteral("明细表")});
}

TEST_F(ReportSelection, EachActionRefusesWithItsOwnMessageInOrder)
{
    struct Case {
        const char* what;
        bool withTemplate;
        const char* title;
        TemplateAction action;
        const char* message; // empty: the template is chosen
    };
    // Print differs from the other three actions when the catalogue is empty: it asks for a choice
    // instead of saying there are no records, even when a title is given. With templates present,
    // an empty title asks for a choice and an unknown title reports that nothing was found.
    const Case cases[] = {
        {"print, none", false, "", TemplateAction::Print, "请选择要打印的报表模版"},
        {"print, none, a title", false, "月报", TemplateAction::Print, "请选择要打印的报表模版"},
        {"preview, none", false, "月报", TemplateAction::Preview, "没有报表模版记录,不能预览报表"},
        {"edit, none", false, "月报", TemplateAction::Edit, "没有报表模版记录,不能修改报表模版"},
        {"delete, none", false, "月报", TemplateAction::Delete, "没有报表模版记录,不能删除报表模版"},
        {"print, nothing chosen", true, "", TemplateAction::Print, "请选择要打印的报表模版"},
        {"preview, nothing chosen", true, "", TemplateAction::Preview, "请选择要预览的报表模版"},
        {"edit, nothing chosen", true, "", TemplateAction::Edit, "请选择要修改的报表模版"},
        {"delete, nothing chosen", true, "", TemplateAction::Delete, "请选择要删除的报表模版"},
        {"print, not found", true, "周报", TemplateAction::Print, "没有找到报表模版,不能打印报表"},
        {"preview, not found", true, "周报", TemplateAction::Preview, "没有找到报表模版,不能预览报表"},
        {"edit, not found", true, "周报", TemplateAction::Edit, "没有找到报表模版,不能修改报表模版"},
        {"delete, not found", true, "周报", TemplateAction::Delete, "没有找到报表模版,不能删除报表模版"},
        {"print, found", true, "月报", TemplateAction::Print, ""},
        {"delete, found", true, "月报", TemplateAction::Delete, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty catalogue, so only its own template, if any, is present.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE")));
        if (c.withTemplate)
            addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
        // The port is cleared before loading, so the comparison also proves that loading itself
        // shows nothing.
        port.clear();
        const auto selection = loaded(inputs());
        const std::optional<CatalogueEntry> entry = selection->chosen(c.action, QString::fromUtf8(c.title));
        // A non-empty message means a refusal is expected, and the entry must then be empty.
        if (*c.message) {
            EXPECT_FALSE(entry);
            EXPECT_EQ(port.texts(), QStringList{QString::fromUtf8(c.message)});
        } else {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->id, QStringLiteral("BX240305102030"));
            EXPECT_TRUE(port.texts().isEmpty());
        }
    }
}

TEST_F(ReportSelection, AStatusRestrictionStopsPrintingAfterTheTemplateAndEditingBeforeIt)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    PrintTableInputs in = inputs();
    in.statusField = QStringLiteral("STATUS");
    in.statusValue = QStringLiteral("已打单");
    const auto selection = loaded(in);
    const QString refused = QStringLiteral("状态不是：已打单 的记录不可以打印");
    // Row 0 does not carry the required status, so every action that checks the status is refused
    // on it.
    records->moveTo(0); // 未打单

    struct Case {
        TemplateAction action;
        const char* title;
        QString message;
    };
    // The order of the checks shows in these cases. Print and Preview look up the template first,
    // since an unknown title gets the not-found message. Edit checks the status before the title.
    // Delete ignores the status.
    const Case cases[] = {
        {TemplateAction::Print, "月报", refused},
        {TemplateAction::Preview, "月报", refused},
        {TemplateAction::Print, "周报", QStringLiteral("没有找到报表模版,不能打印报表")},
        {TemplateAction::Edit, "周报", refused},
        {TemplateAction::Delete, "月报", QString()},
    };
    for (const Case& c : cases) {
        // The action's numeric value labels each case, since the case has no description.
        SCOPED_TRACE(int(c.action));
        port.clear();
        const bool chosen = selection->chosen(c.action, QString::fromUtf8(c.title)).has_value();
        EXPECT_EQ(chosen, c.message.isEmpty());
        EXPECT_EQ(port.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    port.clear();
    // Adding a template is held to the same status rule as the current record.
    EXPECT_FALSE(selection->mayAdd());
    EXPECT_EQ(port.texts(), QStringList{refused});

    // Row 1 carries the required status, so printing and adding both pass without a message.
    records->moveTo(1); // 已打单
    port.clear();
    EXPECT_TRUE(selection->chosen(TemplateAction::Print, QStringLiteral("月报")));
    EXPECT_TRUE(selection->mayAdd());
    EXPECT_TRUE(port.texts().isEmpty());
}

TEST_F(ReportSelection, OfTwoTemplatesWithOneTitleTheFirstIsChosenWhateverTheCase)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("Monthly"));
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("MONTHLY"));
    const auto selection = loaded(inputs());
    EXPECT_EQ(selection->titles().size(), 2);
    // Titles match without regard to case. Both spellings pick the row inserted first, and both
    // rows stay listed.
    for (const QString& title : {QStringLiteral("monthly"), QStringLiteral("MONTHLY")}) {
        const std::optional<CatalogueEntry> entry = selection->chosen(TemplateAction::Print, title);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->id, QStringLiteral("BX240305102030"));
    }
}

TEST_F(ReportSelection, LoadingNamesWhatItMissed)
{
    const QString id = QStringLiteral("BX240305102030");
    struct Case {
        const char* what;
        QString type;
        std::optional<QByteArray> content;
        bool withMDList;
        QString message; // empty: loads
    };
    // An MD template loads only when an MD field list is given. An unknown kind gets the same
    // message even with that list. A truncated JSON file and a non-JSON file both give the format
    // error.
    const Case cases[] = {
        {"an M template", QStringLiteral("M"), saveListReportTemplate(sampleTemplate()), false, {}},
        {"an MD template with its list", QStringLiteral("MD"), saveListReportTemplate(sampleTemplate()), true, {}},
        {"an MD template without a list", QStringLiteral("MD"), saveListReportTemplate(sampleTemplate()), false,
         QStringLiteral("没有打印字段列表")},
        {"an unknown kind", QStringLiteral("X"), saveListReportTemplate(sampleTemplate()), true,
         QStringLiteral("没有打印字段列表")},
        {"a removed file", QStringLiteral("M"), std::nullopt, false, QStringLiteral("removed")},
        {"a damaged file", QStringLiteral("M"), QByteArray("{\"format\": \"qingzhou-list-report\", \"version\""), false,
         QStringLiteral("报表模版文件格式错误")},
        {"another program's file", QStringLiteral("M"), QByteArray("<report/>"), false,
         QStringLiteral("报表模版文件格式错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE")));
        // The previous case's file is removed, so the removed-file case really finds none.
        QFile::remove(QDir(folder.path()).filePath(id));
        addTemplate(id, QStringLiteral("月报"), c.type, c.content);
        PrintTableInputs in = inputs();
        if (c.withMDList)
            in.fieldsMD = sampleFields();
        const auto selection = loaded(in);
        port.clear();
        // Each case leaves a single catalogue row, so entry 0 is that row.
        const std::optional<ListReportTemplate> report = selection->loadTemplate(selection->entries().at(0));
        if (c.message.isEmpty()) {
            ASSERT_TRUE(report);
            EXPECT_EQ(*report, sampleTemplate());
            EXPECT_TRUE(port.texts().isEmpty());
            continue;
        }
        EXPECT_FALSE(report);
        // The removed case's expected text holds the store's own path for the id, so it is built
        // here instead of in the table.
        const QString expected = c.message == QLatin1String("removed")
                                     ? QStringLiteral("报表模版文件:") + selection->store().contentPath(id)
                                           + QStringLiteral("\n没有找到报表模版文件")
                                     : c.message;
        EXPECT_EQ(port.texts(), QStringList{expected});
    }
}

TEST_F(ReportSelection, WithoutAFolderTheTemplateComesFromTheTable)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"), QStringLiteral("M"), std::nullopt);
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("周报"), QStringLiteral("M"), std::nullopt);
    // Only the weekly template gets a content row. The monthly one, listed but empty in the table,
    // tests the not-found message.
    t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:ID, :CONTENT)"),
                   {{QStringLiteral("ID"), QStringLiteral("BX240305102031")},
                    {QStringLiteral("CONTENT"), saveListReportTemplate(sampleTemplate())}});
    PrintTableInputs in = inputs();
    // An empty folder together with a table name sends all content reads to the table.
    in.place = {QString(), QStringLiteral("SYS_PRINT_DATA_TABLE")};
    const auto selection = loaded(in);
    EXPECT_FALSE(selection->loadTemplate(*selection->chosen(TemplateAction::Print, QStringLiteral("月报"))));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据库里没有找到报表模版文件")});
    const std::optional<ListReportTemplate> report =
        selection->loadTemplate(*selection->chosen(TemplateAction::Print, QStringLiteral("周报")));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->titleText, sampleTemplate().titleText);
}

TEST_F(ReportSelection, AddingStopsAtTheLimitWhileTheListShowsEveryTemplate)
{
    PrintTableInputs only = inputs();
    only.onlyOne = true;
    EXPECT_TRUE(loaded(only)->mayAdd());
    for (int i = 0; i < kMaxTemplatesPerWindow - 1; ++i)
        addTemplate(QStringLiteral("BX2403051020%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("报表%1").arg(i));
    EXPECT_TRUE(loaded(inputs())->mayAdd());
    // With onlyOne set, any existing template refuses another, with the one-only message.
    EXPECT_FALSE(loaded(only)->mayAdd());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该报表只能有1个")});

    port.clear();
    addTemplate(QStringLiteral("BX240305102099"), QStringLiteral("第十个"));
    addTemplate(QStringLiteral("BX240305102098"), QStringLiteral("第十一个")); // saved from the designer
    const auto selection = loaded(inputs());
    // The list shows every row, including those past the limit, while adding is refused with the
    // limit message.
    EXPECT_EQ(selection->titles().size(), kMaxTemplatesPerWindow + 1);
    EXPECT_FALSE(selection->mayAdd());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("不能超过10个报表")});
}

TEST_F(ReportSelection, TheReportIsFilledWithTheCompanyTheWorkingDateAndTheWholePageSetting)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    auto selection = loaded(inputs());
    EXPECT_FALSE(selection->wholePagePrint());
    // With no company in the inputs, the name comes from the run-wide values. The date is the
    // working date, and fullLastPage follows the stored setting, which starts off.
    ReportRunValues values = selection->runValues();
    EXPECT_EQ(values.companyName, QStringLiteral("青舟商贸"));
    EXPECT_EQ(values.printDate, QStringLiteral("2024-03-05"));
    EXPECT_FALSE(values.fullLastPage);

    // The setting is written to the settings table as 是 or 否 and read back at once by runValues.
    ASSERT_TRUE(selection->setWholePagePrint(true));
    EXPECT_EQ(ReadSetting(t.db(), QStringLiteral("整页打印")), QStringLiteral("是"));
    EXPECT_TRUE(selection->runValues().fullLastPage);
    ASSERT_TRUE(selection->setWholePagePrint(false));
    EXPECT_EQ(ReadSetting(t.db(), QStringLiteral("整页打印")), QStringLiteral("否"));

    PrintTableInputs named = inputs();
    named.companyName = QStringLiteral("别的公司");
    selection = loaded(named);
    EXPECT_EQ(selection->runValues().companyName, QStringLiteral("别的公司"));

    // The renderer is built from the entry's content and fills the title placeholder with the
    // company given in the inputs. Building it leaves the records on row 0.
    const std::unique_ptr<ListReportRenderer> report = selection->renderer(selection->entries().at(0));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->fillFields(report->reportTemplate().titleText, 0, 1), QStringLiteral("别的公司快递记录"));
    EXPECT_EQ(records->recNo(), 0);
}

TEST_F(ReportSelection, TheRecordsGoBackToTheirCurrentRowAlsoAfterAFailure)
{
    const auto selection = loaded(inputs());
    records->moveTo(1);
    // The callback moves the records to the last row, and the selection puts them back on row 1
    // afterwards.
    selection->keepingCurrentRecord([this] { records->last(); });
    EXPECT_EQ(records->recNo(), 1);
    // The row is restored even when the callback throws, and the exception still reaches the
    // caller.
    EXPECT_THROW(selection->keepingCurrentRecord([this] {
        records->first();
        throw SilentAbort();
    }),
                 SilentAbort);
    EXPECT_EQ(records->recNo(), 1);
}

TEST_F(ReportSelection, DeletingTakesTheRowAndItsFileTogetherOrNeither)
{
    addTemplate(QStringLiteral("BX240305102030"), QStringLiteral("月报"));
    addTemplate(QStringLiteral("BX240305102031"), QStringLiteral("月报"));
    const QString first = QDir(folder.path()).filePath(QStringLiteral("BX240305102030"));
    const QString second = QDir(folder.path()).filePath(QStringLiteral("BX240305102031"));
    auto selection = loaded(inputs());
    // Both rows share the title, so the first inserted row, ending in 030, is the one chosen.
    const CatalogueEntry entry = *selection->chosen(TemplateAction::Delete, QStringLiteral("月报"));

    // The queued answer replies to the confirmation question. No leaves both the file and the row
    // in place.
    port.queueAnswers({false});
    EXPECT_FALSE(selection->deleteTemplate(entry));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 2);

    // Yes removes this row and its file only; the other template with the same title keeps both.
    port.queueAnswers({true});
    EXPECT_TRUE(selection->deleteTemplate(entry));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(rows(QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE")),
              QList<QStringList>{{QStringLiteral("BX240305102031")}});
}

} // namespace qz::test
