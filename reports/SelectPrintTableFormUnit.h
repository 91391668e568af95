#pragma once

#include "forms/QZBaseFormUnit.h"
#include "reports/PrintTableSelection.h"

#include <functional>
#include <memory>

class QCheckBox;
class QPrinter;

namespace qz {

class RadioGroupBox;
class TCreportForm;
struct DesignerInputs;

// "打印报表选择窗口": the opener's report templates by title, printed,
// previewed, added, edited and deleted from here, and the records exported
// to Excel. The opener fills the inputs before showing it.
class TSelectPrintTableForm : public TQZBaseForm {
    Q_OBJECT

public:
    TSelectPrintTableForm(Database& db, PrintTableInputs inputs, QWidget* parent = nullptr);
    ~TSelectPrintTableForm() override;

    PrintTableSelection& selection() { return m_selection; }
    // The title the radio group has chosen; empty for none.
    QString chosenTitle() const;
    // Reads the catalogue again into the radio group, the first title chosen.
    void loadTemplates();

    // Whether any printer is installed (the system's list; tests replace it).
    std::function<bool()> printerInstalled;
    // The printer "打印[F11]" prints on: the default one (tests make it a PDF file).
    QPrinter& printer() const { return *m_printer; }
    // The file "导出成Excel文件" writes, asked with the proposed name;
    // empty when the person gives up.
    std::function<QString(const QString& proposedName)> askExcelFile;
    // The designer a new or chosen template opens in; shown modally.
    std::function<void(TCreportForm& designer)> runDesigner;

    RadioGroupBox* RadioGroup;
    TQZPushButton* Button_Print;
    TQZPushButton* Button_Pre;
    TQZPushButton* button_Add;
    TQZPushButton* button_Edit;
    TQZPushButton* Button_Delete;
    TQZPushButton* Button_Excel;
    TQZPushButton* Button_Close;
    QCheckBox* CheckBox1;

protected:
    void formShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TQZPushButton* addPushButton(const QString& name, const QString& caption, int left, int top,
                                 void (TSelectPrintTableForm::*handler)());
    void placeControls();
    void Button_PrintClick();
    void Button_PreClick();
    void button_AddClick();
    void button_EditClick();
    void Button_DeleteClick();
    void Button_ExcelClick();
    void exportToFile();
    void exportIntoExcel();
    DesignerInputs designerInputs(const QString& kind) const;
    void openDesigner(const QString& kind, const CatalogueEntry* entry);

    PrintTableSelection m_selection;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace qz
