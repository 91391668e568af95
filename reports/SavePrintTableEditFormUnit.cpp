/*
 * Builds the template list window: a grid over the catalogue query with a title box bound to
 * PRINT_NAME, and a row of buttons below. SavePrintTableEditRules readies the query, and the
 * FormCycle m_cycle drives adding, editing, saving and cancelling on that same query. stateChanged
 * keeps the title box and the Ok and All buttons in step with whether a row is being edited.
 * Choosing goes through choose(): the cycle's ok() must pass and the rules must yield a current
 * row, which is stored in m_chosen before the dialog is accepted. The constructor only readies the
 * query; formShow opens it.
 */
#include "reports/SavePrintTableEditFormUnit.h"

#include "common/RunWideValues.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZChildUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/WidgetTag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

using Role = TQZDataSource::ButtonRole;

namespace {

// PRINT_NAME holds 180 bytes; the grid shows the first forty characters.
constexpr int kTitleBytes = 180;
constexpr int kTitleColumnWidth = 40;

} // namespace

// The title label, title box and grid are created as children of Panel1, so the layouts below only
// arrange them and do not own them.
TSavePrintTableEditForm::TSavePrintTableEditForm(const ReportTemplateStore& store, const QString& kind,
                                                 QWidget* parent)
    : FormShell(store.database(), FormFamily::SelectEdit, parent)
    , Panel1(new TemplateListArea(this))
    , Label1(new QLabel(QStringLiteral("报表模板标题"), Panel1))
    , QZDBEdit1(new TQZDBEdit(Panel1))
    , DBGrid(new TQZNDBGrid(Panel1))
    , Panel2(new QFrame(this))
    , Query(new TQZQuery(store.database(), QStringLiteral("Query"), this))
    , DS(new TQZDataSource(this))
    , m_rules(store, kind)
{
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    resize(460, 380);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DS->setObjectName(QStringLiteral("DS"));
    // The form refuses a close while editing with its own words.
    setWidgetTag(Query, 1);

    // The query is readied before anything is bound to it, and the grid takes its column
    // descriptions from Query->fieldRules() right after, so it gets the rules that setUpQuery has
    // just set.
    m_rules.setUpQuery(*Query);
    DS->setDataSet(Query);
    DBGrid->setDataSet(Query);
    DBGrid->SetFieldDescriptions(Query->fieldRules());
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(QStringLiteral("PRINT_NAME"));
    // The limit is counted in bytes, matching the PRINT_NAME column rather than a count of
    // characters.
    QZDBEdit1->setMaxByteLength(kTitleBytes);
    // m_cycle works on the same Query that the grid and the title box show, so its add, save and
    // cancel act on the row in view.
    m_cycle.setDataSet(Query);

    auto* title = new QHBoxLayout;
    title->addWidget(Label1);
    title->addWidget(QZDBEdit1, 1);
    auto* area = new QVBoxLayout(Panel1);
    area->setContentsMargins(0, 0, 0, 0);
    area->addLayout(title);
    area->addWidget(DBGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);
    buildButtons();

    const RunWideValues& v = runWide();
    // Both data controls get the run-wide browse colour and focus colour.
    for (QZControl* control : std::initializer_list<QZControl*>{QZDBEdit1, DBGrid}) {
        control->setColor(v.DefaultBrowseColor);
        control->setFocusColor(v.DefaultFocusColor);
    }
    // The editing state is read from the query each time the router asks, so it never lags behind
    // the cycle.
    keyRouter().isEditing = [this] { return Query->isEditing(); };
    // While a row is edited, this returns false and Enter is left unhandled. Otherwise it runs
    // Ok's handler and reports the key as handled.
    Panel1->OnEnter = [this] {
        if (Query->isEditing())
            return false;
        button_Ok->runHandler();
        return true;
    };
    // A double-click chooses only outside editing and only when the query has rows; on an empty
    // grid it does nothing.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Query->isEditing() && !Query->isEmpty())
            button_Ok->runHandler();
    });
}

TSavePrintTableEditForm::~TSavePrintTableEditForm() = default;

// Seven buttons come from addButton by their FormButton roles. "全部数据" has no such role and is made
// directly. All eight are added to Panel2 left to right in this order.
void TSavePrintTableEditForm::buildButtons()
{
    auto* row = new QHBoxLayout(Panel2);
    button_add = addButton<TQZPushButton>(FormButton::Add, QStringLiteral("button_add"), Panel2);
    button_edit = addButton<TQZPushButton>(FormButton::Edit, QStringLiteral("button_edit"), Panel2);
    button_delete = addButton<TQZPushButton>(FormButton::Delete, QStringLiteral("button_delete"), Panel2);
    button_save = addButton<TQZPushButton>(FormButton::Save, QStringLiteral("button_save"), Panel2);
    button_cancel = addButton<TQZPushButton>(FormButton::Cancel, QStringLiteral("button_cancel"), Panel2);
    button_Ok = addButton<TQZPushButton>(FormButton::Ok, QStringLiteral("button_Ok"), Panel2);
    button_close = addButton<TQZPushButton>(FormButton::Close, QStringLiteral("button_close"), Panel2);
    button_All = new TQZPushButton(QStringLiteral("button_All"), QStringLiteral("全部数据"), Panel2);
    for (TQZPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_Ok, button_close,
                             button_All})
        row->addWidget(b);

    // Only the add and edit slots are filled. Delete, save and cancel get their OnClick handlers
    // set below instead.
    wireEditingButtons(m_cycle, {button_add, button_edit, nullptr, nullptr, nullptr}, nullptr);
    button_delete->OnClick = [this] { remove(); };
    button_save->OnClick = [this] { save(); };
    button_cancel->OnClick = [this] {
        m_cycle.cancel();
        DBGrid->setFocus();
    };
    button_Ok->OnClick = [this] { choose(); };
    button_close->OnClick = [this] { close(); };
    button_All->OnClick = [this] { m_rules.showAllRows(*Query); };

    // DS is given the buttons that have a data-source role. Ok and All are not given to it;
    // stateChanged sets whether they are enabled.
    DS->addButton(Role::Add, button_add);
    DS->addButton(Role::Edit, button_edit);
    DS->addButton(Role::Delete, button_delete);
    DS->addButton(Role::Save, button_save);
    DS->addButton(Role::Cancel, button_cancel);
    DS->addButton(Role::Close, button_close);
}

// The query opens only here, and the column width is set after it is open. stateChanged then runs
// once so the buttons match the freshly opened query, which is not yet editing.
void TSavePrintTableEditForm::formShow()
{
    Query->OpenQuery();
    Query->setFieldWidth(QStringLiteral("PRINT_NAME"), kTitleColumnWidth);
    applyRightsPlan(rightsOnShow(family(), {}, false), *DS, {}, [this] { stateChanged(); });
    stateChanged();
    DBGrid->setFocus();
}

// The title box is writable only while a row is edited, and it takes the focus then. Ok follows
// okEnabled: add enabled and not editing gives true; any editing gives false.
void TSavePrintTableEditForm::stateChanged()
{
    const bool editing = Query->isEditing();
    QZDBEdit1->setReadOnly(!editing);
    if (editing)
        QZDBEdit1->setFocus();
    button_Ok->setEnabled(SavePrintTableEditRules::okEnabled(button_add->isEnabled(), editing));
    // Reloading would drop the row being typed.
    button_All->setEnabled(!editing);
}

// The box's text is copied into PRINT_NAME before m_cycle.save(), so the save sees the typed
// title. takeTitle writes nothing outside editing.
void TSavePrintTableEditForm::save()
{
    SavePrintTableEditRules::takeTitle(*Query, QZDBEdit1->text());
    m_cycle.save();
    DBGrid->setFocus();
}

// The rules drop an unsaved new row, cancel any edit and go through the store for a saved row. The
// focus then returns to the grid.
void TSavePrintTableEditForm::remove()
{
    m_rules.deleteCurrent(*Query);
    DBGrid->setFocus();
}

// If either check fails, the dialog stays open and m_chosen keeps its earlier value.
void TSavePrintTableEditForm::choose()
{
    if (!m_cycle.ok())
        return;
    if (const std::optional<CatalogueEntry> entry = SavePrintTableEditRules::currentEntry(*Query)) {
        m_chosen = *entry;
        accept();
    }
}

// A close is allowed unless the cycle refuses it.
bool TSavePrintTableEditForm::formCloseQuery()
{
    return !m_cycle.refusesClose();
}

} // namespace qz
