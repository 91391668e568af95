/*
 * Each operation moves the current row through setState, keeping the edited values in m_buffer and
 * the values from before the edit in m_oldValues until finishEditing or abandonEditing clears
 * both. Signals to views pass through follows(); while DisableControls holds the controls off, it
 * only notes what changed, so that EnableControls can announce it in one go. SaveRecord writes
 * either through a key condition on the key columns, inside a table-locking transaction when
 * generated numbers must be checked, or through the insert and modify statements. Deletions are
 * either immediate or queued until ApplyUpdates.
 */
#include "data/QZQueryUnit.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "common/AppErrors.h"
#include "common/NumberText.h"
#include "data/DatabaseError.h"
#include "data/EngineError.h"
#include "data/QZCheckRules.h"
#include "data/QZControl.h"
#include "data/QZDisplayRules.h"
#include "data/QZGridLink.h"
#include "data/QZInsertRules.h"
#include "data/QZKeyCondition.h"
#include "data/QZWriteBack.h"

#include <QDate>

#include <utility>

// The query component's editing: the states a row passes through, the
// operations that append, change, save and delete rows, and the detaching
// of bound controls during long work.

namespace qz {


// ---------------------------------------------------------------- editing steps

void TQZQuery::setState(State state)
{
    // An unchanged state emits nothing. While detached, the change is not emitted; EnableControls
    // finds it by comparing with m_stateWhenDetached.
    if (state == m_state)
        return;
    m_state = state;
    if (follows(Detached::State))
        emit stateChanged(state);
}

void TQZQuery::setSilent(bool on)
{
    m_silent = on;
    emit silentChanged(on);
}

void TQZQuery::captureCheckValues(bool clear)
{
    // Each check rule part records the value it is checked against: the part's literal if it has
    // one, else the field's current text. It is cleared for a new record, for a part without a
    // field name, or for a field absent from the result.
    m_capturedCheckValues.resize(m_checkRules.size());
    for (int i = 0; i < m_checkRules.size(); ++i) {
        for (std::size_t p = 0; p < m_checkRules.at(i).parts.size(); ++p) {
            const TCheckFieldsData& part = m_checkRules.at(i).parts.at(p);
            QString& captured = m_capturedCheckValues[i][p];
            if (clear || part.fieldName.isEmpty() || !hasField(part.fieldName))
                captured.clear();
            else
                captured = part.literal.isEmpty() ? fieldText(part.fieldName) : part.literal;
        }
    }
}

void TQZQuery::applyEditRules()
{
    for (const TEditData& rule : m_editRules)
        setFieldValue(rule.fieldName, rule.value);
}

void TQZQuery::applyStatusLock(bool forDelete)
{
    // Applies only with m_activeStatus and a non-blank STATUS. A status in the forbidden list, or
    // one missing from a non-empty allowed list, warns and throws SilentAbort before anything
    // changes.
    if (!m_activeStatus)
        return;
    const QString status = fieldText(QStringLiteral("STATUS"));
    if (status.trimmed().isEmpty())
        return;
    const QString head = QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”  ");
    if (!m_forbiddenStatuses.isEmpty() && m_forbiddenStatuses.contains(status)) {
        ShowWarningMessage(forDelete ? QStringLiteral("状态为：  “ ") + status + QStringLiteral(" ”  ")
                                           + QStringLiteral(" 的记录不能删除")
                                     : head + QStringLiteral("的记录不能编辑"));
        throw SilentAbort();
    }
    if (!m_allowedStatuses.isEmpty() && !m_allowedStatuses.contains(status)) {
        ShowWarningMessage(forDelete ? head + QStringLiteral(" 的记录不能删除") : head + QStringLiteral("的记录不能编辑"));
        throw SilentAbort();
    }
}

void TQZQuery::postRow()
{
    // The cache takes the buffer first, so views told of the change read the saved values.
    m_cache->setRow(m_current, m_buffer);
    if (follows(Detached::Rows))
        emit rowChanged(m_current);
}

void TQZQuery::finishEditing()
{
    // The buffers are cleared and the state returns to Browse before editingEnded, and silent mode
    // is always switched off last.
    m_oldValues.clear();
    m_buffer.clear();
    setState(State::Browse);
    emit editingEnded();
    recalcFooters();
    setSilent(false);
}

void TQZQuery::abandonEditing()
{
    const bool wasEditing = isEditing();
    // The new row sits at the end of the cache, so after it is taken the former last row becomes
    // current, or no row when none are held. m_current is reset first so that setCurrent starts
    // from no row.
    if (m_state == State::Insert && m_current >= 0) {
        const int row = m_current;
        if (follows(Detached::Rows))
            emit rowAboutToBeRemoved(row);
        m_cache->takeRow(row);
        if (follows(Detached::Rows))
            emit rowRemoved(row);
        m_current = -1;
        m_buffer.clear();
        m_state = State::Browse;
        setCurrent(m_cache->heldCount() > 0 ? qMin(row, m_cache->heldCount() - 1) : -1);
    } else if (m_state == State::Edit) {
        // An edit drops only its buffer; the row is announced again so views show the stored
        // values.
        m_buffer.clear();
        if (follows(Detached::Rows))
            emit rowChanged(m_current);
    }
    m_oldValues.clear();
    // The dropped new row is left as browsing before the row it gives way
    // to becomes current; the change is announced here all the same, so
    // that the buttons and controls follow.
    if (wasEditing && m_state == State::Browse) {
        if (follows(Detached::State))
            emit stateChanged(State::Browse);
    } else {
        setState(State::Browse);
    }
    emit editingEnded();
}

// ---------------------------------------------------------------- operations

bool TQZQuery::AppendRecord()
{
    requireOpen();
    // Appending while already editing aborts silently instead of answering false.
    if (isEditing())
        throw SilentAbort();
    if (!m_silent)
        emit editingStarting(true);
    if (BeforeInsert)
        BeforeInsert();
    // The new row starts with a null for every field, as both buffer and old values, so the OLD_
    // parameters of an insert statement bind nulls.
    QVariantList row;
    for (int i = 0; i < m_fields.size(); ++i)
        row.append(QVariant());
    const int index = m_cache->heldCount();
    if (follows(Detached::Rows))
        emit rowAboutToBeInserted(index);
    m_cache->appendRow(row);
    if (follows(Detached::Rows))
        emit rowInserted(index);
    m_buffer = row;
    m_oldValues = row;
    // The state is assigned directly and announced only after the new row is current.
    m_state = State::Insert;
    setCurrent(index);
    m_bof = m_eof = false;
    if (follows(Detached::State))
        emit stateChanged(m_state);
    captureCheckValues(true);
    emit editingStarted(true);
    m_generatedNumbers.clear();
    // A rule answering false returns false after the error message, with nothing dropped here. An
    // exception drops the new row and is thrown again.
    try {
        for (const TInsertData& rule : m_insertRules) {
            if (!applyRuleNoting(rule)) {
                ShowErrorMessage(QStringLiteral("数据插入错误"));
                return false;
            }
        }
    } catch (...) {
        abandonEditing();
        throw;
    }
    return true;
}

void TQZQuery::EditRecord()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_current < 0)
        throw SilentAbort();
    // Silent edits, as VerifyRecord makes, skip the status lock and the editingStarting signal.
    if (!m_silent)
        applyStatusLock(false);
    if (!m_silent)
        emit editingStarting(false);
    captureCheckValues(false);
    if (BeforeEdit)
        BeforeEdit();
    m_oldValues = m_cache->row(m_current);
    m_buffer = m_oldValues;
    setState(State::Edit);
    emit editingStarted(false);
    // m_notEdit suppresses the edit rules for one edit, then resets itself.
    if (m_notEdit)
        m_notEdit = false;
    else
        applyEditRules();
}

bool TQZQuery::RegenerateNumber(const QString& fieldName)
{
    // Re-runs the first number rule for the field, matched without case; false when not editing or
    // when no such rule exists.
    if (!isEditing())
        return false;
    for (const TInsertData& rule : m_insertRules)
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && isNumberRule(rule))
            return applyRuleNoting(rule);
    return false;
}

bool TQZQuery::holdsGeneratedCounter(const QString& fieldName) const
{
    const auto generated = m_generatedNumbers.constFind(fieldName.toUpper());
    // True only while inserting, when the field still holds the value its number rule generated
    // and that rule is not T; a typed-over value or a time stamp does not count.
    if (generated == m_generatedNumbers.cend() || m_state != State::Insert || fieldValue(fieldName) != generated.value())
        return false;
    for (const TInsertData& rule : m_insertRules)
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && isNumberRule(rule))
            return rule.kind.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) != 0;
    return false;
}

bool TQZQuery::applyRuleNoting(const TInsertData& rule)
{
    const bool applied = applyInsertRule(*this, rule);
    // The generated value is kept under the upper-cased field name, so that later checks can tell
    // a generated number from a typed one.
    if (applied && isNumberRule(rule) && hasField(rule.fieldName))
        m_generatedNumbers.insert(rule.fieldName.toUpper(), fieldValue(rule.fieldName));
    return applied;
}

// Runs inside the save's transaction, with the table locked against other
// writers: a generated number still in the record that another seat saved
// meanwhile is worked out again from the rows now there, so it is free
// until this save commits. A number the person typed is left to the checks.
void TQZQuery::renumberTakenNumbers()
{
    // One statement asks after every generated number still in the record.
    QList<const TInsertData*> candidates;
    QStringList probes;
    QVariantMap params;
    for (const TInsertData& rule : m_insertRules) {
        const auto generated = m_generatedNumbers.constFind(rule.fieldName.toUpper());
        const int index = fieldIndex(rule.fieldName);
        if (generated == m_generatedNumbers.cend() || !isNumberRule(rule) || index < 0)
            continue;
        const QVariant value = m_buffer.value(index);
        // Skipped: a value the person changed, an empty value, and a second rule on a column
        // already probed.
        if (value != generated.value() || value.toString().isEmpty() || params.contains(m_fields.at(index).name))
            continue;
        const QString& field = m_fields.at(index).name;
        candidates.append(&rule);
        // Each probe counts the stored rows holding the value, so column i of the answer belongs
        // to candidate i.
        probes.append(QStringLiteral("(SELECT COUNT(*) FROM ") + m_tableName + QStringLiteral(" WHERE ") + field
                      + QStringLiteral(" = :") + field + QLatin1Char(')'));
        params.insert(field, value);
    }
    if (candidates.isEmpty())
        return;
    auto taken = m_db.openQuery(QStringLiteral("SELECT ") + probes.join(QStringLiteral(", ")), params);
    QList<const TInsertData*> renumber;
    for (int i = 0; i < candidates.size(); ++i)
        if (taken->value(i).toLongLong() > 0)
            renumber.append(candidates.at(i));
    // The probe result is released before the rules run their own counter queries.
    taken.reset();
    for (const TInsertData* rule : renumber)
        applyRuleNoting(*rule);
}

namespace {

// A save that failed because the database server could not be reached says
// so, and that the record was not saved; any other failure keeps its words.
QString saveFailureText(const DatabaseError& error)
{
    const auto* engine = dynamic_cast<const EngineError*>(&error);
    // Only an engine error whose first entry matches the unavailable-database error gets the
    // connection message.
    if (engine && !engine->entries().isEmpty() && engine->entries().first().matches(EngineErrors::databaseUnavailable()))
        return QStringLiteral("与数据库服务器的连接已断开, 记录没有保存, 请稍后再保存");
    return QStringLiteral("数据保存过程发生错误");
}

} // namespace

bool TQZQuery::SaveRecord()
{
    if (!isEditing())
        return false;
    // Silent saves skip validateRecord.
    if (!m_silent)
        validateRecord(*this);
    const bool isNew = m_state == State::Insert;
    const QStringList keyColumns = cachedKeyColumns();
    // Without key columns, the insert and modify statements do the saving, with no renumbering.
    if (keyColumns.isEmpty())
        return saveThroughUpdateObject();
    // Several seats may save new records at once: while this one's numbers
    // are made sure of and its row written, no other seat writes the table.
    std::unique_ptr<TransactionGuard> numbering;
    // Both the table lock and the renumbering run inside the transaction; a database failure here
    // warns and aborts silently, leaving the record in editing.
    if (isNew && !m_generatedNumbers.isEmpty() && !m_tableName.isEmpty()) {
        try {
            numbering = std::make_unique<TransactionGuard>(m_db);
            m_db.lockTableForWriting(m_tableName);
            renumberTakenNumbers();
        } catch (const DatabaseError& e) {
            numbering.reset();
            ShowWarningMessage(saveFailureText(e));
            throw SilentAbort();
        }
    }
    // A new row is found by its own values and an edited one by its values from before the edit,
    // so an edit that changes the key still finds the stored row.
    const QVariantList& keyValues = isNew ? m_buffer : m_oldValues;
    const KeyCondition key = keyConditionOf(keyColumns, [&](const QString& column) {
        const int index = fieldIndex(column);
        if (index < 0)
            throw DatabaseError(QStringLiteral("%1: 找不到字段 '%2'").arg(m_name, column));
        return KeyValue{keyValues.value(index), m_fields.at(index).kind};
    });
    QVariantMap values;
    for (int i = 0; i < m_fields.size(); ++i)
        values.insert(m_fields.at(i).name, m_buffer.value(i));
    WriteBackResult result = WriteBackResult::Saved;
    try {
        result = writeBack(m_db, m_tableName, key, isNew, values);
        // Only a Saved write commits; any other result releases the guard below without commit.
        if (numbering && result == WriteBackResult::Saved)
            numbering->commit();
    } catch (const DatabaseError& e) {
        numbering.reset();
        ShowWarningMessage(saveFailureText(e));
        throw SilentAbort();
    }
    numbering.reset();
    switch (result) {
    case WriteBackResult::Saved:
        break;
    // Vanished and NotFoundAgain answer false with the record still being edited; KeyTaken aborts
    // silently.
    case WriteBackResult::Vanished:
        ShowWarningMessage(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
        return false;
    case WriteBackResult::KeyTaken:
        // A new record never overwrites the row that already holds its key.
        ShowWarningMessage(QStringLiteral("数据保存过程发生错误"));
        throw SilentAbort();
    case WriteBackResult::NotFoundAgain:
        ShowWarningMessage(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
        return false;
    }
    postRow();
    finishEditing();
    return true;
}

bool TQZQuery::saveThroughUpdateObject()
{
    if (BeforePost)
        BeforePost();
    const bool isNew = m_state == State::Insert;
    // Each field binds by name with its new value and as OLD_<name> with its value from before the
    // edit. An empty statement writes nothing but still posts the row to the cache.
    const QString& statement = isNew ? m_insertSql : m_modifySql;
    if (!statement.isEmpty()) {
        QVariantMap params;
        for (int i = 0; i < m_fields.size(); ++i) {
            params.insert(m_fields.at(i).name, m_buffer.value(i));
            params.insert(QStringLiteral("OLD_") + m_fields.at(i).name, m_oldValues.value(i));
        }
        try {
            m_db.execute(statement, params);
        } catch (const DatabaseError&) {
            // The record stays in its editing state, so the person can correct it.
            if (OnUpdateError)
                OnUpdateError();
            throw;
        }
    }
    postRow();
    finishEditing();
    return true;
}

void TQZQuery::CancelRecord()
{
    if (isEditing()) {
        abandonEditing();
        recalcFooters();
    }
    setSilent(false);
}

void TQZQuery::DeleteRecord()
{
    requireOpen();
    // Deleting an unsaved new row only cancels it. A pending edit is dropped first, so the stored
    // row is what gets deleted.
    if (m_state == State::Insert) {
        CancelRecord();
        return;
    }
    if (m_state == State::Edit)
        abandonEditing();
    if (isEmpty() || m_current < 0)
        throw SilentAbort();
    // Silent and deferred deletions skip the status lock.
    if (!m_silent && !m_deferredDelete)
        applyStatusLock(true);
    // m_skipConfirmation spares one confirmation only.
    if (m_skipConfirmation)
        m_skipConfirmation = false;
    else if (!AskQuestion(QStringLiteral("请确认是否删除")))
        throw SilentAbort();
    const QVariantList values = m_cache->row(m_current);
    // A deferred delete queues the row's values for ApplyUpdates and removes the row from the list
    // at once.
    if (m_deferredDelete) {
        m_pendingDeletes.append(values);
    } else {
        try {
            deleteStoredRow(values);
        } catch (const DatabaseError&) {
            // The row leaves the list only once the database has let it go.
            setSilent(false);
            ShowWarningMessage(QStringLiteral("数据删除过程发生错误"));
            throw SilentAbort();
        }
    }
    const int row = m_current;
    if (follows(Detached::Rows))
        emit rowAboutToBeRemoved(row);
    m_cache->takeRow(row);
    if (follows(Detached::Rows))
        emit rowRemoved(row);
    m_current = -1;
    const int held = m_cache->heldCount();
    // When the removed row was the last one held and more can be fetched, a chunk is read so that
    // a following row can become current.
    if (row >= held && canFetchMore())
        fetchMore(kFirstChunk);
    setCurrent(m_cache->heldCount() > 0 ? qMin(row, m_cache->heldCount() - 1) : -1);
    // m_eof marks a list left without rows.
    m_eof = m_current < 0;
    recalcFooters();
    setSilent(false);
}

void TQZQuery::deleteStoredRow(const QVariantList& values)
{
    const QStringList keyColumns = cachedKeyColumns();
    if (!keyColumns.isEmpty()) {
        const KeyCondition key = keyConditionOf(keyColumns, [&](const QString& column) {
            const int index = fieldIndex(column);
            if (index < 0)
                throw DatabaseError(QStringLiteral("%1: 找不到字段 '%2'").arg(m_name, column));
            return KeyValue{values.value(index), m_fields.at(index).kind};
        });
        // The bound form keeps the DELETE text the same from row to row, with the old key values
        // as parameters.
        m_db.execute(QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral("  WHERE ") + key.bound, key.params);
    } else if (!m_deleteSql.isEmpty()) {
        QVariantMap params;
        for (int i = 0; i < m_fields.size(); ++i)
            params.insert(QStringLiteral("OLD_") + m_fields.at(i).name, values.value(i));
        m_db.execute(m_deleteSql, params);
    } else {
        // Without a key or a statement no row can be named: refused rather
        // than answered as deleted while the database keeps it.
        throw DatabaseError(QStringLiteral("%1: 没有可删除记录的关键字段").arg(m_name));
    }
}

bool TQZQuery::ApplyUpdates()
{
    if (m_pendingDeletes.isEmpty())
        return true;
    try {
        // All or none: a failure leaves every deletion pending, to be written again.
        std::optional<TransactionGuard> transaction;
        // Inside an open transaction the deletions join it and leave committing to it.
        if (!m_db.inTransaction())
            transaction.emplace(m_db);
        for (const QVariantList& values : std::as_const(m_pendingDeletes))
            deleteStoredRow(values);
        if (transaction)
            transaction->commit();
    } catch (const DatabaseError&) {
        ShowWarningMessage(QStringLiteral("数据删除过程发生错误"));
        return false;
    }
    // The queue is cleared only after every deletion has succeeded.
    m_pendingDeletes.clear();
    return true;
}

void TQZQuery::CancelUpdates()
{
    if (m_pendingDeletes.isEmpty())
        return;
    // Reopening brings back the rows that were removed from the list but not from the database.
    CloseQuery(); // drops the pending deletions
    OpenQuery();
}

// ---------------------------------------------------------------- detached controls

bool TQZQuery::follows(Detached change)
{
    // While attached, every change is emitted. While detached, the change is noted and false is
    // returned, which suppresses the signal.
    if (m_controlsDisabled == 0)
        return true;
    switch (change) {
    case Detached::Rows:
        m_detachedRowsChanged = true;
        break;
    case Detached::Current:
        m_detachedMoved = true;
        break;
    case Detached::State:
        break; // compared with the state at detaching when attached again
    case Detached::Footers:
        m_detachedFootersChanged = true;
        break;
    }
    return false;
}

void TQZQuery::DisableControls()
{
    // Calls nest by count; only the outermost one records the state and clears the change flags.
    if (m_controlsDisabled++ > 0)
        return;
    m_stateWhenDetached = m_state;
    m_detachedRowsChanged = m_detachedMoved = m_detachedFootersChanged = false;
    emit controlsDetached();
}

void TQZQuery::EnableControls()
{
    // Extra calls are ignored, and only the call that brings the count to zero reattaches the
    // controls.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    emit controlsAttached();
    // What changed meanwhile is shown in one go: the rows afresh, then the
    // state, the current record and the footers.
    if (m_detachedRowsChanged) {
        // Row changes are shown as a full reset, after which each grid rebuilds its columns if the
        // query is open.
        emit aboutToReset();
        emit wasReset();
        if (isOpen())
            for (QZGridLink* grid : m_grids)
                grid->rebuildColumns();
    }
    if (m_state != m_stateWhenDetached)
        emit stateChanged(m_state);
    if (m_detachedRowsChanged || m_detachedMoved)
        emit currentRowChanged(m_current);
    if (m_detachedRowsChanged || m_detachedFootersChanged)
        recalcFooters();
    m_detachedRowsChanged = m_detachedMoved = m_detachedFootersChanged = false;
}

bool TQZQuery::VerifyRecord(const QString& status)
{
    if (!isOpen() || isEmpty() || m_current < 0)
        return false;
    // Silent mode skips the status lock and the checks. The status is written along with the
    // user's name and the work date, and a save that fails or aborts is cancelled.
    setSilent(true);
    try {
        EditRecord();
        setFieldValue(QStringLiteral("STATUS"), status);
        setFieldValue(QStringLiteral("VERIFY_NAME"), m_formValues.userName);
        setFieldValue(QStringLiteral("VERIFY_DATE"), m_formValues.workDate);
        if (SaveRecord())
            return true;
    } catch (const SilentAbort&) {
        CancelRecord();
        return false;
    } catch (...) {
        CancelRecord();
        throw;
    }
    CancelRecord();
    return false;
}

} // namespace qz
