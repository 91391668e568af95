// Record grid figures over 200,000 records (or the count given): the first
// screen, its sum and count footers that follow it, memory growth, and
// jumping to the last row. Prints the median of several runs; a timed
// command, not a check.   qz_grid_bench [ROWS]

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "forms/QZNDBGridUnit.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace qz;
using namespace qz::bench;

namespace {

// Not const because main replaces it with a positive count given as the first argument.
int kRows = 200000;
constexpr int kRuns = 5;

// The field name is read as Latin-1 and the caption as UTF-8, because the captions passed in are
// Chinese literals.
TFieldsData describe(const char* field, const char* caption, const QString& footer)
{
    TFieldsData d;
    d.fieldName = QString::fromLatin1(field);
    d.caption = QString::fromUtf8(caption);
    d.footerKind = footer;
    return d;
}

// The times are milliseconds since the timer started; the Mb fields are resident memory growth
// over the level taken before the query and grid were created.
struct Figures {
    double firstScreenMs, firstScreenMb, footersMs, lastFetchMs, lastRowMs, lastRowMb;
    int held;
    QString sum, count;
};

Figures measure(Database& db)
{
    // Only FAST_MONEY ("@Sum") and CLIENT_ORDER_ID ("@Count") carry footer markers; the first
    // column carries a fixed text, and the others have none.
    TFieldsDataArray descriptions = {
        describe("CLIENT_RECORD_ID", "记录编号", QStringLiteral("合计")),
        describe("CLIENT_NAME", "收货人", QString()),
        describe("CLIENT_ADD", "收货地址", QString()),
        describe("FAST_MONEY", "运费", QStringLiteral("@Sum")),
        describe("CLIENT_ORDER_ID", "发件编号", QStringLiteral("@Count")),
    };
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    TQZQuery query(db, QStringLiteral("Query"));
    query.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    query.SetFieldRules(descriptions);
    TQZNDBGrid grid;
    grid.setObjectName(QStringLiteral("DBGrid1"));
    grid.resize(1000, 600);
    grid.SetFieldDescriptions(descriptions);
    // The settings target and the data set are attached before LoadColumnSettings, and the query
    // is opened only after the settings are loaded.
    grid.setSettingsTarget(&db, QStringLiteral("SYS_DBGRID_SET_TABLE"), QStringLiteral("MainForm"), QStringLiteral("G001"));
    grid.setDataSet(&query);
    grid.LoadColumnSettings();
    query.OpenQuery();
    grid.show();
    // Lets the show take effect, then repaint() paints synchronously, so the first-screen time
    // includes the drawing itself.
    QApplication::processEvents();
    grid.repaint();
    Figures f{};
    f.firstScreenMs = double(timer.nsecsElapsed()) / 1e6;
    f.firstScreenMb = residentMb() - before;
    // The footers arrive after the first screen; events are pumped until the query reports them
    // ready. footersMs uses the same timer, so it includes the first-screen time.
    while (!query.footersReady())
        QApplication::processEvents();
    grid.repaint();
    f.footersMs = double(timer.nsecsElapsed()) / 1e6;
    f.sum = grid.footerText(grid.queryModel()->columnOfField(QStringLiteral("FAST_MONEY")));
    f.count = grid.footerText(grid.queryModel()->columnOfField(QStringLiteral("CLIENT_ORDER_ID")));
    // The rows read so far, printed as how many rows the first screen needed.
    f.held = query.heldRowCount();

    // Restarted here, so lastFetchMs covers only reading the remaining rows, and lastRowMs adds
    // the scroll and paint on top of that.
    timer.restart();
    query.last();
    f.lastFetchMs = double(timer.nsecsElapsed()) / 1e6;
    grid.scrollToBottom();
    grid.repaint();
    f.lastRowMs = double(timer.nsecsElapsed()) / 1e6;
    // Measured against the same baseline, so this growth includes the first screen's.
    f.lastRowMb = residentMb() - before;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform only when the caller has not chosen one; it must be set
    // before QApplication is created.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A zero, negative or non-numeric argument leaves the default count.
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        kRows = QByteArray(argv[1]).toInt();
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    QTemporaryDir dir;
    createDeliveredDatabase(dir.path());
    {
        SqliteDatabase db(dir.path());
        fillClients(db, kRows);
    }
    QList<double> first, mb, footers, last, fetch, lastMb;
    // Declared outside the loop so that the final summary can print the last run's sum, count and
    // rows read beside the medians.
    Figures f{};
    for (int run = 0; run < kRuns; ++run) {
        SqliteDatabase db(dir.path());
        f = measure(db);
        first << f.firstScreenMs;
        footers << f.footersMs;
        mb << f.firstScreenMb;
        last << f.lastRowMs;
        fetch << f.lastFetchMs;
        lastMb << f.lastRowMb;
        std::printf("run %d: first screen %.1f ms, +%.1f MB; footers after %.1f ms; last row %.1f ms (rows read %.1f ms), +%.1f MB\n", run + 1,
                    f.firstScreenMs, f.firstScreenMb, f.footersMs, f.lastRowMs, f.lastFetchMs, f.lastRowMb);
    }
    std::printf("grid over %d records: first screen %.1f ms (%d rows read), memory +%.1f MB; footers (sum %s, "
                "count %s) after %.1f ms; last row %.1f ms of which reading the rows %.1f ms (median of %d)\n",
                kRows, median(first), f.held, median(mb), qPrintable(f.sum), qPrintable(f.count), median(footers),
                median(last), median(fetch), kRuns);
    return 0;
}
