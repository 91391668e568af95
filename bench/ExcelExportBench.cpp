// Excel export figures: a list of 100,000 records exported numbered in 38
// columns, as the list reports and the preview export it. Prints the seconds
// until the workbook is complete and the peak memory growth (medians of the
// runs), beside the bare floor: SQLite stepping through the same cells and
// libxlsxwriter writing each as a string in constant memory. A timed command,
// not a check.
//   qz_excel_export_bench [ROWS [RUNS]]

#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SchemaDescription.h"
#include "data/SqliteDatabase.h"
#include "exchange/QZExcelUnit.h"

#include "BenchSupport.h"
#include "BenchWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

using namespace qz;
using namespace qz::bench;

namespace {

constexpr int kColumns = 38;

QList<ColumnDef> recordColumns()
{
    return SchemaDescription::standard().table(QStringLiteral("QZ_CLIENT_TABLE"))->columns;
}

// The main window's list has more entries than the record table has columns:
// the first ones come again at the end.
QList<ColumnDef> exportedColumns()
{
    const QList<ColumnDef> all = recordColumns();
    QList<ColumnDef> columns;
    for (int i = 0; i < kColumns; ++i)
        columns.append(all.at(i % all.size()));
    return columns;
}

// Every record column filled, texts about as long as an office's (a full
// address, a few characters elsewhere), digit strings among them, numbers
// with decimals, dates.
void fillRecords(Database& db, int rows)
{
    QStringList names, values;
    for (const ColumnDef& column : recordColumns()) {
        names.append(column.name);
        if (column.name == QLatin1String("CLIENT_RECORD_ID"))
            values.append(QStringLiteral("printf('%012d', i)"));
        else if (column.name.contains(QLatin1String("PHONE")))
            values.append(QStringLiteral("printf('138%08d', i)"));
        else if (column.name.contains(QLatin1String("POSTCODE")))
            values.append(QStringLiteral("printf('%06d', i % 1000000)"));
        else if (column.kind == ColumnKind::Date)
            values.append(QStringLiteral("'2024-03-05'"));
        else if (column.isNumeric())
            values.append(QStringLiteral("(i % 1000) + 0.5"));
        else if (column.name == QLatin1String("CLIENT_ADD"))
            values.append(QStringLiteral("'浙江省杭州市西湖区文三路' || i || '号'"));
        else // names, companies, cities, notes: a few characters each
            values.append(QStringLiteral("substr('收件人杭州公司' || i, 1, %1)").arg(std::max(1, std::min(column.width / 2, 8))));
    }
    TransactionGuard transaction(db);
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO QZ_CLIENT_TABLE (%2) SELECT %3 FROM n")
                   .arg(rows)
                   .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    transaction.commit();
}

// The floor: the cells as SQLite gives them, each written as a string.
double bareExportMs(const QString& databaseFile, const QString& workbook)
{
    QStringList names;
    for (const ColumnDef& column : exportedColumns())
        names.append(column.name);
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, (QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM QZ_CLIENT_TABLE")).toUtf8().constData(),
                       -1, &statement, nullptr);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(workbook).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "floor");
    lxw_row_t row = 1;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        worksheet_write_number(sheet, row, 0, row, nullptr);
        for (int c = 0; c < kColumns; ++c)
            if (const unsigned char* text = sqlite3_column_text(statement, c))
                worksheet_write_string(sheet, row, lxw_col_t(c + 1), reinterpret_cast<const char*>(text), nullptr);
        ++row;
    }
    workbook_close(book);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return clock.nsecsElapsed() / 1e6;
}

// Processor time of this thread in seconds: on a shared machine the wall
// time also counts the others' work.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillRecords(db, rows);
    ExportColumnList columns;
    for (const ColumnDef& column : exportedColumns())
        columns.append({column.name, column.name.toLower()});

    const WalkFloor cells = bareWalk(QDir(data).filePath(QStringLiteral("ZEdezaDareVeda.sqlite")),
                                     "SELECT * FROM QZ_CLIENT_TABLE");
    std::printf("export of %d records x %d columns, numbered, %d runs (medians); the records' cells hold "
                "%.1f MB of text\n",
                rows, int(columns.size()), runs, cells.textMb);
    QList<double> seconds, cpuSeconds, growth, floorSeconds, floorCpuSeconds, heldSeconds, heldGrowth;
    for (int run = 0; run < runs; ++run) {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("export%1.xlsx").arg(run));
        // The list as a window holds it: open, its first rows read.
        TQZQuery records(db, QStringLiteral("Query"));
        records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        records.OpenQuery();
        malloc_trim(0);
        resetPeak();
        const double before = peakMb();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuSeconds();
        TQZExcel excel;
        excel.DataSet = &records;
        excel.ReportName = QStringLiteral("快递记录");
        excel.ID = true;
        const ExcelExportResult result = excel.ExportToFile(file, columns);
        seconds.append(clock.nsecsElapsed() / 1e9);
        cpuSeconds.append(threadCpuSeconds() - cpuStart);
        growth.append(peakMb() - before);
        std::printf("  run %d: %.2f s (processor %.2f s), peak memory growth %.1f MB, %d records, %.1f MB file\n",
                    run + 1, seconds.last(), cpuSeconds.last(), growth.last(), result.rows,
                    QFileInfo(file).size() / 1048576.0);
        QFile::remove(file);

        // The same export once the list holds every row: the writing's own share.
        malloc_trim(0);
        resetPeak();
        const double heldBefore = peakMb();
        clock.restart();
        excel.ExportToFile(file, columns);
        heldSeconds.append(clock.nsecsElapsed() / 1e9);
        heldGrowth.append(peakMb() - heldBefore);
        QFile::remove(file);
        const QString floorFile = QDir(dir.path()).filePath(QStringLiteral("floor%1.xlsx").arg(run));
        const double floorCpuStart = threadCpuSeconds();
        floorSeconds.append(bareExportMs(QDir(data).filePath(QStringLiteral("ZEdezaDareVeda.sqlite")), floorFile) / 1000);
        floorCpuSeconds.append(threadCpuSeconds() - floorCpuStart);
        QFile::remove(floorFile);
    }
    std::printf("  export %.2f s (floor: SQLite + libxlsxwriter alone %.2f s, ratio %.2f); peak memory growth %.1f MB\n",
                median(seconds), median(floorSeconds), median(seconds) / median(floorSeconds), median(growth));
    std::printf("  processor time: export %.2f s, floor %.2f s\n", median(cpuSeconds), median(floorCpuSeconds));
    std::printf("  of a list already holding every row: %.2f s, peak memory growth %.1f MB "
                "(the rest is the list reading its rows, which it keeps)\n",
                median(heldSeconds), median(heldGrowth));
    if (!port.texts().isEmpty())
        std::printf("  messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" / "))));
    return 0;
}
