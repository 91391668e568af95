/*
 * Runs restoreDatabase end to end against a real archive written by TQZBackupFile::Backup. SetUp
 * archives a folder holding 300 client rows and a 100000-byte random picture, then adds 10 rows
 * and overwrites the picture, so a restore that worked shows as the count falling back to 300 and
 * the picture matching the archived bytes. The tests check three things: a good archive leaves no
 * staging folder and no messages; damaged copies of the archive leave the live folder's digests as
 * they were; and a reader with ShowErrors off still reports through the message port installed for
 * the fixture's lifetime.
 */
#include "maintenance/DatabaseRestore.h"

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSwap.h"
#include "maintenance/QZbackupUnit.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using test::writeFile;
using test::folderDigests;

namespace {

// An unopenable or missing file yields an empty array, so callers compare contents instead of
// checking open errors.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A live folder with 300 records and a picture of several chunks, archived;
// then ten records more and the picture changed, so a restore shows.
class ArchiveRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = t.dataDirectory();
        insertClients(t.db(), QStringLiteral("A"), 300);
        // Seed 3 makes the picture identical on every run, and fillRange writes 100000 / 4 = 25000
        // words, exactly covering the uninitialized buffer.
        QByteArray picture(100000, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
        writeFile(QDir(dir).filePath(QStringLiteral("000000000005")), picture);
        archivedPicture = picture;
        TQZBackupFile writer;
        // The writer is pointed at the fixture's open connection before Backup, so the database is
        // archived through it rather than as a bare file copy.
        writer.SnapshotDatabase = &t.db();
        ASSERT_TRUE(writer.Backup(dir, archive())) << qPrintable(writer.ErrorText());
        // Rows and picture changed only after archiving, so the live state differs from the
        // archive: 310 rows and a short picture.
        insertClients(t.db(), QStringLiteral("L"), 10);
        writeFile(QDir(dir).filePath(QStringLiteral("000000000005")), "later picture");
        // The fixture's own connection is closed last, so the tests' restores do not find it still
        // holding the database.
        t.closeConnection();
    }

    static void insertClients(Database& db, const QString& prefix, int count)
    {
        // Each ID is the prefix plus i padded to 11 digits, e.g. prefix "A" and i = 7 give
        // "A00000000007".
        for (int i = 1; i <= count; ++i)
            db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES (:ID, '收货人')"),
                       {{QStringLiteral("ID"), prefix + QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'))}});
    }

    QString clientCount() const
    {
        SqliteDatabase db(dir);
        // A fresh connection on the folder must pass integrity_check, returning the single row
        // "ok", before the count is trusted.
        EXPECT_EQ(test::rowsOf(db, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
        return test::rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")).value(0).value(0);
    }

    QString archive() const { return archives.filePath(QStringLiteral("archive")); }

    test::TestDatabase t;
    QTemporaryDir archives;
    QString dir;
    QByteArray archivedPicture;
    RecordingMessagePort messages;
    // Declared after messages, so it is built after the recorder it points to and destroyed before
    // it.
    ScopedMessagePort port{messages};
};

} // namespace

TEST_F(ArchiveRestore, BringsBackTheArchivedDatabaseAndFiles)
{
    TQZBackupFile reader;
    ASSERT_TRUE(restoreDatabase(archive(), dir, reader)) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(clientCount(), QStringLiteral("300"));
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("000000000005"))), archivedPicture);
    // Success must also remove the staging directory derived from the live folder.
    EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Cuts at many places and flipped bytes: the archive reader refuses, the
// person hears why once, the live folder stays byte for byte and no staging
// folder is left.
TEST_F(ArchiveRestore, ADamagedArchiveChangesNothing)
{
    const QByteArray whole = readAll(archive());
    const QMap<QString, QByteArray> before = folderDigests(dir);
    QList<std::pair<QString, QByteArray>> damaged;
    // Cuts cover the first header bytes (0, 6, 20, 60), the middle, and the last 40, 4 and 1
    // bytes; each is strictly shorter than the whole archive.
    for (const qsizetype cut : {qsizetype(0), qsizetype(6), qsizetype(20), qsizetype(60), whole.size() / 4,
                                whole.size() / 2, whole.size() - 40, whole.size() - 4, whole.size() - 1})
        damaged.append({QStringLiteral("cut at %1").arg(cut), whole.left(cut)});
    // Flips inside the database's compressed chunks, the last entry (the
    // picture's chunks are stored as they are, and a stored chunk has no checksum).
    for (const qsizetype at : {whole.size() - 3000, whole.size() - 500, whole.size() - 20}) {
        QByteArray flipped = whole;
        // XOR with 0x10 flips exactly one bit at that offset.
        flipped[at] = char(flipped[at] ^ 0x10);
        damaged.append({QStringLiteral("bit flipped at %1").arg(at), flipped});
    }
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name.toStdString());
        const QString path = archives.filePath(QStringLiteral("damaged"));
        writeFile(path, bytes);
        // Cleared per case, so the non-empty check below proves this case produced its own
        // message.
        messages.clear();
        TQZBackupFile reader;
        EXPECT_FALSE(restoreDatabase(path, dir, reader));
        EXPECT_FALSE(messages.texts().isEmpty());
        EXPECT_EQ(folderDigests(dir), before);
        EXPECT_FALSE(QFileInfo::exists(stagingDirectoryOf(dir)));
    }
    // 310 is the 300 archived rows plus the 10 added after archiving, showing no damaged case
    // replaced the live database.
    EXPECT_EQ(clientCount(), QStringLiteral("310"));
}

TEST_F(ArchiveRestore, TheToolsReaderWithoutItsOwnBoxIsStillHeard)
{
    const QString path = archives.filePath(QStringLiteral("cut"));
    // Only the first 100 bytes are kept, a cut the reader must refuse.
    writeFile(path, readAll(archive()).left(100));
    TQZBackupFile reader;
    reader.ShowErrors = false;
    EXPECT_FALSE(restoreDatabase(path, dir, reader));
    // Exactly one message even with the reader's own box off, and it carries the reader's error
    // text unchanged.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(), reader.ErrorText());
}

} // namespace qz
