/*
 * Measures a record list and a run of record saves through TQZQuery, returning plain figure
 * structs from which the bench commands take medians and maxima. measureList opens a query with
 * two footers behind a QZQueryModel, reads a first screen of cells, turns the event loop until the
 * footers are ready, then jumps to the last row; it samples elapsed time and resident memory
 * growth at each step. measureSaves builds constant, numbering and uniqueness rules, installs a
 * clock it advances by hand, and appends and saves records. It returns the rates from wall time
 * and processor time, and resets the clock before returning.
 */
#pragma once

// The record list and the record saves as the main window's query does them,
// measured the same way on either database.

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

namespace qz::bench {

// openMs and footersMs are both measured from the start; lastRowMs starts from a restarted timer.
// Both memory figures are growth over the same baseline. held is the number of rows the model had
// loaded after the first screen, and count is the total row count.
struct ListFigures {
    double openMs, firstScreenMb, footersMs, lastRowMs, lastRowMb;
    int held, count;
};

inline ListFigures measureList(Database& db)
{
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    // Two footers are set: a sum over FAST_MONEY and a count over CLIENT_ORDER_ID.
    TFieldsDataArray footers(2);
    footers[0].fieldName = QStringLiteral("FAST_MONEY");
    footers[0].footerKind = QStringLiteral("@Sum");
    footers[1].fieldName = QStringLiteral("CLIENT_ORDER_ID");
    footers[1].footerKind = QStringLiteral("@Count");
    TQZQuery query(db, QStringLiteral("Query"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    query.SetFieldRules(footers);
    // The model is attached before OpenQuery, so it sees the query open.
    QZQueryModel model(&query);
    query.OpenQuery();
    // The first screen: about forty rows of every visible column.
    for (int row = 0; row < 40 && row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.data(model.index(row, column));
    ListFigures figures{};
    figures.openMs = double(timer.nsecsElapsed()) / 1e6;
    figures.firstScreenMb = residentMb() - before;
    // If the model loads rows lazily, held can be well below count.
    figures.held = model.rowCount();
    // The count and the footers follow in later turns of the event loop.
    while (!query.footersReady())
        QCoreApplication::processEvents();
    figures.footersMs = double(timer.nsecsElapsed()) / 1e6;
    figures.count = model.totalRowCount();
    // Restarting the timer keeps the open and footer time out of lastRowMs. lastRowMb is still
    // measured from the original baseline, so it includes the first screen's memory.
    timer.restart();
    query.last();
    for (int column = 0; column < model.columnCount(); ++column)
        model.data(model.index(model.rowCount() - 1, column));
    figures.lastRowMs = double(timer.nsecsElapsed()) / 1e6;
    figures.lastRowMb = residentMb() - before;
    return figures;
}

// Builds a kind "A" rule that carries a fixed value; the caption is simply the field name.
inline TInsertData constant(const QString& field, const QString& value)
{
    TInsertData rule;
    rule.fieldName = field;
    rule.caption = field;
    rule.kind = QStringLiteral("A");
    rule.value = value;
    return rule;
}

// Builds a check with a single part whose select text ends in WHERE and with mustBeAbsent set. The
// order id check is skipped when the field is empty; the record id check never is.
inline TCheckData uniqueCheck(const QString& field, const QString& message, bool skipWhenEmpty)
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

// Appends and saves `saves` records through the record query with its rules
// in force; the clock moves on `step` seconds before each one, from `start`.
inline SaveFigures measureSaves(Database& db, int saves, QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)),
                                int step = 1)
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

    QDateTime now = start;
    // The clock lambda reads now by reference; it is advanced by step seconds before each append.
    setClock([&now] { return now; });
    TQZQuery query(db, QStringLiteral("Query"));
    query.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/05/2024'"));
    // Only the modify statement is given; the insert and delete statements are left empty.
    query.setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE\nset\n  CLIENT_NAME = :CLIENT_NAME\nwhere\n"
                                                 "  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                              {});
    query.setFormValues(values);
    query.SetInsertRules(inserts);
    query.SetCheckRules(checks);
    QZQueryModel model(&query);
    query.OpenQuery();
    // The memory baseline is taken after the query opens, so only the saves count toward memoryMb.
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < saves; ++i) {
        now = now.addSecs(step);
        query.AppendRecord();
        query.setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("收货人%1").arg(i));
        query.setFieldValue(QStringLiteral("CLIENT_ADD"), QStringLiteral("浙江省杭州市西湖区文三路100号"));
        // A false return and a SilentAbort are both reported as refused. Only the throw path
        // cancels the record. Refused saves still count in the rates below.
        try {
            if (!query.SaveRecord())
                std::fprintf(stderr, "save %d refused\n", i);
        } catch (const SilentAbort&) {
            std::fprintf(stderr, "save %d refused\n", i);
            query.CancelRecord();
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    setClock({});
    // The rates are saves divided by seconds. For example, 10000 saves over 20 wall seconds gives
    // 500 per second; over 2 processor seconds it gives cpuPerSecond 5000.
    return {saves / seconds, saves / cpuSeconds, residentMb() - before};
}

} // namespace qz::bench
