// Database server figures: durable record saves with the record table's
// rules beside bare libpq single-row inserts with a commit each; the first
// screen of a large record list; two seats adding records at once. Each
// figure gets a database of its own on the server, dropped afterwards.
// Prints medians; a timed command, not a check.
//   qz_server_bench ADDRESS [saves [N] | list [ROWS] | seats [N]]
// ADDRESS names a database the bench may create others from, e.g. the test
// cluster's: bash scripts/pg-test-cluster.sh start /tmp/pg; head -1 /tmp/pg
// The commits are made durable (fsync on) for the run and set back after.

#include "common/RecordingMessagePort.h"
#include "data/PostgresDatabase.h"
#include "data/PostgresSupport.h"
#include "data/ServerSchema.h"

#include "RecordQueryFigures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <libpq-fe.h>

using namespace qz;
using namespace qz::bench;

namespace {

// Saves and list figures take the median of five runs.
constexpr int kRuns = 5;
// The address from the command line; addressOf and BenchDatabase build on it, so main sets it
// before any figure runs.
QString gAddress;

QString addressOf(const QString& database)
{
    // Keeps the address's scheme, host, port and query and swaps its path for the database name,
    // e.g. a path of /postgres becomes /qz_bench_list.
    QUrl url(gAddress);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

// A fresh database with the schema; dropped when the holder goes.
class BenchDatabase {
public:
    explicit BenchDatabase(const QString& name)
        : m_name(name)
        , m_admin(connectServer(gAddress))
    {
        // Drops a database of the same name left from an earlier run; WITH (FORCE) ends any
        // connections still on it.
        runServer(m_admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        // template0 is the PostgreSQL template that accepts an encoding other than the default
        // template's, so the UTF8 database can be made whatever that default is.
        runServer(m_admin.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        // Builds the schema through a connection to the new database itself.
        createServerDatabase(address());
    }
    // The admin connection is held for the holder's whole life so the drop can run here; a
    // PostgresDatabase declared after the holder is destroyed first, so its connection is closed
    // by then.
    ~BenchDatabase() { runServer(m_admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)); }
    QString address() const { return addressOf(m_name); }

private:
    QString m_name;
    PgConnection m_admin;
};

void setDurable(bool on)
{
    // ALTER SYSTEM needs a role allowed to change server settings, which the address must carry.
    const PgConnection admin = connectServer(gAddress);
    // When on is false fsync is turned off; synchronous_commit is set on in both cases.
    runServer(admin.get(), QStringLiteral("ALTER SYSTEM SET fsync = %1").arg(on ? "on" : "off"));
    runServer(admin.get(), QStringLiteral("ALTER SYSTEM SET synchronous_commit = on"));
    // ALTER SYSTEM only writes the setting to the server's stored configuration; the reload makes
    // the running server take it.
    runServer(admin.get(), QStringLiteral("SELECT pg_reload_conf()"));
}

// The floor: one prepared INSERT of the same record, committed on its own.
double bareInsertsPerSecond(const QString& address, int saves)
{
    const PgConnection connection = connectServer(address);
    pg_conn* c = connection.get();
    // The PgResult temporary frees the prepare's result at once; no transaction is opened, so each
    // execution below commits alone.
    PgResult(PQprepare(c, "ins",
                       "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, "
                       "CLIENT_ADD, STATUS, CREATE_NAME, CREATE_DATE) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                       8, nullptr));
    const QByteArray address8 = QStringLiteral("浙江省杭州市西湖区文三路100号").toUtf8();
    const QByteArray status = QStringLiteral("未打单").toUtf8();
    const QByteArray user = QStringLiteral("张三").toUtf8();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < saves; ++i) {
        // Record ids are padded to twelve digits, e.g. the first is 000000000001; order numbers
        // take a four-digit suffix that grows to five past 9999 because rightJustified does not
        // cut.
        const QByteArray id = QByteArray::number(i + 1).rightJustified(12, '0');
        const QByteArray order = "202403" + QByteArray::number(i + 1).rightJustified(4, '0');
        const QByteArray name = QStringLiteral("收货人%1").arg(i).toUtf8();
        const char* values[] = {id.constData(),      order.constData(),  "2024-03-05",     name.constData(),
                                address8.constData(), status.constData(), user.constData(), "2024-03-05"};
        const PgResult result(PQexecPrepared(c, "ins", 8, values, nullptr, nullptr, 0));
        // A failed insert is reported and the loop goes on, its time still counted in the rate.
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "bare insert %d: %s", i, PQresultErrorMessage(result.get()));
    }
    // Saves over elapsed seconds, e.g. 1000 saves in 2.5 s gives 400 records/s.
    return saves / (double(timer.nsecsElapsed()) / 1e9);
}

void saveFigures(int saves)
{
    // Durable for the whole loop; setDurable(false) after it turns fsync off.
    setDurable(true);
    QList<double> rates, floors, ratios;
    for (int run = 0; run < kRuns; ++run) {
        double rate = 0;
        double floor = 0;
        {
            // Each side gets a newly made, empty database each run, dropped when its block ends,
            // so neither sees the other's rows.
            BenchDatabase target(QStringLiteral("qz_bench_saves"));
            PostgresDatabase db(target.address());
            rate = measureSaves(db, saves).perSecond;
        }
        {
            BenchDatabase target(QStringLiteral("qz_bench_bare"));
            floor = bareInsertsPerSecond(target.address(), saves);
        }
        rates << rate;
        floors << floor;
        // The ratio is taken per run and its median printed, which need not equal the ratio of the
        // two medians.
        ratios << rate / floor;
    }
    setDurable(false);
    std::printf("%d durable append + save with the record rules: %.0f records/s; bare libpq insert + commit: %.0f "
                "records/s; ratio %.2f (median of %d)\n",
                saves, median(rates), median(floors), median(ratios), kRuns);
}

void listFigures(int rows)
{
    BenchDatabase target(QStringLiteral("qz_bench_list"));
    {
        const PgConnection c = connectServer(target.address());
        // Fills the table on the server in one statement; order numbers repeat every 10000 rows
        // because of i % 10000.
        runServer(c.get(), QStringLiteral(
            "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, "
            "CLIENT_PHONE, CLIENT_ADD, CLIENT_POSTCODE, FAST_NAME, FAST_MONEY, STATUS, CREATE_NAME, CREATE_DATE) "
            "SELECT lpad(i::text, 12, '0'), '202403' || lpad((i % 10000)::text, 4, '0'), DATE '2024-03-05', "
            "'收货人' || i, '0571-88886666', '浙江省杭州市西湖区文三路' || i || '号', '310000', '顺风快递', 12.5, "
            "'未打单', '张三', DATE '2024-03-05' FROM generate_series(1, %1) AS i").arg(rows));
        // Updates the planner's statistics on the new rows before the timed opens.
        runServer(c.get(), QStringLiteral("VACUUM ANALYZE QZ_CLIENT_TABLE"));
    }
    QList<double> open, footers, last;
    int held = 0, count = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A new connection each run; held and count keep the last run's values.
        PostgresDatabase db(target.address());
        const ListFigures f = measureList(db);
        open << f.openMs;
        footers << f.footersMs;
        last << f.lastRowMs;
        held = f.held;
        count = f.count;
    }
    std::printf("open %d records on the server: first screen %.1f ms (%d rows read); count %d and footers after "
                "%.1f ms; last row %.1f ms (median of %d)\n",
                rows, median(open), held, count, median(footers), median(last), kRuns);
}

// One seat: its own process and connection, its own clock, adding records.
int runSeat(const QString& address, int saves, int seat)
{
    PostgresDatabase db(address);
    // The seats' clocks interleave by the second, so their record numbers
    // (time stamps) differ while the monthly order counter is contended.
    const QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)).addSecs(seat);
    const SaveFigures f = measureSaves(db, saves, start, 2);
    // The rate goes to standard output, which seatFigures reads back as this seat's figure.
    std::printf("%.0f\n", f.perSecond);
    return 0;
}

void seatFigures(const QString& program, int saves)
{
    setDurable(true);
    BenchDatabase target(QStringLiteral("qz_bench_seats"));
    QElapsedTimer timer;
    timer.start();
    QList<QProcess*> seats;
    for (int seat = 0; seat < 2; ++seat) {
        // Each seat is this same program started again with the seat argument, so it runs runSeat
        // in its own process.
        auto* process = new QProcess;
        // The seats' standard error shows on the bench's own, while their standard output is kept
        // for reading.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, {target.address(), QStringLiteral("seat"), QString::number(saves), QString::number(seat)});
        seats << process;
    }
    QStringList rates;
    for (QProcess* process : seats) {
        // Waits with no time limit; the clock started before the processes, so their start-up is
        // in the total.
        process->waitForFinished(-1);
        rates << QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        delete process;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // fsync is turned off once both seats are done, before the rows are counted.
    setDurable(false);
    PostgresDatabase db(target.address());
    // When the three counts are equal, no record number and no order number was given twice.
    auto totals = db.openQuery(QStringLiteral(
        "SELECT COUNT(*), COUNT(DISTINCT CLIENT_RECORD_ID), COUNT(DISTINCT CLIENT_ORDER_ID) FROM QZ_CLIENT_TABLE"));
    // The joint rate is all rows over the wall time, e.g. 10000 rows in 20 s gives 500 records/s.
    std::printf("two seats adding %d records each at once: %s records, %s record numbers, %s order numbers; "
                "%.1f s, %.0f records/s together (seats: %s records/s)\n",
                saves, qPrintable(totals->text(0)), qPrintable(totals->text(1)), qPrintable(totals->text(2)), seconds,
                totals->value(0).toDouble() / seconds, qPrintable(rates.join(QStringLiteral(", "))));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ADDRESS [saves [N] | list [ROWS] | seats [N]]\n", argv[0]);
        return 2;
    }
    gAddress = QString::fromUtf8(argv[1]);
    const QByteArray what = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const int number = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    try {
        // The seat mode is checked first: argv[3] is its save count and argv[4] its seat number,
        // and a database error in it is caught below as well.
        if (what == "seat")
            return runSeat(gAddress, number, argc > 4 ? QByteArray(argv[4]).toInt() : 0);
        // With no mode all three figures run in turn; a count of zero or less takes each figure's
        // default.
        if (what.isEmpty() || what == "saves")
            saveFigures(number > 0 ? number : 1000);
        if (what.isEmpty() || what == "list")
            listFigures(number > 0 ? number : 200000);
        if (what.isEmpty() || what == "seats")
            seatFigures(QCoreApplication::applicationFilePath(), number > 0 ? number : 5000);
    } catch (const DatabaseError& e) {
        // A database error ends the command with status 1 after printing its text.
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    // Messages raised during the figures were held by the recording port and are printed together
    // here.
    if (!port.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" | "))));
    return 0;
}
