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

int kListRows = 200000;
int kSaves = 10000;
constexpr int kRuns = 5;

struct ListFigures {
    double openMs, firstScreenMb, footersMs, lastRowMs, lastRowMb;
    int held, count;
};

ListFigures measureList(Database& db)
{
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    TFieldsDataArray footers(2);
    footers[0].fieldName = QStringLiteral("FAST_MONEY");
    footers[0].footerKind = QStringLiteral("@Sum");
    footers[1].fieldName = QStringLiteral("CLIENT_ORDER_ID");
    footers[1].footerKind = QStringLiteral("@Count");
    TQZQuery query(db, QStringLiteral("Query"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    query.SetFieldRules(footers);
    QZQueryModel model(&query);
    query.OpenQuery();
    // The first screen: about forty rows of every visible column.
    for (int row = 0; row < 40 && row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.data(model.index(row, column));
    ListFigures figures{};
    figures.openMs = double(timer.nsecsElapsed()) / 1e6;
    figures.firstScreenMb = residentMb() - before;
    figures.held = model.rowCount();
    // The count and the footers follow in later turns of the event loop.
    while (!query.footersReady())
        QCoreApplication::processEvents();
    figures.footersMs = double(timer.nsecsElapsed()) / 1e6;
    figures.count = model.totalRowCount();
    timer.restart();
    query.last();
    for (int column = 0; column < model.columnCount(); ++column)
        model.data(model.index(model.rowCount() - 1, column));
    figures.lastRowMs = double(timer.nsecsElapsed()) / 1e6;
    figures.lastRowMb = residentMb() - before;
    return figures;
}

TInsertData constant(const QString& field, const QString& value)
{
    TInsertData rule;
    rule.fieldName = field;
    rule.caption = field;
    rule.kind = QStringLiteral("A");
    rule.value = value;
    return rule;
}

TCheckData uniqueCheck(const QString& field, const QString& message, bool skipWhenEmpty)
{
    TCheckData check;
    check.parts[0] = {field, field, {}, QStringLiteral("C")};
    check.message = message;
    check.fieldName = field;
    check.selectText = QStringLiteral("SELECT %1 FROM QZ_CLIENT_TABLE WHERE ").arg(field);
    check.mustBeAbsent = true;
    check.skipWhenEmpty = skipWhenEmpty;
    return check;
}

struct SaveFigures {
    double perSecond, cpuPerSecond, memoryMb;
};

SaveFigures measureSaves(Database& db)
{
    const QueryFormValues values{QStringLiteral("202403"), QStringLiteral("20240305"), QStringLiteral("张三"),
                                 QStringLiteral("2024-03-05")};
    // The record query's rules: automatic order numbers and both checks on.
    TInsertDataArray inserts{constant(QStringLiteral("CREATE_NAME"), values.userName),
                             constant(QStringLiteral("CREATE_DATE"), values.workDate),
                             constant(QStringLiteral("CLIENT_ORDER_DATE"), values.workDate)};
    TInsertData recordId;
    recordId.fieldName = QStringLiteral("CLIENT_RECORD_ID");
    recordId.kind = QStringLiteral("T");
    recordId.width = 12;
    inserts << recordId << constant(QStringLiteral("STATUS"), QStringLiteral("未打单"))
            << constant(QStringLiteral("CLIENT_POSTCODE_WIDTH"), QStringLiteral("3"));
    TInsertData orderId;
    orderId.fieldName = QStringLiteral("CLIENT_ORDER_ID");
    orderId.kind = QStringLiteral("M");
    orderId.width = 10;
    inserts << orderId;
    TCheckDataArray checks{uniqueCheck(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("纪录编号重复"), false),
                           uniqueCheck(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("订单编号重复"), true)};

    QDateTime now(QDate(2024, 3, 5), QTime(8, 0, 0));
    setClock([&now] { return now; });
    TQZQuery query(db, QStringLiteral("Query"));
    query.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/05/2024'"));
    query.setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE\nset\n  CLIENT_NAME = :CLIENT_NAME\nwhere\n"
                                                 "  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                              {});
    query.setFormValues(values);
    query.SetInsertRules(inserts);
    query.SetCheckRules(checks);
    QZQueryModel model(&query);
    query.OpenQuery();
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < kSaves; ++i) {
        now = now.addSecs(1);
        query.AppendRecord();
        query.setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("收货人%1").arg(i));
        query.setFieldValue(QStringLiteral("CLIENT_ADD"), QStringLiteral("浙江省杭州市西湖区文三路100号"));
        if (!query.SaveRecord())
            std::fprintf(stderr, "save %d refused\n", i);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    setClock({});
    return {kSaves / seconds, kSaves / cpuSeconds, residentMb() - before};
}

void listFigures()
{
    QTemporaryDir listDir;
    createDeliveredDatabase(listDir.path());
    {
        SqliteDatabase db(listDir.path());
        fillClients(db, kListRows);
    }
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

void saveFigures()
{
    QList<double> rates, cpuMs, saveMb, floorCpuMs, floorRates;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir dir;
        createDeliveredDatabase(dir.path());
        SaveFigures f{};
        {
            SqliteDatabase db(dir.path());
            f = measureSaves(db);
        }
        rates << f.perSecond;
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
    if (!port.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" | "))));
    return 0;
}
