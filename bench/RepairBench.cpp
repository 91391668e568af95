// Packing and repair figures on a database of a busy office's size: VACUUM
// through TQZPackTable, the safety copy before a repair, a repair that finds
// every table sound, and one that rebuilds the file after an overwritten
// index of the record table, beside copying the same database file with
// plain reads and writes. Prints the medians of several runs, each repair on
// a fresh copy; a timed command, not a check.
//   qz_repair_bench [ROWS] [PICTURES]

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/SqliteDatabase.h"
#include "maintenance/DatabaseRepair.h"
#include "maintenance/QZPackTableUnit.h"
#include "maintenance/RepairSafetyCopy.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

using namespace qz;
using namespace qz::bench;

namespace {

// The counts come from std::atoi on the first and second arguments, with no range check.
int kRows = 400000;
int kPictures = 50;
constexpr int kRuns = 3;

// Records of about 450 bytes with their indexes: 400,000 make about 200 MB.
void fillRecords(Database& db, int rows)
{
    TransactionGuard transaction(db);
    // The recursive CTE yields i from 1 to rows, and ROWS is replaced as text before the statement
    // runs. For i = 5 the record id is 000000000005, the order id is 2024060005 (month 1 + 5 % 12
    // = 6, then 0005), the status is 未打单 because i is odd, and the create date is 2024-01-06.
    // Create dates cycle every 365 rows.
    db.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS) "
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, CLIENT_PHONE, "
        "CLIENT_HANDSET_PHONE, CLIENT_ADD, CLIENT_POSTCODE, FAST_NAME, FAST_ID, FAST_MONEY, TEXT_FIELD1, TEXT_FIELD2, "
        "TEXT_NOTE, STATUS, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('%012d', i), printf('2024%02d%04d', 1 + i % 12, i % 10000), '2024-03-05', '收货人' || i, "
        "'0571-8888' || (i % 10000), '1390571' || printf('%04d', i % 10000), "
        "'浙江省杭州市西湖区文三路' || i || '号华星时代广场' || (i % 30) || '楼', '310000', '顺风快递', "
        "printf('SF%010d', i), 12.5, '电子产品' || (i % 50), '客户部' || (i % 9), "
        "'请在工作日送达，收件前请先电话联系，谢谢' || i, CASE WHEN i % 2 THEN '未打单' ELSE '已打单' END, "
        "'张三', date('2024-01-01', '+' || (i % 365) || ' days') FROM n")
                   .replace(QStringLiteral("ROWS"), QString::number(rows)));
    transaction.commit();
}

void writePictures(const QString& directory, int count)
{
    // One 1 MB buffer is refilled with fresh random 32-bit words for each picture, so no two
    // pictures hold the same bytes. The files are named by a 12-digit zero-padded number, so the
    // first is 000000000001.
    QByteArray bytes(1 << 20, '\0');
    for (int i = 0; i < count; ++i) {
        for (qsizetype j = 0; j < bytes.size(); j += 4)
            *reinterpret_cast<quint32*>(bytes.data() + j) = QRandomGenerator::global()->generate();
        QFile file(QDir(directory).filePath(QStringLiteral("%1").arg(i + 1, 12, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
}

QString databaseFile(const QString& directory)
{
    return SqliteDatabase::databaseFilePath(directory);
}

// The floor: the database file read and written in 1 MB pieces, flushed.
double plainCopyMs(const QString& from, const QString& to)
{
    // The file is copied in 1 MB reads, then flushed and fsynced, so the time includes reaching
    // the disk. The copy is removed afterward so each run writes a new file.
    QElapsedTimer timer;
    timer.start();
    QFile in(from);
    QFile out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer;
    while (!(buffer = in.read(1 << 20)).isEmpty())
        out.write(buffer);
    out.flush();
    ::fsync(out.handle());
    out.close();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(to);
    return ms;
}

// Reads the index's root page number from sqlite_master over a connection of its own, which closes
// on return.
int rootPage(const QString& directory, const char* index)
{
    SqliteDatabase db(directory);
    auto set = db.openQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(index)));
    return set->text(0).toInt();
}

// Page numbers are 1-based and pages are taken as 4096 bytes, so page 3 starts at byte 8192. The
// whole page is filled with 0xAB bytes.
void overwritePage(const QString& file, int page)
{
    QFile f(file);
    f.open(QIODevice::ReadWrite);
    f.seek(qint64(page - 1) * 4096);
    f.write(QByteArray(4096, '\xAB'));
}

// The target is removed first, so every run starts from an exact copy of base and the copy does
// not meet existing files.
void copyFolder(const QString& from, const QString& to)
{
    std::filesystem::remove_all(QFile::encodeName(to).toStdString());
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                          std::filesystem::copy_options::recursive);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        kRows = std::atoi(argv[1]);
    if (argc > 2)
        kPictures = std::atoi(argv[2]);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("base"));
    createDeliveredDatabase(base);
    {
        SqliteDatabase db(base);
        fillRecords(db, kRows);
    }
    writePictures(base, kPictures);
    // This is the database file alone, in MiB; the pictures are not included.
    const double mb = double(QFileInfo(databaseFile(base)).size()) / (1024.0 * 1024.0);
    std::printf("database: %d records, %.1f MB file, %d pictures of 1 MB\n", kRows, mb, kPictures);

    QList<double> floor, pack, safety, check, rebuild;
    const QString work = QDir(dir.path()).filePath(QStringLiteral("work"));
    // Each run works on a fresh copy. The safety copy and the pack share a connection inside a
    // block, so it is closed before repairDatabase opens the folder by path.
    for (int run = 0; run < kRuns; ++run) {
        copyFolder(base, work);
        floor.append(plainCopyMs(databaseFile(base), QDir(dir.path()).filePath(QStringLiteral("plain"))));
        {
            SqliteDatabase db(work);
            QElapsedTimer timer;
            timer.start();
            QString failure;
            if (!makeRepairSafetyCopy(db, work, QDir(dir.path()).filePath(QStringLiteral("safety")), &failure))
                std::printf("safety copy failed: %s\n", qPrintable(failure));
            safety.append(double(timer.nsecsElapsed()) / 1e6);
            TQZPackTable packer;
            packer.DataBase = &db;
            timer.restart();
            packer.PackAllTables();
            pack.append(double(timer.nsecsElapsed()) / 1e6);
        }
        QElapsedTimer timer;
        timer.start();
        // The first repair runs on a sound file. The index root of the record table is then
        // overwritten, and the second repair is timed as a rebuild.
        repairDatabase(work, {});
        check.append(double(timer.nsecsElapsed()) / 1e6);
        overwritePage(databaseFile(work), rootPage(work, "QZ_CLIENT_TABLE_CLIENT_ORDER_ID"));
        timer.restart();
        const RepairResult result = repairDatabase(work, {});
        rebuild.append(double(timer.nsecsElapsed()) / 1e6);
        // A rebuild counts as clean only when the result says the file was replaced and it reports
        // no lines.
        if (!result.replaced || !result.lines.isEmpty())
            std::printf("run %d: the repair did not rebuild cleanly\n", run + 1);
    }
    std::printf("plain copy of the database file (floor): %8.0f ms\n", median(floor));
    std::printf("safety copy (snapshot + pictures):       %8.0f ms\n", median(safety));
    std::printf("pack (VACUUM):                           %8.0f ms\n", median(pack));
    std::printf("repair, every table sound:               %8.0f ms\n", median(check));
    std::printf("repair, record table index overwritten:  %8.0f ms\n", median(rebuild));
    return 0;
}
