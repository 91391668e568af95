#include "app/PrintToolRun.h"

#include "common/Clock.h"
#include "common/GbText.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "common/SharedWords.h"
#include "data/QZQueryUnit.h"
#include "data/SchemaDescription.h"
#include "forms/FormQueryValues.h"
#include "records/ClientFieldLists.h"
#include "waybill/BatchPrinting.h"
#include "waybill/CourierChoice.h"
#include "waybill/CourierPicture.h"
#include "waybill/PrintQueue.h"
#include "waybill/WaybillPrinting.h"

#include <QEventLoop>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace qz {

namespace {

QString unknownCourierText(const QString& name)
{
    return QStringLiteral("没有名称为 %1 的快递").arg(name);
}

// A value shown in a line of the log keeps the line whole.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

// The records of one run and what became of them, told line by line.
class PrintToolRun {
public:
    PrintToolRun(Database& db, const PrintToolRequest& request, const std::function<void(const QString&)>& line)
        : m_db(db)
        , m_request(request)
        , m_line(line)
        , m_couriers(db, QStringLiteral("QyFastName"))
        , m_records(db, QStringLiteral("Query"))
    {
    }

    PrintToolExit run();

private:
    bool proof() const { return !m_request.pdfFile.isEmpty(); }
    bool selectCourier();
    void openRecords();
    void prepareTarget();
    void runBatch(BatchPrinting& batch);
    void tellRecord(const BatchPrinting& batch);
    void tellStop(BatchPrinting::State state);
    QString recordLabel() const;
    QString summary(const BatchPrinting& batch) const;
    PrintToolExit outcome(const BatchPrinting& batch);

    Database& m_db;
    const PrintToolRequest& m_request;
    const std::function<void(const QString&)>& m_line;
    TQZQuery m_couriers;
    TQZQuery m_records;
    QHash<QString, QString> m_company;
    std::optional<QImage> m_formPicture;
    std::unique_ptr<WaybillTarget> m_target;
    PdfWaybillTarget* m_pdf = nullptr;
    int m_toldSent = 0;
    QString m_printerName;
    QString m_stoppedAt;
};

PrintToolExit PrintToolRun::run()
{
    if (!selectCourier())
        return PrintToolExit::Failed;
    openRecords();
    if (m_records.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有快递记录，不能批量打印"));
        return PrintToolExit::NothingToPrint;
    }
    if (!proof() && !defaultPrinterReady())
        return PrintToolExit::Failed;
    prepareTarget();

    // The courier is read once: every record of the run goes onto the form
    // chosen when it started, whatever the record names.
    WaybillSource source;
    source.courier = currentCourierNumbers(m_couriers);
    source.values = {lookupInQuery(m_records), lookupInRow(m_company)};
    source.formPicture = m_formPicture ? &*m_formPicture : nullptr;

    // A file has no queue to wait on.
    const BatchPrinting::QueueLength queue = proof() ? BatchPrinting::QueueLength([] { return 0; })
                                                     : BatchPrinting::QueueLength(DefaultPrinterQueueLength);
    BatchPrinting batch(
        m_records, queue, [&] { return printOneWaybill(*m_target, m_db, m_records, source); }, BatchStart{});
    QObject::connect(&batch, &BatchPrinting::countersChanged, [&] { tellRecord(batch); });
    QObject::connect(&batch, &BatchPrinting::stateChanged, [&](BatchPrinting::State state) { tellStop(state); });
    m_records.first();
    runBatch(batch);
    return outcome(batch);
}

bool PrintToolRun::selectCourier()
{
    m_couriers.setSql(QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME"));
    m_couriers.OpenQuery();
    // Only the named courier will do: a script that names a courier by
    // mistake must not print onto the default one.
    if (selectCourierFor(m_couriers, m_request.courierName, QString()) != CourierChosenBy::RecordName) {
        ShowWarningMessage(unknownCourierText(m_request.courierName.trimmed()));
        return false;
    }
    return true;
}

void PrintToolRun::openRecords()
{
    // The record list as the main window keeps it, so a record is marked
    // printed exactly as batch printing marks it.
    m_records.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    m_records.setSql(printToolRecordSql(m_request.condition));
    m_records.setActiveStatus(true);
    const ClientRecordStatements statements = clientRecordStatements();
    m_records.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    handFormValues(m_records, runWide(), clockToday(), true);
    m_records.OpenQuery();
}

void PrintToolRun::prepareTarget()
{
    m_company = readCompanyValues(m_db);
    if (!proof()) {
        // Named as it was when the run began, even if it is the default no longer.
        m_printerName = defaultPrinterName();
        m_target = std::make_unique<PrinterWaybillTarget>();
        return;
    }
    auto pdf = std::make_unique<PdfWaybillTarget>(m_request.pdfFile, kProofDotsPerInch);
    m_pdf = pdf.get();
    m_target = std::move(pdf);
    // A proof shows the fields over the courier's form, to check them against it.
    const CourierPicture picture = loadCourierPicture(m_couriers, m_request.databaseDirectory);
    if (picture.show == PictureShow::Show)
        m_formPicture = picture.image;
}

void PrintToolRun::runBatch(BatchPrinting& batch)
{
    batch.start();
    if (proof()) {
        // A file takes page after page: nothing to wait for.
        while (batch.isRunning() && !batch.pastEnd())
            batch.tick();
        return;
    }
    // The printer is paced as the monitor paces it: a tick every 100 ms,
    // each sending at most one waybill while the queue holds one job or none.
    if (!batch.isRunning())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(BatchPrinting::kTickMs);
    QObject::connect(&timer, &QTimer::timeout, &batch, &BatchPrinting::tick);
    QObject::connect(&batch, &BatchPrinting::stateChanged, &loop, [&loop](BatchPrinting::State state) {
        if (state != BatchPrinting::State::Running)
            loop.quit();
    });
    timer.start();
    loop.exec();
}

QString PrintToolRun::recordLabel() const
{
    const QString id = m_records.fieldText(QStringLiteral("CLIENT_RECORD_ID"));
    const QString name = m_records.hasField(QStringLiteral("CLIENT_NAME"))
                             ? m_records.fieldText(QStringLiteral("CLIENT_NAME"))
                             : QString();
    return oneLine(id) + QLatin1Char('\t') + oneLine(name);
}

// Called once per record dealt with, while the record is still current.
void PrintToolRun::tellRecord(const BatchPrinting& batch)
{
    QString what;
    if (batch.sentCount() > m_toldSent)
        what = proof() ? QStringLiteral("page %1").arg(batch.sentCount()) : QStringLiteral("sent");
    else
        what = QStringLiteral("passed over: ") + kPrintedText;
    m_toldSent = batch.sentCount();
    m_line(recordLabel() + QLatin1Char('\t') + what);
}

// A stop leaves the record it stopped on current, unmarked.
void PrintToolRun::tellStop(BatchPrinting::State state)
{
    if (state != BatchPrinting::State::Stopped)
        return;
    m_stoppedAt = oneLine(m_records.fieldText(QStringLiteral("CLIENT_RECORD_ID")));
    m_line(recordLabel() + QStringLiteral("\tnot printed"));
}

QString PrintToolRun::summary(const BatchPrinting& batch) const
{
    const int sent = batch.sentCount();
    const QLatin1String pages(sent == 1 ? "page" : "pages");
    QString text = proof() ? QStringLiteral("%1: %2 %3").arg(m_request.pdfFile).arg(sent).arg(pages)
                           : QStringLiteral("%1: %2 sent").arg(m_printerName).arg(sent);
    text += QStringLiteral(", %1 passed over (%2)").arg(batch.alreadyPrintedCount()).arg(kPrintedText);
    if (!m_stoppedAt.isEmpty())
        text += QStringLiteral(", stopped at ") + m_stoppedAt;
    return text;
}

PrintToolExit PrintToolRun::outcome(const BatchPrinting& batch)
{
    bool written = true;
    if (m_pdf && m_pdf->pageCount() > 0 && !m_pdf->finish()) {
        written = false;
        if (m_stoppedAt.isEmpty())
            ShowWarningMessage(QStringLiteral("打印过程发生错误"));
    }
    m_line(summary(batch));
    if (batch.state() != BatchPrinting::State::Finished || !written)
        return PrintToolExit::Failed;
    if (batch.sentCount() == 0) {
        ShowWarningMessage(QStringLiteral("打单状态是 已打单 的快递将不打印"));
        return PrintToolExit::NothingToPrint;
    }
    return PrintToolExit::Done;
}

} // namespace

QString printToolRecordSql(const QString& condition)
{
    QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

PrintToolExit runPrintTool(Database& db, const PrintToolRequest& request,
                           const std::function<void(const QString&)>& line)
{
    PrintToolRun run(db, request, line);
    return run.run();
}

QString printToolUserName()
{
    QString name;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        name = QString::fromLocal8Bit(entry->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME", qEnvironmentVariable("USER"));
    // A longer name would be refused by the column and leave the record unmarked.
    const TableDef* table = SchemaDescription::standard().table(u"QZ_CLIENT_TABLE");
    const ColumnDef* column = table ? table->column(u"VERIFY_NAME") : nullptr;
    if (column && column->width > 0) {
        while (gbByteLength(name) > column->width)
            name.chop(1);
    }
    return name;
}

} // namespace qz
