// qingzhou-backup run as a scheduled script runs it, and killed as a power
// cut or an impatient administrator would stop it.

#include "../maintenance/DamagedDatabase.h"
#include "data/DatabaseSwap.h"
#include "data/SqliteDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using test::writeFile;
using test::insertClient;

namespace {

// exitCode stays -1 unless the process is run; both streams are decoded as UTF-8.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BackupTool : public testing::Test {
protected:
    void SetUp() override
    {
        // Creates the database under alias "T" in the root folder; every later run of the backup
        // tool uses that alias.
        const ToolRun setup = run(QStringLiteral(QZ_SETUP_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"),
                                                                  QStringLiteral("--root"), path("root")});
        ASSERT_EQ(setup.exitCode, 0) << qPrintable(setup.err);
        dir = path("root/data");
        QDir().mkpath(path("backups"));
        {
            SqliteDatabase db(dir);
            // The slash in the company name checks that the archive name cannot lead into another
            // folder.
            db.execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟/商贸')"));
            // 200 client records whose ids are "A" and eleven zero-padded digits; databaseState()
            // counts them.
            for (int i = 1; i <= 200; ++i)
                insertClient(db, QStringLiteral("A%1").arg(i, 11, 10, QLatin1Char('0')));
        }
        // A form picture large enough for many chunks: a kill lands inside it.
        QByteArray picture(600 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same 600 KiB each run, filled as size / 4 32-bit words.
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
        writeFile(QDir(dir).filePath(QStringLiteral("000000000009")), picture);
    }

    // The pause variable is set only when a point is given, so run() starts the tool without any
    // pause.
    QProcessEnvironment environment(const QString& pause = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_CONFIG_DIR"), path("config"));
        if (!pause.isEmpty())
            env.insert(QStringLiteral("QZ_BACKUP_TOOL_PAUSE"), pause);
        return env;
    }

    ToolRun run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(m_dir.path());
        p.start(program, args);
        // Waits up to 120 seconds; a timeout is recorded as a failure but the partial result is
        // still returned.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    ToolRun backupTool(const QStringList& args) const
    {
        return run(QStringLiteral(QZ_BACKUP_TOOL), QStringList{QStringLiteral("--alias"), QStringLiteral("T")} + args);
    }

    // Starts the tool held at `pause`, waits until it says it got there and kills it (SIGKILL).
    void killAt(const QString& pause, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(environment(pause));
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(QZ_BACKUP_TOOL), QStringList{QStringLiteral("--alias"), QStringLiteral("T")} + args);
        EXPECT_TRUE(p.waitForStarted());
        QByteArray err;
        // Reads standard error until the tool reports "paused at" or stops running, waiting up to
        // a second each round.
        while (!err.contains("paused at") && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            err += p.readAllStandardError();
        }
        // If the tool ended without reaching the pause point, the test stops here and shows both
        // outputs.
        ASSERT_TRUE(err.contains("paused at")) << err.constData() << p.readAllStandardOutput().constData();
        p.kill();
        p.waitForFinished();
    }

    QString makeArchive()
    {
        const ToolRun backup = backupTool({QStringLiteral("--backup"), path("backups")});
        EXPECT_EQ(backup.exitCode, 0) << qPrintable(backup.err);
        // The backup tool prints the archive's path on standard output.
        return backup.out.trimmed();
    }

    // "archived" (200 records) or "later" (210) when the database is whole, else what was found.
    QString databaseState() const
    {
        SqliteDatabase db(dir);
        // Anything other than a single "ok" row from the integrity check counts as damaged.
        if (test::rowsOf(db, QStringLiteral("PRAGMA integrity_check")) != QList<QStringList>{{QStringLiteral("ok")}})
            return QStringLiteral("damaged");
        const QString count = test::rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")).value(0).value(0);
        // Any other count is returned as it is, so a failing check shows it.
        return count == QLatin1String("200") ? QStringLiteral("archived")
               : count == QLatin1String("210") ? QStringLiteral("later")
                                               : count;
    }

    void addLaterRecords()
    {
        SqliteDatabase db(dir);
        for (int i = 1; i <= 10; ++i)
            insertClient(db, QStringLiteral("L%1").arg(i, 11, 10, QLatin1Char('0')));
    }

    QMap<QString, QByteArray> folderContents() const
    {
        QMap<QString, QByteArray> contents;
        // Hidden, system and nested files count too; the swap lock file is left out of the
        // comparison.
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QLatin1String(".qz-swap.lock")))
                continue;
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // Maps each path relative to the database folder to its SHA-256, so comparing two maps
            // finds any changed, added or removed file.
            contents.insert(QDir(dir).relativeFilePath(file),
                            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        return contents;
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    QString dir;
};

} // namespace

// After ten more records and the picture's removal, the restore brings back 200 records and the
// picture at full size, and leaves no staging folder.
TEST_F(BackupTool, BacksUpUnderTheMenuCommandsNameAndRestoresIt)
{
    const QString archive = makeArchive();
    // The company's "/" would have led into another folder.
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(QStringLiteral("青舟_商贸快件记录打印")));
    EXPECT_TRUE(archive.endsWith(QStringLiteral("备份文件")));
    EXPECT_EQ(QFileInfo(archive).absolutePath(), QDir(path("backups")).absolutePath());
    ASSERT_TRUE(QFileInfo(archive).isFile());

    addLaterRecords();
    QFile::remove(QDir(dir).filePath(QStringLiteral("000000000009")));
    const ToolRun restored = backupTool({QStringLiteral("--restore"), archive});
    ASSERT_EQ(restored.exitCode, 0) << qPrintable(restored.err);
    EXPECT_EQ(databaseState(), QStringLiteral("archived"));
    EXPECT_EQ(QFileInfo(QDir(dir).filePath(QStringLiteral("000000000009"))).size(), 600 * 1024);
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
}

// Exit code 2 for no action or both actions, 3 for an unknown alias, 1 for a missing backup folder
// with its message.
TEST_F(BackupTool, WrongArgumentsAndUnknownAliases)
{
    EXPECT_EQ(backupTool({}).exitCode, 2);
    EXPECT_EQ(backupTool({QStringLiteral("--backup"), path("backups"), QStringLiteral("--restore"), QStringLiteral("x")}).exitCode, 2);
    EXPECT_EQ(run(QStringLiteral(QZ_BACKUP_TOOL), {QStringLiteral("--alias"), QStringLiteral("nobody"),
                                                  QStringLiteral("--backup"), path("backups")})
                  .exitCode,
              3);
    const ToolRun noFolder = backupTool({QStringLiteral("--backup"), path("missing")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains(QStringLiteral("此路径不存在,不能保存数据备份文件"))) << qPrintable(noFolder.err);
}

// A connection held open by the test makes the restore refuse; that connection still sees all 210
// records.
TEST_F(BackupTool, RefusesToRestoreWhileTheDatabaseIsOpen)
{
    const QString archive = makeArchive();
    addLaterRecords();
    SqliteDatabase open(dir);
    const ToolRun refused = backupTool({QStringLiteral("--restore"), archive});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("数据库正在使用,不能恢复数据"))) << qPrintable(refused.err);
    EXPECT_EQ(test::rowsOf(open, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")).value(0).value(0),
              QStringLiteral("210"));
}

// Archives cut to 10 bytes, a third, and 5 bytes short are each refused with a message, leaving
// every file's bytes and the record count unchanged.
TEST_F(BackupTool, ADamagedArchiveLeavesTheDatabaseByteForByte)
{
    const QString archive = makeArchive();
    addLaterRecords();
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QMap<QString, QByteArray> before = folderContents();
    for (const qsizetype cut : {qsizetype(10), whole.size() / 3, whole.size() - 5}) {
        SCOPED_TRACE(cut);
        const QString damaged = path("backups") + QStringLiteral("/cut");
        writeFile(damaged, whole.left(cut));
        const ToolRun refused = backupTool({QStringLiteral("--restore"), damaged});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_FALSE(refused.err.isEmpty());
        EXPECT_EQ(folderContents(), before);
        EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    }
    EXPECT_EQ(databaseState(), QStringLiteral("later"));
}

// The killed run falls in the same minute as the earlier archive and so would use the same name.
TEST_F(BackupTool, ABackupKilledHalfWayLeavesNoArchiveAndTheDatabaseWhole)
{
    const QString earlier = makeArchive();
    const QByteArray earlierBytes = [&] {
        QFile f(earlier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Same minute, same name: the killed run must not have touched the earlier archive.
    killAt(QStringLiteral("chunk"), {QStringLiteral("--backup"), path("backups")});
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlierBytes);
    EXPECT_EQ(databaseState(), QStringLiteral("archived"));
}

// The restore killed while it reads the archive into the staging folder and
// after each step of the swap: the next program to open the folder finds the
// database before the restore or the archived one, whole.
TEST_F(BackupTool, ARestoreKilledAtAnyPointLeavesTheOldOrTheArchivedDatabase)
{
    // Ten records are added before each kill, so "later" means the old database survived and
    // "archived" means the restore took effect.
    const QString archive = makeArchive();
    QStringList seen;
    for (const QString& point : {QStringLiteral("chunk"), QStringLiteral("swap:1"), QStringLiteral("swap:2"),
                                 QStringLiteral("swap:3"), QStringLiteral("swap:4"), QStringLiteral("swap:5"),
                                 QStringLiteral("swap:6"), QStringLiteral("swap:7")}) {
        SCOPED_TRACE(point.toStdString());
        addLaterRecords();
        killAt(point, {QStringLiteral("--restore"), archive});
        const QString state = databaseState();
        EXPECT_TRUE(state == QLatin1String("later") || state == QLatin1String("archived")) << qPrintable(state);
        EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
        seen.append(state);
        // Back to 200 records whichever it was, for the next point.
        SqliteDatabase db(dir);
        db.execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID LIKE 'L%'"));
    }
    // Killed while reading: the old database; once the database was swapped in, the archived one from then on.
    EXPECT_EQ(seen.first(), QStringLiteral("later"));
    EXPECT_EQ(seen.last(), QStringLiteral("archived"));
    // The comparator ranks only "later" before "archived", so the check fails exactly when an
    // "archived" is followed by a "later".
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](const QString& a, const QString& b) {
        return a == QLatin1String("later") && b == QLatin1String("archived");
    })) << qPrintable(seen.join(QLatin1Char(' ')));
}

TEST_F(BackupTool, RepairsADamagedIndexAfterASafetyCopy)
{
    QString index;
    int page = 0;
    {
        SqliteDatabase db(dir);
        index = test::indexesOf(db, QStringLiteral("QZ_CLIENT_TABLE")).value(0);
        ASSERT_FALSE(index.isEmpty());
        page = test::leafPagesOf(db, index).value(0);
    }
    // Overwrites a leaf page of the client table's first index with 0x7f bytes so the integrity
    // check fails.
    test::overwritePage(SqliteDatabase::databaseFilePath(dir), page, '\x7f');
    {
        SqliteDatabase db(dir);
        ASSERT_NE(test::integrityOf(db), QStringList{QStringLiteral("ok")});
    }
    // The folder given is where the repair puts its safety copy; success prints exactly one line.
    const ToolRun repaired = backupTool({QStringLiteral("--repair"), path("backups")});
    EXPECT_EQ(repaired.exitCode, 0) << qPrintable(repaired.err);
    EXPECT_EQ(repaired.out, QStringLiteral("数据库文件修复完成\n"));
    EXPECT_EQ(databaseState(), QStringLiteral("archived")); // whole again, every record kept
    // The safety copy lies in the folder given.
    EXPECT_EQ(QDir(path("backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // With the database open in this process, the repair refuses with exit code 1.
    SqliteDatabase open(dir);
    const ToolRun refused = backupTool({QStringLiteral("--repair"), path("backups")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("数据库正在使用,不能修复数据"))) << qPrintable(refused.err);
}

} // namespace qz
