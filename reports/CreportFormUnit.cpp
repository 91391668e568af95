/*
 * Implements the report template designer window around a ReportDesigner, which holds the template
 * and does all editing, opening and saving. The form's editors write through the designer, and the
 * form redraws itself from the designer's signals. Programmatic refreshes set m_showing, so editor
 * signals raised by filling the widgets are not written back. Each contentChanged redraws texts,
 * columns and paper, unless a refresh is already running, and schedules a preview refresh;
 * templateReplaced redraws everything. The preview renders the caller's rows, or an empty query
 * opened here when the caller supplies none. Open, save as and page setup first ask through
 * ChooseOne which of two routes to take.
 */
#include "reports/CreportFormUnit.h"

#include "data/DatabaseError.h"
#include "data/QZQueryUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/ListReportRenderer.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFileDialogs.h"
#include "reports/ReportPagePreview.h"
#include "reports/SavePrintTableEditFormUnit.h"
#include "reports/SavePrintTableFormUnit.h"
#include "reports/SetPrintPaperFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qz {

namespace {

// The shared caption of the open and save-as choice windows.
const QString kOperationCaption = QStringLiteral("操作选择窗口");

// The grid's columns.
enum GridColumn { FieldColumn, CaptionColumn, WidthColumn, AlignColumn, SumColumn, GridColumns };

// The order must match ReportColumn::Align, because Combo_Align's index and the grid's align text
// are both converted to and from that value by position.
const QString kAlignTexts[] = {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Keeps these buttons from acting as auto-default buttons, which Enter in a dialog would
    // press.
    button->setAutoDefault(false);
    return button;
}

template <class Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QDoubleSpinBox* pointBox(QWidget* parent, const QString& name)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setRange(1, 200);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 磅"));
    return box;
}

// Matches field names without regard to case and falls back to the field name itself when no entry
// matches, so a column whose field is not in the list still shows something.
QString fieldCaption(const PrintFieldList& fields, const QString& fieldName)
{
    for (const PrintFieldEntry& field : fields) {
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return field.caption;
    }
    return fieldName;
}

} // namespace

TCreportForm::TCreportForm(ReportTemplateStore& store, DesignerInputs inputs, QWidget* parent)
    : TQZBaseForm(store.database(), parent)
    , m_store(store)
    , m_inputs(std::move(inputs))
    , m_designer(new ReportDesigner(store, m_inputs.kind, m_inputs.fields, this))
{
    setObjectName(QStringLiteral("CreportForm"));
    Button_Open = makeButton(QStringLiteral("Button_Open"), QStringLiteral("打开(&O)"), this);
    Button_SaveAs = makeButton(QStringLiteral("Button_SaveAs"), QStringLiteral("另存为(&S)"), this);
    Button_Save = makeButton(QStringLiteral("Button_Save"), QStringLiteral("保存"), this);
    Button_PageSetup = makeButton(QStringLiteral("Button_PageSetup"), QStringLiteral("页面设置"), this);
    Button_Close = makeButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this);

    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {Button_Open, Button_SaveAs, Button_Save, Button_PageSetup})
        commands->addWidget(button);
    commands->addStretch();
    commands->addWidget(Button_Close);

    auto* editors = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(editors);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(buildColumnEditor(), 1);
    editorLayout->addWidget(buildTextEditor());

    Preview = new ReportPagePreview(
        [this]() -> std::unique_ptr<PreviewReport> {
            // The rows are chosen at each refresh. The result is null when the caller gave no rows
            // and the empty query could not be opened; the preview then gets no report.
            TQZQuery* rows = m_inputs.rows ? m_inputs.rows : m_noRows.get();
            if (!rows)
                return nullptr;
            return std::make_unique<ListReportRenderer>(
                *rows, m_designer->report(), ReportRunValues{m_inputs.companyName, m_inputs.workDate, false});
        },
        this);
    Preview->setObjectName(QStringLiteral("Preview"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(editors);
    splitter->addWidget(Preview);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(splitter, 1);
    resize(1000, 680);

    // The preview's lambda reads m_noRows at each refresh, so creating it after the preview still
    // takes effect. showTemplate below schedules the first refresh.
    if (!m_inputs.rows) {
        // Without records the preview still shows the captions: an empty
        // set of rows from a table every database has.
        m_noRows = std::make_unique<TQZQuery>(database(), QStringLiteral("DesignerNoRows"));
        m_noRows->setSql(QStringLiteral("SELECT * FROM SYS_PRINT_NAME_TABLE WHERE 1 = 0"));
        try {
            m_noRows->OpenQuery();
        } catch (const DatabaseError&) {
            m_noRows.reset();
        }
    }

    // Signals are connected before showTemplate fills the editors, and showTemplate relies on
    // m_showing to keep those fills from writing back.
    connectEditors();
    showTemplate();
    prepareForm();
}

TCreportForm::~TCreportForm() = default;

QWidget* TCreportForm::buildColumnEditor()
{
    auto* box = new QGroupBox(QStringLiteral("报表栏目"), this);
    FieldList = named(new QListWidget(box), QStringLiteral("FieldList"));
    for (const PrintFieldEntry& field : m_inputs.fields) {
        // The list shows the caption, or the field name when the caption is empty. The field name
        // stored under UserRole is what addColumnClick passes to the designer.
        auto* item = new QListWidgetItem(field.caption.isEmpty() ? field.fieldName : field.caption, FieldList);
        item->setData(Qt::UserRole, field.fieldName);
    }
    // The first field is preselected, so adding a column works without a prior click.
    if (FieldList->count() > 0)
        FieldList->setCurrentRow(0);
    Button_AddColumn = makeButton(QStringLiteral("Button_AddColumn"), QStringLiteral("增加栏目"), box);
    Button_RemoveColumn = makeButton(QStringLiteral("Button_RemoveColumn"), QStringLiteral("删除栏目"), box);
    Button_MoveUp = makeButton(QStringLiteral("Button_MoveUp"), QStringLiteral("上移"), box);
    Button_MoveDown = makeButton(QStringLiteral("Button_MoveDown"), QStringLiteral("下移"), box);

    ColumnGrid = named(new QTableWidget(0, GridColumns, box), QStringLiteral("ColumnGrid"));
    ColumnGrid->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("栏目标题"), QStringLiteral("宽度(毫米)"),
                                           QStringLiteral("对齐"), QStringLiteral("合计")});
    // The grid is read-only; a column is edited through the editor row below it.
    ColumnGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ColumnGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ColumnGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ColumnGrid->verticalHeader()->hide();
    ColumnGrid->horizontalHeader()->setStretchLastSection(true);

    Edit_Caption = named(new QLineEdit(box), QStringLiteral("Edit_Caption"));
    Spin_Width = named(new QDoubleSpinBox(box), QStringLiteral("Spin_Width"));
    Spin_Width->setRange(1, 2000);
    Spin_Width->setDecimals(1);
    Spin_Width->setSuffix(QStringLiteral(" 毫米"));
    Combo_Align = named(new QComboBox(box), QStringLiteral("Combo_Align"));
    for (const QString& text : kAlignTexts)
        Combo_Align->addItem(text);
    Check_Sum = named(new QCheckBox(QStringLiteral("合计"), box), QStringLiteral("Check_Sum"));

    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addWidget(Button_AddColumn);
    fieldButtons->addWidget(Button_RemoveColumn);
    fieldButtons->addWidget(Button_MoveUp);
    fieldButtons->addWidget(Button_MoveDown);
    fieldButtons->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(FieldList, 2);
    lists->addLayout(fieldButtons);
    lists->addWidget(ColumnGrid, 5);

    auto* column = new QHBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("栏目标题"), box));
    column->addWidget(Edit_Caption, 2);
    column->addWidget(new QLabel(QStringLiteral("宽度"), box));
    column->addWidget(Spin_Width);
    column->addWidget(Combo_Align);
    column->addWidget(Check_Sum);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(lists, 1);
    layout->addLayout(column);
    return box;
}

QWidget* TCreportForm::buildTextEditor()
{
    auto* box = new QGroupBox(QStringLiteral("报表格式"), this);
    Edit_Title = named(new QLineEdit(box), QStringLiteral("Edit_Title"));
    Spin_TitleSize = pointBox(box, QStringLiteral("Spin_TitleSize"));
    Edit_Header = named(new QLineEdit(box), QStringLiteral("Edit_Header"));
    Edit_Footer = named(new QLineEdit(box), QStringLiteral("Edit_Footer"));
    Spin_FontSize = pointBox(box, QStringLiteral("Spin_FontSize"));
    Check_Ruled = named(new QCheckBox(QStringLiteral("表格线"), box), QStringLiteral("Check_Ruled"));
    Check_Total = named(new QCheckBox(QStringLiteral("合计行"), box), QStringLiteral("Check_Total"));
    Label_Paper = named(new QLabel(box), QStringLiteral("Label_Paper"));
    auto* hint = named(new QLabel(QStringLiteral("标题、页眉、页脚可用: [单位名称] [页码] [总页数] [打印日期]"), box),
                       QStringLiteral("Label_Fields"));
    hint->setWordWrap(true);

    auto* title = new QHBoxLayout;
    title->addWidget(Edit_Title, 1);
    title->addWidget(Spin_TitleSize);
    auto* flags = new QHBoxLayout;
    flags->addWidget(Spin_FontSize);
    flags->addWidget(Check_Ruled);
    flags->addWidget(Check_Total);
    flags->addStretch();

    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("报表标题"), title);
    form->addRow(QStringLiteral("页眉"), Edit_Header);
    form->addRow(QStringLiteral("页脚"), Edit_Footer);
    form->addRow(QString(), hint);
    form->addRow(QStringLiteral("字体大小"), flags);
    form->addRow(QStringLiteral("纸张"), Label_Paper);
    return box;
}

void TCreportForm::connectEditors()
{
    ReportDesigner* d = m_designer;
    connect(Button_Open, &QPushButton::clicked, this, &TCreportForm::openClick);
    connect(Button_SaveAs, &QPushButton::clicked, this, [this] { saveAsClick(); });
    connect(Button_Save, &QPushButton::clicked, this, &TCreportForm::saveClick);
    connect(Button_PageSetup, &QPushButton::clicked, this, &TCreportForm::pageSetupClick);
    connect(Button_Close, &QPushButton::clicked, this, &QWidget::close);

    connect(Button_AddColumn, &QPushButton::clicked, this, &TCreportForm::addColumnClick);
    connect(FieldList, &QListWidget::itemDoubleClicked, this, &TCreportForm::addColumnClick);
    connect(Button_RemoveColumn, &QPushButton::clicked, this, [this] {
        const int column = chosenColumn();
        m_designer->removeColumn(column);
        // Keeps the same index chosen, or the new last one. Example: with three columns, removing
        // index 2 chooses min(2, 1) = 1; removing the only column chooses -1, which clears the
        // selection.
        chooseColumn(std::min(column, int(m_designer->report().columns.size()) - 1));
    });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { moveClick(-1); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { moveClick(1); });
    connect(ColumnGrid, &QTableWidget::itemSelectionChanged, this, &TCreportForm::showChosenColumn);

    // Editors write through the designer; while a template is being shown they stay quiet.
    const auto whenEditing = [this](auto apply) {
        return [this, apply](auto value) {
            if (!m_showing)
                apply(value);
        };
    };
    connect(Edit_Caption, &QLineEdit::textEdited, this,
            whenEditing([this, d](const QString& text) { d->setColumnCaption(chosenColumn(), text); }));
    connect(Spin_Width, &QDoubleSpinBox::valueChanged, this,
            whenEditing([this, d](double mm) { d->setColumnWidth(chosenColumn(), mm); }));
    connect(Combo_Align, &QComboBox::currentIndexChanged, this, whenEditing([this, d](int index) {
                d->setColumnAlign(chosenColumn(), ReportColumn::Align(index));
            }));
    connect(Check_Sum, &QCheckBox::toggled, this,
            whenEditing([this, d](bool on) { d->setColumnSum(chosenColumn(), on); }));
    connect(Edit_Title, &QLineEdit::textEdited, this, whenEditing([d](const QString& t) { d->setTitleText(t); }));
    connect(Spin_TitleSize, &QDoubleSpinBox::valueChanged, this, whenEditing([d](double p) { d->setTitleSize(p); }));
    connect(Edit_Header, &QLineEdit::textEdited, this, whenEditing([d](const QString& t) { d->setHeader(t); }));
    connect(Edit_Footer, &QLineEdit::textEdited, this, whenEditing([d](const QString& t) { d->setFooter(t); }));
    connect(Spin_FontSize, &QDoubleSpinBox::valueChanged, this, whenEditing([d](double p) { d->setFontSize(p); }));
    connect(Check_Ruled, &QCheckBox::toggled, this, whenEditing([d](bool on) { d->setRuled(on); }));
    connect(Check_Total, &QCheckBox::toggled, this, whenEditing([d](bool on) { d->setTotal(on); }));

    // While a show is already filling the editors, redrawing them again would only repeat it, so
    // in that case just the preview refreshes.
    connect(d, &ReportDesigner::contentChanged, this, [this] {
        if (!m_showing) {
            showTexts();
            showColumns();
            showPaper();
        }
        Preview->scheduleRefresh();
    });
    connect(d, &ReportDesigner::templateReplaced, this, &TCreportForm::showTemplate);
    connect(d, &ReportDesigner::statusChanged, this, &TCreportForm::showCaption);
}

// --- showing the template

void TCreportForm::showTemplate()
{
    showTexts();
    showColumns();
    // A freshly shown template always starts with its first column chosen, or with none when it
    // has no columns.
    chooseColumn(m_designer->report().columns.isEmpty() ? -1 : 0);
    showPaper();
    showCaption();
    Preview->scheduleRefresh();
}

// A box already showing the text keeps it, so the cursor of the person
// typing there stays where it is.
void TCreportForm::showTexts()
{
    const ListReportTemplate& report = m_designer->report();
    const auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    // setValue and setChecked below raise the editors' change signals; the flag makes whenEditing
    // ignore them.
    m_showing = true;
    show(Edit_Title, report.titleText);
    Spin_TitleSize->setValue(report.titleSize);
    show(Edit_Header, report.header);
    show(Edit_Footer, report.footer);
    Spin_FontSize->setValue(report.fontSize);
    Check_Ruled->setChecked(report.ruled);
    Check_Total->setChecked(report.total);
    m_showing = false;
}

void TCreportForm::showColumns()
{
    const int rows = int(m_designer->report().columns.size());
    // Read before the row count changes, since removing rows can drop the selection.
    const int chosen = chosenColumn();
    m_showing = true;
    ColumnGrid->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        showColumnRow(row);
    m_showing = false;
    // If the chosen row is gone, the last row is chosen, or none when there are no rows. Otherwise
    // the editor row is refreshed for the same column.
    if (chosen >= rows)
        chooseColumn(rows - 1);
    else
        showChosenColumn();
}

void TCreportForm::showColumnRow(int row)
{
    const ReportColumn& column = m_designer->report().columns.at(row);
    // The texts are in GridColumn order. The align text is looked up by the column's align value,
    // and the sum column shows "是" or nothing.
    const QString texts[GridColumns] = {fieldCaption(m_inputs.fields, column.field), column.caption,
                                        QString::number(column.widthMm), kAlignTexts[int(column.align)],
                                        column.sum ? QStringLiteral("是") : QString()};
    for (int c = 0; c < GridColumns; ++c) {
        QTableWidgetItem* item = ColumnGrid->item(row, c);
        // Cells are created the first time a row is shown and reused afterwards.
        if (!item) {
            item = new QTableWidgetItem;
            ColumnGrid->setItem(row, c, item);
        }
        item->setText(texts[c]);
    }
}

int TCreportForm::chosenColumn() const
{
    const QList<QTableWidgetSelectionRange> ranges = ColumnGrid->selectedRanges();
    // With single selection of whole rows, the first range's top row is the chosen column; -1
    // means none is chosen.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void TCreportForm::chooseColumn(int column)
{
    if (column < 0)
        ColumnGrid->clearSelection();
    else
        ColumnGrid->selectRow(column);
    showChosenColumn();
}

void TCreportForm::showChosenColumn()
{
    // Skipped during a redraw; showColumns calls it once the grid is complete.
    if (m_showing)
        return;
    const int chosen = chosenColumn();
    // With no column chosen, the editor row and the remove and move buttons are disabled.
    const bool has = chosen >= 0 && chosen < m_designer->report().columns.size();
    for (QWidget* editor : std::initializer_list<QWidget*>{Edit_Caption, Spin_Width, Combo_Align, Check_Sum,
                                                         Button_RemoveColumn, Button_MoveUp, Button_MoveDown})
        editor->setEnabled(has);
    if (!has)
        return;
    const ReportColumn& column = m_designer->report().columns.at(chosen);
    m_showing = true;
    // The text is set only when it differs, so typing in the caption box does not lose the cursor,
    // as in showTexts.
    if (Edit_Caption->text() != column.caption)
        Edit_Caption->setText(column.caption);
    Spin_Width->setValue(column.widthMm);
    Combo_Align->setCurrentIndex(int(column.align));
    Check_Sum->setChecked(column.sum);
    m_showing = false;
}

void TCreportForm::showPaper()
{
    const ListReportTemplate& report = m_designer->report();
    const QSizeF mm = report.paperMm();
    // With no paper key the paper is custom and shown in whole millimetres, for example 210.4 ×
    // 297.6 as "自定义 210×298毫米". Otherwise the key is shown with its orientation.
    QString text = report.paperKey.isEmpty()
                       ? QStringLiteral("自定义 %1×%2毫米").arg(std::lround(mm.width())).arg(std::lround(mm.height()))
                       : report.paperKey + QStringLiteral(" ")
                             + (report.orientation == QPageLayout::Landscape ? QStringLiteral("横向")
                                                                              : QStringLiteral("纵向"));
    Label_Paper->setText(text);
}

void TCreportForm::showCaption()
{
    const QString name = m_designer->name();
    // A template without a name is titled "报表设置[无报表]".
    setWindowTitle(QStringLiteral("报表设置[") + (name.isEmpty() ? QStringLiteral("无报表") : name) + QLatin1Char(']'));
}

// --- commands

bool TCreportForm::openCatalogueTemplate(const CatalogueEntry& entry)
{
    return m_designer->openFromCatalogue(entry);
}

std::optional<CatalogueEntry> TCreportForm::askCatalogueEntry()
{
    TSavePrintTableEditForm list(m_store, m_inputs.kind, this);
    // Cancelling and accepting an entry with an empty id both give no entry.
    if (list.exec() != QDialog::Accepted || list.chosenEntry().id.isEmpty())
        return std::nullopt;
    return list.chosenEntry();
}

std::optional<QString> TCreportForm::askTitle()
{
    // A template of the catalogue proposes its own title.
    const bool inCatalogue = m_designer->home() == ReportDesigner::Home::Catalogue;
    // A template from the catalogue proposes its own name as the title; any other template starts
    // with an empty title.
    TSavePrintTableForm titleForm(inCatalogue ? m_designer->name() : QString(), this);
    if (titleForm.exec() != QDialog::Accepted)
        return std::nullopt;
    return titleForm.title();
}

void TCreportForm::openClick()
{
    // Choice 1 is the database and choice 2 a file; any other result does nothing.
    switch (ChooseOne(QStringLiteral("打开保存在数据库里的报表模板"), QStringLiteral("打开保存在其它地方的报表模板"),
                      kOperationCaption)) {
    case 1:
        // The catalogue list is shown only after the designer allows opening from the catalogue.
        if (m_designer->checkCatalogueOpen())
            m_designer->openFromCatalogue(askCatalogueEntry());
        break;
    case 2:
        if (const QString path = askReportTemplateToOpen(this); !path.isEmpty())
            m_designer->openFromFile(path);
        break;
    default:
        break;
    }
}

bool TCreportForm::saveAsClick()
{
    switch (ChooseOne(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                      kOperationCaption)) {
    case 1:
        // Because of &&, the title is asked for only after checkCatalogueSave succeeds; a
        // cancelled title is passed on as nullopt.
        return m_designer->checkCatalogueSave() && m_designer->saveAsToCatalogue(askTitle());
    case 2: {
        // The current path is proposed only when the template already lives in a file.
        const QString proposed = m_designer->home() == ReportDesigner::Home::File ? m_designer->filePath() : QString();
        const QString path = askReportTemplateToSave(this, proposed);
        // An empty path means the file dialog was cancelled, so nothing is saved and the result is
        // false.
        return !path.isEmpty() && m_designer->saveAsToFile(path);
    }
    default:
        return false;
    }
}

void TCreportForm::saveClick()
{
    // When the designer cannot save in place, the user is taken through save as instead.
    if (m_designer->save() == ReportDesigner::SaveResult::NeedsSaveAs)
        saveAsClick();
}

void TCreportForm::pageSetupClick()
{
    switch (ChooseOne(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                      QStringLiteral("设置选择窗口"))) {
    case 1: {
        const QSizeF mm = m_designer->report().paperMm();
        // The present paper is offered in whole millimetres; an empty result means the dialog was
        // cancelled.
        const auto size = TSetPrintPaperForm::ask(database(), QSize(std::lround(mm.width()), std::lround(mm.height())), this);
        if (size)
            m_designer->setCustomPaper(size->width(), size->height());
        break;
    }
    case 2:
        standardPaper();
        break;
    default:
        break;
    }
}

void TCreportForm::standardPaper()
{
    const ListReportTemplate& report = m_designer->report();
    // The printer only carries the template's layout into the page setup dialog; the chosen layout
    // is read back from it.
    QPrinter printer;
    printer.setPageLayout(
        QPageLayout(report.pageSize(), report.orientation, report.marginsMm, QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPageLayout layout = printer.pageLayout();
    // Switching the units to millimetres makes margins() report millimetres, as setStandardPaper
    // receives them.
    layout.setUnits(QPageLayout::Millimeter);
    const QPageSize size = layout.pageSize();
    // A custom size chosen in the dialog takes the custom-paper route, rounded to whole
    // millimetres. Only its width and height are passed on, not its orientation or margins.
    if (size.id() == QPageSize::Custom) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        m_designer->setCustomPaper(int(std::lround(mm.width())), int(std::lround(mm.height())));
        return;
    }
    m_designer->setStandardPaper(size.key(), layout.orientation(), layout.margins());
}

void TCreportForm::addColumnClick()
{
    const QListWidgetItem* item = FieldList->currentItem();
    if (!item)
        return;
    // addColumn gives the new column's index, or a negative value when no column was added.
    const int column = m_designer->addColumn(item->data(Qt::UserRole).toString());
    if (column >= 0)
        chooseColumn(column);
}

void TCreportForm::moveClick(int step)
{
    const int column = chosenColumn();
    // The selection follows the moved column only when moveColumn reports that the column moved.
    if (m_designer->moveColumn(column, step))
        chooseColumn(column + step);
}

bool TCreportForm::formCloseQuery()
{
    // saveAsClick is handed over as the callback whose result tells mayClose whether saving
    // succeeded.
    return m_designer->mayClose([this] { return saveAsClick(); });
}

} // namespace qz
