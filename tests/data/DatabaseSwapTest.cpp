#include "data/DatabaseSwap.h"

#include "data/AliasConfig.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace qz {

using test::writeFile;
using test::insertClient;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs `body` in a child process and answers its exit code; the child ends
// with _exit, as a killed program does, without closing anything.
int inChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A database folder as a restore finds it: the live database, whose last
// commit still lies only in its log (its program was killed), a courier
// picture, and in the staging folder a different database, a new version of
// that picture and a new one.
class SwapFolder {
public:
    SwapFolder()
    {
        m_dir = m_t.dataDirectory();
        insertClient(m_t.db(), QStringLiteral("OLD000000001"));
        writeFile(live(QStringLiteral("picture-a")), "old a");

        // The new database is made apart first: opening the live folder later would clear a staging folder.
        const QString prepared = m_prepared.path();
        m_t.db().snapshotTo(SqliteDatabase::databaseFilePath(prepared));
        {
            SqliteDatabase preparedDb(prepared);
            preparedDb.execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
            insertClient(preparedDb, QStringLiteral("NEW000000001"));
        }

        m_t.closeConnection();
        const QString dir = m_dir;
        inChild([dir] {
            SqliteDatabase db(dir);
            insertClient(db, QStringLiteral("LOG000000001"));
            ::_exit(0);
        });

        const QString staging = stagingDirectoryOf(m_dir);
        QDir().mkpath(staging);
        QFile::rename(SqliteDatabase::databaseFilePath(prepared), SqliteDatabase::databaseFilePath(staging));
        writeFile(QDir(staging).filePath(QStringLiteral("picture-a")), "new a");
        writeFile(QDir(staging).filePath(QStringLiteral("picture-b")), "new b");
    }

    const QString& dir() const { return m_dir; }
    QString live(const QString& name) const { return QDir(m_dir).filePath(name); }

    // "old" or "new" when the folder holds one of them whole, else what it found.
    QString state() const
    {
        SqliteDatabase db(m_dir);
        if (test::rowsOf(db, QStringLiteral("PRAGMA integrity_check")) != QList<QStringList>{{QStringLiteral("ok")}})
            return QStringLiteral("damaged");
        QStringList ids;
        for (const QStringList& row :
             test::rowsOf(db, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID")))
            ids.append(row.first());
        const QString files = QString::fromLatin1(readFile(live(QStringLiteral("picture-a"))) + "|"
                                                  + readFile(live(QStringLiteral("picture-b"))));
        const QString found = ids.join(QLatin1Char(',')) + QLatin1Char(' ') + files;
        if (found == QStringLiteral("LOG000000001,OLD000000001 old a|<missing>"))
            return QStringLiteral("old");
        if (found == QStringLiteral("NEW000000001 new a|new b"))
            return QStringLiteral("new");
        return found;
    }

    // What besides the database, its side files and the pictures lies in the folder.
    QStringList leftovers() const
    {
        QStringList names = QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) {
            return name.startsWith(QLatin1String("ZEdezaDareVeda.sqlite")) || name.startsWith(QLatin1String("picture-"))
                   || name == QLatin1String(".qz-swap.lock");
        });
        return names;
    }

private:
    test::TestDatabase m_t;
    QTemporaryDir m_prepared;
    QString m_dir;
};

} // namespace

TEST(DatabaseSwap, SwapsEverythingInAndLeavesNothingBehind)
{
    SwapFolder folder;
    ASSERT_TRUE(QFile::exists(folder.live(QStringLiteral("ZEdezaDareVeda.sqlite-wal"))));
    // Neither a log beside the staged database nor a name of the swap's own is ever moved in.
    const QDir staging(stagingDirectoryOf(folder.dir()));
    writeFile(staging.filePath(QStringLiteral("ZEdezaDareVeda.sqlite-wal")), QByteArray(4096, 'w'));
    writeFile(staging.filePath(QStringLiteral(".qz-swap-list")), "qingzhou-swap 1\nend\n");
    QString failure;
    ASSERT_TRUE(swapInStagedFiles(folder.dir(), &failure)) << qPrintable(failure);
    EXPECT_EQ(folder.state(), QStringLiteral("new"));
    EXPECT_EQ(folder.leftovers(), QStringList{});
}

// Step by step: the list, four files aside (picture, log, index, database),
// three moved in (the database last), then list, aside and staging folders
// removed. A kill after any step, then the next start: the old folder until
// the database took its place, the new one from then on, never a mix.
TEST(DatabaseSwap, AKillAfterAnyStepLeavesTheOldOrTheNewFolderWhole)
{
    const QList<std::pair<int, QString>> table = {
        {1, QStringLiteral("old")},  {2, QStringLiteral("old")},  {3, QStringLiteral("old")},
        {4, QStringLiteral("old")},  {5, QStringLiteral("old")},  {6, QStringLiteral("old")},
        {7, QStringLiteral("old")},  {8, QStringLiteral("new")},  {9, QStringLiteral("new")},
        {10, QStringLiteral("new")}, {11, QStringLiteral("new")},
    };
    for (const auto& [step, expected] : table) {
        SCOPED_TRACE(step);
        SwapFolder folder;
        const QString dir = folder.dir();
        const int killedAt = step;
        const int exitCode = inChild([dir, killedAt] {
            setSwapStepObserver([killedAt](int done) {
                if (done == killedAt)
                    ::raise(SIGKILL);
            });
            QString failure;
            ::_exit(swapInStagedFiles(dir, &failure) ? 0 : 1);
        });
        ASSERT_EQ(exitCode, -1) << "the swap was not stopped at this step";
        // Opening the folder is what puts it straight.
        EXPECT_EQ(folder.state(), expected);
        EXPECT_EQ(folder.leftovers(), QStringList{});
    }
}

TEST(DatabaseSwap, ADamagedListStillPutsTheFilesLyingAsideBack)
{
    SwapFolder folder;
    const QString dir = folder.dir();
    inChild([dir] {
        setSwapStepObserver([](int done) {
            if (done == 5)
                ::raise(SIGKILL);
        });
        QString failure;
        swapInStagedFiles(dir, &failure);
    });
    writeFile(QDir(dir).filePath(QStringLiteral(".qz-swap-list")), "qingzhou-swap 1\nR pict");
    EXPECT_EQ(folder.state(), QStringLiteral("old"));
    EXPECT_EQ(folder.leftovers(), QStringList{});
}

TEST(DatabaseSwap, AFailedMovePutsEverythingBack)
{
    SwapFolder folder;
    // Something at the new picture's place that a file cannot replace.
    const QString blocker = folder.live(QStringLiteral("picture-b"));
    setSwapStepObserver([blocker](int done) {
        if (done == 6) {
            QDir().mkpath(blocker);
            QFile file(QDir(blocker).filePath(QStringLiteral("inside")));
            (void)file.open(QIODevice::WriteOnly);
        }
    });
    QString failure;
    const bool swapped = swapInStagedFiles(folder.dir(), &failure);
    setSwapStepObserver({});
    EXPECT_FALSE(swapped);
    EXPECT_TRUE(failure.contains(QStringLiteral("picture-b"))) << qPrintable(failure);
    QDir(blocker).removeRecursively();
    EXPECT_EQ(folder.state(), QStringLiteral("old"));
    EXPECT_EQ(folder.leftovers(), QStringList{});
}

TEST(DatabaseSwap, AStagingFolderLeftWithoutASwapIsRemovedAndNothingElseTouched)
{
    SwapFolder folder;
    recoverInterruptedSwap(folder.dir());
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(folder.dir())));
    EXPECT_EQ(folder.state(), QStringLiteral("old"));
}

TEST(DatabaseSwap, AFolderAnotherLiveProgramStagesIsLeftToIt)
{
    SwapFolder folder;
    const QString dir = folder.dir();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        StagingLock lock(dir);
        const char answer = lock.isHeld() ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    // The holder emptied the staging folder; what it stages now is its own.
    const QString staged = QDir(stagingDirectoryOf(dir)).filePath(QStringLiteral("picture-c"));
    QDir().mkpath(stagingDirectoryOf(dir));
    writeFile(staged, "c");
    recoverInterruptedSwap(dir);
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_FALSE(StagingLock(dir).isHeld());
    QString failure;
    EXPECT_FALSE(swapInStagedFiles(dir, &failure));

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Its holder is dead: the next start clears what it left.
    recoverInterruptedSwap(dir);
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    EXPECT_TRUE(StagingLock(dir).isHeld());
}

TEST(DatabaseSwap, InUseWhileAnyConnectionIsOpenHereOrInAnotherProcess)
{
    test::TestDatabase t;
    const QString dir = t.dataDirectory();
    EXPECT_TRUE(databaseInUse(dir));
    t.closeConnection();
    EXPECT_FALSE(databaseInUse(dir));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        SqliteDatabase db(dir);
        test::rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE"));
        (void)::write(ready[1], "y", 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_TRUE(databaseInUse(dir));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(databaseInUse(dir));
    // The probe itself leaves the database as it was and openable.
    SqliteDatabase db(dir);
    EXPECT_EQ(test::rowsOf(db, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
}

} // namespace qz
