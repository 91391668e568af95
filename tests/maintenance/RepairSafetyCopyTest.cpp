// The safety copy before a repair: the database as a snapshot holding what
// its log still keeps, the other files beside it, no side files, the name
// of the target, and an earlier copy replaced only by a whole new one.

#include "maintenance/DamagedDatabase.h"

#include "data/DatabaseSwap.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"
#include "maintenance/RepairSafetyCopy.h"

#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace qz {

using test::writeFile;
namespace {

using namespace qz::test;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SafetyCopy : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chosen.isValid());
        writeFile(QDir(t.dataDirectory()).filePath(QStringLiteral("000000000001")), "form picture");
        writeFile(QDir(t.dataDirectory()).filePath(QStringLiteral("templates/list.rpt")), "template");
    }

    QString target(const QString& stamp) const
    {
        return QDir(chosen.path()).filePath(QStringLiteral("快递单打印系统数据修复前%1备份文件").arg(stamp));
    }

    TestDatabase t;
    QTemporaryDir chosen;
};

TEST_F(SafetyCopy, TargetNameFollowsTheChosenFolderDirectly)
{
    EXPECT_EQ(repairSafetyCopyTarget(QStringLiteral("/backup/"), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 59))),
              QStringLiteral("/backup/快递单打印系统数据修复前2026-03-07 09.05备份文件"));
}

TEST_F(SafetyCopy, HoldsTheRowsStillInTheLogAndEveryOtherFile)
{
    // Rows committed but not yet folded back into the file: no checkpoint
    // runs, so a copy of the file alone would miss them.
    runSqlite(t.sqlite().handle(), "PRAGMA wal_autocheckpoint=0");
    fillClientRecords(t.db(), 500);
    ASSERT_TRUE(QFileInfo(SqliteDatabase::databaseFilePath(t.dataDirectory()) + QStringLiteral("-wal")).size() > 0);
    // A staging folder a killed repair left is no part of the database.
    writeFile(QDir(stagingDirectoryOf(t.dataDirectory())).filePath(QStringLiteral("ZEdezaDareVeda.sqlite")), "half");
    const QString copy = target(QStringLiteral("2026-03-07 09.05"));

    QString failure;
    ASSERT_TRUE(makeRepairSafetyCopy(t.db(), t.dataDirectory(), copy, &failure)) << failure.toStdString();

    EXPECT_EQ(QDir(copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("000000000001"), QStringLiteral("templates"),
                           QStringLiteral("ZEdezaDareVeda.sqlite")}));
    EXPECT_EQ(readFile(QDir(copy).filePath(QStringLiteral("000000000001"))), QByteArray("form picture"));
    EXPECT_EQ(readFile(QDir(copy).filePath(QStringLiteral("templates/list.rpt"))), QByteArray("template"));
    SqliteDatabase copied(copy, SqliteDatabase::kDefaultBusyTimeoutMs, SqliteDatabase::Access::ReadOnly);
    EXPECT_EQ(integrityOf(copied), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(rowsOf(copied, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("500")}}));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
}

TEST_F(SafetyCopy, ReplacesAnEarlierCopyOfTheSameMinuteOnlyWhenWhole)
{
    const QString copy = target(QStringLiteral("2026-03-07 09.05"));
    writeFile(QDir(copy).filePath(QStringLiteral("earlier")), "earlier copy");
    QString failure;
    ASSERT_TRUE(makeRepairSafetyCopy(t.db(), t.dataDirectory(), copy, &failure));
    EXPECT_FALSE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("earlier"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("ZEdezaDareVeda.sqlite"))));

    // An entry of the database folder that cannot be copied (a pipe) fails
    // the copy; the copy made before stays as it was.
    const QString pipe = QDir(t.dataDirectory()).filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(makeRepairSafetyCopy(t.db(), t.dataDirectory(), copy, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("pipe"))) << failure.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("ZEdezaDareVeda.sqlite"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(copy).filePath(QStringLiteral("000000000001"))));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
}

} // namespace
} // namespace qz
