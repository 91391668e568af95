// The template list's catalogue query without a screen: the window's rows,
// new rows numbered and stamped, rows addressed by PRINT_ID, and a row
// deleted only together with its content.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "reports/SavePrintTableEditRules.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace qz {

using namespace qz::test;

// Fixture: a catalogue of four rows (two MainForm rows titled 日报 of kind M, one MainForm row of
// kind MD, one OtherForm row of kind M), a clock pinned to `now`, and a recording message port
// that captures every prompt and answers from a queue.
class TemplateListRules : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is pinned so a new row's id is predictable: 2024-03-05 09:30:15 gives
        // BX240305093015, which the new-row test expects.
        setClock([this] { return now; });
        // Two rows share the title 日报 under MainForm, so the rename and delete tests can only tell
        // them apart by PRINT_ID.
        for (const auto& [index, name, type, id] : {std::tuple{"MainForm", "日报", "M", "BX240301080000"},
                                                    std::tuple{"MainForm", "日报", "M", "BX240301080001"},
                                                    std::tuple{"MainForm", "明细", "MD", "BX240301080002"},
                                                    std::tuple{"OtherForm", "月报", "M", "BX240301080003"}})
            t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                          "PRINT_ID) VALUES ('%1', '%2', '%3', '%4')")
                               .arg(QString::fromUtf8(index), QString::fromUtf8(name), QString::fromUtf8(type),
                                    QString::fromUtf8(id)));
        // The query object is built once; open() closes it and reconfigures it for each new set of
        // rules.
        query = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
    }
    // Restore the default clock so a later test does not see the pinned time.
    void TearDown() override { setClock({}); }

    // The query is closed before setUpQuery so a second open() in one test (the MD case) reopens
    // with the new rules rather than the old result.
    void open(const ReportTemplateStore& store, const QString& kind = QStringLiteral("M"))
    {
        rules = std::make_unique<SavePrintTableEditRules>(store, kind);
        query->CloseQuery();
        rules->setUpQuery(*query);
        query->OpenQuery();
    }
    QStringList listedIds() const
    {
        QStringList ids;
        for (bool more = query->first(); more; more = query->next())
            ids.append(query->fieldText(QStringLiteral("PRINT_ID")));
        return ids;
    }
    // Leaves the cursor on the matching row; FAIL() only returns from this helper, so the calling
    // test goes on at whatever row is current.
    void moveTo(const QString& id)
    {
        for (bool more = query->first(); more; more = query->next())
            if (query->fieldText(QStringLiteral("PRINT_ID")) == id)
                return;
        FAIL() << "no row " << id.toStdString();
    }
    // Reads the table directly, not through the query, ordered by PRINT_ID so index 0 is ...000
    // and index 1 is ...001.
    QList<QStringList> catalogue()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID FROM "
                                             "SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID"));
    }

    // Declared before `folder` and `store` on purpose: members initialise in declaration order,
    // and `store` uses both t.db() and folder.path().
    TestDatabase t;
    QTemporaryDir folder;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30, 15)};
    // A store for MainForm whose content lives as files in the temporary folder, with no content
    // table.
    ReportTemplateStore store{t.db(), QStringLiteral("MainForm"), {folder.path(), {}}};
    std::unique_ptr<TQZQuery> query;
    std::unique_ptr<SavePrintTableEditRules> rules;
};

// With kind M the window shows only MainForm rows of kind M (the two 日报 rows); with MD only the 明细
// row. showAllRows lifts both filters and shows all four.
TEST_F(TemplateListRules, ListsTheWindowsRowsOfItsKindOrTheWholeCatalogue)
{
    open(store);
    EXPECT_EQ(listedIds(), (QStringList{QStringLiteral("BX240301080000"), QStringLiteral("BX240301080001")}));
    QStringList visible;
    // Only visible fields are collected; the index, type and id columns are expected to be hidden,
    // leaving the title column.
    for (int i = 0; i < query->fieldCount(); ++i)
        if (query->field(i).visible)
            visible.append(query->field(i).displayLabel);
    EXPECT_EQ(visible, QStringList{QStringLiteral("报表名称")});

    rules->showAllRows(*query);
    EXPECT_EQ(listedIds().size(), 4);
    // showWindowRows puts the window and kind filter back, so the count returns to two.
    rules->showWindowRows(*query);
    EXPECT_EQ(listedIds().size(), 2);

    open(store, QStringLiteral("MD"));
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("BX240301080002")});
}

// On save the new row gets its PRINT_INDEX from the store's window, PRINT_TYPE from the rules'
// kind and PRINT_ID from the clock.
TEST_F(TemplateListRules, ANewRowIsNumberedAndStampedWithTheWindowAndKind)
{
    open(store);
    ASSERT_TRUE(query->AppendRecord());
    SavePrintTableEditRules::takeTitle(*query, QStringLiteral("周报"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(catalogue().contains(
        QStringList{QStringLiteral("MainForm"), QStringLiteral("周报"), QStringLiteral("M"), QStringLiteral("BX240305093015")}));
    EXPECT_EQ(SavePrintTableEditRules::currentEntry(*query),
              (CatalogueEntry{QStringLiteral("MainForm"), QStringLiteral("周报"), QStringLiteral("M"),
                              QStringLiteral("BX240305093015")}));

    // A second row in the same second would repeat the number.
    ASSERT_TRUE(query->AppendRecord());
    SavePrintTableEditRules::takeTitle(*query, QStringLiteral("季报"));
    // The clock has not moved, so the second row gets the same id; the save throws and the port
    // records the duplicate-number message.
    EXPECT_ANY_THROW(query->SaveRecord());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模板记录编号重复")});
    // Cancelling drops the failed insert: four seeded rows plus 周报 make five.
    query->CancelRecord();
    EXPECT_EQ(catalogue().size(), 5);
}

// The update is keyed on PRINT_ID, not on the title, so only ...001 is renamed and ...000 keeps
// 日报.
TEST_F(TemplateListRules, RenamingOneOfTwoRowsOfOneTitleLeavesTheOther)
{
    open(store);
    moveTo(QStringLiteral("BX240301080001"));
    query->EditRecord();
    SavePrintTableEditRules::takeTitle(*query, QStringLiteral("日报二"));
    ASSERT_TRUE(query->SaveRecord());
    const QList<QStringList> rows = catalogue();
    EXPECT_EQ(rows.at(0), (QStringList{QStringLiteral("MainForm"), QStringLiteral("日报"), QStringLiteral("M"),
                                       QStringLiteral("BX240301080000")}));
    EXPECT_EQ(rows.at(1), (QStringList{QStringLiteral("MainForm"), QStringLiteral("日报二"), QStringLiteral("M"),
                                       QStringLiteral("BX240301080001")}));
}

// The OtherForm row, edited from an MD window with all rows shown, is saved with PRINT_INDEX
// MainForm and PRINT_TYPE MD.
TEST_F(TemplateListRules, ARowTakenOverFromTheWholeCatalogueJoinsThisWindow)
{
    open(store, QStringLiteral("MD"));
    rules->showAllRows(*query);
    moveTo(QStringLiteral("BX240301080003"));
    query->EditRecord();
    SavePrintTableEditRules::takeTitle(*query, QStringLiteral("月报"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(catalogue().contains(QStringList{QStringLiteral("MainForm"), QStringLiteral("月报"), QStringLiteral("MD"),
                                                 QStringLiteral("BX240301080003")}));
}

TEST_F(TemplateListRules, DeletingAsksFirstAndTakesTheContentAlong)
{
    const QString id = QStringLiteral("BX240301080001");
    // The folder store keeps each template's content in a file named by its PRINT_ID.
    const QString path = folder.path() + QLatin1Char('/') + id;
    writeFile(path, "template");
    open(store);
    moveTo(id);

    port.queueAnswers({false});
    // A "no" answer removes nothing and keeps the same row current.
    EXPECT_FALSE(rules->deleteCurrent(*query));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(catalogue().size(), 4);
    EXPECT_EQ(SavePrintTableEditRules::currentEntry(*query)->id, id);

    port.queueAnswers({true});
    // A "yes" answer removes both the file and the catalogue row; the window then lists only
    // ...000.
    EXPECT_TRUE(rules->deleteCurrent(*query));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(catalogue().size(), 3);
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("BX240301080000")}) << "the other row of that title stays";
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("请确认是否删除 ?")}));
    // One prompt per attempt, and no queued answer is left over, so each delete asked exactly
    // once.
    EXPECT_EQ(port.pendingAnswers(), 0);
}

TEST_F(TemplateListRules, ARowThatCannotBeDeletedKeepsItsContentRow)
{
    // Here the store keeps content in SYS_PRINT_DATA_TABLE instead of a folder.
    const ReportTemplateStore inTable(t.db(), QStringLiteral("MainForm"), {{}, QStringLiteral("SYS_PRINT_DATA_TABLE")});
    const QString id = QStringLiteral("BX240301080000");
    // A content row for the same id, holding a two-byte blob.
    t.db().execute(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:PRINT_ID, :PRINT_TABLE)"),
                   {{QStringLiteral("PRINT_ID"), id}, {QStringLiteral("PRINT_TABLE"), QByteArray("\x00\xff", 2)}});
    open(inTable);
    moveTo(id);
    // A trigger refuses any delete of a catalogue row: the query's own
    // delete fails and shows its message.
    t.db().execute(QStringLiteral("CREATE TRIGGER keep_catalogue BEFORE DELETE ON SYS_PRINT_NAME_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    port.queueAnswers({true});
    // The prompt is answered yes, the catalogue delete fails, and the content row is still there
    // afterwards.
    EXPECT_FALSE(rules->deleteCurrent(*query));
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("数据删除过程发生错误")}));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_DATA_TABLE")), QList<QStringList>{{id}});
    EXPECT_EQ(catalogue().size(), 4);

    t.db().execute(QStringLiteral("DROP TRIGGER keep_catalogue"));
    // Recorded texts are cleared so the retry's messages are checked on their own.
    port.clear();
    port.queueAnswers({true});
    EXPECT_TRUE(rules->deleteCurrent(*query));
    EXPECT_TRUE(rowsOf(t.db(), QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_DATA_TABLE")).isEmpty());
    EXPECT_EQ(catalogue().size(), 3);
}

TEST_F(TemplateListRules, OkFollowsAddAndNeverWhileEditing)
{
    // The four addEnabled/editing combinations: OK is enabled only when adding is allowed and no
    // edit is in progress.
    const struct {
        bool addEnabled, editing, ok;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SavePrintTableEditRules::okEnabled(c.addEnabled, c.editing), c.ok)
            << c.addEnabled << " " << c.editing;
    open(store);
    rules->showAllRows(*query);
    query->CloseQuery();
    // A closed query gives an empty optional, not a stale entry.
    EXPECT_FALSE(SavePrintTableEditRules::currentEntry(*query).has_value()) << "closed";
}

} // namespace qz
