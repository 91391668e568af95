// The archive written from a folder and restored again: the bytes on disk as
// an independent parser reads them, the files that come back, volumes, and
// failures that keep an earlier archive.

#include "common/MessageCaptions.h"
#include "common/RecordingMessagePort.h"
#include "maintenance/DosDateTime.h"
#include "maintenance/QZbackupUnit.h"

#include "ArchiveBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// Gives the name bytes the archive stores; GB18030 keeps ASCII characters as single bytes, so
// ASCII endsWith checks on stored names still match.
QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

class BackupArchive : public ::testing::Test {
protected:
    // Only the source folder is made; target is never created here, so every restore into it must
    // create the folder itself.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(source()));
    }

    QString source() const { return m_dir.filePath(QStringLiteral("source")); }
    QString target() const { return m_dir.filePath(QStringLiteral("restored")); }
    QString archive() const { return m_dir.filePath(QStringLiteral("青舟快件记录打印2026-03-07 10.15备份文件")); }

    // The date is set after writing because writing would move it, and Append opens the file
    // without truncating what was just written; m_files keeps the bytes each restore must
    // reproduce.
    void put(const QString& name, const QByteArray& bytes, const QDateTime& modified = {})
    {
        const QString path = QDir(source()).filePath(name);
        ASSERT_TRUE(writeFile(path, bytes));
        m_files[name] = bytes;
        if (modified.isValid()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    // Files of every shape the chunking meets.
    void putMixedFiles()
    {
        // One file spans many chunks and carries a date, one is empty, one is exactly 16384 bytes,
        // one is a byte over, one is random and does not shrink, and two names differ only in
        // case.
        put(QStringLiteral("ZEdezaDareVeda.sqlite"), textBytes(100000, 1), QDateTime(QDate(2025, 5, 4), QTime(8, 9, 11)));
        put(QStringLiteral("empty.txt"), {});
        put(QStringLiteral("one.bin"), textBytes(16384, 2));
        put(QStringLiteral("two.bin"), textBytes(16385, 3));
        put(QStringLiteral("照片.jpg"), randomBytes(40000, 4));
        put(QStringLiteral("Ab.txt"), "upper");
        put(QStringLiteral("ab.txt"), "lower");
    }

    // The count check catches extra restored files; times may differ by up to 2 seconds because
    // archive dates move in two-second steps.
    void expectRestoredAsSaved()
    {
        QStringList names = QDir(target()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(names.size(), m_files.size()) << names.join(QLatin1Char(',')).toStdString();
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            const QString path = QDir(target()).filePath(it.key());
            ASSERT_TRUE(QFileInfo::exists(path)) << it.key().toStdString();
            EXPECT_EQ(readFile(path), it.value()) << it.key().toStdString();
            const QDateTime saved = QFileInfo(QDir(source()).filePath(it.key())).lastModified();
            EXPECT_LE(std::abs(QFileInfo(path).lastModified().secsTo(saved)), 2) << it.key().toStdString();
        }
    }

    QTemporaryDir m_dir;
    RecordingMessagePort m_port;
    // Declared after m_port, so the port is built first and destroyed last.
    ScopedMessagePort m_installed{m_port};
    QMap<QString, QByteArray> m_files;
};

TEST_F(BackupArchive, RestoresEveryFileByteForByteWithItsDateAndCase)
{
    putMixedFiles();
    TQZBackupFile backup;
    ASSERT_TRUE(backup.Backup(source(), archive())) << backup.ErrorText().toStdString();
    ASSERT_TRUE(backup.Restore(archive(), target())) << backup.ErrorText().toStdString();
    expectRestoredAsSaved();
    EXPECT_TRUE(m_port.messages().isEmpty());
    // A successful run leaves ErrorCode at 0.
    EXPECT_EQ(backup.ErrorCode(), 0);
}

TEST_F(BackupArchive, WritesTheFormatTheParserReads)
{
    putMixedFiles();
    TQZBackupFile backup;
    ASSERT_TRUE(backup.Backup(source(), archive()));
    const ParsedArchive parsed = parseArchiveFile(archive());
    ASSERT_TRUE(parsed.fault.isEmpty()) << parsed.fault.toStdString();
    EXPECT_TRUE(parsed.endMarker);
    // The title length is 0: the archive carries no title.
    EXPECT_EQ(parsed.titleLength, 0);
    EXPECT_EQ(parsed.fileCount, m_files.size());
    qint64 total = 0;
    for (const QByteArray& bytes : std::as_const(m_files))
        total += bytes.size();
    // The sum of the file sizes: 100000 + 0 + 16384 + 16385 + 40000 + 5 + 5 = 172779.
    EXPECT_EQ(parsed.total, total);

    // Full paths as the platform writes them, in GB18030, in name order.
    QList<QByteArray> names;
    for (const ParsedEntry& entry : parsed.entries)
        names.append(entry.name);
    QList<QByteArray> expected;
    QStringList paths;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        paths.append(QDir(source()).absoluteFilePath(it.key()));
    // QString ordering compares UTF-16 code units, so "Ab.txt" comes before "ab.txt" and the name
    // with Chinese characters comes last.
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths)
        expected.append(gb18030(path));
    EXPECT_EQ(names, expected);

    for (const ParsedEntry& entry : parsed.entries) {
        const QString file = QFileInfo(QString::fromUtf8(entry.name)).fileName();
        const QByteArray name = entry.name;
        // With the default volume size there is no split, so every entry has exactly one block.
        EXPECT_EQ(entry.blocks, 1);
        // Every chunk but the last holds 16384 inflated bytes.
        for (int i = 0; i + 1 < entry.chunks.size(); ++i)
            EXPECT_EQ(entry.chunks.at(i).content.size(), 16384);
        if (name.endsWith("one.bin"))
            EXPECT_EQ(entry.chunks.size(), 1);
        // 16385 bytes make a full chunk plus a chunk of 1 byte.
        if (name.endsWith("two.bin")) {
            ASSERT_EQ(entry.chunks.size(), 2);
            EXPECT_EQ(entry.chunks.at(1).content.size(), 1);
        }
        if (name.endsWith("empty.txt"))
            EXPECT_TRUE(entry.chunks.isEmpty());
        if (name.endsWith(gb18030(QStringLiteral("照片.jpg")))) {
            // Random bytes do not shrink: each whole chunk is stored as it is.
            ASSERT_EQ(entry.chunks.size(), 3);
            // 40000 = 16384 + 16384 + 7232; only the two full chunks are checked.
            EXPECT_EQ(entry.chunks.at(0).length, -16384);
            EXPECT_EQ(entry.chunks.at(1).length, -16384);
        }
        if (name.endsWith("ZEdezaDareVeda.sqlite")) {
            EXPECT_GT(entry.chunks.first().length, 0);
            // Saved at 08:09:11 but stored as 08:09:10: the odd second drops to the two-second
            // step below.
            EXPECT_EQ(entry.date, backup::toDosDateTime(QDateTime(QDate(2025, 5, 4), QTime(8, 9, 10))));
        }
    }
}

TEST_F(BackupArchive, LeavesOutSubfoldersSideFilesAndTheArchiveItself)
{
    put(QStringLiteral("ZEdezaDareVeda.sqlite"), "db");
    // Written with writeFile, not put, so these files are absent from m_files.
    for (const char* side : {"ZEdezaDareVeda.sqlite-wal", "ZEdezaDareVeda.sqlite-shm", "ZEdezaDareVeda.sqlite-journal"})
        ASSERT_TRUE(writeFile(QDir(source()).filePath(QString::fromLatin1(side)), "side"));
    ASSERT_TRUE(QDir(source()).mkpath(QStringLiteral("DataFile")));
    ASSERT_TRUE(writeFile(QDir(source()).filePath(QStringLiteral("DataFile/doc.txt")), "doc"));
    const QString inside = QDir(source()).filePath(QStringLiteral("backup"));
    // The archive path lies inside the source folder and already exists when the backup starts.
    ASSERT_TRUE(writeFile(inside, "an earlier archive"));

    TQZBackupFile backup;
    ASSERT_TRUE(backup.Backup(source(), inside));
    const ParsedArchive parsed = parseArchiveFile(inside);
    ASSERT_EQ(parsed.entries.size(), 1);
    // Stored names are full paths, so the leading slash matches the database file alone and not
    // its side files.
    EXPECT_TRUE(parsed.entries.first().name.endsWith("/ZEdezaDareVeda.sqlite"));
}

TEST_F(BackupArchive, IsTheSameByteForByteWhateverTheThreadCount)
{
    // Sizes large enough to give several threads chunks to share.
    put(QStringLiteral("big.bin"), textBytes(1500000, 7));
    put(QStringLiteral("noise.bin"), randomBytes(300000, 8));
    put(QStringLiteral("small.txt"), "x");
    QByteArray first;
    for (int threads : {1, 2, 3, 8}) {
        TQZBackupFile backup;
        backup.Threads = threads;
        // Each thread count writes its own archive, so no run overwrites another.
        const QString path = archive() + QString::number(threads);
        ASSERT_TRUE(backup.Backup(source(), path));
        const QByteArray bytes = readFile(path);
        // Filled by the one-thread run; each later run must match it byte for byte.
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first) << threads << " threads";
    }
}

TEST_F(BackupArchive, ReportsProgressAfterEveryChunkUpToTheTotal)
{
    put(QStringLiteral("a.bin"), textBytes(40000, 1));
    put(QStringLiteral("b.bin"), textBytes(16384, 2));
    // Backup runs first because the restore pass reads the archive it wrote.
    for (bool restoring : {false, true}) {
        QList<std::pair<qint64, qint64>> steps;
        TQZBackupFile backup;
        backup.OnProgress = [&](qint64 done, qint64 total) { steps.append({done, total}); };
        ASSERT_TRUE(restoring ? backup.Restore(archive(), target()) : backup.Backup(source(), archive()));
        const QList<std::pair<qint64, qint64>> expected{
            {16384, 56384}, {32768, 56384}, {40000, 56384}, {56384, 56384}};
        EXPECT_EQ(steps, expected) << (restoring ? "restore" : "backup");
    }
}

TEST_F(BackupArchive, SplitsIntoVolumesAndAsksForEachMissingOne)
{
    put(QStringLiteral("a.bin"), randomBytes(120000, 3));
    put(QStringLiteral("b.bin"), textBytes(50000, 4));
    TQZBackupFile backup;
    // The per-volume limit in bytes.
    backup.MaxSize = 16484 + 40000;
    // a.bin: eight chunks, three to a volume; b.bin shrinks into the third.
    m_port.queueAnswers({true, true});
    ASSERT_TRUE(backup.Backup(source(), archive())) << backup.ErrorText().toStdString();
    const qsizetype prompts = m_port.messages().size();
    // One prompt per added volume, each answered from the queue; no answer is left over.
    ASSERT_EQ(prompts, 2);
    EXPECT_EQ(m_port.pendingAnswers(), 0);
    EXPECT_EQ(m_port.messages().at(0).kind, MessageKind::OkCancel);
    EXPECT_EQ(m_port.messages().at(0).text, QStringLiteral("请插入一个空白的磁盘2并且按《确定》按钮继续。"));
    EXPECT_EQ(m_port.messages().at(1).text, QStringLiteral("请插入一个空白的磁盘3并且按《确定》按钮继续。"));

    const ParsedArchive parsed = parseArchiveFile(archive());
    ASSERT_TRUE(parsed.fault.isEmpty()) << parsed.fault.toStdString();
    // One NEXT:DISK record per prompted volume; the first names 002, the suffix of the second
    // file.
    EXPECT_EQ(parsed.volumeRecords.size(), prompts);
    EXPECT_EQ(parsed.volumeRecords.first(), QByteArray("NEXT:DISK002"));
    // a.bin reads back whole from its blocks across volumes.
    EXPECT_EQ(parsed.entries.first().content(), m_files.value(QStringLiteral("a.bin")));
    // Each volume stops near the limit: at most one entry header and one chunk beyond.
    EXPECT_LE(QFileInfo(archive()).size(), backup.MaxSize + 100);

    // The restore reads on through the volumes; a volume taken away is asked
    // for until it is there again.
    const QString second = archive() + QStringLiteral(".002");
    const QString aside = second + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(second, aside));
    m_port.clear();
    // Refusing the prompt for the missing volume stops the restore with code 3 and one error box
    // after the prompt.
    m_port.queueAnswers({false});
    EXPECT_FALSE(backup.Restore(archive(), target()));
    EXPECT_EQ(backup.ErrorCode(), 3);
    ASSERT_EQ(m_port.messages().size(), 2);
    EXPECT_EQ(m_port.messages().at(0).text, QStringLiteral("请插入一个空白的磁盘2并且按《确定》按钮继续。"));
    EXPECT_EQ(m_port.messages().at(1).kind, MessageKind::Error);

    ASSERT_TRUE(QFile::rename(aside, second));
    m_port.clear();
    // With the volume back the restore succeeds without a prompt, over the partial output of the
    // failed run.
    ASSERT_TRUE(backup.Restore(archive(), target())) << backup.ErrorText().toStdString();
    EXPECT_TRUE(m_port.messages().isEmpty());
    expectRestoredAsSaved();
}

TEST_F(BackupArchive, AFailedBackupKeepsTheEarlierArchiveAndLeavesNoVolume)
{
    put(QStringLiteral("a.bin"), randomBytes(100000, 5));
    // An earlier archive is already at the path; the failed run must leave it as it was.
    ASSERT_TRUE(writeFile(archive(), "the earlier archive"));
    TQZBackupFile backup;
    backup.MaxSize = 16484 + 20000;
    // Refusing the first volume prompt ends the backup with code 4.
    m_port.queueAnswers({false});
    EXPECT_FALSE(backup.Backup(source(), archive()));
    EXPECT_EQ(backup.ErrorCode(), 4);
    EXPECT_EQ(readFile(archive()), QByteArray("the earlier archive"));
    // QDir::Files leaves out the source folder, so a single name means no volume or other file was
    // left beside the archive.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QFileInfo(archive()).fileName()});
    // One error box for the run, with the code's text first.
    ASSERT_EQ(m_port.messages().size(), 2);
    EXPECT_EQ(m_port.messages().at(1).kind, MessageKind::Error);
    EXPECT_EQ(m_port.messages().at(1).caption, errorCaption());
    EXPECT_TRUE(m_port.messages().at(1).text.startsWith(QStringLiteral("不能写备份的文件\n")));
}

TEST_F(BackupArchive, ErrorsGoToTheBoxOnlyWhenAsked)
{
    TQZBackupFile backup;
    // The parent folder does not exist, so the archive cannot be created.
    const QString nowhere = m_dir.filePath(QStringLiteral("missing/archive"));
    put(QStringLiteral("a.txt"), "a");
    // With ShowErrors off the failure shows only in ErrorCode and ErrorText.
    backup.ShowErrors = false;
    EXPECT_FALSE(backup.Backup(source(), nowhere));
    EXPECT_EQ(backup.ErrorCode(), 4);
    EXPECT_TRUE(backup.ErrorText().startsWith(QStringLiteral("不能写备份的文件\n")));
    EXPECT_TRUE(m_port.messages().isEmpty());

    backup.ShowErrors = true;
    // A missing archive fails the restore with code 3; the box shows exactly ErrorText, which
    // names the path with native separators.
    EXPECT_FALSE(backup.Restore(nowhere, target()));
    EXPECT_EQ(backup.ErrorCode(), 3);
    ASSERT_EQ(m_port.messages().size(), 1);
    EXPECT_EQ(m_port.messages().first().text, backup.ErrorText());
    EXPECT_TRUE(backup.ErrorText().contains(QDir::toNativeSeparators(nowhere)));

    // The next run starts clean.
    ASSERT_TRUE(backup.Backup(source(), archive()));
    EXPECT_EQ(backup.ErrorCode(), 0);
    EXPECT_TRUE(backup.ErrorText().isEmpty());
}

TEST_F(BackupArchive, RestoresIntoAFolderItCreates)
{
    put(QStringLiteral("a.txt"), "a");
    TQZBackupFile backup;
    ASSERT_TRUE(backup.Backup(source(), archive()));
    // Three levels are missing; the restore creates the whole path.
    const QString deep = m_dir.filePath(QStringLiteral("x/y/z"));
    ASSERT_TRUE(backup.Restore(archive(), deep));
    EXPECT_EQ(readFile(QDir(deep).filePath(QStringLiteral("a.txt"))), QByteArray("a"));
}

TEST_F(BackupArchive, StoresOneFileOrTheFilesAPatternNames)
{
    put(QStringLiteral("a.txt"), "a");
    put(QStringLiteral("b.txt"), "b");
    put(QStringLiteral("c.jpg"), "c");
    struct Case {
        QString source;
        QStringList stored;
    };
    // A wildcard stores only the matching files in name order, and a single path stores just that
    // file.
    const Case cases[] = {
        {QDir(source()).filePath(QStringLiteral("*.txt")), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}},
        {QDir(source()).filePath(QStringLiteral("c.jpg")), {QStringLiteral("c.jpg")}},
    };
    for (const Case& c : cases) {
        TQZBackupFile backup;
        ASSERT_TRUE(backup.Backup(c.source, archive(), false));
        QStringList stored;
        for (const ParsedEntry& entry : parseArchiveFile(archive()).entries)
            stored.append(QFileInfo(QString::fromUtf8(entry.name)).fileName());
        EXPECT_EQ(stored, c.stored) << c.source.toStdString();
    }
}

TEST_F(BackupArchive, AFileThatCannotBeReplacedEndsTheRestoreAsAFailedOverwrite)
{
    put(QStringLiteral("a.txt"), "a");
    put(QStringLiteral("b.txt"), "b");
    TQZBackupFile backup;
    backup.ShowErrors = false;
    ASSERT_TRUE(backup.Backup(source(), archive()));
    // A folder named b.txt in the target blocks writing that file.
    ASSERT_TRUE(QDir().mkpath(QDir(target()).filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(backup.Restore(archive(), target()));
    EXPECT_EQ(backup.ErrorCode(), 2);
    EXPECT_TRUE(backup.ErrorText().startsWith(QStringLiteral("覆盖文件失败\n")));
    // The error names the file as the archive stored it, the source's absolute path, not the
    // target path.
    EXPECT_TRUE(backup.ErrorText().contains(QDir(source()).absoluteFilePath(QStringLiteral("b.txt"))))
        << backup.ErrorText().toStdString();
}

// Packs local time as FAT date and time: years since 1980 from bit 25, month from bit 21, day from
// bit 16, hour from bit 11, minute from bit 5, and seconds halved in the low bits.
TEST(DosDateTime, PacksLocalTimeInTwoSecondStepsWithinTheYearsItCanHold)
{
    struct Case {
        QDateTime when;
        QDateTime back;
    };
    // 31 seconds step down to 30; 1980-01-01 is the earliest value and earlier dates clamp to it;
    // the 7-bit year field ends at 1980 + 127 = 2107, so later times clamp to 23:59:58 on its last
    // day.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 7), QTime(10, 15, 31)), QDateTime(QDate(2026, 3, 7), QTime(10, 15, 30))},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0))},
        {QDateTime(QDate(1970, 6, 1), QTime(12, 0, 0)), QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0))},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58))},
        {QDateTime(QDate(2200, 1, 1), QTime(1, 0, 0)), QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backup::fromDosDateTime(backup::toDosDateTime(c.when)), c.back) << c.when.toString().toStdString();
    // 2026 − 1980 = 46, month 3, day 7, 10:15, and 30 seconds halved to 15.
    EXPECT_EQ(backup::toDosDateTime(QDateTime(QDate(2026, 3, 7), QTime(10, 15, 30))),
              (46u << 25 | 3u << 21 | 7u << 16 | 10u << 11 | 15u << 5 | 15u));
    EXPECT_FALSE(backup::fromDosDateTime(0).isValid()); // month 0
}

} // namespace

} // namespace qz
