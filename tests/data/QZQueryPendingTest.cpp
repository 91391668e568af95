// Deferred deletions written later in one go, and controls detached from the query.

#include "QZQueryTestSupport.h"

#include "data/QZQueryModel.h"


namespace qz::test {

namespace {

// Opens four clients, R1 to R4, with deferred deletion on. DeleteRecord then takes a row off the
// list and keeps it pending until ApplyUpdates writes it.
class QueryPending : public QueryFixture {
protected:
    void SetUp() override
    {
        for (const char* id : {"R1", "R2", "R3", "R4"})
            addClient(QString::fromLatin1(id), QStringLiteral("客户") + QString::fromLatin1(id));
        query = clientQuery();
        query->OpenQuery();
        query->setDeferredDelete(true);
    }

    // Skips the confirmation each time, so no answer has to be queued in port.
    void deleteCurrent()
    {
        query->setSkipConfirmation(true);
        query->DeleteRecord();
    }

    // Reads the table directly, so pending deletions do not show here.
    QStringList stored()
    {
        QStringList ids;
        for (const QStringList& row : rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")))
            ids.append(row.at(0));
        return ids;
    }

    std::unique_ptr<TQZQuery> query;
};

// Counts the emissions of one signal.
struct Count {
    // The lambda captures this, so the counter must outlive every emission it counts. sender is
    // the connection's context, so the connection ends with it.
    template <typename Sender, typename Signal>
    Count(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, sender, [this] { ++n; });
    }
    int n = 0;
};

} // namespace

// Once R1 leaves the list, the rows are R2, R3 and R4, so row 1 is R3. Both deletions reach the
// table only at ApplyUpdates.
TEST_F(QueryPending, ApplyUpdatesWritesTheDeferredDeletionsByKey)
{
    deleteCurrent();           // R1
    query->moveTo(1);          // R3
    deleteCurrent();
    EXPECT_EQ(query->pendingDeletionCount(), 2);
    EXPECT_EQ(stored(), (QStringList{"R1", "R2", "R3", "R4"}));
    EXPECT_TRUE(query->ApplyUpdates());
    EXPECT_EQ(stored(), (QStringList{"R2", "R4"}));
    EXPECT_EQ(query->pendingDeletionCount(), 0);
    EXPECT_EQ(query->recordCount(), 2);
    // Nothing pending: nothing to write, no message.
    EXPECT_TRUE(query->ApplyUpdates());
    EXPECT_TRUE(port.messages().isEmpty());
}

// The second deleteCurrent lands on R2, the row after R1. R2's deletion is refused, so the apply
// fails with only the delete error shown.
TEST_F(QueryPending, AFailedWriteKeepsEveryDeletionPendingWithItsMessage)
{
    refuseRecordDeletes(t, QStringLiteral("OLD.CLIENT_RECORD_ID = 'R2'"));
    deleteCurrent(); // R1
    deleteCurrent(); // R2
    EXPECT_FALSE(query->ApplyUpdates());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    // All or none: R1's deletion was undone with the failing one.
    EXPECT_EQ(stored(), (QStringList{"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(query->pendingDeletionCount(), 2);
    EXPECT_FALSE(t.db().inTransaction());

    // The statement that drops the trigger differs between the server and the local database.
    t.db().execute(t.onServer() ? QStringLiteral("DROP TRIGGER qz_test_refuse ON QZ_CLIENT_TABLE")
                               : QStringLiteral("DROP TRIGGER qz_test_refuse"));
    EXPECT_TRUE(query->ApplyUpdates());
    EXPECT_EQ(stored(), (QStringList{"R3", "R4"}));
}

// Closing forgets the pending deletion, so nothing is written and all four rows remain.
TEST_F(QueryPending, ClosingDropsDeletionsNotWritten)
{
    deleteCurrent();
    query->CloseQuery();
    EXPECT_EQ(query->pendingDeletionCount(), 0);
    query->OpenQuery();
    EXPECT_TRUE(query->ApplyUpdates());
    EXPECT_EQ(stored(), (QStringList{"R1", "R2", "R3", "R4"}));
}

// Disable and enable nest, so two disables need two enables. While detached, the removals, the
// move and the apply reach no control. The last enable resets the model once, now with two rows,
// and reports the current row once. An enable without a disable is ignored, and a pair with
// nothing between them causes no reset.
TEST_F(QueryPending, DetachedControlsSeeNothingUntilTheLastEnable)
{
    QZQueryModel model(query.get());
    Count removed(&model, &QAbstractItemModel::rowsRemoved);
    Count reset(&model, &QAbstractItemModel::modelReset);
    Count state(query.get(), &TQZQuery::stateChanged);
    QList<int> current;
    QObject::connect(query.get(), &TQZQuery::currentRowChanged, query.get(), [&](int row) { current.append(row); });
    ASSERT_EQ(model.rowCount(), 4);

    query->DisableControls();
    query->DisableControls();
    EXPECT_TRUE(query->ControlsDisabled());
    deleteCurrent();
    deleteCurrent();
    query->next();
    EXPECT_TRUE(query->ApplyUpdates());
    query->EnableControls();
    EXPECT_TRUE(query->ControlsDisabled());
    EXPECT_EQ(removed.n, 0);
    EXPECT_EQ(reset.n, 0);
    EXPECT_EQ(current.size(), 0);

    query->EnableControls();
    EXPECT_FALSE(query->ControlsDisabled());
    EXPECT_EQ(removed.n, 0);
    EXPECT_EQ(reset.n, 1);
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0), query->recNo());
    EXPECT_EQ(state.n, 0); // browsing before and after

    // An unmatched enable changes nothing; a pair with nothing between shows nothing afresh.
    query->EnableControls();
    query->DisableControls();
    query->EnableControls();
    EXPECT_EQ(reset.n, 1);
    EXPECT_FALSE(query->ControlsDisabled());

    // Attached again, the model follows each removal.
    deleteCurrent();
    EXPECT_EQ(removed.n, 1);
}

// Reopening with another SELECT while detached leaves the model on its old columns until the
// enable. Rows after R2 are R3 and R4.
TEST_F(QueryPending, AQueryReopenedWhileDetachedIsShownAfresh)
{
    QZQueryModel model(query.get());
    Count state(query.get(), &TQZQuery::stateChanged);
    query->DisableControls();
    query->CloseQuery();
    query->setSql(QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID > 'R2'"));
    query->OpenQuery();
    // The model still has the old columns: past the one field now read, it answers nothing.
    ASSERT_GT(model.columnCount(), 5);
    EXPECT_FALSE(model.data(model.index(0, 5)).isValid());
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    query->EnableControls();
    EXPECT_EQ(state.n, 0); // open before and after
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("客户R3"));
}

} // namespace qz::test
