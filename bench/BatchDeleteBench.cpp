// Batch delete figure: records per second deleting every listed record of a
// list of records without attachments (the list detached from its shown grid,
// the event loop turned twice per record as the progress window does), beside
// bare SQLite running the same statements on a connection of its own. Prints
// the medians of several runs, each on a fresh table; a timed command, not a check.
//   qz_batch_delete_bench [ROWS]

#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "records/BatchDelete.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

// Not constexpr because main may replace it from the command line; text that is not a number gives
// 0.
int kRows = 10000;
constexpr int kRuns = 5;

// Each call fills a new database in the given temporary folder; the connection here closes on
// return.
QString freshDatabase(const QTemporaryDir& dir)
{
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillClients(db, kRows);
    return data;
}

double programRun()
{
    QTemporaryDir dir;
    const QString data = freshDatabase(dir);
    SqliteDatabase db(data);
    TQZQuery list(db, QStringLiteral("Query"));
    list.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    list.setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE set CLIENT_NAME = :CLIENT_NAME "
                                                "where CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                             {});
    // The list is set active and given an update statement before it is opened.
    list.setActiveStatus(true);
    // A model and a shown table view make the list a grid on screen, as in the program.
    QZQueryModel model(&list);
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 600);
    view.show();
    list.OpenQuery();
    // Turning the event loop once lets the grid paint before the clock starts.
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // Disabling and re-enabling the controls falls inside the timed span.
    list.DisableControls();
    int position = 0;
    // The first callback keeps the last count reported; the second turns the event loop and
    // returns false each time, and the run is expected to end as Finished.
    const BatchDeleteResult result = batchDeleteListed(db, list, dir.path(),
                                                       {[&](int done) { position = done; },
                                                        [] {
                                                            QApplication::processEvents();
                                                            return false;
                                                        }});
    list.EnableControls();
    QApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // A wrong end or count is only reported on stderr; the rate is still returned.
    if (result.end != BatchDeleteEnd::Finished || result.deleted != kRows || position != kRows)
        std::fprintf(stderr, "unexpected end: %d deleted %d position %d\n", int(result.end), result.deleted, position);
    // For example, 10,000 rows in 2.5 s gives 4,000 records/s.
    return kRows / seconds;
}

// The same statements through bare SQLite: per record its attachment rows
// read and deleted in one transaction, the records deleted by key in
// transactions of 101.
double bareRun()
{
    QTemporaryDir dir;
    const QString data = freshDatabase(dir);
    const QString file = QDir(data).filePath(QStringLiteral("ZEdezaDareVeda.sqlite"));
    QStringList ids;
    {
        SqliteDatabase db(data);
        const auto rows = db.openQuery(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE"));
        for (bool row = !rows->eof(); row; row = rows->next())
            ids.append(rows->text(0));
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // WAL and synchronous FULL match the durability the bare saves floor uses.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    const char* texts[] = {
        "SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = ?",
        "SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_CLIENT_MASTER_PICTURE_TABLE WHERE CLIENT_RECORD_ID = ?",
        "DELETE FROM QZ_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = ?",
        "DELETE FROM QZ_CLIENT_MASTER_PICTURE_TABLE WHERE CLIENT_RECORD_ID = ?",
        "DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?",
    };
    sqlite3_stmt* statements[5] = {};
    for (int i = 0; i < 5; ++i)
        sqlite3_prepare_v2(db, texts[i], -1, &statements[i], nullptr);
    // Binds the key, steps until the statement is done, discarding rows, then resets it for the
    // next key; SQLITE_STATIC holds because id outlives the reset.
    const auto run = [&](sqlite3_stmt* statement, const QByteArray& id) {
        sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_reset(statement);
    };
    QElapsedTimer timer;
    timer.start();
    QList<QByteArray> pending;
    const auto write = [&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray& id : std::as_const(pending))
            run(statements[4], id);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        pending.clear();
    };
    int sinceWrite = 0;
    for (const QString& text : std::as_const(ids)) {
        // The first write flushes 100 keys, each later one 101; with 10,000 keys, writes fall at
        // keys 101, 202, ... 9,999, and 2 keys are left for the final write.
        if (++sinceWrite > 100) {
            sinceWrite = 0;
            write();
        }
        const QByteArray id = text.toUtf8();
        run(statements[0], id);
        run(statements[1], id);
        // Each record's attachment deletes form their own transaction, separate from the batched
        // record deletes.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        run(statements[2], id);
        run(statements[3], id);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        pending.append(id);
    }
    // Flushes the keys left since the last batch.
    write();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
    return ids.size() / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // programRun shows a QTableView, so a QApplication is needed.
    QApplication app(argc, argv);
    if (argc > 1)
        kRows = QByteArray(argv[1]).toInt();
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    QList<double> program, bare;
    // The two kinds of run alternate, so neither one gets all the warm or cold runs.
    for (int i = 0; i < kRuns; ++i) {
        program.append(programRun());
        bare.append(bareRun());
    }
    std::printf("batch delete of %d listed records, median of %d runs\n", kRows, kRuns);
    std::printf("  program:     %8.0f records/s\n", median(program));
    std::printf("  bare SQLite: %8.0f records/s (same statements)\n", median(bare));
    // Messages the program raised during the runs are printed only after the figures.
    if (!port.messages().isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(port.texts().join(QLatin1Char(' '))));
    return 0;
}
