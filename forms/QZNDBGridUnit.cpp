/*
 * Shows a query through a QZQueryModel the grid owns, keeps the selected row and the query's
 * current record in step, and draws a footer strip under the viewport. Column visibility and
 * widths come from GridColumnSettings as plans, applied when the model resets. The user's resizes
 * and moves go back to the settings object, except while the grid is applying a layout itself
 * (m_applying). Footer texts and alignment come from the field description whose name matches the
 * column's field, ignoring case. Until setDataSet has given a query, the layout, state and footer
 * methods return early or give empty results.
 */
#include "forms/QZNDBGridUnit.h"

#include "common/ColorValue.h"
#include "forms/QZGridParts.h"
#include "forms/WidgetTag.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace qz {

TQZNDBGrid::TQZNDBGrid(QWidget* parent)
    : QTableView(parent)
    , m_footer(new GridFooter(this))
{
    // The delegate is parented to the grid, so it is destroyed with it.
    setItemDelegate(new GridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font height plus 6 pixels; for example, a 14-pixel font gives 20-pixel
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Right clicks on the header and on the cells open the same menu; each position is mapped from
    // its own widget to screen coordinates.
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { showColumnMenu(horizontalHeader()->mapToGlobal(pos)); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showColumnMenu(viewport()->mapToGlobal(pos)); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TQZNDBGrid::columnResized);
    // A header drag reports the new column order to the settings, but not when the move comes from
    // a layout being applied; the footer repaints either way to follow the new order.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_applying)
            m_settings.columnsMoved(columnStates());
        m_footer->update();
    });
}

TQZNDBGrid::~TQZNDBGrid()
{
    // m_query is a QPointer, so a query already destroyed is skipped here.
    if (m_query)
        m_query->removeGrid(this);
}

void TQZNDBGrid::setDataSet(TQZQuery* query)
{
    // Only a different query is told to drop the grid; passing the same query again keeps it and
    // calls addGrid once more below.
    if (m_query && m_query != query)
        m_query->removeGrid(this);
    m_query = query;
    // The new model is installed before the old one is deleted, so the view never holds a freed
    // model.
    auto* previous = m_model;
    m_model = query ? new QZQueryModel(query, this) : nullptr;
    setModel(m_model);
    delete previous;
    // A null query leaves the grid with no model and no registration.
    if (!query)
        return;
    query->addGrid(this);
    connect(m_model, &QZQueryModel::footersChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reopened query brings a new set of columns: lay them out afresh.
        ApplyColumnSettings();
    });
    // The grid's current row is the query's current record, both ways.
    connect(query, &TQZQuery::currentRowChanged, this, &TQZNDBGrid::showCurrentRow);
    // A row the user picks moves the query, except when the change came from showCurrentRow, the
    // index is invalid, or the query is editing; then the query stays on its record.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_followingQuery || !m_query || !current.isValid() || m_query->isEditing())
            return;
        if (current.row() != m_query->recNo())
            m_query->moveTo(current.row());
    });
}

void TQZNDBGrid::showCurrentRow(int row)
{
    // Rows outside the model, such as -1, leave the selection as it is.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // Finds the first shown column, stopping at the last column even if it is hidden, so the index
    // is always valid; for example, with columns 0 and 1 hidden out of 4 it picks column 2.
    int column = 0;
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    // The flag stops the selection handler from sending this row back to the query.
    m_followingQuery = true;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_followingQuery = false;
}

void TQZNDBGrid::setSettingsTarget(Database* db, const QString& table, const QString& formName, const QString& userId)
{
    m_settings.setDatabase(db);
    m_settings.setSettingsTable(table);
    m_settings.setFormName(formName);
    m_settings.setUserId(userId);
    m_settings.setGridName(objectName());
}

void TQZNDBGrid::SetFieldDescriptions(const TFieldsDataArray& descriptions)
{
    // The settings get the address of the caller's array, not a copy.
    m_settings.SetFieldDescriptions(&descriptions);
}

void TQZNDBGrid::ApplyColumnSettings()
{
    // A preset m_columnsSet skips exactly one application and clears itself.
    if (m_columnsSet) {
        m_columnsSet = false;
        return;
    }
    // The object name is read again because it may change after setSettingsTarget.
    m_settings.setGridName(objectName());
    // Plans are kept even without a model, because footerRightAligned reads them.
    m_plans = m_settings.columnPlans();
    if (!m_model)
        return;
    // Suppresses the resize and move reports that setColumnWidth and setColumnHidden would
    // otherwise send back to the settings.
    m_applying = true;
    for (const GridColumnPlan& plan : m_plans) {
        const int column = m_model->columnOfField(plan.fieldName);
        // Plans for fields absent from the result are skipped.
        if (column < 0)
            continue;
        setColumnHidden(column, !plan.visible);
        // Hidden columns and plans with no width keep their current width.
        if (plan.visible && plan.pixelWidth > 0)
            setColumnWidth(column, plan.pixelWidth);
    }
    m_applying = false;
    recalcFooters();
}

void TQZNDBGrid::SaveColumnSettings()
{
    m_settings.SaveColumnSettings(columnStates());
}

QList<GridColumnState> TQZNDBGrid::columnStates() const
{
    QList<GridColumnState> states;
    if (!m_model || !m_query)
        return states;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int field = m_model->fieldOfColumn(column);
        // Only shown columns bound to a field are saved, each with its name, width and visual
        // position.
        if (field < 0 || isColumnHidden(column))
            continue;
        states.append({m_query->field(field).name, columnWidth(column), horizontalHeader()->visualIndex(column)});
    }
    return states;
}

void TQZNDBGrid::columnResized(int logical, int, int newSize)
{
    m_footer->update();
    // Only resizes made by the user are reported, together with whether the query is open.
    if (m_applying || !m_model || !m_query)
        return;
    const int field = m_model->fieldOfColumn(logical);
    if (field < 0)
        return;
    // The visual index is sent along so the settings know where the column sits.
    m_settings.columnResized({m_query->field(field).name, newSize, horizontalHeader()->visualIndex(logical)},
                             m_query->isOpen());
}

// Because a non-null result needs m_query, callers that get a description may use m_query without
// checking it.
const TFieldsData* TQZNDBGrid::descriptionOfColumn(int column) const
{
    const TFieldsDataArray* descriptions = m_settings.fieldDescriptions();
    if (!descriptions || !m_model || !m_query)
        return nullptr;
    const int field = m_model->fieldOfColumn(column);
    if (field < 0)
        return nullptr;
    const QString& name = m_query->field(field).name;
    // A linear search that ignores case; the first matching description wins.
    for (const TFieldsData& description : *descriptions)
        if (description.fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &description;
    return nullptr;
}

QString TQZNDBGrid::footerText(int column) const
{
    const TFieldsData* description = descriptionOfColumn(column);
    if (!description || description->footerKind.isEmpty())
        return {};
    // Counts and sums come from the query, which reads them with one
    // aggregate statement after the first screen; the grid never walks the rows.
    const bool sums = description->footerKind == QLatin1String("@Sum");
    const bool count = description->footerKind == QLatin1String("@Count");
    // @Sum and @Count footers stay blank until the query reports its totals ready; other footer
    // kinds are formatted at once.
    if ((sums || count) && !m_query->footersReady())
        return {};
    // The sum is passed only for @Sum; the other kinds receive 0.0.
    return footerDisplayText(*description, m_query->recordCount(),
                             sums ? m_query->footerSum(description->fieldName) : 0.0);
}

bool TQZNDBGrid::footerRightAligned(int column) const
{
    const TFieldsData* description = descriptionOfColumn(column);
    if (!description)
        return false;
    // Alignment comes from the first plan with the same field, taken from the last
    // ApplyColumnSettings; false when no plan matches.
    for (const GridColumnPlan& plan : m_plans)
        if (plan.fieldName.compare(description->fieldName, Qt::CaseInsensitive) == 0)
            return plan.rightAlignedFooter;
    return false;
}

// For example, a 14-pixel font gives a 22-pixel footer.
int TQZNDBGrid::footerHeight() const
{
    return fontMetrics().height() + 8;
}

int TQZNDBGrid::tag() const
{
    return widgetTag(this);
}

void TQZNDBGrid::recalcFooters()
{
    m_footer->update();
}

std::optional<QList<SavedColumnSetting>> TQZNDBGrid::savedColumnSettings() const
{
    return m_settings.savedColumnSettings();
}

// The colour is a BGR number; only the Base role changes, which is the cell background.
void TQZNDBGrid::setColor(quint32 bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colorFromBgr(bgr));
    setPalette(p);
}

void TQZNDBGrid::showColumnMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* restore = menu.addAction(QStringLiteral("恢复默认显示设置"));
    connect(restore, &QAction::triggered, this, [this] { RestoreDefaultLayout(); });
    // The menu runs modally; the result of RestoreDefaultLayout is not used.
    menu.exec(globalPos);
}

void TQZNDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void TQZNDBGrid::placeFooter()
{
    // setViewportMargins can lead back here through a new layout; the flag stops the nested call.
    if (m_placingFooter)
        return;
    m_placingFooter = true;
    const QMargins margins = viewportMargins();
    const int height = footerHeight();
    // Margins are set only when they differ, so an unchanged height causes no relayout.
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    // The footer sits just below the viewport and spans its width; for example, a viewport at
    // (1,1) sized 400×300 puts it at y 301 with width 401.
    m_footer->setGeometry(0, area.bottom() + 1, area.right() + 1, height);
    m_footer->update();
    m_placingFooter = false;
}

void TQZNDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling shifts columns against the footer, so vertical scrolling needs no
    // repaint.
    if (dx != 0)
        m_footer->update();
}

} // namespace qz

namespace qz {

void TQZNDBGrid::OrderColumnsByDescriptions(const TFieldsDataArray& descriptions)
{
    const auto saved = savedColumnSettings();
    // A non-empty layout saved by the user wins, and nothing is moved.
    if ((saved && !saved->isEmpty()) || !m_model)
        return;
    QHeaderView* header = horizontalHeader();
    int visual = 0;
    // Each described field's column goes to the next visual position; columns without a
    // description follow in their old order. For example, descriptions B, A over result A, B, C
    // give B, A, C.
    for (const TFieldsData& description : descriptions) {
        const int column = m_model->columnOfField(description.fieldName);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), visual++);
    }
}

} // namespace qz
