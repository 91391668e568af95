/*
 * Backs the report selection window without showing it. load reads the opener's template catalogue
 * once into m_entries, and titles, chosen, mayAdd and deleteTemplate all judge against that list.
 * A chosen entry then goes to loadTemplate or renderer: they pick the field list by the entry's
 * kind, read the stored bytes through the store, parse them and fill the report with runValues.
 * Every refusal shows its own warning and returns false, null or nothing, so callers only need to
 * stop.
 */
#include "reports/PrintTableSelection.h"

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"

namespace qz {

namespace {

QString actionWord(TemplateAction action)
{
    switch (action) {
    case TemplateAction::Print:
        return QStringLiteral("打印报表");
    case TemplateAction::Preview:
        return QStringLiteral("预览报表");
    case TemplateAction::Edit:
        return QStringLiteral("修改报表模版");
    case TemplateAction::Delete:
        return QStringLiteral("删除报表模版");
    }
    // Reached only for a value outside the four actions; the empty word leaves the built message
    // without its verb.
    return {};
}

QString chooseText(TemplateAction action)
{
    switch (action) {
    case TemplateAction::Print:
        return QStringLiteral("请选择要打印的报表模版");
    case TemplateAction::Preview:
        return QStringLiteral("请选择要预览的报表模版");
    case TemplateAction::Edit:
        return QStringLiteral("请选择要修改的报表模版");
    case TemplateAction::Delete:
        return QStringLiteral("请选择要删除的报表模版");
    }
    return {};
}

// Printing checks for a chosen title before it checks for templates at all.
bool reportsNoTemplates(TemplateAction action)
{
    return action != TemplateAction::Print;
}

} // namespace

QString noWindowKeyText()
{
    return QStringLiteral("没有GPRINT_INDEX");
}

QString templateNotFoundText(TemplateAction action)
{
    return QStringLiteral("没有找到报表模版,不能") + actionWord(action);
}

QString noPrinterText()
{
    return QStringLiteral("未安装打印机");
}

PrintTableSelection::PrintTableSelection(Database& db, PrintTableInputs inputs)
    : m_inputs(std::move(inputs))
    , m_store(db, m_inputs.windowKey, m_inputs.place)
{
}

bool PrintTableSelection::load()
{
    // Cleared first, so a load refused for a missing key leaves an empty catalogue, which chosen
    // and mayAdd then treat as having no templates.
    m_entries.clear();
    if (m_inputs.windowKey.isEmpty()) {
        ShowWarningMessage(noWindowKeyText());
        return false;
    }
    m_entries = m_store.catalogue(m_inputs.typeFilter);
    return true;
}

QStringList PrintTableSelection::titles() const
{
    QStringList titles;
    for (const CatalogueEntry& entry : m_entries)
        titles.append(entry.name);
    return titles;
}

std::optional<CatalogueEntry> PrintTableSelection::chosen(TemplateAction action, const QString& title) const
{
    // Shows the message and yields nothing, so each refusal below is a single return.
    const auto refuse = [](const QString& text) {
        ShowWarningMessage(text);
        return std::optional<CatalogueEntry>();
    };
    // Example: Preview with no templates stops here with the no-records message, while Print with
    // no templates skips this and stops at the next check with the choose message.
    if (m_entries.isEmpty() && reportsNoTemplates(action))
        return refuse(QStringLiteral("没有报表模版记录,不能") + actionWord(action));
    if (m_entries.isEmpty() || title.isEmpty())
        return refuse(chooseText(action));
    // Editing weighs the record before the template; printing after it.
    if (action == TemplateAction::Edit && !statusAllows())
        return std::nullopt;
    // The title is matched against the catalogue read by load, not the database, so templates
    // added since then are not found.
    std::optional<CatalogueEntry> entry = ReportTemplateStore::findByTitle(m_entries, title);
    if (!entry)
        return refuse(templateNotFoundText(action));
    // Delete has no status check at all.
    if ((action == TemplateAction::Print || action == TemplateAction::Preview) && !statusAllows())
        return std::nullopt;
    return entry;
}

bool PrintTableSelection::statusAllows() const
{
    // With no status rule, no data set, or a closed or empty data set, there is no current record
    // to judge, so everything passes.
    if (m_inputs.statusField.isEmpty() || !m_inputs.dataSet || !m_inputs.dataSet->isOpen()
        || m_inputs.dataSet->isEmpty())
        return true;
    // Compares the text of the record under the cursor with the wanted value exactly; other
    // records do not count.
    if (m_inputs.dataSet->fieldText(m_inputs.statusField) == m_inputs.statusValue)
        return true;
    ShowWarningMessage(QStringLiteral("状态不是：") + m_inputs.statusValue + QStringLiteral(" 的记录不可以打印"));
    return false;
}

bool PrintTableSelection::mayAdd() const
{
    // Checks run in this order: a single-template window, then the per-window limit, then the
    // current record's status; the first failure shows its one message.
    if (m_inputs.onlyOne && !m_entries.isEmpty()) {
        ShowWarningMessage(QStringLiteral("该报表只能有1个"));
        return false;
    }
    if (m_entries.size() >= kMaxTemplatesPerWindow) {
        ShowWarningMessage(templateLimitText());
        return false;
    }
    return statusAllows();
}

const PrintFieldList* PrintTableSelection::fieldsFor(const QString& kind) const
{
    // Kinds are matched exactly and case-sensitively; any other kind, lower-case "m" included, has
    // no field list.
    if (kind == QLatin1String("M"))
        return &m_inputs.fieldsM;
    if (kind == QLatin1String("MD"))
        return &m_inputs.fieldsMD;
    return nullptr;
}

std::optional<ListReportTemplate> PrintTableSelection::loadTemplate(const CatalogueEntry& entry) const
{
    const PrintFieldList* fields = fieldsFor(entry.type);
    // The field list is checked before the content is read, so a template of an unknown kind is
    // refused without touching the store.
    if (!fields || fields->isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有打印字段列表"));
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = m_store.readContent(entry.id);
    if (!bytes)
        return std::nullopt; // the store named what it missed
    std::optional<ListReportTemplate> report = loadListReportTemplate(*bytes);
    if (!report)
        ShowWarningMessage(templateFormatErrorText());
    return report;
}

ReportRunValues PrintTableSelection::runValues() const
{
    ReportRunValues values;
    // An empty company name from the opener falls back to the run-wide sender company.
    values.companyName = m_inputs.companyName.isEmpty() ? runWide().SenderCompanyName : m_inputs.companyName;
    // The run-wide work date is used as text when set; otherwise it is today's date from the
    // clock, as four-digit year, month and day joined by hyphens.
    values.printDate = runWide().WorkDate.isEmpty() ? clockToday().toString(QStringLiteral("yyyy-MM-dd"))
                                                    : runWide().WorkDate;
    // Read from the settings at each call, so a change made through setWholePagePrint shows up in
    // the next report.
    values.fullLastPage = wholePagePrint();
    return values;
}

std::unique_ptr<ListReportRenderer> PrintTableSelection::renderer(const CatalogueEntry& entry) const
{
    // Without a data set there is nothing to list; this returns null without a message, unlike the
    // template failures.
    if (!m_inputs.dataSet)
        return nullptr;
    std::optional<ListReportTemplate> report = loadTemplate(entry);
    if (!report)
        return nullptr;
    return std::make_unique<ListReportRenderer>(*m_inputs.dataSet, std::move(*report), runValues());
}

bool PrintTableSelection::wholePagePrint() const
{
    return ReadSettingFlag(database(), kSettingWholePagePrint);
}

bool PrintTableSelection::setWholePagePrint(bool on) const
{
    // Stored as the yes/no text; the result is whether the write succeeded.
    return WriteSetting(database(), kSettingWholePagePrint, yesNoText(on));
}

bool PrintTableSelection::deleteTemplate(const CatalogueEntry& entry)
{
    // The catalogue as the window lists it, standing on the entry's row, so
    // the row goes by its own update statement.
    TQZQuery catalogue(database(), QStringLiteral("QueryPrint"));
    catalogue.setTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    catalogue.setSql(m_store.catalogueSql(m_inputs.typeFilter));
    const CatalogueStatements statements = printCatalogueStatements();
    catalogue.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    catalogue.OpenQuery();
    bool found = false;
    // Walks the freshly opened catalogue until the cursor stands on the entry's PRINT_ID;
    // deleteCurrentRow then acts on that cursor position, so the loop must stop right there.
    for (bool more = catalogue.first(); more; more = catalogue.next()) {
        if (catalogue.fieldText(QStringLiteral("PRINT_ID")) == entry.id) {
            found = true;
            break;
        }
    }
    // The row may have gone since load; in that case nothing is deleted.
    if (!found) {
        ShowWarningMessage(templateNotFoundText(TemplateAction::Delete));
        return false;
    }
    return m_store.deleteCurrentRow(catalogue);
}

void PrintTableSelection::keepingCurrentRecord(const std::function<void()>& work) const
{
    TQZQuery* records = m_inputs.dataSet;
    // -1 marks that there is no record to return to: there is no data set, or it is closed.
    const int current = records && records->isOpen() ? records->recNo() : -1;
    // Moves back only when the set is still open and work left the cursor elsewhere, so an unmoved
    // cursor is not touched.
    const auto back = [records, current] {
        if (current >= 0 && records->isOpen() && records->recNo() != current)
            records->moveTo(current);
    };
    try {
        work();
    } catch (...) {
        back();
        throw;
    }
    back();
}

ExportLineList numberFooterLines(const ExportColumnList& columns, const TQZQuery& records)
{
    ExportLineList lines;
    for (const ExportColumn& column : columns) {
        // Case-sensitive substring test: a field such as QTY_NUMBER counts, qty_number does not.
        if (!column.fieldName.contains(QLatin1String("_NUMBER")))
            continue;
        // Uses the data set's footer sum for that field, formatted by the query's display rules.
        lines.append({column.caption, TQZQuery::displayText(records.footerSum(column.fieldName))});
    }
    return lines;
}

} // namespace qz
