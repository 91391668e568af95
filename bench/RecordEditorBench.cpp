// Record editor figures: opening the editor on a full 22-field
// configuration until it is shown, and F8 on a new record with the
// duplicate check and automatic order numbers on over a large record
// table, beside the query component saving the same record alone.
// Prints medians; a timed command, not a check.
//   qz_record_editor_bench [ROWS [SAVES]]

#include "app/QZApplication.h"
#include "common/Clock.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"
#include "data/SqliteDatabase.h"
#include "forms/QZEditUnit.h"
#include "records/ClientFieldLists.h"
#include "records/EditClientFormUnit.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace qz;
using namespace qz::bench;

namespace {

// Each value is replaced only by a positive first or second argument.
int kRows = 200000;
int kSaves = 200;
constexpr int kOpenRuns = 15;

// Every position used: 20 fields, the address and the remarks.
void configureAllFields(Database& db)
{
    // Each row holds the field name, its caption, its type and its find type, in the order they
    // are configured.
    const char* rows[][4] = {
        {"CLIENT_ORDER_ID", "订单编号", "String", "T"},   {"CLIENT_ORDER_DATE", "订单日期", "Date", "D"},
        {"CLIENT_NAME", "收件人", "String", "T"},         {"TEXT_FIELD1", "收件单位", "String", "T"},
        {"CLIENT_HANDSET_PHONE", "收件手机", "String", "T"}, {"CLIENT_PHONE", "收件电话", "String", "T"},
        {"CLIENT_POSTCODE", "收件邮编", "String", "T"},   {"TEXT_FIELD2", "收件省份", "String", "DT"},
        {"TEXT_FIELD3", "收件城市", "String", "DT"},      {"FAST_NAME", "快递名称", "String", "DT"},
        {"FAST_ID", "快递单号", "String", "T"},           {"FAST_MONEY", "快递费用", "Float", "T"},
        {"TEXT_FIELD4", "物品名称", "String", "T"},       {"TEXT_FIELD5", "物品规格", "String", "DT"},
        {"NUMBER_FIELD1", "件数", "Float", "T"},          {"NUMBER_FIELD2", "重量", "Float", "T"},
        {"DATE_FIELD1", "发货日期", "Date", "D"},         {"DATE_FIELD2", "送达日期", "Date", "D"},
        {"CLIENT_EMPLOYEE_NAME", "发货人", "String", "DT"}, {"TEXT_FIELD6", "付款方式", "String", "DT"},
        {"CLIENT_ADD", "收件地址", "String", "T"},        {"TEXT_NOTE", "备注", "String", "T"},
    };
    int order = 0;
    for (const auto& r : rows) {
        ++order;
        // Orders 1 to 20 keep their own position. The 21st row (the address) goes to position 21
        // and the 22nd row (the remarks) to position 26.
        const int position = order == 21 ? 21 : order == 22 ? 26 : order;
        // Every field gets width 50, display width 20 and an empty order type; only the name,
        // caption, type, find type and position vary from row to row.
        db.execute(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                  "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                                  "VALUES (:N, :C, :T, 50, 20, :F, '', :O)"),
                   {{QStringLiteral("N"), QString::fromLatin1(r[0])},
                    {QStringLiteral("C"), QString::fromUtf8(r[1])},
                    {QStringLiteral("T"), QString::fromLatin1(r[2])},
                    {QStringLiteral("F"), QString::fromLatin1(r[3])},
                    {QStringLiteral("O"), position}});
    }
}

// The record list as the main window keeps it: its statements, its rules
// and today's records.
struct RecordList {
    // The constructor depends on order: fields is opened first, because the captions, the used
    // fields and both rule sets are built from it. records receives its statements and rules
    // before OpenQuery.
    TQZQuery fields;
    TQZQuery records;
    ClientFieldLists lists;
    TFieldsDataArray described;
    TCheckDataArray checks;
    TInsertDataArray inserts;

    explicit RecordList(Database& db)
        : fields(db, QStringLiteral("QyFieldName"))
        , records(db, QStringLiteral("Query"))
    {
        fields.setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        fields.OpenQuery();
        lists = buildClientFieldLists(fields);
        // This writes the captions into the run-wide values, where they are visible to everything
        // built afterwards, including the editor.
        runWide().FieldCaptions = lists.captions;
        described = lists.usedFields();
        checks = clientCheckRules(true, lists.captions.value(QStringLiteral("CLIENT_ORDER_ID")));
        inserts = clientInsertRules(runWide().CurrentUserName, runWide().WorkDate, true);
        const ClientRecordStatements statements = clientRecordStatements();
        records.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        records.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
        // The four form values follow the same order as the QueryFormValues in measureSaves; the
        // user name and the work date come from the run-wide values.
        records.setFormValues({QStringLiteral("202404"), QStringLiteral("20240405"), runWide().CurrentUserName,
                               runWide().WorkDate});
        records.SetFieldRules(described);
        records.SetCheckRules(checks);
        records.SetInsertRules(inserts);
        // The list opens only records whose CREATE_DATE text equals '04/05/2024'. The filled table
        // is not read into it.
        records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE = '04/05/2024'"));
        records.OpenQuery();
    }
};

// All five right flags are set to true, so no editor button is refused for lack of rights.
TUserRights allRights()
{
    TUserRights rights;
    rights.add = rights.edit = rights.del = rights.browse = rights.print = true;
    return rights;
}

// The editor keeps pointers to list.records and list.fields, so the RecordList must outlive it.
// The single processEvents pass lets the editor show before control returns, so the opening time
// includes it.
std::unique_ptr<TEditClientForm> openEditor(Database& db, RecordList& list)
{
    auto editor = std::make_unique<TEditClientForm>(db);
    editor->setRecords(&list.records);
    editor->Rights = allRights();
    editor->CourierRights = allRights();
    editor->setFieldQuery(&list.fields);
    editor->setPrintFields(list.lists.printFields);
    editor->show();
    QApplication::processEvents();
    return editor;
}

// Each run appends a new record first, because the timed opening includes that append. It then
// cancels the record so the list is unchanged for the next run. The editor is destroyed when the
// unique_ptr leaves scope at the end of each iteration.
void openFigures(Database& db)
{
    RecordList list(db);
    QList<double> opens;
    for (int run = 0; run < kOpenRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        list.records.AppendRecord();
        auto editor = openEditor(db, list);
        opens << double(timer.nsecsElapsed()) / 1e6;
        list.records.CancelRecord();
        editor->hide();
    }
    std::printf("open the editor on 22 configured fields, append included, until shown: %.1f ms\n", median(opens));
}

// i makes the name and the address differ from one record to the next.
void fillRecord(TQZQuery& records, int i)
{
    records.setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人%1").arg(i));
    records.setFieldValue(QStringLiteral("CLIENT_ADD"), QStringLiteral("北京市海淀区中关村大街%1号").arg(i));
    records.setFieldValue(QStringLiteral("CLIENT_HANDSET_PHONE"), QStringLiteral("13800138000"));
}

// The clock is pinned to 08:00 on 2024-04-05 and moved one second before each save. The lambda
// captures now by reference, so every clock read sees the advanced value. The clock must be reset
// before now goes out of scope.
void saveFigures(Database& db)
{
    // A month after the filled records, as a working day goes on.
    QDateTime now(QDate(2024, 4, 5), QTime(8, 0, 0));
    setClock([&now] { return now; });
    RecordList list(db);
    auto editor = openEditor(db, list);
    QList<double> editorSaves, editorCpu;
    for (int i = 0; i < kSaves; ++i) {
        now = now.addSecs(1);
        // Adding and filling happen outside the timer, so only the save handler is timed.
        editor->Button_add->runHandler();
        fillRecord(list.records, i);
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        editor->button_save->runHandler();
        editorCpu << double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
        editorSaves << double(timer.nsecsElapsed()) / 1e6;
        // If the record is still being edited after the save handler, the save was refused.
        // Cancelling it lets the next add start from a clean state.
        if (list.records.isEditing()) {
            std::fprintf(stderr, "save %d refused\n", i);
            list.records.CancelRecord();
        }
    }
    // The editor is destroyed before the query-only loop, so only the query component works on the
    // records.
    editor.reset();

    // The query component alone, the same rules and record.
    QList<double> querySaves, queryCpu;
    for (int i = 0; i < kSaves; ++i) {
        now = now.addSecs(1);
        list.records.AppendRecord();
        // Using kSaves + i keeps these names distinct from the ones the editor saved.
        fillRecord(list.records, kSaves + i);
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        list.records.SaveRecord();
        queryCpu << double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
        querySaves << double(timer.nsecsElapsed()) / 1e6;
    }
    // The clock is reset while now is still alive, because the installed lambda refers to it.
    setClock({});
    // Each save waits for its own fsync; the processor time shows the rest.
    std::printf("F8 on a new record, %d records in the table, duplicate check and automatic numbering on: "
                "%.2f ms per save (%.3f ms processor time); the query component alone %.2f ms (%.3f ms): "
                "%.2fx processor time\n",
                kRows, median(editorSaves), median(editorCpu), median(querySaves), median(queryCpu),
                median(editorCpu) / median(queryCpu));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QZApplication app(argc, argv);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        kRows = QByteArray(argv[1]).toInt();
    if (argc > 2 && QByteArray(argv[2]).toInt() > 0)
        kSaves = QByteArray(argv[2]).toInt();

    runWide().CurrentUserName = QStringLiteral("张三");
    runWide().WorkDate = QStringLiteral("2024-04-05");
    QTemporaryDir dir;
    createDeliveredDatabase(dir.path());
    SqliteDatabase db(dir.path());
    fillClients(db, kRows);
    configureAllFields(db);
    // Both settings are written before RecordList and the editor are built, so both figures run
    // with them set to 是.
    WriteSetting(db, QStringLiteral("检查发件编号重复"), QStringLiteral("是"));
    WriteSetting(db, QStringLiteral("发件编号"), QStringLiteral("是"));

    openFigures(db);
    saveFigures(db);
    if (!port.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" | "))));
    return 0;
}
