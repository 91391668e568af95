#include "exchange/QZExcelUnit.h"

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "exchange/DocumentOpener.h"
#include "exchange/ExcelCellRule.h"
#include "exchange/ExportNames.h"
#include "exchange/XlsxSheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qz {

namespace {

const QString kNoDataSource = QStringLiteral("没有数据源");
const QString kNoReportName = QStringLiteral("没有报表名称");
const QString kNoData = QStringLiteral("没有数据");
const QString kWriteFailed = QStringLiteral("Excel打开过程发生错误");
const QString kNothingOpens = QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 ");

// Rows read from the data set per step while the export gathers them.
constexpr int kFetchChunk = 4096;
// Names tried in the temporary folder before the export gives up.
constexpr int kNameAttempts = 1000;

[[noreturn]] void refuse(const QString& message)
{
    ShowWarningMessage(message);
    throw SilentAbort();
}

// The data set's grids stand still while every row is gathered, and follow
// again (in one step) afterwards.
class ControlsPaused {
public:
    explicit ControlsPaused(TQZQuery& query)
        : m_query(query)
    {
        m_query.DisableControls();
    }
    ~ControlsPaused() { m_query.EnableControls(); }
    ControlsPaused(const ControlsPaused&) = delete;
    ControlsPaused& operator=(const ControlsPaused&) = delete;

private:
    TQZQuery& m_query;
};

// A file being written under a name of its own beside its final place; it
// goes away unless it was moved there.
class PartFile {
public:
    explicit PartFile(const QString& folder)
    {
        QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral(".qingzhou-export-XXXXXX.part")));
        reserve.setAutoRemove(false);
        if (reserve.open())
            m_path = reserve.fileName();
    }
    ~PartFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return m_path; }
    void moved() { m_path.clear(); }

private:
    QString m_path;
};

// Line i goes to column firstColumn + i: a value in the first row with its
// text below it, or the text alone in the first row. Answers the row after
// the lowest one used.
int writeLines(XlsxSheetWriter& sheet, int firstRow, int firstColumn, const ExportLineList& lines)
{
    int rows = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const ExportLine& line = lines.at(i);
        sheet.write(firstRow, firstColumn + i, excelCellFor(line.value.isEmpty() ? line.text : line.value));
        rows = std::max(rows, line.value.isEmpty() ? 1 : 2);
    }
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).value.isEmpty())
            sheet.write(firstRow + 1, firstColumn + i, excelCellFor(lines.at(i).text));
    return firstRow + rows;
}

} // namespace

struct TQZExcel::Plan {
    struct Column {
        int sheetColumn = 0;
        int field = -1; // in the data set; -1 for an empty column
    };
    TQZQuery* data = nullptr;
    QString sheetName;
    bool numbered = false;
    ExportColumnList columns;
    QList<Column> fields;
    ExportLineList titleLines;
    ExportLineList footerLines;
};

TQZExcel::TQZExcel(QObject* owner)
    : QObject(owner)
{
}

TQZExcel::Plan TQZExcel::plan(const ExportColumnList& columns, const ExportLineList& titleLines,
                              const ExportLineList& footerLines) const
{
    if (!DataSet || !DataSet->isOpen())
        refuse(kNoDataSource);
    if (ReportName.trimmed().isEmpty())
        refuse(kNoReportName);
    {
        ControlsPaused paused(*DataSet);
        while (DataSet->canFetchMore())
            DataSet->fetchMore(kFetchChunk);
    }
    if (DataSet->heldRowCount() == 0)
        refuse(kNoData);

    Plan plan;
    plan.data = DataSet;
    plan.sheetName = exportSheetName(ReportName);
    plan.numbered = ID;
    plan.columns = columns;
    plan.titleLines = titleLines;
    plan.footerLines = footerLines;
    const int shift = ID ? 1 : 0;
    for (int place = 0; place < columns.size(); ++place) {
        const QString name = columns.at(place).fieldName.trimmed();
        if (name.isEmpty())
            continue;
        const int field = DataSet->fieldIndex(name);
        // A column the data set does not hold cannot be filled.
        if (field < 0)
            refuse(kWriteFailed);
        plan.fields.append({place + shift, field});
    }
    return plan;
}

bool TQZExcel::writeSheet(const QString& path, const Plan& plan) const
{
    XlsxSheetWriter sheet(path, plan.sheetName);
    // The column titles go below every title line, whichever used most rows.
    const int titleRow = writeLines(sheet, 0, 0, plan.titleLines);
    writeColumnTitles(sheet, titleRow, plan);
    writeRecords(sheet, titleRow + 1, plan);
    writeLines(sheet, titleRow + 1 + plan.data->heldRowCount(), 1, plan.footerLines);
    return sheet.close();
}

void TQZExcel::writeColumnTitles(XlsxSheetWriter& sheet, int row, const Plan& plan)
{
    // "序号" first when numbered; an empty column keeps its place without a title.
    const int shift = plan.numbered ? 1 : 0;
    if (plan.numbered)
        sheet.write(row, 0, excelCellFor(QStringLiteral("序号")));
    for (int place = 0; place < plan.columns.size(); ++place)
        if (!plan.columns.at(place).fieldName.trimmed().isEmpty())
            sheet.write(row, place + shift, excelCellFor(plan.columns.at(place).caption));
}

void TQZExcel::writeRecords(XlsxSheetWriter& sheet, int firstRow, const Plan& plan)
{
    // Read from the rows the list holds, so its current record stays.
    const TQZQuery& data = *plan.data;
    const int rows = data.heldRowCount();
    for (int r = 0; r < rows && !sheet.failed(); ++r) {
        const int sheetRow = firstRow + r;
        if (plan.numbered)
            sheet.writeNumber(sheetRow, 0, r + 1);
        for (const Plan::Column& column : plan.fields)
            sheet.write(sheetRow, column.sheetColumn,
                        excelCellFor(TQZQuery::displayText(data.rowValue(r, column.field)).trimmed()));
    }
}

QString TQZExcel::writeIntoFolder(const QString& folder, const Plan& plan) const
{
    PartFile part(folder);
    if (part.path().isEmpty() || !writeSheet(part.path(), plan))
        refuse(kWriteFailed);
    const QDateTime stamp = clockNow();
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QString target = QDir(folder).filePath(exportFileName(ReportName, stamp, attempt));
        // Renaming never replaces a file: a name taken meanwhile is passed over.
        if (QFile::rename(part.path(), target)) {
            part.moved();
            return target;
        }
        if (!QFileInfo::exists(target))
            break;
    }
    refuse(kWriteFailed);
}

ExcelExportResult TQZExcel::Export(const ExportColumnList& columns, const ExportLineList& titleLines,
                                   const ExportLineList& footerLines)
{
    const Plan sheet = plan(columns, titleLines, footerLines);
    QString folder = runWide().TempDirectory;
    if (folder.isEmpty())
        folder = GetTempDirectory();
    ExcelExportResult result;
    result.path = writeIntoFolder(folder, sheet);
    result.rows = sheet.data->heldRowCount();
    result.opened = openDocument(result.path);
    if (!result.opened)
        ShowWarningMessage(kNothingOpens);
    return result;
}

ExcelExportResult TQZExcel::ExportToFile(const QString& path, const ExportColumnList& columns,
                                         const ExportLineList& titleLines, const ExportLineList& footerLines)
{
    const Plan sheet = plan(columns, titleLines, footerLines);
    const QString target = QFileInfo(path).absoluteFilePath();
    PartFile part(QFileInfo(target).absolutePath());
    if (part.path().isEmpty() || !writeSheet(part.path(), sheet))
        refuse(kWriteFailed);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part.path()).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        refuse(kWriteFailed);
    part.moved();
    return {target, sheet.data->heldRowCount(), false};
}

std::function<void()> excelExportAction(TQZQuery& dataSet, const QString& reportName, bool numbered,
                                        ExportColumnList columns, ExportLineList titleLines,
                                        ExportLineList footerLines)
{
    return [&dataSet, reportName, numbered, columns = std::move(columns), titleLines = std::move(titleLines),
            footerLines = std::move(footerLines)] {
        TQZExcel excel;
        excel.DataSet = &dataSet;
        excel.ReportName = reportName;
        excel.ID = numbered;
        excel.Export(columns, titleLines, footerLines);
    };
}

} // namespace qz
