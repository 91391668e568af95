/*
 * Prints the listed records through a named report template into a PDF. It reads the sender
 * company and the field lists, opens the record query, and builds the main window's report inputs.
 * It then finds the template by title, renders it, and writes the PDF. Every failure shows its
 * message and returns Failed, and the page count is written out only after the file is in place.
 */
#include "app/ReportToolRun.h"

#include "app/MainWindowStartup.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "exchange/ReportPrinting.h"
#include "records/ClientFieldLists.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace qz {

namespace {

QString writeFailedText()
{
    return QStringLiteral("打印过程发生错误");
}

// Paints every page into a file beside the target and puts it in the
// target's place only once complete: a failed run leaves no half a PDF.
bool writePdf(ListReportRenderer& report, const QString& target)
{
    // The part file sits in the target's own folder, so the rename stays on one filesystem.
    QTemporaryFile part(QFileInfo(target).absolutePath() + QStringLiteral("/.qingzhou-report-XXXXXX.part"));
    if (!part.open()) {
        ShowWarningMessage(writeFailedText());
        return false;
    }
    // Closed so the printer can write to it by name. The file itself stays on disk because
    // auto-remove is still on.
    part.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part.fileName());
    fitPrinterToReport(report, printer);
    if (!printReport(report, printer)) {
        ShowWarningMessage(writeFailedText());
        return false;
    }
    std::error_code error;
    // Moves the finished file into place and replaces any file already at the target.
    std::filesystem::rename(part.fileName().toStdString(), target.toStdString(), error);
    if (error) {
        ShowWarningMessage(writeFailedText());
        return false;
    }
    part.setAutoRemove(false); // it is the target now
    return true;
}

} // namespace

PrintTableInputs mainWindowReportInputs(const ClientFieldLists& lists, TQZQuery& records)
{
    PrintTableInputs inputs;
    inputs.windowKey = QStringLiteral("MainForm");
    // Both field lists are given the same print fields.
    inputs.fieldsM = lists.printFields;
    inputs.fieldsMD = lists.printFields;
    inputs.place.folder = runWide().DatabaseDirectory;
    // One kind only: the text names the reports, no choice is asked.
    inputs.addChoices = {QStringLiteral("设置快递记录报表(报表模版)")};
    inputs.dataSet = &records;
    inputs.excelEnabled = true;
    inputs.reportName = QStringLiteral("快递记录");
    inputs.numbered = true;
    inputs.columns = lists.exportColumns();
    // The footer lines are worked out from the columns and the records, so they must be set after
    // columns.
    inputs.footerLines = numberFooterLines(inputs.columns, records);
    return inputs;
}

// Builds the same statement as the print tool. A condition made only of spaces adds no WHERE, and
// " ID>5 " gives "SELECT * FROM QZ_CLIENT_TABLE WHERE  ID>5 ".
QString reportToolRecordSql(const QString& condition)
{
    QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

ReportToolExit runReportTool(Database& db, const ReportToolRequest& request,
                             const std::function<void(const QString&)>& line)
{
    // The title's [单位名称] as the main window fills it.
    runWide().SenderCompanyName = readSenderCompanyName(db);
    const ClientFieldLists lists = loadClientFieldLists(db);
    const TFieldsDataArray described = lists.usedFields();
    TQZQuery records(db, QStringLiteral("Query"));
    records.setTableName(QStringLiteral("QZ_CLIENT_TABLE"), true);
    records.setSql(reportToolRecordSql(request.condition));
    // The query gets the rules of the fields the lists use.
    records.SetFieldRules(described);
    records.OpenQuery();

    PrintTableSelection selection(db, mainWindowReportInputs(lists, records));
    if (!selection.load())
        return ReportToolExit::Failed;
    // An unknown title shows the template-not-found message and ends the run as Failed.
    const std::optional<CatalogueEntry> entry = ReportTemplateStore::findByTitle(selection.entries(), request.templateTitle);
    if (!entry) {
        ShowWarningMessage(templateNotFoundText(TemplateAction::Print));
        return ReportToolExit::Failed;
    }
    const std::unique_ptr<ListReportRenderer> report = selection.renderer(*entry);
    // A null renderer also ends the run as Failed.
    if (!report)
        return ReportToolExit::Failed;
    // The page count is taken before writing but reported only once the PDF is in place.
    const int pages = report->pageCount();
    if (!writePdf(*report, request.pdfFile))
        return ReportToolExit::Failed;
    line(QString::number(pages));
    return ReportToolExit::Done;
}

} // namespace qz
