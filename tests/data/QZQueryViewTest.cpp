/*
 * Checks that a grid over a large table reads lazily. The test fills kRows rows in one transaction
 * and shows them through QZQueryModel in a QTableView. It expects the exact total and footer
 * values while the model holds only a few chunks. One scroll to the bottom should add at most two
 * more chunks.
 */
#include "common/RecordingMessagePort.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace qz;

namespace {

constexpr int kRows = 200000;

void fillClients(Database& db)
{
    // The guard wraps the single bulk insert, and commit is called explicitly once it succeeds.
    TransactionGuard transaction(db);
    // The recursive CTE yields i from 1 to kRows, so printf pads ids to R000001 through R200000,
    // and every row gets a fee of 2.
    db.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY, STATUS) "
        "SELECT printf('R%06d', i), '客户' || i, 2, '未打单' FROM n")
                   .arg(kRows));
    transaction.commit();
}

} // namespace

TEST(QueryView, ShowsTheFirstRowsAndTheExactCountWithFewChunksRead)
{
    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    fillClients(t.db());

    TQZQuery query(t.db(), QStringLiteral("Query"));
    query.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    TFieldsDataArray fields(3);
    fields[0].fieldName = QStringLiteral("CLIENT_RECORD_ID");
    fields[0].caption = QStringLiteral("记录编号");
    fields[0].footerKind = QStringLiteral("@Count");
    fields[1].fieldName = QStringLiteral("CLIENT_NAME");
    fields[1].caption = QStringLiteral("收货人");
    fields[2].fieldName = QStringLiteral("FAST_MONEY");
    fields[2].caption = QStringLiteral("快递费用");
    fields[2].dataKind = QStringLiteral("N");
    fields[2].footerKind = QStringLiteral("@Sum");
    query.SetFieldRules(fields);
    QZQueryModel model(&query);
    query.OpenQuery();

    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    // Waiting for exposure lets the view lay out and ask the model for its visible rows before the
    // counts are checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();

    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.totalRowCount(), kRows);
    EXPECT_LE(model.rowCount(), 4 * QZQueryModel::kChunk);
    EXPECT_EQ(view.indexAt(QPoint(2, 2)).row(), 0);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("R000001"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("客户1"));
    // @Count gives 200000 rows, and @Sum over fees of 2 gives 2 × 200000 = 400000, both from the
    // fill and not from the loaded chunks.
    EXPECT_EQ(model.footerText(0), QString::number(kRows));
    EXPECT_EQ(model.footerText(2), QString::number(2 * kRows));

    // Scrolling to the end brings one more chunk, not the whole table.
    const int before = model.rowCount();
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), before);
    EXPECT_LE(model.rowCount(), before + 2 * QZQueryModel::kChunk);
    // Opening, painting and scrolling must report no message through the port.
    EXPECT_TRUE(port.messages().isEmpty());
}
