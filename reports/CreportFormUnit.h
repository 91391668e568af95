#pragma once

#include "exchange/PrintFieldList.h"
#include "forms/QZBaseFormUnit.h"
#include "reports/ReportTemplateStore.h"

namespace qz {

class TQZQuery;

// What the selection window hands the designer.
struct DesignerInputs {
    PrintFieldList fields;   // the fields a column may show
    QString kind = QStringLiteral("M"); // PRINT_TYPE of a template saved into the catalogue
    QString companyName;     // fills [单位名称] in the live preview
    QString workDate;        // "YYYY-MM-DD", fills [打印日期]
    TQZQuery* rows = nullptr; // the records the live preview shows; may be null
};

// The report designer "报表设置": a list report's columns, texts and paper,
// opened from the catalogue, a file or empty, saved back or elsewhere.
class TCreportForm : public TQZBaseForm {
    Q_OBJECT

public:
    TCreportForm(ReportTemplateStore& store, DesignerInputs inputs, QWidget* parent = nullptr);
    ~TCreportForm() override;

    // Loads a catalogue template as printing loads it (the same messages);
    // false leaves the designer empty. The template then belongs to the catalogue.
    bool openCatalogueTemplate(const CatalogueEntry& entry);
};

} // namespace qz
