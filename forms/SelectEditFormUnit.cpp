/*
 * Builds and runs the pick-list editor over one column of a table: a search box or value editor on
 * top, a grid of values with their audit columns, and editing and choosing buttons below. Query
 * holds the rows. DS ties Query to the value editor and the buttons, and m_cycle runs add, edit,
 * delete, cancel and OK against the same Query. Setup must come before the form is shown, because
 * formShow opens Query with the statements and rules Setup stored. stateChanged swaps the search
 * box and the value editor as the query leaves or enters editing. AfterScroll copies the current
 * row's value into the search box.
 */
#include "forms/SelectEditFormUnit.h"

#include "forms/QZChildUnit.h"
#include "common/RunWideValues.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/SelectEditStatements.h"
#include "forms/WidgetTag.h"
#include "data/NumberingRules.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

using Role = TQZDataSource::ButtonRole;

namespace {

// Tag of a control that searches: enabled while browsing, never locked.
constexpr int kSearchControlTag = 5;

} // namespace

bool SelectEditSearchBox::handleEnterKey()
{
    // Returning true reports Enter as taken, so the form does not move the focus on.
    emit searchRequested();
    return true;
}

TSelectEditForm::TSelectEditForm(Database& db, QWidget* parent)
    : FormShell(db, FormFamily::SelectEdit, parent)
    , Panel1(new QFrame(this))
    , Label1(new QLabel(Panel1))
    , QZDBEdit1(new TQZDBEdit(Panel1))
    , QZEdit1(new SelectEditSearchBox(Panel1))
    , DBGrid(new TQZNDBGrid(this))
    , Panel2(new QFrame(this))
    , Query(new TQZQuery(db, QStringLiteral("Query"), this))
    , DS(new TQZDataSource(this))
{
    resize(520, 420);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DS->setObjectName(QStringLiteral("DS"));
    // The form refuses a close while editing with its own words, so the
    // framework's general refusal leaves this query alone.
    setWidgetTag(Query, 1);
    setWidgetTag(QZEdit1, kSearchControlTag);
    DS->setDataSet(Query);
    DBGrid->setDataSet(Query);
    QZDBEdit1->setDataSource(DS);
    // m_cycle works on the same Query that the grid and DS show, so its save and cancel act on the
    // rows displayed.
    m_cycle.setDataSet(Query);

    // The value box and the search box share one place; one lies in front.
    auto* top = new QGridLayout(Panel1);
    top->addWidget(Label1, 0, 0);
    top->addWidget(QZDBEdit1, 0, 1);
    top->addWidget(QZEdit1, 0, 1);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(Panel2);
    buildButtons();

    const RunWideValues& v = runWide();
    // Only the value editor and the grid take the run-wide browse and focus colours; the search
    // box keeps its own.
    for (QZControl* control : std::initializer_list<QZControl*>{QZDBEdit1, DBGrid}) {
        control->setColor(v.DefaultBrowseColor);
        control->setFocusColor(v.DefaultFocusColor);
    }
    // The key router asks Query directly whether it is editing, so key handling follows the
    // query's state rather than a separate flag.
    keyRouter().isEditing = [this] { return Query->isEditing(); };
    connect(QZEdit1, &SelectEditSearchBox::searchRequested, this, &TSelectEditForm::search);
    connect(QZEdit1, &QLineEdit::returnPressed, this, &TSelectEditForm::search);
    // A double click chooses only when there is a row, and it runs button_Ok's handler, so it
    // takes the same path as pressing OK.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Query->isEmpty())
            button_Ok->runHandler();
    });
    // Every move of the current row refreshes the search box with that row's value.
    Query->AfterScroll = [this] { showCurrentValue(); };
}

TSelectEditForm::~TSelectEditForm() = default;

void TSelectEditForm::buildButtons()
{
    auto* row = new QHBoxLayout(Panel2);
    button_add = addButton<TQZPushButton>(FormButton::Add, QStringLiteral("button_add"), Panel2);
    button_edit = addButton<TQZPushButton>(FormButton::Edit, QStringLiteral("button_edit"), Panel2);
    button_delete = addButton<TQZPushButton>(FormButton::Delete, QStringLiteral("button_delete"), Panel2);
    button_save = addButton<TQZPushButton>(FormButton::Save, QStringLiteral("button_save"), Panel2);
    button_cancel = addButton<TQZPushButton>(FormButton::Cancel, QStringLiteral("button_cancel"), Panel2);
    // button_All is made directly rather than through addButton, so it has no FormButton role. It
    // also gets no DS role below.
    button_All = new TQZPushButton(QStringLiteral("button_All"), QStringLiteral("全部数据"), Panel2);
    button_Ok = addButton<TQZPushButton>(FormButton::Ok, QStringLiteral("button_Ok"), Panel2);
    button_close = addButton<TQZPushButton>(FormButton::Close, QStringLiteral("button_close"), Panel2);
    for (TQZPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_All, button_Ok,
                             button_close})
        row->addWidget(b);

    // Add, edit and delete get the cycle's own handlers. Save, cancel, All, OK and close get the
    // form's handlers set next.
    wireEditingButtons(m_cycle, {button_add, button_edit, button_delete, nullptr, nullptr}, nullptr);
    button_save->OnClick = [this] { save(); };
    button_cancel->OnClick = [this] {
        m_cycle.cancel();
        DBGrid->setFocus();
    };
    button_All->OnClick = [this] { showAll(); };
    button_Ok->OnClick = [this] { choose(); };
    button_close->OnClick = [this] { close(); };

    // Six buttons get a DS role. button_All and button_Ok have none; button_Ok's enabled state
    // comes from stateChanged.
    DS->addButton(Role::Add, button_add);
    DS->addButton(Role::Edit, button_edit);
    DS->addButton(Role::Delete, button_delete);
    DS->addButton(Role::Save, button_save);
    DS->addButton(Role::Cancel, button_cancel);
    DS->addButton(Role::Close, button_close);
}

// Must run before the form is shown. For column NAME and table T, the list statement reads all of
// T ordered by NAME, and the value editor is bound to NAME.
void TSelectEditForm::Setup(const QString& column, const QString& label, const QString& table)
{
    m_column = column;
    m_label = label;
    m_table = table;
    const SelectEditStatements statements = selectEditStatements(column, table);
    m_listSql = statements.listSql;
    Query->setTableName(table);
    Query->setSql(m_listSql);
    Query->setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    QZDBEdit1->setDataField(column);
    Label1->setText(label);
    setWindowTitle(label + QStringLiteral("数据选择编辑窗口"));
    m_fieldRules = selectEditFieldRules(column, label);
    // Entry 0 is the value column because selectEditFieldRules puts it first; it is given a
    // display width of sixty.
    m_fieldRules[0].displayWidth = 60;
    Query->SetFieldRules(m_fieldRules);
    DBGrid->SetFieldDescriptions(m_fieldRules);
    // A single check: on save, the value must not already be in the table.
    m_checkRules = {selectEditUniqueCheck(column, table, label)};
    Query->SetCheckRules(m_checkRules);
}

QString TSelectEditForm::chosenValue() const
{
    // Empty when the query is closed or has no rows.
    return Query->isOpen() && !Query->isEmpty() ? Query->fieldText(m_column) : QString();
}

void TSelectEditForm::formShow()
{
    const RunWideValues& v = runWide();
    // The audit rules are rebuilt at each show from the current user name and work date, so they
    // use the values at show time rather than at Setup.
    m_insertRules = auditInsertRules(v.CurrentUserName, v.WorkDate);
    m_editRules = auditEditRules(v.CurrentUserName, v.WorkDate);
    Query->SetInsertRules(m_insertRules);
    Query->SetEditRules(m_editRules);
    Query->OpenQuery();
    // Saved grid columns may have narrowed the one column at open.
    Query->setFieldWidth(m_column, 60);
    applyRightsPlan(rightsOnShow(family(), {}, false), *DS, {}, [this] { stateChanged(); });
    // stateChanged runs again after the rights plan, so the boxes and OK match the browsing state
    // from the first show.
    stateChanged();
    showCurrentValue();
    // Columns are fitted last, once the query is open and the column widths are set.
    fitGridColumns();
}

// The value column's sixty characters leave the audit columns behind a
// scroll bar at the window's own width: the window widens as far as the
// screen allows, and past that the value column gives way. Every opening
// lays the columns out afresh, so each one is followed by this.
void TSelectEditForm::fitGridColumns()
{
    // Nothing to fit before the form is visible or while the grid has no columns.
    if (!isVisible() || !DBGrid->model() || DBGrid->model()->columnCount() == 0)
        return;
    // excess is recomputed at each use, because widening the window and narrowing the column both
    // change it. A 900-pixel header in a 600-pixel viewport gives 300.
    const auto excess = [this] { return DBGrid->horizontalHeader()->length() - DBGrid->viewport()->width(); };
    if (excess() <= 0)
        return;
    if (const QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        // The window grows by the excess, but no further than the screen's width beyond the
        // current frame. With 300 excess and 200 to spare, it grows by 200.
        const int widen = std::min(excess(), available.width() - frameGeometry().width());
        if (widen > 0) {
            resize(width() + widen, height());
            // activate applies the new width to the grid at once, so the next excess reads the
            // widened viewport.
            layout()->activate();
            // A frame that now passes the screen's right edge moves left by the overhang, but
            // never past the screen's left edge.
            const int overhang = frameGeometry().right() - available.right();
            if (overhang > 0)
                move(std::max(available.left(), x() - overhang), y());
        }
    }
    // logicalIndex(0) is the column shown leftmost, which differs from column 0 if the columns
    // were moved.
    const int first = DBGrid->horizontalHeader()->logicalIndex(0);
    const QString caption = DBGrid->model()->headerData(first, Qt::Horizontal).toString();
    // The column is never narrowed below twice its caption's width, so some excess can stay behind
    // the scroll bar. With 100 left over, a 400-pixel column and a 40-pixel caption, the width
    // becomes max(80, 300) = 300.
    const int minimum = DBGrid->horizontalHeader()->fontMetrics().horizontalAdvance(caption) * 2;
    if (excess() > 0)
        DBGrid->setColumnWidth(first, std::max(minimum, DBGrid->columnWidth(first) - excess()));
}

void TSelectEditForm::stateChanged()
{
    // While browsing, the top row shows the search box with the search prompt. While editing, it
    // shows the value editor under the column's label, writable and focused.
    const bool browsing = !Query->isEditing();
    Label1->setText(browsing ? QStringLiteral("按回车键进行查找") : m_label);
    QZEdit1->setVisible(browsing);
    QZDBEdit1->setVisible(!browsing);
    if (browsing) {
        QZEdit1->raise();
    } else {
        QZDBEdit1->raise();
        QZDBEdit1->setReadOnly(false);
        QZDBEdit1->setFocus();
    }
    // OK is enabled exactly when button_add is.
    button_Ok->setEnabled(button_add->isEnabled());
}

void TSelectEditForm::search()
{
    Query->CloseQuery();
    // Query keeps the search statement until showAll puts m_listSql back.
    Query->setSql(selectEditSearchSql(m_column, m_table, QZEdit1->text()));
    Query->OpenQuery();
    fitGridColumns();
    // Focus returns to the search box, so the next search can be typed at once.
    QZEdit1->setFocus();
}

void TSelectEditForm::showAll()
{
    Query->CloseQuery();
    Query->setSql(m_listSql);
    Query->OpenQuery();
    fitGridColumns();
}

void TSelectEditForm::save()
{
    // The editor's text is written into the field first, so the row holds what the editor shows at
    // the moment of saving.
    if (Query->isEditing())
        Query->setFieldValue(m_column, QZDBEdit1->text());
    // The search box is refreshed only when the save succeeded; the grid takes the focus either
    // way.
    if (m_cycle.save())
        showCurrentValue();
    DBGrid->setFocus();
}

void TSelectEditForm::choose()
{
    // The dialog is accepted only when the cycle's OK step succeeds; otherwise it stays open.
    if (m_cycle.ok())
        accept();
}

void TSelectEditForm::showCurrentValue()
{
    // With no current row (recNo below zero), or before Setup has set m_column, the search box
    // keeps its text.
    if (Query->isOpen() && Query->recNo() >= 0 && !m_column.isEmpty())
        QZEdit1->setText(Query->fieldText(m_column));
}

bool TSelectEditForm::formCloseQuery()
{
    // Returns false, which keeps the form open, when the cycle refuses the close.
    return !m_cycle.refusesClose();
}

} // namespace qz
