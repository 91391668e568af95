// Backup archive figures: a backup of a database folder of about 200 MB
// (400,000 records and 50 incompressible JPEG-sized pictures), snapshot and
// progress included, on one thread and on every core, and the restore into a
// fresh folder; each beside the plain loops over the same files in the same
// run (16 KiB read, compress2 at level 1, write; and read, uncompress,
// write). Prints the median of several runs and the ratios; a timed command,
// not a check.
//   qz_backup_bench [DATA_FOLDER] [all | compress-loop | backup1 | backupN | backup1-nosnapshot | snapshot
//                    | inflate-loop | restore]
// The data folder is filled on the first run and reused after.

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/SqliteDatabase.h"
#include "maintenance/QZbackupUnit.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <zlib.h>

#include <cstdio>
#include <random>

using namespace qz;
using namespace qz::bench;

namespace {

// Sizes of the fill: 400,000 client rows, 50 picture files, 5 timed runs per figure, and
// 16,384-byte pieces for the plain loops.
constexpr int kRecords = 400000;
constexpr int kPictures = 50;
constexpr int kRuns = 5;
constexpr int kChunk = 16384;

// main sets both paths before any other function runs; g_work lies inside g_data.
QString g_data;
QString g_work;

QString dataFolder() { return g_data + QStringLiteral("/data"); }

void fillPictures()
{
    // A fixed seed gives every fill the same picture sizes and bytes.
    std::mt19937 engine(42);
    for (int i = 0; i < kPictures; ++i) {
        // A JPEG's entropy-coded body does not shrink; its size varies.
        QByteArray bytes(600 * 1024 + int(engine() % (400 * 1024)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(engine() & 0xff);
        // Replacing four bytes with four keeps the size and makes each file start like a JPEG.
        bytes.replace(0, 4, "\xFF\xD8\xFF\xE0");
        // Zero-padding to width 2 names the files picture00 to picture49.
        QFile file(dataFolder() + QStringLiteral("/picture%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
}

void prepareData()
{
    // The marker is written last, so a fill that was cut short has none, and the next run wipes
    // the folder and fills it again.
    if (QFile::exists(g_data + QStringLiteral("/ready")))
        return;
    QDir(g_data).removeRecursively();
    QDir().mkpath(g_data);
    createDeliveredDatabase(dataFolder());
    {
        // The connection closes at the brace, before the pictures and the marker are written.
        SqliteDatabase db(dataFolder());
        fillClients(db, kRecords);
    }
    fillPictures();
    QFile ready(g_data + QStringLiteral("/ready"));
    // Opening the file for writing creates the empty marker.
    ready.open(QIODevice::WriteOnly);
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    // Only files directly in the folder are counted, not subfolders.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        bytes += info.size();
    return bytes;
}

QStringList dataFiles()
{
    QStringList files;
    // Sorting by name keeps the order of the files the same in every run.
    for (const QFileInfo& info : QDir(dataFolder()).entryInfoList(QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
    return files;
}

// The floor of a backup: each file read 16 KiB at a time, each piece
// compressed alone at level 1, lengths and pieces written out.
void compressLoop()
{
    const QString out = g_work + QStringLiteral("/loop");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QByteArray in(kChunk, Qt::Uninitialized);
    // compressBound sizes the buffer for the worst case of a 16 KiB piece, so compress2 has room
    // even for the random picture bytes.
    QByteArray packed(int(compressBound(kChunk)), Qt::Uninitialized);
    for (const QString& path : dataFiles()) {
        QFile source(path);
        source.open(QIODevice::ReadOnly);
        QFile target(out + QLatin1Char('/') + QFileInfo(path).fileName());
        target.open(QIODevice::WriteOnly);
        // The last read of a file may return fewer than kChunk bytes; the loop stops at 0 or -1.
        for (qint64 n; (n = source.read(in.data(), kChunk)) > 0;) {
            uLongf size = uLongf(packed.size());
            compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                      uLong(n), 1);
            // Each piece is preceded by its 4-byte length in host byte order, which inflateLoop
            // reads back.
            const qint32 length = qint32(size);
            target.write(reinterpret_cast<const char*>(&length), 4);
            target.write(packed.constData(), qint64(size));
        }
    }
}

// Its inverse over what the compress loop wrote.
void inflateLoop()
{
    const QString in = g_work + QStringLiteral("/loop");
    const QString out = g_work + QStringLiteral("/loop-restored");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QByteArray packed(int(compressBound(kChunk)), Qt::Uninitialized);
    QByteArray plain(kChunk, Qt::Uninitialized);
    for (const QFileInfo& info : QDir(in).entryInfoList(QDir::Files, QDir::Name)) {
        QFile source(info.absoluteFilePath());
        source.open(QIODevice::ReadOnly);
        QFile target(out + QLatin1Char('/') + info.fileName());
        target.open(QIODevice::WriteOnly);
        qint32 length = 0;
        // The loop stops when fewer than 4 bytes remain to be read.
        while (source.read(reinterpret_cast<char*>(&length), 4) == 4) {
            source.read(packed.data(), length);
            // uncompress overwrites size with the actual length, so it is set back to the buffer's
            // capacity for each piece.
            uLongf size = kChunk;
            uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, reinterpret_cast<const Bytef*>(packed.constData()),
                       uLong(length));
            target.write(plain.constData(), qint64(size));
        }
    }
}

QString archivePath() { return g_work + QStringLiteral("/archive"); }

bool backup(int threads, bool snapshot = true)
{
    SqliteDatabase db(dataFolder());
    TQZBackupFile archive;
    archive.Threads = threads;
    // A null snapshot database is the backup1-nosnapshot case, with the file backed up as it lies.
    archive.SnapshotDatabase = snapshot ? &db : nullptr;
    qint64 steps = 0;
    // A progress callback is installed so that reporting is timed too; it only counts the calls.
    archive.OnProgress = [&steps](qint64, qint64) { ++steps; };
    return archive.Backup(dataFolder(), archivePath());
}

// The snapshot alone, the part of a backup that only copies.
void snapshot()
{
    SqliteDatabase db(dataFolder());
    const QString copy = g_work + QStringLiteral("/snapshot.sqlite");
    // The copy is deleted at once so the next run starts without it.
    db.snapshotTo(copy);
    QFile::remove(copy);
}

bool restore()
{
    const QString out = g_work + QStringLiteral("/restored");
    // The target is removed first so each run restores into a fresh folder.
    QDir(out).removeRecursively();
    TQZBackupFile archive;
    qint64 steps = 0;
    archive.OnProgress = [&steps](qint64, qint64) { ++steps; };
    return archive.Restore(archivePath(), out);
}

double timedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// With five runs, median takes index 2 of the sorted times.
double medianMs(const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.append(timedMs(work));
    return median(times);
}

int runAll()
{
    // MB here is decimal (1e6 bytes); throughput is mb / ms * 1e3, so 200 MB in 2,000 ms prints
    // 100 MB/s.
    const double mb = double(folderBytes(dataFolder())) / 1e6;
    std::printf("data: %.1f MB in %lld files (%d records, %d pictures); %d runs, medians\n", mb,
                qlonglong(dataFiles().size()), kRecords, kPictures, kRuns);
    const int cores = QThread::idealThreadCount();
    // The order matters: inflateLoop reads what compressLoop wrote, restore reads the archive the
    // last backup left, and the archive size is printed from it too.
    const double loop = medianMs(compressLoop);
    const double one = medianMs([] { backup(1); });
    const double all = medianMs([cores] { backup(cores); });
    const double copy = medianMs(snapshot);
    const double plain = medianMs([] { backup(1, false); });
    const double inflate = medianMs(inflateLoop);
    const double back = medianMs([] { restore(); });
    std::printf("compress loop        %8.0f ms %7.1f MB/s\n", loop, mb / loop * 1e3);
    // The ratio is loop time over backup time, so a loop of 4,000 ms and a backup of 2,000 ms
    // prints 2.00x; above 1 means the backup beat the loop.
    std::printf("backup, 1 thread     %8.0f ms %7.1f MB/s  %.2fx the loop\n", one, mb / one * 1e3, loop / one);
    std::printf("backup, %d threads    %8.0f ms %7.1f MB/s  %.2fx the loop\n", cores, all, mb / all * 1e3, loop / all);
    std::printf("  of which snapshot  %8.0f ms; backup, 1 thread, file as it lies %.0f ms, %.2fx the loop\n", copy,
                plain, loop / plain);
    std::printf("inflate loop         %8.0f ms %7.1f MB/s\n", inflate, mb / inflate * 1e3);
    // Restore is compared with the inflate loop, not with the compress loop.
    std::printf("restore              %8.0f ms %7.1f MB/s  %.2fx the loop\n", back, mb / back * 1e3, inflate / back);
    std::printf("archive: %.1f MB\n", double(QFileInfo(archivePath()).size()) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Without arguments the data lives under /tmp/qz-backup-bench and every figure is run.
    g_data = args.value(0, QStringLiteral("/tmp/qz-backup-bench"));
    g_work = g_data + QStringLiteral("/work");
    const QString mode = args.value(1, QStringLiteral("all"));
    RecordingMessagePort port;
    // Messages raised during the run go to the recording port while it stays installed.
    ScopedMessagePort installed(port);
    // prepareData may wipe all of g_data, so the work folder is created only after it.
    prepareData();
    QDir().mkpath(g_work);
    if (mode == QLatin1String("all"))
        return runAll();
    // A single mode relies on earlier runs: inflate-loop needs the loop folder from compress-loop,
    // and restore needs an archive from a backup mode.
    if (mode == QLatin1String("compress-loop"))
        compressLoop();
    else if (mode == QLatin1String("inflate-loop"))
        inflateLoop();
    else if (mode == QLatin1String("backup1"))
        return backup(1) ? 0 : 1;
    else if (mode == QLatin1String("backup1-nosnapshot"))
        return backup(1, false) ? 0 : 1;
    else if (mode == QLatin1String("snapshot"))
        snapshot();
    else if (mode == QLatin1String("backupN"))
        return backup(QThread::idealThreadCount()) ? 0 : 1;
    else if (mode == QLatin1String("restore"))
        return restore() ? 0 : 1;
    else
        return 2;
    return 0;
}
