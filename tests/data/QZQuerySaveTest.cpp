/*
 * Checks how TQZQuery writes records back to QZ_CLIENT_TABLE, using the insert, check and edit
 * rules of ClientRules and the modify statement from clientModifySql, whose WHERE clause supplies
 * the key. Cases cover reading key columns from that statement, renumbering a taken generated
 * number, and refusing duplicates. They also cover rolling back on database errors, confirming
 * deletions through answers queued in port, status locks, grids disabled while editing, and two
 * connections saving at once. A refusal shows its message and throws SilentAbort, a vanished row
 * gives a false result, and in both cases the record keeps its state for another try.
 */
#include "ClientRules.h"
#include "FakeControls.h"
#include "QZQueryTestSupport.h"

#include "common/AppErrors.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZKeyCondition.h"

using namespace qz;
using namespace qz::test;

namespace {

// The columns of a new record, in the order the expected rows list them.
const QString kClientRow = QStringLiteral(
    "SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, STATUS, CREATE_NAME, CREATE_DATE, CLIENT_ORDER_DATE, "
    "CLIENT_POSTCODE_WIDTH, EDIT_NAME, EDIT_DATE FROM QZ_CLIENT_TABLE");

} // namespace

class QuerySave : public QueryFixture {
protected:
    // Every test starts with the client rules installed and the modify statement set, but with the
    // query still closed. rules is declared before query, so it is built first and destroyed last.
    QuerySave()
        : rules(formValues(), true, true)
    {
        query = clientQuery();
        query->setUpdateStatements({}, clientModifySql(), {});
        query->SetInsertRules(rules.inserts);
        query->SetCheckRules(rules.checks);
        query->SetEditRules(rules.edits);
    }

    ClientRules rules;
    std::unique_ptr<TQZQuery> query;
};

// Key columns are the names after :OLD_ in the WHERE part, whatever the case of where, the line
// breaks, the tabs, or AND or OR between terms. The name comes from the parameter, not the left
// side, so a = :OLD_A gives A. No WHERE gives no key. In the literal condition, a text is quoted
// with its quote doubled, a date is written month/day/year, and a number is written bare.
TEST(KeyCondition, IsReadFromTheModifyStatementWhateverItsLayout)
{
    const QList<std::pair<QString, QStringList>> cases = {
        {clientModifySql(), {QStringLiteral("CLIENT_RECORD_ID")}},
        {QStringLiteral("update T set A = :A where   a = :OLD_A and\n\tB = :OLD_B"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("update T set A = :A\r\nWHERE\r\nA = :OLD_A OR B = :OLD_B"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("update T set A = :A"), {}},
    };
    for (const auto& [sql, columns] : cases)
        EXPECT_EQ(keyColumnsOf(sql), columns) << sql.toStdString();

    const QString condition = keyCondition(
        {QStringLiteral("ID"), QStringLiteral("DAY"), QStringLiteral("N")}, [](const QString& column) {
            if (column == QLatin1String("ID"))
                return KeyValue{QStringLiteral("A'B"), ColumnKind::Text};
            if (column == QLatin1String("DAY"))
                return KeyValue{QDate(2026, 3, 7), ColumnKind::Date};
            return KeyValue{12.5, ColumnKind::Number};
        });
    EXPECT_EQ(condition, QStringLiteral("ID ='A''B' AND DAY ='03/07/2026' AND N =12.5"));
}

// Only CLIENT_NAME is typed, yet the record id, order number and other filled columns are written
// with it as a single row. The edit fields stay empty, since those rules run for EditRecord.
TEST_F(QuerySave, NewRecordGetsItsRulesAndIsWrittenOnce)
{
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("王五"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(query->state(), TQZQuery::State::Browse);
    EXPECT_EQ(rows(kClientRow),
              (QList<QStringList>{{QStringLiteral("240305102030"), QStringLiteral("2024030001"), QStringLiteral("王五"),
                                   QStringLiteral("未打单"), QStringLiteral("张三"), QStringLiteral("2024-03-05"),
                                   QStringLiteral("2024-03-05"), QStringLiteral("3"), QString(), QString()}}));
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_NAME")), QStringLiteral("王五"));
    EXPECT_TRUE(port.messages().isEmpty());
}

// next() moves to R2. EditRecord fills EDIT_NAME at once, before the save, and the save reaches
// only the row whose CLIENT_RECORD_ID was read.
TEST_F(QuerySave, EditWritesBackByTheKeyFoundAfterAWhereOnItsOwnLine)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    addClient(QStringLiteral("R2"), QStringLiteral("乙"));
    query->OpenQuery();
    query->next();
    query->EditRecord();
    EXPECT_EQ(query->fieldText(QStringLiteral("EDIT_NAME")), QStringLiteral("张三"));
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("乙改"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME, EDIT_NAME, EDIT_DATE FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("R1"), QStringLiteral("甲"), QString(), QString()},
                                  {QStringLiteral("R2"), QStringLiteral("乙改"), QStringLiteral("张三"),
                                   QStringLiteral("2024-03-05")}}));
    EXPECT_TRUE(port.messages().isEmpty());
}

// notEdit skips the edit rules for one EditRecord. After that edit is cancelled the flag reads
// false, and the next EditRecord fills EDIT_NAME again.
TEST_F(QuerySave, NotEditSkipsTheEditRulesOnce)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    query->OpenQuery();
    query->setNotEdit(true);
    query->EditRecord();
    EXPECT_EQ(query->fieldText(QStringLiteral("EDIT_NAME")), QString());
    query->CancelRecord();
    EXPECT_FALSE(query->notEdit());
    query->EditRecord();
    EXPECT_EQ(query->fieldText(QStringLiteral("EDIT_NAME")), QStringLiteral("张三"));
}

// Quotes appear in the key, the new name and the order number. The typed A'B clashes with R'1's
// order number, so the check refuses it with its message and an abort. The new record stays open,
// and after its order number is changed the same record saves.
TEST_F(QuerySave, QuotesInValuesAreSavedCheckedAndFoundAgain)
{
    addClient(QStringLiteral("R'1"), QStringLiteral("甲"), QStringLiteral("A'B"));
    rules.inserts.removeLast(); // typed order numbers: a duplicate is refused, not renumbered
    query->SetInsertRules(rules.inserts);
    query->OpenQuery();
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("O'Brien"));
    ASSERT_TRUE(query->SaveRecord());
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A'B"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("订单编号重复")});
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A'C"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("240305102030"), QStringLiteral("A'C"), QString()},
                                  {QStringLiteral("R'1"), QStringLiteral("A'B"), QStringLiteral("O'Brien")}}));
}

// Both new records are stamped in the same second. The second save finds the id taken and reads
// the clock once more to renumber. It gets the same id, so it is refused and stays in Insert
// state. A second later the renumbering yields the next id, and the order counter moves on to
// 0002.
TEST_F(QuerySave, TwoRecordsInOneSecondAreRenumberedOnceThenRefused)
{
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    ASSERT_TRUE(query->SaveRecord());
    ASSERT_TRUE(query->AppendRecord());
    const int readsBefore = clockReads;
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(clockReads - readsBefore, 1);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("纪录编号重复")});
    EXPECT_EQ(query->state(), TQZQuery::State::Insert);

    // A second later the renumbering finds a free number and the save goes through.
    port.clear();
    now = now.addSecs(1);
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("240305102030"), QStringLiteral("2024030001")},
                                  {QStringLiteral("240305102031"), QStringLiteral("2024030002")}}));
    EXPECT_TRUE(port.messages().isEmpty());
}

// The row is deleted under the open edit. The save returns false rather than aborting, shows the
// vanished message, and keeps the typed name.
TEST_F(QuerySave, AVanishedRowIsReportedAndTheEditKept)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    query->OpenQuery();
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲改"));
    t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
    EXPECT_FALSE(query->SaveRecord());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
    EXPECT_EQ(query->state(), TQZQuery::State::Edit);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_NAME")), QStringLiteral("甲改"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE")).isEmpty());
}

// Without check rules, only the save stands between the new record and a row added after the
// append with the same stamped id. The insert must not update that row, so the save aborts with
// the save error and the old row keeps its name.
TEST_F(QuerySave, ANewRecordNeverOverwritesARowHoldingItsKey)
{
    TCheckDataArray noChecks;
    query->SetCheckRules(noChecks);
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("新"));
    addClient(QStringLiteral("240305102030"), QStringLiteral("旧"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    EXPECT_EQ(query->state(), TQZQuery::State::Insert);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_NAME")), QStringLiteral("新"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("240305102030"), QStringLiteral("旧"), QString()}}));
}

// The postcode is too wide for its column, so the database refuses the update. The name change is
// rolled back with it, and no transaction is left open. Once the postcode fits, the same edit
// saves.
TEST_F(QuerySave, ADatabaseErrorLeavesTheTableAsItWasAndTheRecordEditable)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    query->OpenQuery();
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲改"));
    query->setFieldValue(QStringLiteral("CLIENT_POSTCODE"), QStringLiteral("12345678901")); // wider than A(10)
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    EXPECT_EQ(query->state(), TQZQuery::State::Edit);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_NAME, CLIENT_POSTCODE FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("甲"), QString()}}));
    EXPECT_FALSE(t.db().inTransaction());
    query->setFieldValue(QStringLiteral("CLIENT_POSTCODE"), QStringLiteral("310000"));
    EXPECT_TRUE(query->SaveRecord());
}

// The first answer refuses, so the delete aborts and both rows stay. The second answer confirms,
// so R1 goes and R2 becomes current. With confirmation skipped, R2 goes without a question. A
// delete on the empty list then aborts with no message, leaving only the two questions.
TEST_F(QuerySave, DeleteAsksThenRemovesTheRowByItsKey)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    addClient(QStringLiteral("R2"), QStringLiteral("乙"));
    query->OpenQuery();
    port.queueAnswers({false, true});
    EXPECT_THROW(query->DeleteRecord(), SilentAbort);
    EXPECT_EQ(query->recordCount(), 2);
    query->DeleteRecord();
    EXPECT_EQ(port.texts(), QStringList(2, QStringLiteral("请确认是否删除 ?")));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("R2")}});
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R2"));
    query->setSkipConfirmation(true);
    query->DeleteRecord();
    EXPECT_TRUE(query->isEmpty());
    EXPECT_THROW(query->DeleteRecord(), SilentAbort); // nothing left: silent
    EXPECT_EQ(port.messages().size(), 2);
}

// Every delete is refused by the database here. The row stays in the table and in the list, and it
// is still current.
TEST_F(QuerySave, AFailedDeleteKeepsTheRowInTheList)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    refuseRecordDeletes(t);
    query->OpenQuery();
    query->setSkipConfirmation(true);
    EXPECT_THROW(query->DeleteRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")).size(), 1);
}

// A list that names no table and no delete statement cannot name its row:
// the deletion is refused instead of reported as done.
TEST_F(QuerySave, ADeleteWithoutKeyOrStatementIsRefused)
{
    // Opened on SQL alone, with no table name and no update statements.
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    TQZQuery list(t.db(), QStringLiteral("List"));
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    list.OpenQuery();
    list.setSkipConfirmation(true);
    EXPECT_THROW(list.DeleteRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")).size(), 1);
}

// Footers are computed on open: a count of 2 and a sum of 10 plus 2.5. The deferred deletion of R1
// takes it off the list only. Both footers then drop to 1 and 2.5, while the table keeps both
// rows.
TEST_F(QuerySave, DeferredDeleteOnlyLeavesTheListAndTheFootersFollow)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"), {}, QStringLiteral("已打单"), 10);
    addClient(QStringLiteral("R2"), QStringLiteral("乙"), {}, QStringLiteral("未打单"), 2.5);
    TFieldsDataArray fields(2);
    fields[0].fieldName = QStringLiteral("CLIENT_NAME");
    fields[0].footerKind = QStringLiteral("@Count");
    fields[1].fieldName = QStringLiteral("FAST_MONEY");
    fields[1].footerKind = QStringLiteral("@Sum");
    query->SetFieldRules(fields);
    query->setActiveStatus(true);
    query->setStatusEditEndValue(QStringLiteral("已打单"));
    query->OpenQuery();
    EXPECT_EQ(query->footerText(QStringLiteral("CLIENT_NAME")), QStringLiteral("2"));
    EXPECT_EQ(query->footerText(QStringLiteral("FAST_MONEY")), QStringLiteral("12.5"));
    query->setDeferredDelete(true);
    query->setSkipConfirmation(true);
    query->DeleteRecord(); // the lock does not hold back a bulk removal
    EXPECT_EQ(query->footerText(QStringLiteral("CLIENT_NAME")), QStringLiteral("1"));
    EXPECT_EQ(query->footerText(QStringLiteral("FAST_MONEY")), QStringLiteral("2.5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")).size(), 2);
    EXPECT_TRUE(port.messages().isEmpty());
}

// The name is empty although required, and the status differs from the one allowed for editing.
// Even so, VerifyRecord saves without a message, writing the given status, the verifier, the
// verify date and the editor. Afterwards the query is no longer silent and is back to browsing.
TEST_F(QuerySave, VerifySetsStatusVerifierAndDateSilently)
{
    addClient(QStringLiteral("R1"), QStringLiteral(""), {}, QStringLiteral("未打单"));
    TFieldsDataArray fields(1);
    fields[0].fieldName = QStringLiteral("CLIENT_NAME");
    fields[0].caption = QStringLiteral("收货人");
    fields[0].required = true;
    query->SetFieldRules(fields);
    query->setActiveStatus(true);
    query->setStatusEditValue(QStringLiteral("草稿"));
    query->OpenQuery();
    EXPECT_TRUE(query->VerifyRecord(QStringLiteral("已打单")));
    EXPECT_EQ(rows(QStringLiteral("SELECT STATUS, VERIFY_NAME, VERIFY_DATE, EDIT_NAME FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("已打单"), QStringLiteral("张三"), QStringLiteral("2024-03-05"),
                                   QStringLiteral("张三")}}));
    EXPECT_FALSE(query->isSilent());
    EXPECT_EQ(query->state(), TQZQuery::State::Browse);
    EXPECT_TRUE(port.messages().isEmpty());
}

// In each case R1's status is in the forbidden list, absent from the allowed list, or neither. A
// locked record refuses EditRecord with an abort and stays browsing, then refuses DeleteRecord, so
// port holds both messages in that order. The two message forms differ in spacing and are compared
// exactly. An open record is edited, cancelled and then deleted after one confirmation.
TEST_F(QuerySave, StatusLockFollowsTheForbiddenOrAllowedList)
{
    struct Case {
        QStringList forbidden;
        QStringList allowed;
        QString editMessage;   // empty: editing allowed
        QString deleteMessage; // empty: deleting allowed
    };
    const QList<Case> cases = {
        {{QStringLiteral("已打单")}, {}, QStringLiteral("状态为： “ 已打单 ”  的记录不能编辑"),
         QStringLiteral("状态为：  “ 已打单 ”   的记录不能删除")},
        {{}, {QStringLiteral("未打单")}, QStringLiteral("状态为： “ 已打单 ”  的记录不能编辑"),
         QStringLiteral("状态为： “ 已打单 ”   的记录不能删除")},
        {{}, {QStringLiteral("已打单")}, {}, {}},
        {{}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        addClient(QStringLiteral("R1"), QStringLiteral("甲"), {}, QStringLiteral("已打单"));
        port.clear();
        auto q = clientQuery();
        q->setActiveStatus(true);
        for (const QString& s : c.forbidden)
            q->setStatusEditEndValue(s);
        for (const QString& s : c.allowed)
            q->setStatusEditValue(s);
        q->OpenQuery();
        if (c.editMessage.isEmpty()) {
            q->EditRecord();
            EXPECT_EQ(q->state(), TQZQuery::State::Edit);
            q->CancelRecord();
        } else {
            EXPECT_THROW(q->EditRecord(), SilentAbort);
            EXPECT_EQ(q->state(), TQZQuery::State::Browse);
        }
        if (c.deleteMessage.isEmpty()) {
            port.queueAnswers({true});
            q->DeleteRecord();
            EXPECT_TRUE(q->isEmpty());
            EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        } else {
            EXPECT_THROW(q->DeleteRecord(), SilentAbort);
            EXPECT_EQ(port.texts(), (QStringList{c.editMessage, c.deleteMessage}));
        }
    }
}

TEST_F(QuerySave, WithoutKeyTheUpdateObjectWritesAndTheFormSeesThePost)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    TQZQuery q(t.db(), QStringLiteral("Plain"));
    q.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    q.setUpdateStatements(QStringLiteral("insert into QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) values "
                                         "(:CLIENT_RECORD_ID, :CLIENT_NAME)"),
                          QStringLiteral("update QZ_CLIENT_TABLE set CLIENT_NAME = :CLIENT_NAME where "
                                         "CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                          {});
    // q has no table name, so the edit and the new record both go through the given statements,
    // and BeforePost runs once per save.
    int posts = 0;
    q.BeforePost = [&posts] { ++posts; };
    q.OpenQuery();
    q.EditRecord();
    q.setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲改"));
    ASSERT_TRUE(q.SaveRecord());
    q.AppendRecord();
    q.setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("R2"));
    ASSERT_TRUE(q.SaveRecord());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("R1"), QStringLiteral("甲改")}, {QStringLiteral("R2"), QString()}}));

    // The write-back path does not run the form's before-post handler.
    query->BeforePost = [&posts] { ++posts; };
    query->OpenQuery();
    query->EditRecord();
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(posts, 2);
}

// grid is disabled exactly while in the Edit and Insert states, while keptGrid, with gridTag 1,
// stays enabled. Opening rebuilds grid once, and closing makes it forget once. stateChanged
// reports each state from open to close.
TEST_F(QuerySave, GridsAreDisabledExactlyWhileEditing)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    FakeGrid grid;
    FakeGrid keptGrid;
    keptGrid.gridTag = 1;
    query->addGrid(&grid);
    query->addGrid(&keptGrid);
    TQZDataSource source; // shows the query's editing on its grids
    source.setDataSet(query.get());
    QList<TQZQuery::State> states;
    QObject::connect(query.get(), &TQZQuery::stateChanged, [&states](TQZQuery::State s) { states.append(s); });
    query->OpenQuery();
    EXPECT_EQ(grid.rebuilt, 1);
    query->EditRecord();
    EXPECT_FALSE(grid.enabled);
    EXPECT_TRUE(keptGrid.enabled);
    query->CancelRecord();
    EXPECT_TRUE(grid.enabled);
    // A new row given up is announced as browsing too.
    query->AppendRecord();
    EXPECT_FALSE(grid.enabled);
    query->CancelRecord();
    EXPECT_TRUE(grid.enabled);
    query->CloseQuery();
    EXPECT_EQ(grid.forgotten, 1);
    EXPECT_EQ(states, (QList<TQZQuery::State>{TQZQuery::State::Browse, TQZQuery::State::Edit, TQZQuery::State::Browse,
                                              TQZQuery::State::Insert, TQZQuery::State::Browse,
                                              TQZQuery::State::Closed}));
}

// Both seats append before either saves, so both are handed 0001. The clock moves between the
// appends, so their record ids differ. other saves first, and query, finding its generated number
// taken, saves under 0002 with no message. A number typed by hand is kept, so 0001 is stored a
// second time.
TEST_F(QuerySave, TwoSeatsSavingNewRecordsNeverShareAGeneratedNumber)
{
    // The second seat: its own connection, the same rules, the order number
    // check off, so that only the save itself keeps the numbers apart.
    auto otherConnection = t.openAnother();
    const ClientRules unchecked(formValues(), true, false);
    auto other = std::make_unique<TQZQuery>(*otherConnection, QStringLiteral("Query"));
    other->setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    other->setUpdateStatements({}, clientModifySql(), {});
    other->setFormValues(formValues());
    other->SetInsertRules(unchecked.inserts);
    other->SetCheckRules(unchecked.checks);
    query->SetCheckRules(unchecked.checks);
    query->OpenQuery();
    other->OpenQuery();

    // Both start a record in the same month and are handed the same order number.
    ASSERT_TRUE(query->AppendRecord());
    now = now.addSecs(1);
    ASSERT_TRUE(other->AppendRecord());
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_ORDER_ID")), QStringLiteral("2024030001"));
    EXPECT_EQ(other->fieldText(QStringLiteral("CLIENT_ORDER_ID")), QStringLiteral("2024030001"));
    ASSERT_TRUE(other->SaveRecord());
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_ORDER_ID")), QStringLiteral("2024030002"));

    // A number the person typed is theirs: it is not replaced behind their back.
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("2024030001"));
    now = now.addSecs(1);
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("240305102030"), QStringLiteral("2024030002")},
                                  {QStringLiteral("240305102031"), QStringLiteral("2024030001")},
                                  {QStringLiteral("240305102032"), QStringLiteral("2024030001")}}));
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

// The row is deleted through another connection while the edit is open. The save returns false
// with the vanished message, and the edit stays.
TEST_F(QuerySave, ARowDeletedByAnotherSeatBetweenReadAndWriteIsReportedVanished)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    query->OpenQuery();
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲改"));
    auto otherSeat = t.openAnother();
    otherSeat->execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'R1'"));
    EXPECT_FALSE(query->SaveRecord());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
    EXPECT_EQ(query->state(), TQZQuery::State::Edit);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE")).isEmpty());
}

// The trigger uses PostgreSQL functions, so the case runs only when onServer() is true. The
// trigger ends the query's own session during the insert. The save aborts with its message and
// stays in Insert state, and a fresh connection sees no row. The trigger is dropped through that
// fresh connection, and the same record then saves exactly once.
TEST_F(QuerySave, ASaveCutOffFromTheServerSaysSoAndKeepsTheRecord)
{
    if (!t.onServer())
        GTEST_SKIP() << "a lost server connection";
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("王建国"));
    // The session ends in the middle of the save, as when the server stops.
    t.db().execute(QStringLiteral("CREATE FUNCTION qz_test_cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$"));
    t.db().execute(QStringLiteral("CREATE TRIGGER qz_test_cut BEFORE INSERT ON QZ_CLIENT_TABLE FOR EACH ROW "
                                  "EXECUTE FUNCTION qz_test_cut()"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("与数据库服务器的连接已断开, 记录没有保存, 请稍后再保存")});
    EXPECT_EQ(query->state(), TQZQuery::State::Insert);
    auto other = t.openAnother();
    EXPECT_TRUE(rowsOf(*other, QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE")).isEmpty());

    // Once the server answers again the same record is saved, once.
    other->execute(QStringLiteral("DROP TRIGGER qz_test_cut ON QZ_CLIENT_TABLE"));
    port.clear();
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("王建国")}});
    EXPECT_TRUE(port.messages().isEmpty());
}
