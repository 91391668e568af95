// Query component figures: opening a large record list lazily, its footers,
// jumping to its last row, and adding records one by one with the record
// table's rules; each beside bare SQLite doing the same work in the same
// process. Prints the median of several runs; a timed command, not a check.
//   qz_query_bench [list [ROWS] | saves [N]]

#include "common/RecordingMessagePort.h"
#include "common/Clock.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"

#include "BenchSupport.h"
#include "RecordQueryFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace qz;
using namespace qz::bench;

namespace {

// Both counts can be changed from the command line: "list 50000" replaces kListRows and "saves
// 2000" replaces kSaves. A missing, zero or non-numeric count leaves the default.
int kListRows = 200000;
int kSaves = 10000;
constexpr int kRuns = 5;

// The database is built and filled once, outside the runs. Each of the five runs then opens its
// own connection on the same folder, so every run reads the same rows.
void listFigures()
{
    QTemporaryDir listDir;
    createDeliveredDatabase(listDir.path());
    {
        SqliteDatabase db(listDir.path());
        fillClients(db, kListRows);
    }
    // Times are reported as medians over the runs, but memory growth is reported as the largest
    // value seen. held and count keep only the last run's values.
    QList<double> open, firstMb, footers, lastMs, lastMb, floorMs;
    int held = 0, count = 0;
    WalkFloor floor;
    for (int run = 0; run < kRuns; ++run) {
        SqliteDatabase db(listDir.path());
        const ListFigures f = measureList(db);
        open << f.openMs;
        firstMb << f.firstScreenMb;
        footers << f.footersMs;
        lastMs << f.lastRowMs;
        lastMb << f.lastRowMb;
        held = f.held;
        count = f.count;
        // The bare walk runs the same SELECT over the same file, so the ratio printed below
        // compares the query component with plain SQLite on identical rows. Only the last run's
        // floor survives, and its textMb is used for the memory ratio.
        floor = bareWalk(SqliteDatabase::databaseFilePath(listDir.path()), "SELECT * FROM QZ_CLIENT_TABLE");
        floorMs << floor.ms;
    }
    std::printf("open %d records: first screen %.1f ms, memory +%.1f MB, %d rows read; count %d and footers after "
                "%.1f ms\n",
                kListRows, median(open), largest(firstMb), held, count, median(footers));
    std::printf("last row: %.1f ms, bare SQLite walk of the same rows %.1f ms: %.2fx\n", median(lastMs),
                median(floorMs), median(lastMs) / median(floorMs));
    std::printf("all rows held: +%.1f MB for %.1f MB of text: %.2fx\n", largest(lastMb), floor.textMb,
                largest(lastMb) / floor.textMb);
}

// Every run creates two fresh databases, one for the saves with the record rules and one for the
// bare insert floor. Neither path therefore sees rows left behind by an earlier run.
void saveFigures()
{
    QList<double> rates, cpuMs, saveMb, floorCpuMs, floorRates;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir dir;
        createDeliveredDatabase(dir.path());
        SaveFigures f{};
        {
            SqliteDatabase db(dir.path());
            f = measureSaves(db, kSaves);
        }
        rates << f.perSecond;
        // cpuPerSecond is the number of saves per processor second, so 1000 divided by it gives
        // processor milliseconds per save. For example, 4000 saves per CPU second gives 0.25 ms
        // per save.
        cpuMs << 1000.0 / f.cpuPerSecond;
        saveMb << f.memoryMb;
        QTemporaryDir floorDir;
        createDeliveredDatabase(floorDir.path());
        const SaveFloor floor = bareSaves(SqliteDatabase::databaseFilePath(floorDir.path()), kSaves);
        floorCpuMs << floor.cpuMsPerSave;
        floorRates << floor.perSecond;
    }
    // Each save waits for its own fsync; the processor time shows the rest.
    std::printf("%d append + save with the record rules: %.0f records/s, %.3f ms processor time each, memory "
                "+%.1f MB\n",
                kSaves, median(rates), median(cpuMs), largest(saveMb));
    std::printf("bare SQLite durable insert of the same record: %.0f records/s, %.3f ms processor time each: "
                "%.2fx\n",
                median(floorRates), median(floorCpuMs), median(cpuMs) / median(floorCpuMs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    // With no argument, what is empty and both figures run. "list" skips the saves and "saves"
    // skips the list; any other word runs both.
    const QByteArray what = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const int number = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    if (what == "list" && number > 0)
        kListRows = number;
    if (what == "saves" && number > 0)
        kSaves = number;
    if (what != "saves")
        listFigures();
    if (what != "list")
        saveFigures();
    // The recording port has collected every message raised during the runs. They are printed here
    // so a refused save or an error shows up beside the figures.
    if (!port.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" | "))));
    return 0;
}
