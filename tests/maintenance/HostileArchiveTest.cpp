// Archives built byte by byte: the shapes a sound writer makes restore; damaged
// and hostile ones are refused with a clear message, place nothing outside
// the target folder and leave no half-written file under an entry's name.

#include "common/RecordingMessagePort.h"
#include "maintenance/QZbackupUnit.h"

#include "ArchiveBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// 20000 bytes split into a 16384-byte chunk and a 3616-byte chunk.
const QByteArray kFirst = textBytes(20000, 11);  // two chunks
const QByteArray kSecond = QByteArray("second file");

// Two entries with Windows-style and platform-style paths.
ArchiveBuilder soundArchive()
{
    ArchiveBuilder b;
    // Declared total is 20000 + 11 = 20011 bytes across 2 entries, matching the blocks that follow
    // exactly.
    b.header(qint32(kFirst.size() + kSecond.size()), 2);
    b.entry("C:\\QZ\\DATA\\First.txt").block(kFirst);
    b.entry("/home/office/data/second.txt").block(kSecond);
    return b.end();
}

class HostileArchive : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString archivePath() const { return m_dir.filePath(QStringLiteral("archive")); }
    QString out() const { return m_dir.filePath(QStringLiteral("out")); }

    bool restore(const QByteArray& bytes, TQZBackupFile& backup)
    {
        // Every run overwrites the same archive path and restores into out, so leftovers from a
        // case stay visible to the checks below.
        EXPECT_TRUE(writeFile(archivePath(), bytes));
        return backup.Restore(archivePath(), out());
    }

    // Whatever the outcome: nothing outside `out`, and in it only an earlier
    // file left as it was or a file wholly restored.
    void expectNothingPartialOrOutside(const std::string& label)
    {
        // Hidden files and subdirectories are included, so temporary or misplaced files from the
        // restore are found too.
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The archive itself and files named after it with a suffix, such as the ".002"
            // volume, belong to the test, not the restore.
            if (path == archivePath() || path.startsWith(archivePath() + QLatin1Char('.')))
                continue;
            EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(out()).absolutePath()) << label << " " << path.toStdString();
            const QByteArray content = readFile(path);
            const QString name = QFileInfo(path).fileName();
            // First.txt may hold the seeded "earlier" text or the full kFirst, but second.txt only
            // the full kSecond, so any truncated file fails.
            const bool whole = (name == QLatin1String("First.txt") && (content == kFirst || content == "earlier"))
                               || (name == QLatin1String("second.txt") && content == kSecond);
            EXPECT_TRUE(whole) << label << " " << name.toStdString() << " holds " << content.size() << " bytes";
        }
    }

    QTemporaryDir m_dir;
    RecordingMessagePort m_port;
    ScopedMessagePort m_installed{m_port};
};

TEST_F(HostileArchive, ArchivesOfEveryShapeRestore)
{
    // Seeded random bytes barely compress, which suits the stored-chunk case.
    const QByteArray random = randomBytes(16384, 5);
    struct Case {
        const char* label;
        QByteArray bytes;
        QMap<QString, QByteArray> files;
    };
    // 16384 bytes fill exactly one chunk; 16385 need a second chunk of 1 byte.
    const QByteArray exact = textBytes(16384, 1);
    const QByteArray longer = textBytes(16385, 2);
    const QList<Case> cases{
        {"16384 bytes, one chunk",
         ArchiveBuilder().header(16384, 1).entry("/d/a").marker().compressed(exact).terminator().end().bytes(),
         {{"a", exact}}},
        {"16385 bytes, two chunks",
         ArchiveBuilder()
             .header(16385, 1)
             .entry("/d/a")
             .marker()
             .compressed(longer.left(16384))
             .compressed(longer.mid(16384))
             .terminator()
             .end()
             .bytes(),
         {{"a", longer}}},
        {"empty file", ArchiveBuilder().header(0, 1).entry("/d/empty").marker().terminator().end().bytes(),
         {{"empty", {}}}},
        {"stored random chunk",
         ArchiveBuilder().header(16384, 1).entry("/d/r").marker().stored(random).terminator().end().bytes(),
         {{"r", random}}},
        {"only the file part of any path",
         ArchiveBuilder()
             .header(3, 3)
             .entry("/etc/passwd-x").block("1")
             .entry("C:\\Windows\\win.ini").block("2")
             .entry("a/b\\c.txt").block("3")
             .end()
             .bytes(),
         {{"passwd-x", "1"}, {"win.ini", "2"}, {"c.txt", "3"}}},
    };
    for (const Case& c : cases) {
        // Emptied per case, so the file-count check below catches any extra file.
        QDir(out()).removeRecursively();
        TQZBackupFile backup;
        ASSERT_TRUE(restore(c.bytes, backup)) << c.label << ": " << backup.ErrorText().toStdString();
        EXPECT_EQ(QDir(out()).entryList(QDir::Files).size(), c.files.size()) << c.label;
        for (auto it = c.files.cbegin(); it != c.files.cend(); ++it)
            EXPECT_EQ(readFile(QDir(out()).filePath(it.key())), it.value()) << c.label;
    }
    // None of the successful restores may send a message.
    EXPECT_TRUE(m_port.messages().isEmpty());
}

TEST_F(HostileArchive, ASplitArchiveBuiltByHandRestores)
{
    // 40000 bytes split into chunks of 16384, 16384 and 7232; the first volume carries only the
    // first one.
    const QByteArray content = textBytes(40000, 3);
    ArchiveBuilder first;
    first.header(qint32(content.size()), 1).entry("/d/split").marker().compressed(content.left(16384)).terminator();
    // A 12-byte volume record naming the next volume closes the first part mid-entry.
    first.int32(12).raw("NEXT:DISK002");
    ArchiveBuilder second;
    second.marker().compressed(content.mid(16384, 16384)).compressed(content.mid(32768)).terminator().end();
    // The second volume is placed beside the archive with the ".002" suffix, where the restore
    // looks for it.
    ASSERT_TRUE(writeFile(archivePath() + QStringLiteral(".002"), second.bytes()));
    TQZBackupFile backup;
    ASSERT_TRUE(restore(first.bytes(), backup)) << backup.ErrorText().toStdString();
    EXPECT_EQ(readFile(QDir(out()).filePath(QStringLiteral("split"))), content);
}

TEST_F(HostileArchive, ACutAnywhereIsReportedAsAnUnreadableArchive)
{
    const QByteArray sound = soundArchive().bytes();
    {
        // Confirms the uncut archive restores, so every failure below comes from the cut alone.
        TQZBackupFile backup;
        ASSERT_TRUE(restore(sound, backup)) << backup.ErrorText().toStdString();
    }
    // Every byte of the fields at both ends, and points all through the chunks.
    QList<qsizetype> cuts;
    // Steps by 1 up to offset 64 and within the last 80 bytes, and by 211 elsewhere: 0 to 64, then
    // 275, 486 and so on.
    for (qsizetype cut = 0; cut < sound.size(); cut += (cut < 64 || cut > sound.size() - 80) ? 1 : 211)
        cuts.append(cut);
    for (qsizetype cut : cuts) {
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out()));
        // out is seeded with an "earlier" First.txt so the check can tell it untouched from wholly
        // replaced.
        ASSERT_TRUE(writeFile(QDir(out()).filePath(QStringLiteral("First.txt")), "earlier"));
        TQZBackupFile backup;
        backup.ShowErrors = false;
        const std::string label = "cut at " + std::to_string(cut);
        EXPECT_FALSE(restore(sound.left(cut), backup)) << label;
        // Truncation gives error code 3, distinct from the code 5 for invalid archives below.
        EXPECT_EQ(backup.ErrorCode(), 3) << label;
        EXPECT_TRUE(backup.ErrorText().startsWith(QStringLiteral("不能读备份的文件\n备份文件 ")))
            << label << backup.ErrorText().toStdString();
        // The message names the cut offset, which equals the truncated archive's length.
        EXPECT_TRUE(backup.ErrorText().contains(QStringLiteral("第 %1 字节处中断").arg(cut))) << label;
        expectNothingPartialOrOutside(label);
    }
}

TEST_F(HostileArchive, DamageAndHostileFieldsAreRefusedAsInvalid)
{
    const QByteArray sound = soundArchive().bytes();
    // Offsets: total at 4, file count at 8, name length at 12, then the 20-byte name
    // "C:\QZ\DATA\First.txt" from 16 and a 4-byte date, putting the marker at 40 and the first
    // chunk's length field at 44.
    const qsizetype firstName = 16;                                   // after header and name length
    const qsizetype firstBlock = firstName + 20 + 4;                  // name, date
    const qsizetype firstChunk = firstBlock + 4;                      // its length field
    // The first chunk's compressed length, used to aim the flip and the off-by-one length patch.
    const qint32 firstChunkLength = zlibCompress(kFirst.left(16384)).size();
    auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = sound;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Encodes through the builder, so patched integers have the same byte order as the archive's
    // own.
    auto int32 = [](qint32 v) { return ArchiveBuilder().int32(v).bytes(); };
    // A minimal archive with one 1-byte entry, so the only thing that varies between cases is the
    // name.
    auto oneEntry = [](const QByteArray& name) {
        return ArchiveBuilder().header(1, 1).entry(name).block("x").end().bytes();
    };
    const QByteArray zeros(16384, '\0');

    struct Case {
        const char* label;
        QByteArray bytes;
        QString detail; // a piece of our own line
    };
    QByteArray flipped = sound;
    // Flips one bit halfway through the first chunk's compressed data, which starts 4 bytes after
    // its length field.
    flipped[firstChunk + 4 + firstChunkLength / 2] = char(flipped[firstChunk + 4 + firstChunkLength / 2] ^ 0x10);

    ArchiveBuilder bomb;
    bomb.header(100000, 1).entry("/d/bomb").marker();
    const QByteArray packedZeros = zlibCompress(zeros);
    // 65536 chunks, each inflating to 16384 zeros, total 65536 × 16384 = 1073741824 bytes against
    // a declared 100000.
    for (int i = 0; i < 65536; ++i) // 1 GiB of zeros in about 2 MB
        bomb.int32(qint32(packedZeros.size())).raw(packedZeros);
    bomb.terminator().end();

    const QList<Case> cases{
        {"bit flipped in a compressed chunk", flipped, QStringLiteral("压缩数据损坏")},
        {"chunk length one too long", patched(firstChunk, int32(firstChunkLength + 1)), QStringLiteral("压缩数据损坏")},
        {"marker", patched(firstBlock, "EC3"), QStringLiteral("数据块标记不是 EC2")},
        {"file count one more", patched(8, int32(3)), QStringLiteral("文件头记载 3 个文件, 实有 2 个")},
        {"file count one less", patched(8, int32(1)), QStringLiteral("文件数超过文件头记载的 1 个")},
        {"negative file count", patched(8, int32(-1)), QStringLiteral("文件数 -1 不对")},
        {"total larger than the files", patched(4, int32(qint32(kFirst.size() + kSecond.size() + 1))),
         QStringLiteral("实有 %1 字节").arg(kFirst.size() + kSecond.size())},
        {"name length -1", patched(12, int32(-1)), QStringLiteral("名称长度 -1 不对")},
        {"name length 4097", patched(12, int32(4097)), QStringLiteral("名称长度 4097 不对")},
        {"chunk length 16385", patched(firstChunk, int32(16385)), QStringLiteral("数据长度 16385 不对")},
        {"chunk length -16385", patched(firstChunk, int32(-16385)), QStringLiteral("数据长度 -16385 不对")},
        {"stream with a byte after it",
         ArchiveBuilder().header(1, 1).entry("/d/a").marker().int32(qint32(zlibCompress("x").size() + 1))
             .raw(zlibCompress("x") + "!").terminator().end().bytes(),
         QStringLiteral("压缩数据损坏")},
        {"chunk inflating past 16384",
         ArchiveBuilder().header(16385, 1).entry("/d/a").marker().compressed(QByteArray(16385, 'a')).terminator()
             .end().bytes(),
         QStringLiteral("超过 16384 字节")},
        {"short chunk not the last",
         ArchiveBuilder().header(2000, 1).entry("/d/a").marker().compressed(QByteArray(1000, 'a'))
             .stored(QByteArray(1000, 'b')).terminator().end().bytes(),
         QStringLiteral("不足一整块")},
        {"name ../evil", oneEntry("../evil"), QStringLiteral("“..”")},
        {"name with .. inside", oneEntry("/d/../../evil"), QStringLiteral("“..”")},
        {"name with backslash ..", oneEntry("C:\\d\\..\\evil"), QStringLiteral("“..”")},
        {"name with NUL", oneEntry(QByteArray("/d/ev\0il", 8)), QStringLiteral("控制字符")},
        {"name with a control character", oneEntry("/d/ev\x01il"), QStringLiteral("控制字符")},
        {"name ending in /", oneEntry("/d/"), QStringLiteral("没有文件名")},
        {"name ending in \\", oneEntry("C:\\d\\"), QStringLiteral("没有文件名")},
        {"name .", oneEntry("/d/."), QStringLiteral("没有文件名")},
        {"name ..", oneEntry(".."), QStringLiteral("“..”")},
        {"name not GB18030", oneEntry("/d/\x81\x20"), QStringLiteral("GB18030")},
        {"volume record before any file",
         ArchiveBuilder().header(1, 1).int32(12).raw("NEXT:DISK002").entry("/d/a").block("x").end().bytes(),
         QStringLiteral("分卷记录不在文件中间")},
        {"volume record skipping a volume",
         ArchiveBuilder().header(1, 1).entry("/d/a").block("x").int32(12).raw("NEXT:DISK003").end().bytes(),
         QStringLiteral("NEXT:DISK003")},
        {"small archive inflating to 1 GiB", bomb.bytes(), QStringLiteral("超过文件头记载的 100000 字节")},
    };
    for (const Case& c : cases) {
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out()));
        // Seeding First.txt lets expectNothingPartialOrOutside tell an untouched earlier file from
        // a partial write.
        ASSERT_TRUE(writeFile(QDir(out()).filePath(QStringLiteral("First.txt")), "earlier"));
        m_port.clear();
        TQZBackupFile backup;
        EXPECT_FALSE(restore(c.bytes, backup)) << c.label;
        // Every case here must be classed as invalid (code 5), whichever field is bad.
        EXPECT_EQ(backup.ErrorCode(), 5) << c.label << ": " << backup.ErrorText().toStdString();
        EXPECT_TRUE(backup.ErrorText().startsWith(QStringLiteral("无效的备份文件\n备份文件 ")))
            << c.label << ": " << backup.ErrorText().toStdString();
        EXPECT_TRUE(backup.ErrorText().contains(c.detail)) << c.label << ": " << backup.ErrorText().toStdString();
        // One box per run, holding the same text.
        EXPECT_EQ(m_port.texts(), QStringList{backup.ErrorText()}) << c.label;
        expectNothingPartialOrOutside(c.label);
    }
}

TEST_F(HostileArchive, NamesTheEntryAndTheOffsetOfTheFault)
{
    QByteArray bytes = soundArchive().bytes();
    // The search starts at 41, past the first marker at 40, so it finds the second entry's marker;
    // setting its third byte to '9' spoils "EC2".
    const qsizetype secondMarker = bytes.indexOf(QByteArray("EC2\0", 4), 41);
    bytes[secondMarker + 2] = '9';
    TQZBackupFile backup;
    backup.ShowErrors = false;
    EXPECT_FALSE(restore(bytes, backup));
    // The text carries the archive path with native separators, the marker's byte offset, and the
    // entry's name as stored, not just its file part.
    EXPECT_EQ(backup.ErrorText(), QStringLiteral("无效的备份文件\n备份文件 %1 第 %2 字节处, 文件 "
                                                 "/home/office/data/second.txt: 数据块标记不是 EC2")
                                      .arg(QDir::toNativeSeparators(archivePath()))
                                      .arg(secondMarker));
}

TEST_F(HostileArchive, ATotalBeyondTheFreeSpaceWritesNothing)
{
    TQZBackupFile backup;
    // Reports 20000 bytes free, 11 fewer than the archive's 20011-byte total, so the check must
    // fail before any file is written.
    backup.FreeSpaceOf = [](const QString&) { return qint64(kFirst.size()); };
    EXPECT_FALSE(restore(soundArchive().bytes(), backup));
    EXPECT_EQ(backup.ErrorCode(), 5);
    EXPECT_TRUE(backup.ErrorText().contains(QStringLiteral("超过 %1 的可用空间 %2 字节")
                                                .arg(QDir::toNativeSeparators(out()))
                                                .arg(kFirst.size())))
        << backup.ErrorText().toStdString();
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files).isEmpty());
}

} // namespace

} // namespace qz
