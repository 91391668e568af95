// The restore of a backup archive of an office's database folder (records and
// JPEG form pictures), beside the plain loop that reads 16 KiB chunks,
// inflates them and writes them out, over the same files in the same run.
// The staging (the archive read into the staging folder), the staged check
// and the swap are reported apart.
//
// usage: qz_restore_bench [records] [pictures] [runs]

#include "BenchSupport.h"

#include "data/DatabaseSetup.h"
#include "data/SqliteDatabase.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/QZbackupUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>

namespace {

// Chunk size of both the chunk file and the floor loop: 16384 bytes, so every chunk inflates into
// a buffer of this size.
constexpr qint64 kChunk = 16384;

void writePictures(const QString& directory, int pictures)
{
    // A fixed seed, so each bench run writes the same picture bytes.
    QRandomGenerator generator(23);
    for (int i = 0; i < pictures; ++i) {
        // JPEG data does not shrink: random bytes behind a JPEG start.
        QByteArray bytes(1600 * 1024, Qt::Uninitialized);
        // Fills whole 32-bit words: 1600 × 1024 bytes divide by four exactly, so no tail byte is
        // left uninitialized.
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        // The two leading bytes are set after the random fill, so they overwrite it.
        bytes[0] = char(0xff);
        bytes[1] = char(0xd8);
        // Names are the picture number padded to twelve digits, e.g. the first picture is
        // 000000000001.
        QFile file(QDir(directory).filePath(QStringLiteral("%1").arg(i + 1, 12, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
}

// Every file of the folder as level-1 chunks, each with its length, into one file.
qint64 writeChunkFile(const QString& directory, const QString& chunkFile)
{
    QFile out(chunkFile);
    out.open(QIODevice::WriteOnly);
    qint64 total = 0;
    // compressBound gives the largest output a 16384-byte chunk can need, so one buffer serves
    // every chunk.
    QByteArray compressed(int(compressBound(kChunk)), Qt::Uninitialized);
    for (const QString& name : QDir(directory).entryList(QDir::Files)) {
        QFile in(QDir(directory).filePath(name));
        in.open(QIODevice::ReadOnly);
        // Reads until an empty read, so a file of 40000 bytes gives chunks of 16384, 16384 and
        // 7232 bytes.
        for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
            // compress2 reads the buffer size from size and overwrites it with the compressed
            // length, so it is reset for each chunk.
            uLongf size = uLongf(compressed.size());
            compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                      reinterpret_cast<const Bytef*>(chunk.constData()), uLong(chunk.size()), 1);
            const qint32 length = qint32(size);
            // Each record is the four-byte length in the machine's byte order, then that many
            // compressed bytes; inflateLoopMs reads them back the same way.
            out.write(reinterpret_cast<const char*>(&length), 4);
            out.write(compressed.constData(), qint64(size));
            // Counts uncompressed bytes, which main turns into the megabytes that both rates
            // divide.
            total += chunk.size();
        }
    }
    return total;
}

// The floor: read each chunk, uncompress it, write it; flushed to the disk at the end.
double inflateLoopMs(const QString& chunkFile, const QString& outFile)
{
    QElapsedTimer timer;
    // The clock covers opening both files as well as the loop.
    timer.start();
    QFile in(chunkFile);
    in.open(QIODevice::ReadOnly);
    QFile out(outFile);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray plain(int(kChunk), Qt::Uninitialized);
    qint32 length = 0;
    // Stops at the first read shorter than four bytes, which is the end of the chunk file.
    while (in.read(reinterpret_cast<char*>(&length), 4) == 4) {
        const QByteArray compressed = in.read(length);
        // Every chunk was at most kChunk bytes before compression, so this buffer holds any of
        // them; size comes back as the inflated length.
        uLongf size = uLongf(plain.size());
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.constData()), uLong(compressed.size()));
        out.write(plain.constData(), qint64(size));
    }
    // flush hands Qt's buffer to the file before fsync waits for the disk, so the disk write is
    // inside the figure.
    out.flush();
    ::fsync(out.handle());
    // Nanoseconds to milliseconds, e.g. 1500000000 ns gives 1500 ms.
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Missing arguments take 400000 records, 50 pictures and 3 runs; atoi gives 0 for text that is
    // not a number.
    const int records = argc > 1 ? std::atoi(argv[1]) : 400000;
    const int pictures = argc > 2 ? std::atoi(argv[2]) : 50;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    QTemporaryDir work;
    // Points QZ_CONFIG_DIR into the temporary work folder, so configuration written during the run
    // goes away with it.
    qputenv("QZ_CONFIG_DIR", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    const QString directory = work.filePath(QStringLiteral("data"));
    qz::createDeliveredDatabase(directory);
    {
        // The connection lives only in this block and is closed before the pictures are written
        // and the folder is backed up.
        qz::SqliteDatabase db(directory);
        qz::bench::fillClients(db, records);
    }
    writePictures(directory, pictures);

    const QString archive = work.filePath(QStringLiteral("archive"));
    qz::TQZBackupFile writer;
    writer.ShowErrors = false;
    // The archive is written once; every run restores this same archive.
    if (!writer.Backup(directory, archive)) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(writer.ErrorText()));
        return 1;
    }
    const QString chunkFile = work.filePath(QStringLiteral("chunks"));
    // Written after the backup from the same folder, and placed beside the data folder rather than
    // in it, so it is not part of what is restored.
    const double megabytes = double(writeChunkFile(directory, chunkFile)) / 1e6;

    QList<double> floors, staged, checked, swapped;
    for (int run = 0; run < runs; ++run) {
        floors.append(inflateLoopMs(chunkFile, work.filePath(QStringLiteral("inflated"))));
        // Removes the loop's output so it does not stay on the disk while the restore runs.
        QFile::remove(work.filePath(QStringLiteral("inflated")));
        qz::TQZBackupFile reader;
        reader.ShowErrors = false;
        qz::RestorePhases phases;
        // restoreThroughStaging calls the lambda with a staging path, the reader fills that path
        // from the archive, and the phase times come back through phases.
        const bool restored = qz::restoreThroughStaging(
            directory, [&](const QString& staging) { return reader.Restore(archive, staging); }, &phases);
        if (!restored) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(reader.ErrorText()));
            return 1;
        }
        staged.append(double(phases.stagedMs));
        checked.append(double(phases.checkedMs));
        swapped.append(double(phases.swappedMs));
    }
    const double floorMs = qz::bench::median(floors);
    const double stagedMs = qz::bench::median(staged);
    std::printf("files %.1f MB (%d records, %d pictures), archive %.1f MB, medians of %d runs\n", megabytes, records,
                pictures, double(QFileInfo(archive).size()) / 1e6, runs);
    // MB/s is megabytes over milliseconds times 1000, e.g. 800 MB in 2000 ms gives 400 MB/s.
    std::printf("inflate loop (read, uncompress, write): %.0f ms, %.0f MB/s\n", floorMs, megabytes / floorMs * 1e3);
    // The last figure is floor time over staging time, e.g. 2000 ms against 4000 ms prints 0.50x.
    std::printf("restore into staging: %.0f ms, %.0f MB/s (%.2fx the loop)\n", stagedMs, megabytes / stagedMs * 1e3,
                floorMs / stagedMs);
    std::printf("staged check (integrity_check): %.0f ms\n", qz::bench::median(checked));
    std::printf("swap: %.0f ms\n", qz::bench::median(swapped));
    return 0;
}
