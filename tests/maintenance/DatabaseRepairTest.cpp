// The repair on files with damaged pages: an index overwritten (every row
// kept), a table page overwritten (the rows on both sides saved, the loss
// reported), rows a definition refuses (listed with their keys), a sound
// file left alone and the refusal while another connection is open.

#include "maintenance/DamagedDatabase.h"

#include "common/AppErrors.h"
#include "common/RecordingMessagePort.h"
#include "data/DatabaseSwap.h"
#include "data/EngineError.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"
#include "maintenance/DatabaseRepair.h"
#include "maintenance/TableRebuild.h"

#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qz {
namespace {

using namespace qz::test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Sorted by key so rows before and after a repair compare by position.
const QString kAllRecords = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");

// Empty when the file cannot be read.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Fills 3000 records and snapshots every row and every catalogue definition while the file is
// still sound; repair() records each progress step as a (done, total) pair.
class Repair : public testing::Test {
protected:
    void SetUp() override
    {
        fillClientRecords(t.db(), kRecords);
        before = rowsOf(t.db(), kAllRecords);
        definitions = definitionsOf(t.db());
    }

    QString databaseFile() const { return SqliteDatabase::databaseFilePath(t.dataDirectory()); }

    RepairResult repair()
    {
        return repairDatabase(t.dataDirectory(), [this](int done, int total) { steps.append({done, total}); });
    }

    static constexpr int kRecords = 3000;
    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QList<QStringList> before;
    QList<QStringList> definitions;
    QList<QPair<int, int>> steps;
};

// Only index pages are damaged, so every row survives. Record 13's order number is "2026020013" (1
// + 13 % 12 = 2, then 0013), which is what the search through the rebuilt index expects.
TEST_F(Repair, OverwrittenIndexPagesAreRebuiltAndEveryRowKept)
{
    const QStringList indexes = indexesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE"));
    ASSERT_GE(indexes.size(), 2);
    // The root of the first index, plus the second and third leaf pages of the second.
    QList<int> pages{rootPageOf(t.sqlite(), indexes.at(0))};
    pages += leafPagesOf(t.sqlite(), indexes.at(1)).mid(1, 2);
    t.closeConnection();
    for (int page : pages)
        overwritePage(databaseFile(), page, '\xAB');
    {
        // The damage is real: a read through the index fails.
        SqliteDatabase damaged(t.dataDirectory());
        // The damaged connection is scoped to this block, since repair refuses while another
        // connection is open.
        EXPECT_NE(integrityOf(damaged), QStringList{QStringLiteral("ok")});
    }

    const RepairResult result = repair();

    // No lines because nothing was lost, yet the table is named as damaged, the file is replaced
    // and the staging folder is gone.
    EXPECT_THAT(result.lines, IsEmpty());
    EXPECT_THAT(result.damagedTables, ElementsAre(QStringLiteral("QZ_CLIENT_TABLE")));
    EXPECT_TRUE(result.replaced);
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(t.dataDirectory())));
    SqliteDatabase repaired(t.dataDirectory());
    EXPECT_EQ(integrityOf(repaired), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(rowsOf(repaired, kAllRecords), before);
    EXPECT_EQ(definitionsOf(repaired), definitions);
    // The rebuilt indexes answer: a search by order number goes through one.
    EXPECT_EQ(rowsOf(repaired, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ORDER_ID = "
                                              "'2026020013'")),
              (QList<QStringList>{{QStringLiteral("000000000013")}}));
    // The new connection holds the new tables to their widths.
    EXPECT_THROW(repaired.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_POSTCODE = '12345678901' "
                                                 "WHERE CLIENT_RECORD_ID = '000000000001'")),
                 EngineError);
    // Progress must end with done equal to total.
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().first, steps.last().second);
}

// A leaf in the middle of the record table is overwritten: more than half of the rows but not all
// survive, both the first and last rows remain, and each survivor matches its earlier snapshot
// exactly.
TEST_F(Repair, AnOverwrittenTablePageLosesOnlyItsOwnRowsAndSaysHowManyWereSaved)
{
    const QList<int> leaves = leafPagesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE"));
    ASSERT_GT(leaves.size(), 10);
    t.closeConnection();
    overwritePage(databaseFile(), leaves.at(leaves.size() / 2), '\xCD');

    const RepairResult result = repair();

    SqliteDatabase repaired(t.dataDirectory());
    EXPECT_EQ(integrityOf(repaired), QStringList{QStringLiteral("ok")});
    const QList<QStringList> after = rowsOf(repaired, kAllRecords);
    ASSERT_GT(after.size(), kRecords / 2);
    ASSERT_LT(after.size(), kRecords);
    // Rows from both sides of the damaged page, each as it was.
    EXPECT_EQ(after.first(), before.first());
    EXPECT_EQ(after.last(), before.last());
    for (const QStringList& row : after)
        EXPECT_TRUE(before.contains(row));
    // One line naming the table and the count recovered, then the 51-dash separator.
    ASSERT_EQ(result.lines.size(), 2);
    EXPECT_THAT(result.lines.at(0).toStdString(),
                HasSubstr(QStringLiteral("QZ_CLIENT_TABLE 数据文件损坏").toStdString()));
    EXPECT_THAT(result.lines.at(0).toStdString(), HasSubstr(QStringLiteral("已恢复 %1 条记录").arg(after.size()).toStdString()));
    EXPECT_EQ(result.lines.at(1), QString(51, QLatin1Char('-')));
}

TEST_F(Repair, RowsTheDefinitionRefusesAreListedWithTheirKeys)
{
    // A definition the stored rows break, as an interrupted change of the
    // table could leave it: DATE_FIELD1 may no longer be empty.
    sqlite3* handle = t.sqlite().handle();
    // writable_schema lets the stored definition change without rewriting any row, so rows with an
    // empty DATE_FIELD1 now break it.
    runSqlite(handle, "PRAGMA writable_schema=ON");
    runSqlite(handle, "UPDATE sqlite_schema SET sql = replace(sql, 'DATE_FIELD1 TEXT,', 'DATE_FIELD1 TEXT NOT NULL,') "
                      "WHERE name = 'QZ_CLIENT_TABLE'");
    runSqlite(handle, "PRAGMA writable_schema=OFF");
    t.closeConnection();

    const RepairResult result = repair();

    QStringList expected;
    // Records 3, 6, ..., 3000 have no DATE_FIELD1: 1000 lines, each with its 12-digit key, then
    // the separator, leaving 2000 rows.
    for (int i = 3; i <= kRecords; i += 3)
        expected.append(QStringLiteral("QZ_CLIENT_TABLE 的记录不能恢复(NOT NULL constraint failed: "
                                       "QZ_CLIENT_TABLE.DATE_FIELD1): CLIENT_RECORD_ID=%1")
                            .arg(i, 12, 10, QLatin1Char('0')));
    expected.append(QString(51, QLatin1Char('-')));
    EXPECT_EQ(result.lines, expected);
    SqliteDatabase repaired(t.dataDirectory());
    EXPECT_EQ(integrityOf(repaired), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(rowsOf(repaired, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QString::number(kRecords - kRecords / 3)}}));
}

// A sound file gives no lines and no damaged tables, is not replaced and keeps identical bytes,
// while progress still reaches its total.
TEST_F(Repair, ASoundDatabaseIsLeftAsItIs)
{
    t.closeConnection();
    const QByteArray hash = fileHash(databaseFile());

    const RepairResult result = repair();

    EXPECT_THAT(result.lines, IsEmpty());
    EXPECT_THAT(result.damagedTables, IsEmpty());
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(fileHash(databaseFile()), hash);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().first, steps.last().second);
}

// With another connection open, repair shows one notice and throws SilentAbort before any
// progress, leaving the damaged file unchanged.
TEST_F(Repair, AnotherOpenConnectionRefusesTheRepair)
{
    const QList<int> leaves = leafPagesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE"));
    t.closeConnection();
    overwritePage(databaseFile(), leaves.at(3), '\xCD');
    const QByteArray hash = fileHash(databaseFile());
    {
        auto other = t.openAnother();
        // The throw happens while other is still in scope.
        EXPECT_THROW(repair(), SilentAbort);
    }
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据库正在使用,不能修复数据")});
    EXPECT_EQ(fileHash(databaseFile()), hash);
    EXPECT_TRUE(steps.isEmpty());
}

// Writing into a folder that does not exist throws EngineError and leaves neither the target nor
// its ".part" file behind.
TEST(TableRebuildFile, ANewFileThatCannotBeWrittenLeavesNothing)
{
    TestDatabase t;
    t.closeConnection();
    TableRebuild rebuild(t.dataDirectory());
    const QString target = QDir(t.root()).filePath(QStringLiteral("missing/ZEdezaDareVeda.sqlite"));
    EXPECT_THROW(rebuild.rebuildInto(target, {}), EngineError);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

} // namespace
} // namespace qz
