/*
 * Runs a named statement over a database row stream and keeps the result as a row cache with a
 * field list, a current row and bof and eof flags. Opening reads the columns, applies the field
 * rules and any saved grid layout to the display order, and reads a first chunk. The total count,
 * the footer sums and further rows then follow in queued steps. Navigation fetches rows on demand,
 * and while editing, a buffer shadows the current row. Notifications to attached models and grids
 * go out only when follows() allows the matching Detached category.
 */
#include "data/QZQueryUnit.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "common/AppErrors.h"
#include "common/NumberText.h"
#include "data/DatabaseError.h"
#include "data/QZCheckRules.h"
#include "data/QZControl.h"
#include "data/QZDisplayRules.h"
#include "data/QZGridLink.h"
#include "data/QZInsertRules.h"
#include "data/QZKeyCondition.h"
#include "data/QZWriteBack.h"

#include <QDate>

#include <utility>

namespace qz {

TQZQuery::TQZQuery(Database& db, const QString& name, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_name(name)
{
    setObjectName(name);
}

TQZQuery::~TQZQuery() = default;

void TQZQuery::setTableName(const QString& name, bool loading)
{
    m_tableName = name;
    // While loading, the existing statement is kept; otherwise it is replaced by a select of the
    // whole table.
    if (!loading)
        m_sql = QStringLiteral("SELECT  *  FROM  ") + name;
}

void TQZQuery::setUpdateStatements(const QString& insertSql, const QString& modifySql, const QString& deleteSql)
{
    m_insertSql = insertSql;
    m_modifySql = modifySql;
    m_deleteSql = deleteSql;
}

void TQZQuery::setControls(const QList<QZControl*>& controls)
{
    // Controls are held as QZControlRef, and controlBoundTo skips any ref whose control get() no
    // longer returns.
    m_controls.clear();
    for (QZControl* control : controls)
        m_controls.append(control);
}

QZControl* TQZQuery::controlBoundTo(const QString& fieldName) const
{
    if (fieldName.isEmpty())
        return nullptr;
    for (const QZControlRef& ref : m_controls)
        if (QZControl* control = ref.get(); control && control->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

void TQZQuery::SetCheckRules(TCheckDataArray rules)
{
    m_checkRules = std::move(rules);
    // Gives each check one all-empty slot of kCheckPartCount captured strings, so
    // capturedCheckValue indexes stay in range after the rules are replaced.
    m_capturedCheckValues = QList<std::array<QString, kCheckPartCount>>(m_checkRules.size());
}

TCheckData* TQZQuery::checkRuleFor(const QString& fieldName)
{
    for (TCheckData& check : m_checkRules)
        if (check.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &check;
    return nullptr;
}

QString TQZQuery::capturedCheckValue(int check, int part) const
{
    if (check < 0 || check >= m_capturedCheckValues.size() || part < 0 || part >= kCheckPartCount)
        return {};
    return m_capturedCheckValues.at(check).at(std::size_t(part));
}

void TQZQuery::setFieldWidth(const QString& fieldName, int width)
{
    // Every matching rule is updated, which takes effect on the next open, and so is the live
    // field when the query is open.
    for (TFieldsData& rule : m_fieldRules)
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            rule.displayWidth = width;
    const int index = fieldIndex(fieldName);
    if (index >= 0)
        m_fields[index].displayWidth = width;
}

// ---------------------------------------------------------------- open, close

void TQZQuery::OpenQuery()
{
    // Opening an open query does nothing, so CloseQuery must come first to run the statement
    // again.
    if (isOpen())
        return;
    if (follows(Detached::Rows))
        emit aboutToReset();
    try {
        m_cache = std::make_unique<RowCache>(m_db.openRowStream(m_sql, m_params));
    } catch (const DatabaseError&) {
        m_cache.reset();
        if (follows(Detached::Rows))
            emit wasReset();
        ShowWarningMessage(QStringLiteral("数据库操作过程发生错误"));
        throw SilentAbort();
    }
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < m_cache->columnCount(); ++i) {
        QZField field;
        field.name = m_cache->columnNames().at(i);
        field.kind = m_cache->columnKind(i);
        field.displayLabel = field.name;
        // The first of two columns of one name is the one found, as by a search.
        if (!m_fieldIndex.contains(field.name))
            m_fieldIndex.insert(field.name, int(m_fields.size()));
        m_fields.append(field);
    }
    m_displayOrder.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_displayOrder.append(i);
    // Saved column settings come from the first attached grid that returns any. Without field
    // rules, the display order stays the plain column order.
    if (!m_fieldRules.isEmpty()) {
        std::optional<QList<SavedColumnSetting>> saved;
        for (QZGridLink* grid : m_grids)
            if (!saved)
                saved = grid->savedColumnSettings();
        if (saved)
            m_displayOrder = applyDisplayRules(m_fields, withSavedColumns(m_fieldRules, *saved), true);
        else
            m_displayOrder = applyDisplayRules(m_fields, m_fieldRules, false);
    }
    // Only the first chunk is read here. The current row becomes 0 when rows came back; otherwise
    // it is -1 with eof set.
    m_cache->fetchMore(kFirstChunk);
    m_state = State::Browse;
    m_current = m_cache->heldCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_current < 0;
    if (follows(Detached::Rows))
        emit wasReset();
    if (follows(Detached::State))
        emit stateChanged(m_state);
    if (follows(Detached::Current))
        emit currentRowChanged(m_current);
    // Detached grids lay out their columns when they are attached again.
    if (!ControlsDisabled())
        for (QZGridLink* grid : m_grids)
            grid->rebuildColumns();
    scheduleReading();
    if (AfterOpen)
        AfterOpen();
}

// The first screen is shown before the count, the footers and the rest of
// the rows are read: those follow in later turns of the event loop, a piece
// at a time, so typing is never held up and the snapshot is let go soon.
void TQZQuery::scheduleReading()
{
    // Bumping the generation makes any step already queued return at once, so a reopen starts a
    // fresh chain and the old chain stops.
    const quint64 generation = ++m_readingGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation] { continueReading(generation); }, Qt::QueuedConnection);
}

void TQZQuery::continueReading(quint64 generation)
{
    if (generation != m_readingGeneration || !m_cache)
        return;
    try {
        // Each step does one piece of work: first the total count, then footer sum tracking, then
        // read-ahead chunks until readAhead returns false. Each successful step queues the next.
        if (!m_cache->totalCountKnown()) {
            m_cache->totalCount();
            if (follows(Detached::Footers))
                emit recordCountArrived(recordCount());
            if (follows(Detached::Footers))
                emit footersChanged();
        } else if (!m_cache->sumsTracked()) {
            trackFooterSums();
            if (follows(Detached::Footers))
                emit footersChanged();
        } else if (!m_cache->readAhead(kReadAheadChunk)) {
            return;
        }
    } catch (const DatabaseError&) {
        // The rows already shown stay; whatever asks for more meets the error itself.
        return;
    }
    scheduleReading();
}

void TQZQuery::CloseQuery()
{
    if (!isOpen())
        return;
    if (follows(Detached::Rows))
        emit aboutToReset();
    // Stops queued reading steps before the cache they would use is destroyed.
    ++m_readingGeneration;
    m_cache.reset();
    m_fields.clear();
    m_fieldIndex.clear();
    m_displayOrder.clear();
    m_buffer.clear();
    m_oldValues.clear();
    m_current = -1;
    m_eof = m_bof = true;
    // Deletions not written by now belong to the rows just let go.
    m_pendingDeletes.clear();
    m_state = State::Closed;
    if (follows(Detached::Rows))
        emit wasReset();
    if (follows(Detached::State))
        emit stateChanged(m_state);
    for (QZGridLink* grid : m_grids)
        grid->forgetColumnLayout();
}

void TQZQuery::trackFooterSums() const
{
    if (!m_cache || m_cache->sumsTracked())
        return;
    QList<int> columns;
    for (const TFieldsData& rule : m_fieldRules) {
        if (rule.footerKind != QLatin1String("@Sum"))
            continue;
        // A sum footer sums footerField when it is set, otherwise the rule's own column. Names
        // that match no column are skipped.
        const int column = fieldIndex(rule.footerField.isEmpty() ? rule.fieldName : rule.footerField);
        if (column >= 0)
            columns.append(column);
    }
    m_cache->trackSums(columns);
}

// ---------------------------------------------------------------- rows

int TQZQuery::recordCount() const
{
    // totalCount may have to count the rows when the count is not yet known, and the queued
    // reading step calls it for exactly that.
    return m_cache ? m_cache->totalCount() : 0;
}

bool TQZQuery::recordCountKnown() const
{
    return !m_cache || m_cache->totalCountKnown();
}

bool TQZQuery::footersReady() const
{
    return !m_cache || (m_cache->totalCountKnown() && m_cache->sumsTracked());
}

int TQZQuery::fetchMore(int chunk)
{
    if (!canFetchMore())
        return 0;
    const int first = m_cache->fetchedCount();
    const int coming = m_cache->nextChunk(chunk);
    if (follows(Detached::Rows))
        emit rowsAboutToBeFetched(first, first + coming - 1);
    const int got = m_cache->fetchMore(chunk);
    if (m_current >= first)
        m_current += got;
    if (follows(Detached::Rows))
        emit rowsFetched();
    return got;
}

QVariant TQZQuery::rowValue(int row, int column) const
{
    // While editing, the current row is read from the buffer rather than the cache.
    if (isEditing() && row == m_current)
        return m_buffer.value(column);
    if (!m_cache || row < 0 || row >= m_cache->heldCount())
        return {};
    return m_cache->value(row, column);
}

void TQZQuery::requireOpen() const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: 数据集没有打开").arg(m_name));
}

void TQZQuery::requireRow() const
{
    requireOpen();
    if (m_current < 0)
        throw DatabaseError(QStringLiteral("%1: 数据集中没有当前记录").arg(m_name));
}

void TQZQuery::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    if (follows(Detached::Current))
        emit currentRowChanged(row);
    if (AfterScroll)
        AfterScroll();
}

bool TQZQuery::moveTo(int row)
{
    if (!isOpen() || isEditing())
        return false;
    // Fetches kNavigationChunk rows at a time until the target row is held or nothing more can be
    // fetched.
    while (row >= m_cache->heldCount() && canFetchMore())
        fetchMore(kNavigationChunk);
    const int held = m_cache->heldCount();
    if (held == 0) {
        m_bof = m_eof = true;
        return false;
    }
    m_bof = row <= 0;
    // eof is set only on the last held row when nothing more can be fetched. The row is clamped,
    // so moveTo(-1) lands on row 0 but returns false.
    m_eof = row >= held - 1 && !canFetchMore();
    setCurrent(qBound(0, row, held - 1));
    return row >= 0 && row < held;
}

bool TQZQuery::first()
{
    return moveTo(0);
}

bool TQZQuery::next()
{
    if (!isOpen() || m_current < 0)
        return false;
    // At the end, next sets eof and leaves the current row where it is.
    if (m_current + 1 >= m_cache->heldCount() && !canFetchMore()) {
        m_eof = true;
        return false;
    }
    const bool moved = moveTo(m_current + 1);
    m_bof = false;
    return moved;
}

bool TQZQuery::prior()
{
    if (!isOpen() || m_current <= 0) {
        m_bof = true;
        return false;
    }
    const bool moved = moveTo(m_current - 1);
    m_eof = false;
    return moved;
}

bool TQZQuery::last()
{
    if (!isOpen())
        return false;
    // last reads every remaining row before it moves.
    while (canFetchMore())
        fetchMore(kNavigationChunk);
    const bool moved = moveTo(m_cache->heldCount() - 1);
    m_eof = true;
    return moved;
}

// ---------------------------------------------------------------- fields

int TQZQuery::fieldIndex(const QString& name) const
{
    // Names are nearly always written as the columns are; a save looks up dozens.
    const auto exact = m_fieldIndex.constFind(name);
    if (exact != m_fieldIndex.cend())
        return exact.value();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TQZQuery::cachedKeyColumns() const
{
    if (m_tableName.isEmpty())
        return {};
    // Key columns are derived from the modify statement and cached until it changes. A null
    // statement is recorded as an empty, non-null string, which compares equal to it and so is not
    // recomputed.
    if (m_keyColumnsOf != m_modifySql || m_keyColumnsOf.isNull()) {
        m_keyColumns = keyColumnsOf(m_modifySql);
        m_keyColumnsOf = m_modifySql.isNull() ? QLatin1String("") : m_modifySql;
    }
    return m_keyColumns;
}

QVariant TQZQuery::fieldValue(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("%1: 找不到字段 '%2'").arg(m_name, name));
    if (isEditing())
        return m_buffer.value(index);
    return m_current >= 0 ? m_cache->value(m_current, index) : QVariant();
}

QString TQZQuery::displayText(const QVariant& value)
{
    // A null value gives an empty string, dates use yyyy-MM-dd, floating values go through
    // plainNumberText, and booleans give kYesText or kNoText.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? kYesText : kNoText;
    default:
        return value.toString();
    }
}

QString TQZQuery::fieldText(const QString& name) const
{
    return displayText(fieldValue(name));
}

void TQZQuery::setFieldValue(const QString& name, const QVariant& value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("%1: 找不到字段 '%2'").arg(m_name, name));
    // The name is checked before the state, and values can be set only while the query is editing.
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: 数据集不在编辑或插入状态").arg(m_name));
    m_buffer[index] = value;
    if (follows(Detached::Rows))
        emit fieldValueChanged(m_fields.at(index).name);
    if (follows(Detached::Rows))
        emit rowChanged(m_current);
}

QVariantList TQZQuery::currentValues() const
{
    if (isEditing())
        return m_buffer;
    return m_current >= 0 ? m_cache->row(m_current) : QVariantList();
}

// ---------------------------------------------------------------- footers

double TQZQuery::footerSum(const QString& fieldName) const
{
    if (!m_cache)
        return 0;
    // Starts sum tracking at once, even though the method is const, so an early footer request
    // does not wait for the queued step.
    trackFooterSums();
    for (const TFieldsData& rule : m_fieldRules)
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_cache->sum(fieldIndex(rule.footerField.isEmpty() ? rule.fieldName : rule.footerField));
    return 0;
}

QString TQZQuery::footerText(const QString& fieldName) const
{
    for (const TFieldsData& rule : m_fieldRules) {
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first matching rule counts. "@Count" gives the total record count, "@Sum" gives
        // the summed column, and any other kind, empty included, is shown as its own text.
        if (rule.footerKind == QLatin1String("@Count"))
            return QString::number(recordCount());
        if (rule.footerKind == QLatin1String("@Sum"))
            return plainNumberText(footerSum(fieldName));
        return rule.footerKind;
    }
    return {};
}

void TQZQuery::recalcFooters()
{
    // When footers are not followed, nothing is emitted and the grids are not told either.
    if (!follows(Detached::Footers))
        return;
    emit footersChanged();
    for (QZGridLink* grid : m_grids)
        grid->recalcFooters();
}

} // namespace qz
