// Batch import figures: a workbook of 10,000 rows × 30 columns (.xlsx,
// shared strings, numbers, dates) imported with 12 mapped columns into a
// table already holding 100,000 records, automatic order numbers and the
// duplicate check on, as the main window's list is set up. Prints rows per
// second, the peak memory growth and the longest stretch between two
// chances to turn the event loop (the window turns it there). A timed
// command, not a check.
//   qz_import_bench [ROWS [EXISTING]]

#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "exchange/ExcelImportRun.h"
#include "exchange/WorkbookReader.h"
#include "records/ClientFieldLists.h"

#include "BenchSupport.h"
#include "BenchWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace qz;
using namespace qz::bench;

namespace {

// Twelve columns of the workbook and the record fields they fill.
QList<MappingPair> twelveColumns()
{
    const char* const fields[] = {"CLIENT_NAME", "CLIENT_ADD",   "TEXT_FIELD1", "TEXT_FIELD2",
                                  "TEXT_FIELD3", "TEXT_NOTE",    "CLIENT_PHONE", "CLIENT_HANDSET_PHONE",
                                  "FAST_MONEY",  "FAST_ID",      "DATE_FIELD1", "DATE_FIELD2"};
    const int columns[] = {2, 1, 5, 8, 11, 4, 13, 15, 12, 17, 22, 23};
    QList<MappingPair> pairs;
    for (int i = 0; i < 12; ++i)
        pairs.append({workbookColumnName(columns[i]), QString::fromLatin1(fields[i])});
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int existing = argc > 2 ? std::max(0, QString::fromLocal8Bit(argv[2]).toInt()) : 100000;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    runWide().CurrentUserName = QStringLiteral("张三");
    runWide().WorkDate = QStringLiteral("2026-12-13");

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillClients(db, existing);
    const QString book = QDir(dir.path()).filePath(QStringLiteral("records.xlsx"));
    writeBenchXlsx(book, rows);

    TQZQuery records(db, QStringLiteral("Query"));
    records.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    const ClientRecordStatements statements = clientRecordStatements();
    records.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    records.setFormValues({QStringLiteral("202612"), QStringLiteral("20261213"), QStringLiteral("张三"),
                           QStringLiteral("2026-12-13")});
    records.SetInsertRules(clientInsertRules(QStringLiteral("张三"), QStringLiteral("2026-12-13"), true));
    records.SetCheckRules(clientCheckRules(true, QStringLiteral("订单编号")));
    records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE = '2026-12-13'"));
    records.OpenQuery();

    std::printf("import of %d rows x 30 columns (.xlsx, 12 mapped) into %d records, numbering and duplicate check on\n",
                rows, existing);
    // The memory the preparation freed goes back to the system first, so the
    // growth is the import's own. (A second import would not fit the month:
    // automatic order numbers count to 9,999 a month.)
    {
        malloc_trim(0);
        resetPeak();
        const double before = peakMb();
        QElapsedTimer clock;
        clock.start();
        const Workbook workbook = openWorkbook(book);
        if (!workbook.isOpen()) {
            std::printf("the workbook did not open: %s\n", qPrintable(workbook.error));
            return 1;
        }
        const double readMs = clock.nsecsElapsed() / 1e6;
        qint64 lastTurn = clock.nsecsElapsed();
        double longestGapMs = 0;
        const ImportResult result = ExcelImportRun(records, workbook.sheet, twelveColumns()).run([&](int, int) {
            const qint64 now = clock.nsecsElapsed();
            longestGapMs = std::max(longestGapMs, (now - lastTurn) / 1e6);
            lastTurn = now;
        });
        const double totalMs = clock.nsecsElapsed() / 1e6;
        std::printf("  %d imported, %d failed; read %.0f ms, whole %.0f ms: %.0f rows/s\n", result.imported,
                    result.failed, readMs, totalMs, rows / (totalMs / 1000.0));
        std::printf("    peak memory growth %.1f MB; longest stretch without an event turn %.1f ms\n",
                    peakMb() - before, longestGapMs);
        if (!result.log.isEmpty())
            std::printf("    first failure: %s\n", qPrintable(result.log.mid(0, 3).join(QStringLiteral(" / "))));
    }
    return 0;
}
