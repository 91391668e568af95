#pragma once

#include "exchange/ExportColumns.h"
#include "exchange/PrintFieldList.h"
#include "reports/ListReportRenderer.h"
#include "reports/ListReportTemplate.h"
#include "reports/ReportTemplateStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qz {

class Database;
class TQZQuery;

// What the window that opens the report selection hands it before showing.
struct PrintTableInputs {
    QString windowKey;      // PRINT_INDEX of the window's templates
    QString typeFilter;     // only templates of this PRINT_TYPE; empty: all
    PrintFieldList fieldsM; // the fields of "M" templates
    PrintFieldList fieldsMD; // the fields of "MD" templates
    TemplatePlace place;
    QString companyName;    // empty: the sender company
    // Two texts: a new template's kind is asked (the first "M", the second
    // "MD"); otherwise new templates are "M" and the first text, if any,
    // only names what they are.
    QStringList addChoices;
    bool onlyOne = false;   // the window keeps a single template

    TQZQuery* dataSet = nullptr; // the records a report lists

    // The export "导到Excel": hidden unless enabled.
    bool excelEnabled = false;
    QString reportName;
    bool numbered = false;
    ExportColumnList columns;
    ExportLineList titleLines;
    ExportLineList footerLines;

    // Only records whose status column holds this value may be printed.
    QString statusField;
    QString statusValue;
};

enum class TemplateAction { Print, Preview, Edit, Delete };

// The report selection without its window: the catalogue of the opener's
// templates, the checks before printing, previewing, adding, editing and
// deleting with their messages, loading a template and the values a report
// is filled with. Refusals are shown through the message routines.
class PrintTableSelection {
public:
    PrintTableSelection(Database& db, PrintTableInputs inputs);

    const PrintTableInputs& inputs() const { return m_inputs; }
    ReportTemplateStore& store() { return m_store; }
    Database& database() const { return m_store.database(); }

    // Reads the catalogue; false (after "没有GPRINT_INDEX") without a key.
    bool load();
    const QList<CatalogueEntry>& entries() const { return m_entries; }
    QStringList titles() const;

    // The template chosen by its title for an action, after that action's
    // checks in order; nothing once a check has shown its message.
    std::optional<CatalogueEntry> chosen(TemplateAction action, const QString& title) const;
    // Whether one more template may be added (its messages shown otherwise).
    bool mayAdd() const;
    // The kind a new template gets when no choice is asked.
    static QString defaultKind() { return QStringLiteral("M"); }
    bool asksKind() const { return m_inputs.addChoices.size() >= 2; }
    // The fields of a kind; null for a kind without a list.
    const PrintFieldList* fieldsFor(const QString& kind) const;

    // "没有打印字段列表", the store's not-found messages, "报表模版文件格式错误".
    std::optional<ListReportTemplate> loadTemplate(const CatalogueEntry& entry) const;
    ReportRunValues runValues() const;
    // The report of a template over the data set, ready to count and paint.
    std::unique_ptr<ListReportRenderer> renderer(const CatalogueEntry& entry) const;

    // "不满整页按整页打印", kept in the setting "整页打印".
    bool wholePagePrint() const;
    bool setWholePagePrint(bool on) const;

    // Removes the template's catalogue row through the catalogue query's
    // DeleteRecord (its question first) together with its content.
    bool deleteTemplate(const CatalogueEntry& entry);

    // Runs `work` and puts the data set back on the record that was current
    // before, also when `work` raises.
    void keepingCurrentRecord(const std::function<void()>& work) const;

private:
    bool statusAllows() const;

    PrintTableInputs m_inputs;
    ReportTemplateStore m_store;
    QList<CatalogueEntry> m_entries;
};

// The main window's footer lines of an export: one per column whose field
// name holds "_NUMBER", its caption with the sum of that column's footer.
ExportLineList numberFooterLines(const ExportColumnList& columns, const TQZQuery& records);

// The messages of the checks, shared with the tool that prints from scripts.
QString noWindowKeyText();                           // "没有GPRINT_INDEX"
QString templateNotFoundText(TemplateAction action); // "没有找到报表模版,不能…"
QString noPrinterText();                             // "未安装打印机"

} // namespace qz
