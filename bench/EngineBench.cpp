// Engine layer figures: durable single-record saves, statement translation,
// and reading a large record list.

#include "data/DatabaseSetup.h"
#include "data/DialectTranslator.h"
#include "data/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Pads the number to twelve decimal digits with leading zeros, so 42 becomes "000000000042" and
// the ids sort as text in numeric order.
QString recordId(qint64 i)
{
    return QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Only the two id columns are bound; every other column is a literal, so each inserted row differs
// from the others only in its record and order ids.
const QString kInsert = QStringLiteral(
    "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, CLIENT_ADD, CREATE_DATE, STATUS) "
    "VALUES (:CLIENT_RECORD_ID, :CLIENT_ORDER_ID, '收货人', '浙江省杭州市西湖区文三路100号', '03/07/2026', '未打单')");

// Each save is its own durable commit, as when a clerk saves one record.
void BM_DurableSingleRecordSave(benchmark::State& state)
{
    // Google Benchmark may call this function several times while it settles the iteration count,
    // and each call gets its own fresh database in a temporary directory that is removed on
    // return.
    QTemporaryDir dir;
    qz::createDeliveredDatabase(dir.path());
    qz::SqliteDatabase db(dir.path());
    qint64 i = 0;
    for (auto _ : state) {
        // Incremented before use, so ids start at 1 and never repeat within one call.
        ++i;
        // No transaction is opened around this call. The order id is a fixed four-digit prefix
        // followed by i padded to six digits, so i = 7 ends in "000007".
        db.execute(kInsert, {{QStringLiteral("CLIENT_RECORD_ID"), recordId(i)},
                             {QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("2026%1").arg(i, 6, 10, QLatin1Char('0'))}});
    }
    // One item per iteration, so the reported rate is saves per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableSingleRecordSave)->Unit(benchmark::kMicrosecond);

void BM_TranslateRepeatedStatement(benchmark::State& state)
{
    const qz::DialectTranslator translator;
    const QString statement = QStringLiteral(
        "SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE '%张%' AND (CREATE_DATE >= '03/01/2026' AND CREATE_DATE <= '03/31/2026')");
    // The text is identical on every iteration, unlike BM_TranslateNewStatement, where a number
    // changes it each time; DoNotOptimize keeps the result from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(statement));
}
BENCHMARK(BM_TranslateRepeatedStatement);

void BM_TranslateNewStatement(benchmark::State& state)
{
    const qz::DialectTranslator translator;
    qint64 i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(
            QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '%1' AND CREATE_DATE >= '03/01/2026'").arg(++i)));
}
BENCHMARK(BM_TranslateNewStatement);

// Opening a month's list and walking every row, as the main grid's first fill does.
void BM_ReadRecordList(benchmark::State& state)
{
    QTemporaryDir dir;
    qz::createDeliveredDatabase(dir.path());
    qz::SqliteDatabase db(dir.path());
    // The rows are inserted in one transaction before the timed loop, so filling the table does
    // not count toward the figure.
    db.beginTransaction();
    for (qint64 i = 0; i < state.range(0); ++i)
        db.execute(kInsert, {{QStringLiteral("CLIENT_RECORD_ID"), recordId(i)},
                             {QStringLiteral("CLIENT_ORDER_ID"), QString::number(i)}});
    db.commit();
    for (auto _ : state) {
        auto set = db.openQuery(QStringLiteral(
            "SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/01/2026' AND CREATE_DATE <= '03/31/2026'"));
        qint64 rows = 0;
        // Reading starts only if the set is not already at its end, so an empty result counts zero
        // rows; next() returning false ends the walk.
        for (bool row = !set->eof(); row; row = set->next()) {
            // Fetches one column's text on each row so that the values are actually read, not just
            // stepped over.
            benchmark::DoNotOptimize(set->text(3));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    // Items are rows, state.range(0) per iteration, so the rate reads as rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadRecordList)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Consumes the benchmark's own command-line flags before the selected benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
