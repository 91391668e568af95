// Search figure: RunSearchQuery to its count message (progress window up,
// the list query closed, given the statement with one "相似" condition,
// opened and counted, window down, message) over a large record table, and
// the query's part of it alone, beside bare SQLite scanning the same column
// with the same LIKE on a connection of its own. Windows are drawn on the
// offscreen platform unless another is chosen. Prints the medians of several
// runs; a timed command, not a check.
//   qz_search_bench [ROWS [VALUE]]   (VALUE: the typed "相似" value, default 收货人1999)

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "records/FindFormDialogUnit.h"
#include "records/SearchExpression.h"
#include "records/SearchRun.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

int kRows = 200000;
constexpr int kRuns = 7;

// Names run "收货人1" … "收货人N": this value matches one name in nine thousand or so.
QString kValue = QStringLiteral("收货人1999");

QString searchCondition()
{
    TFieldsData name;
    name.fieldName = QStringLiteral("CLIENT_NAME");
    name.caption = QStringLiteral("收货人");
    name.dataKind = QStringLiteral("C");
    name.findKind = QStringLiteral("T");
    const TFindConnectTypeName like{QStringLiteral("Like"), QStringLiteral("相似")};
    return buildSearchExpression(&name, &like, kValue).expression;
}

struct Figure {
    double ms = 0;
    int found = 0;
};

// As the main window's list does it: the query lives on, the search replaces its statement.
Figure searchOnce(TQZQuery& query, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    Figure figure;
    figure.found = runSearchStatement(query, sql);
    const QString message = searchResultText(figure.found);
    figure.ms = double(timer.nsecsElapsed()) / 1e6 + (message.isEmpty() ? 1 : 0);
    return figure;
}

// The whole routine, up to the message the person reads.
double searchWithMessage(TQZQuery& query, const QString& sql, RecordingMessagePort& port)
{
    port.clear();
    QElapsedTimer timer;
    timer.start();
    RunSearchQuery(query, sql);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (port.messages().size() != 1)
        std::fprintf(stderr, "expected one message, got %d\n", int(port.messages().size()));
    return ms;
}

// Bare SQLite: the same LIKE over the one column, every match stepped.
Figure bareScan(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QElapsedTimer timer;
    timer.start();
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray sql = ("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE '%" + kValue + "%'").toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    Figure figure;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++figure.found;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    figure.ms = double(timer.nsecsElapsed()) / 1e6;
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        kRows = QByteArray(argv[1]).toInt();
    if (argc > 2)
        kValue = QString::fromLocal8Bit(argv[2]);

    QTemporaryDir dir;
    createDeliveredDatabase(dir.path());
    {
        SqliteDatabase db(dir.path());
        fillClients(db, kRows);
    }
    const QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (") + searchCondition() + QLatin1Char(')');
    QList<double> searchMs, floorMs, firstMs, routineMs;
    int found = 0, floorFound = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh connection each run, as after starting the program: its cache starts cold.
        SqliteDatabase db(dir.path());
        TQZQuery query(db, QStringLiteral("Query"));
        query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        query.OpenQuery();
        const Figure first = searchOnce(query, sql);
        const Figure again = searchOnce(query, sql);
        firstMs << first.ms;
        searchMs << again.ms;
        found = again.found;
        routineMs << searchWithMessage(query, sql, port);
        const Figure floor = bareScan(SqliteDatabase::databaseFilePath(dir.path()));
        floorMs << floor.ms;
        floorFound = floor.found;
    }
    std::printf("RunSearchQuery over %d records, one \"相似\" condition, to the count message: %.1f ms (\"%s\")\n",
                kRows, median(routineMs), qPrintable(port.texts().value(0)));
    std::printf("  the query's part (close, statement, open, count): %.1f ms, %d found "
                "(first on a new connection %.1f ms)\n",
                median(searchMs), found, median(firstMs));
    std::printf("bare SQLite LIKE scan of the column: %d found, %.1f ms: RunSearchQuery %.2fx, query's part %.2fx\n",
                floorFound, median(floorMs), median(routineMs) / median(floorMs), median(searchMs) / median(floorMs));
    return 0;
}
