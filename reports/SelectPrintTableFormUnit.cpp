/*
 * The print selection window shows the templates' titles in a radio group, with print, preview,
 * add, edit, delete, Excel and close buttons placed at fixed positions below it. Each template
 * action first asks m_selection.chosen for the entry of the checked title. Printing, preview and
 * both exports run inside keepingCurrentRecord. Adding and editing open the report designer
 * through runDesigner, and the list is reloaded afterwards, as it is after a delete.
 * printerInstalled, askExcelFile and runDesigner are member hooks set in the constructor that can
 * be replaced.
 */
#include "reports/SelectPrintTableFormUnit.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "exchange/OwnPrintForm.h"
#include "exchange/QZExcelUnit.h"
#include "exchange/ReportPrinting.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/CreportFormUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace qz {

namespace {

constexpr int kMargin = 8;
constexpr int kGroupWidth = 358;
// With kButtonStep at 73, each button of 70 pixels leaves a gap of 3.
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 73;
// Without the export the close button takes the export's place.
constexpr int kExcelLeft = 155;
// This equals kExcelLeft + kButtonStep (155 + 73 = 228): the close button's place just right of
// the export button.
constexpr int kCloseLeft = 228;

// True as soon as Qt lists at least one printer.
bool anyPrinterInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// Returns an empty path when the dialog is cancelled or no file is selected.
QString askExcelFileName(QWidget* parent, const QString& proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("导出成Excel文件"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excl文件 (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // For example, a report named "月报" is proposed as "月报.xlsx".
    dialog.selectFile(proposedName + QStringLiteral(".xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// m_printer lives as long as the form and is fitted to each report before that report is printed.
TSelectPrintTableForm::TSelectPrintTableForm(Database& db, PrintTableInputs inputs, QWidget* parent)
    : TQZBaseForm(db, parent)
    , printerInstalled(anyPrinterInstalled)
    , m_selection(db, std::move(inputs))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("SelectPrintTableForm"));
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    // askExcelFile defaults to the save dialog, and runDesigner defaults to a modal exec().
    askExcelFile = [this](const QString& proposed) { return askExcelFileName(this, proposed); };
    runDesigner = [](TCreportForm& designer) { designer.exec(); };

    RadioGroup = new RadioGroupBox(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));

    Button_Print = addPushButton(QStringLiteral("Button_Print"), QStringLiteral("打印[F11]"), 0, 0,
                                 &TSelectPrintTableForm::Button_PrintClick);
    Button_Pre = addPushButton(QStringLiteral("Button_Pre"), QStringLiteral("打印预览"), 1, 0,
                               &TSelectPrintTableForm::Button_PreClick);
    button_Add = addPushButton(QStringLiteral("button_Add"), QStringLiteral("新增报表"), 2, 0,
                               &TSelectPrintTableForm::button_AddClick);
    button_Edit = addPushButton(QStringLiteral("button_Edit"), QStringLiteral("修改报表"), 3, 0,
                                &TSelectPrintTableForm::button_EditClick);
    Button_Delete = addPushButton(QStringLiteral("Button_Delete"), QStringLiteral("删除报表"), 4, 0,
                                  &TSelectPrintTableForm::Button_DeleteClick);
    // The Excel and Close buttons share column 0 of row 1, but placeControls positions them by
    // kExcelLeft and kCloseLeft instead.
    Button_Excel = addPushButton(QStringLiteral("Button_Excel"), QStringLiteral("导到Excel"), 0, 1,
                                 &TSelectPrintTableForm::Button_ExcelClick);
    // No handler is passed here, so OnClick is set on the next line.
    Button_Close = addPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭[F12]"), 0, 1, nullptr);
    Button_Close->OnClick = [this] { close(); };

    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The box is reverted with its signals blocked, so reverting it does not re-enter this
    // handler.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_selection.setWholePagePrint(on)) {
            // The setting kept its value; so does the box.
            const QSignalBlocker quiet(CheckBox1);
            CheckBox1->setChecked(!on);
        }
    });

    // The visibility must be set before placeControls, which reads it to place the close button.
    Button_Excel->setVisible(m_selection.inputs().excelEnabled);
    placeControls();
}

TSelectPrintTableForm::~TSelectPrintTableForm() = default;

// The column and row are stored as properties; placeControls reads only qzColumn.
TQZPushButton* TSelectPrintTableForm::addPushButton(const QString& name, const QString& caption, int column,
                                                    int row, void (TSelectPrintTableForm::*handler)())
{
    auto* button = new TQZPushButton(name, caption, this);
    button->resize(kButtonWidth, kButtonHeight);
    button->setProperty("qzColumn", column);
    button->setProperty("qzRow", row);
    if (handler)
        button->OnClick = [this, handler] { (this->*handler)(); };
    return button;
}

// The radio group grows with the titles; the buttons stand below it in two rows.
void TSelectPrintTableForm::placeControls()
{
    // The group's height counts at least three titles, so one or two titles get the same height as
    // three.
    const int groupHeight = TSelectItemQueryForm::radioGroupHeight(std::max<qsizetype>(RadioGroup->count(), 3));
    RadioGroup->setGeometry(kMargin, kMargin, kGroupWidth, groupHeight);
    // The titles stand in their places at once, to be clicked before the next repaint.
    if (QLayout* titles = RadioGroup->layout())
        titles->activate();
    // The first row lies at 8 + groupHeight + 8. A button in column 4, for example, goes to x = 8
    // + 4 × 73 = 300.
    const int firstRow = kMargin + groupHeight + kMargin;
    for (TQZPushButton* b : {Button_Print, Button_Pre, button_Add, button_Edit, Button_Delete})
        b->move(kMargin + b->property("qzColumn").toInt() * kButtonStep, firstRow);
    const int secondRow = firstRow + kButtonHeight + kMargin;
    // The check box fills the space to the left of the export button: 155 − 16 = 139 pixels wide.
    CheckBox1->setGeometry(kMargin, secondRow, kExcelLeft - 2 * kMargin, kButtonHeight);
    Button_Excel->move(kExcelLeft, secondRow);
    // isVisibleTo is used because during construction the form is not shown yet, so isVisible
    // would be false even for a button that will show.
    Button_Close->move(Button_Excel->isVisibleTo(this) ? kCloseLeft : kExcelLeft, secondRow);
    // The width is 358 + 16 = 374, and the height ends one margin below the second row.
    setFixedSize(kGroupWidth + 2 * kMargin, secondRow + kButtonHeight + kMargin);
}

void TSelectPrintTableForm::formShow()
{
    {
        // The stored value is loaded with signals blocked, so loading it does not call
        // setWholePagePrint.
        const QSignalBlocker quiet(CheckBox1);
        CheckBox1->setChecked(m_selection.wholePagePrint());
    }
    loadTemplates();
}

void TSelectPrintTableForm::loadTemplates()
{
    // A failed load leaves the group empty. Otherwise the first title is checked.
    if (m_selection.load())
        RadioGroup->setItems(m_selection.titles());
    else
        RadioGroup->setItems({});
    if (RadioGroup->count() > 0)
        RadioGroup->setItemIndex(0);
    // The layout is redone because the group's height depends on how many titles it holds.
    placeControls();
}

QString TSelectPrintTableForm::chosenTitle() const
{
    const int index = RadioGroup->itemIndex();
    // With nothing checked, the title is empty, and chosen decides what happens.
    return index >= 0 ? RadioGroup->items().value(index) : QString();
}

void TSelectPrintTableForm::keyPressEvent(QKeyEvent* event)
{
    // Only F11 and F12 pressed without modifiers are taken here. They are accepted even when their
    // button is disabled or hidden, so they never reach the base form; all other keys do.
    if (event->modifiers() == Qt::NoModifier) {
        TQZPushButton* target = event->key() == Qt::Key_F11   ? Button_Print
                                : event->key() == Qt::Key_F12 ? Button_Close
                                                              : nullptr;
        if (target) {
            event->accept();
            if (target->isEnabled() && target->isVisible())
                target->runHandler();
            return;
        }
    }
    TQZBaseForm::keyPressEvent(event);
}

void TSelectPrintTableForm::Button_PrintClick()
{
    const std::optional<CatalogueEntry> entry = m_selection.chosen(TemplateAction::Print, chosenTitle());
    if (!entry)
        return;
    // The printer check comes after chosen, so any message from chosen is shown first.
    if (!printerInstalled()) {
        ShowWarningMessage(noPrinterText());
        return;
    }
    m_selection.keepingCurrentRecord([&] {
        // A null renderer ends the action quietly. The printer is fitted to the report before
        // printing.
        const std::unique_ptr<ListReportRenderer> report = m_selection.renderer(*entry);
        if (!report)
            return;
        fitPrinterToReport(*report, *m_printer);
        if (!printReport(*report, *m_printer))
            ShowWarningMessage(QStringLiteral("打印过程发生错误"));
    });
}

void TSelectPrintTableForm::Button_PreClick()
{
    const std::optional<CatalogueEntry> entry = m_selection.chosen(TemplateAction::Preview, chosenTitle());
    if (!entry)
        return;
    if (!printerInstalled()) {
        ShowWarningMessage(noPrinterText());
        return;
    }
    m_selection.keepingCurrentRecord([&] {
        std::unique_ptr<ListReportRenderer> report = m_selection.renderer(*entry);
        if (!report)
            return;
        // The preview counts the pages as it opens: the records are read
        // then, and the report keeps nothing of the data set after that.
        auto* preview = new TPrevForm(database(), std::move(report), this);
        preview->printerInstalled = printerInstalled;
        preview->show();
    });
}

DesignerInputs TSelectPrintTableForm::designerInputs(const QString& kind) const
{
    const PrintTableInputs& in = m_selection.inputs();
    DesignerInputs designer;
    // With no field list for the kind, the designer's fields keep their default.
    if (const PrintFieldList* fields = m_selection.fieldsFor(kind))
        designer.fields = *fields;
    designer.kind = kind;
    designer.companyName = m_selection.runValues().companyName;
    designer.workDate = m_selection.runValues().printDate;
    designer.rows = in.dataSet;
    return designer;
}

void TSelectPrintTableForm::openDesigner(const QString& kind, const CatalogueEntry* entry)
{
    // The QPointer becomes null if the designer is destroyed while it runs, which the check after
    // the run relies on.
    QPointer<TCreportForm> designer = new TCreportForm(m_selection.store(), designerInputs(kind), this);
    if (entry)
        designer->openCatalogueTemplate(*entry);
    // If the designer throws, the list is still reloaded before the exception is passed on.
    try {
        runDesigner(*designer);
    } catch (...) {
        loadTemplates();
        throw;
    }
    // Only a designer that still exists and is hidden is deleted; one that is still visible is
    // left alone.
    if (designer && !designer->isVisible())
        designer->deleteLater();
    loadTemplates();
}

void TSelectPrintTableForm::button_AddClick()
{
    // Choice 0 gives up, 1 gives "M" and any other choice gives "MD". addChoices must hold at
    // least two captions.
    QString kind = PrintTableSelection::defaultKind();
    if (m_selection.asksKind()) {
        const QStringList& choices = m_selection.inputs().addChoices;
        const int choice = ChooseOne(choices.at(0), choices.at(1), QStringLiteral("设置选择窗口"));
        if (choice == 0)
            return;
        kind = choice == 1 ? QStringLiteral("M") : QStringLiteral("MD");
    }
    // mayAdd is checked only after the kind has been chosen.
    if (!m_selection.mayAdd())
        return;
    openDesigner(kind, nullptr);
}

void TSelectPrintTableForm::button_EditClick()
{
    const std::optional<CatalogueEntry> entry = m_selection.chosen(TemplateAction::Edit, chosenTitle());
    if (!entry)
        return;
    // The designer opens on the template's own kind. The pointer refers into entry and stays valid
    // for the call.
    openDesigner(entry->type, &*entry);
}

void TSelectPrintTableForm::Button_DeleteClick()
{
    const std::optional<CatalogueEntry> entry = m_selection.chosen(TemplateAction::Delete, chosenTitle());
    if (!entry)
        return;
    // The list is reloaded whatever the deletion's result.
    m_selection.deleteTemplate(*entry);
    loadTemplates();
}

void TSelectPrintTableForm::Button_ExcelClick()
{
    // 1 exports to a file and 2 exports into Excel; any other answer does nothing.
    const int choice = ChooseOne(QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中"),
                                 QStringLiteral("操作选择"));
    if (choice == 1)
        exportToFile();
    else if (choice == 2)
        exportIntoExcel();
}

void TSelectPrintTableForm::exportToFile()
{
    const PrintTableInputs& in = m_selection.inputs();
    QString path = askExcelFile(in.reportName);
    if (path.isEmpty())
        return;
    // Because askExcelFile may be replaced, a missing suffix is added here as well: "a" becomes
    // "a.xlsx".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    m_selection.keepingCurrentRecord([&] {
        TQZExcel excel;
        excel.DataSet = in.dataSet;
        excel.ReportName = in.reportName;
        excel.ID = in.numbered;
        excel.ExportToFile(path, in.columns, in.titleLines, in.footerLines);
    });
}

void TSelectPrintTableForm::exportIntoExcel()
{
    const PrintTableInputs& in = m_selection.inputs();
    // This exports the same inputs as exportToFile, through Export instead of writing to a path.
    m_selection.keepingCurrentRecord([&] {
        TQZExcel excel;
        excel.DataSet = in.dataSet;
        excel.ReportName = in.reportName;
        excel.ID = in.numbered;
        excel.Export(in.columns, in.titleLines, in.footerLines);
    });
}

} // namespace qz
