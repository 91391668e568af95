#pragma once

#include "exchange/PrintFieldList.h"
#include "forms/QZBaseFormUnit.h"
#include "reports/ReportTemplateStore.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace qz {

class TQZQuery;
class ReportDesigner;
class ReportPagePreview;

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

    ReportDesigner& designer() const { return *m_designer; }

    // The storage commands.
    QPushButton* Button_Open;
    QPushButton* Button_SaveAs;
    QPushButton* Button_Save;
    QPushButton* Button_PageSetup;
    QPushButton* Button_Close;
    // The columns: the print fields to add from, the report's columns, and
    // the chosen column's caption, width, alignment and sum.
    QListWidget* FieldList;
    QPushButton* Button_AddColumn;
    QPushButton* Button_RemoveColumn;
    QPushButton* Button_MoveUp;
    QPushButton* Button_MoveDown;
    QTableWidget* ColumnGrid;
    QLineEdit* Edit_Caption;
    QDoubleSpinBox* Spin_Width;
    QComboBox* Combo_Align;
    QCheckBox* Check_Sum;
    // Texts, fonts and lines.
    QLineEdit* Edit_Title;
    QDoubleSpinBox* Spin_TitleSize;
    QLineEdit* Edit_Header;
    QLineEdit* Edit_Footer;
    QDoubleSpinBox* Spin_FontSize;
    QCheckBox* Check_Ruled;
    QCheckBox* Check_Total;
    QLabel* Label_Paper;
    ReportPagePreview* Preview;

protected:
    bool formCloseQuery() override;

private:
    QWidget* buildColumnEditor();
    QWidget* buildTextEditor();
    void connectEditors();
    void showTemplate();
    void showTexts();
    void showColumns();
    void showColumnRow(int row);
    void showChosenColumn();
    void showPaper();
    void showCaption();
    int chosenColumn() const;
    void chooseColumn(int column);

    void openClick();
    bool saveAsClick();
    void saveClick();
    void pageSetupClick();
    void addColumnClick();
    void moveClick(int step);
    void standardPaper();

    std::optional<CatalogueEntry> askCatalogueEntry();
    std::optional<QString> askTitle();

    ReportTemplateStore& m_store;
    DesignerInputs m_inputs;
    ReportDesigner* m_designer;
    std::unique_ptr<TQZQuery> m_noRows;
    bool m_showing = false;
};

} // namespace qz
