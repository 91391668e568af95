#pragma once

#include "data/Database.h"
#include "data/QZQueryRules.h"
#include "data/RowCache.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace qz {

class QZGridLink;

// How a field of the query is shown in grids.
struct QZField {
    QString name;
    std::optional<ColumnKind> kind;
    QString displayLabel;
    int displayWidth = 0; // characters
    bool visible = true;
    QString displayFormat;
    int tag = 0;
};

// The values a form hands to its query when it creates it.
struct QueryFormValues {
    QString yearMonth; // "YYYYMM" of the working date
    QString dayDate;   // "YYYYMMDD" of the working date
    QString userName;
    QString workDate; // "YYYY-MM-DD"
};

// The editable result set every window reads and writes a table through.
// Rows are read lazily; the current record is edited in a buffer and written
// back by its key. Refusals show their message and throw SilentAbort.
class TQZQuery : public QObject {
    Q_OBJECT

public:
    enum class State { Closed, Browse, Insert, Edit };
    enum class SqlType { urStandard };

    TQZQuery(Database& db, const QString& name, QObject* parent = nullptr);
    ~TQZQuery() override;

    Database& database() const { return m_db; }
    QString name() const { return m_name; }

    // --- properties
    // Run time: the statement becomes "SELECT  *  FROM  " + name. While a
    // form description is being loaded only the name is kept.
    void setTableName(const QString& name, bool loading = false);
    QString tableName() const { return m_tableName; }
    void setSql(const QString& sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParams(const QVariantMap& params) { m_params = params; }
    // The update object: insert, modify and delete statements with ":NAME"
    // and ":OLD_NAME" parameters. The modify statement also gives the key.
    void setUpdateStatements(const QString& insertSql, const QString& modifySql, const QString& deleteSql);
    QString modifySql() const { return m_modifySql; }
    void setActiveStatus(bool on) { m_activeStatus = on; }
    bool activeStatus() const { return m_activeStatus; }
    void setStatusEditValue(const QString& status) { m_allowedStatuses.append(status); }
    void setStatusEditEndValue(const QString& status) { m_forbiddenStatuses.append(status); }
    const QStringList& allowedStatuses() const { return m_allowedStatuses; }
    const QStringList& forbiddenStatuses() const { return m_forbiddenStatuses; }
    void setNotEdit(bool on) { m_notEdit = on; }
    bool notEdit() const { return m_notEdit; }
    void setActiveControl(const QString& controlName) { m_activeControl = controlName; }
    QString activeControl() const { return m_activeControl; }
    void setColorOnFocus(quint32 bgr) { m_colorOnFocus = bgr; }
    quint32 colorOnFocus() const { return m_colorOnFocus; }
    void setSqlType(SqlType type) { m_sqlType = type; }
    SqlType sqlType() const { return m_sqlType; }
    void setFormValues(const QueryFormValues& values) { m_formValues = values; }
    const QueryFormValues& formValues() const { return m_formValues; }

    // The form's controls, to find the one bound to a refused column; none is
    // owned, and a destroyed one is skipped.
    void setControls(const QList<QZControl*>& controls);
    QZControl* controlBoundTo(const QString& fieldName) const;
    // The grids showing the query. A grid that goes away before its query
    // must leave the list first.
    void addGrid(QZGridLink* grid) { m_grids.append(grid); }
    void removeGrid(QZGridLink* grid) { m_grids.removeAll(grid); }
    const QList<QZGridLink*>& grids() const { return m_grids; }

    // The form's handlers; each runs after the query's own step.
    std::function<void()> BeforeInsert, BeforeEdit, AfterOpen, AfterScroll, BeforePost, OnUpdateError;

    // --- rules, copied: the form may drop or change its lists afterwards
    void SetFieldRules(TFieldsDataArray rules) { m_fieldRules = std::move(rules); }
    void SetCheckRules(TCheckDataArray rules);
    void SetInsertRules(TInsertDataArray rules) { m_insertRules = std::move(rules); }
    void SetEditRules(TEditDataArray rules) { m_editRules = std::move(rules); }
    const TFieldsDataArray& fieldRules() const { return m_fieldRules; }
    const TCheckDataArray& checkRules() const { return m_checkRules; }
    // The query's own check of a column, for a window that points its
    // focus and message elsewhere while it is open; the values captured
    // when editing started stay. Null when no check names the column.
    TCheckData* checkRuleFor(const QString& fieldName);
    const TInsertDataArray& insertRules() const { return m_insertRules; }
    const TEditDataArray& editRules() const { return m_editRules; }
    // The text a check part's field had when editing started (its literal
    // when it has one); empty for a new record.
    QString capturedCheckValue(int check, int part) const;
    // The grid width of a field, in characters, now and at every later open.
    void setFieldWidth(const QString& fieldName, int width);

    // --- operations
    void OpenQuery();
    void CloseQuery();
    bool AppendRecord();   // false: an insert rule failed (after its messages)
    void EditRecord();
    bool SaveRecord();     // false: the row to update vanished, or a new row was not found again
    void CancelRecord();
    void DeleteRecord();
    bool VerifyRecord(const QString& status);
    bool RegenerateNumber(const QString& fieldName);

    // Silent mode: no focusing, restyling, validation or status lock; ends
    // with the next save, cancel or delete.
    void setSilent(bool on);
    bool isSilent() const { return m_silent; }
    void setSkipConfirmation(bool on) { m_skipConfirmation = on; }
    void setDeferredDelete(bool on) { m_deferredDelete = on; }
    bool deferredDelete() const { return m_deferredDelete; }
    // Rows deleted while the deferred-delete flag was set: gone from the list,
    // their values kept until ApplyUpdates writes them (or the query closes).
    int pendingDeletionCount() const { return int(m_pendingDeletes.size()); }
    // Writes the pending deletions, each a DELETE by key, in one transaction
    // (the caller's, when one is open). On failure all stay pending,
    // "数据删除过程发生错误" is shown and the answer is false.
    bool ApplyUpdates();
    // Gives up the pending deletions: the list is read again, so it shows
    // the rows the database still holds.
    void CancelUpdates();

    // Detaches the grids and bound boxes: until the matching EnableControls
    // they stop following the rows, the current record, the state and the
    // footers; then they are shown what changed in one go. Nests.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_controlsDisabled > 0; }

    // --- state and navigation
    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const; // exact, without reading the rows (counted now if not yet known)
    bool recordCountKnown() const;
    // The count and the sums of the footers are known (they follow the first screen).
    bool footersReady() const;
    int recNo() const { return m_current; } // 0-based, -1 without a row
    bool first();
    bool next();
    bool prior();
    bool last();
    bool moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // --- fields of the current record
    int fieldCount() const { return int(m_fields.size()); }
    const QZField& field(int index) const { return m_fields.at(index); }
    int fieldIndex(const QString& name) const; // -1 for an unknown name
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const QList<int>& displayOrder() const { return m_displayOrder; }
    // Values of the current record (the edit buffer while editing); an
    // unknown name raises DatabaseError.
    QVariant fieldValue(const QString& name) const;
    QString fieldText(const QString& name) const;
    void setFieldValue(const QString& name, const QVariant& value);
    QVariantList currentValues() const;
    const QVariantList& oldValues() const { return m_oldValues; }
    // Whether the field still holds the counter number (not a time stamp)
    // its insert rule gave the new record: the save works such a number out
    // again while the table is locked, should another seat have taken it.
    bool holdsGeneratedCounter(const QString& fieldName) const;
    bool isNewRecord() const { return m_state == State::Insert; }

    // --- rows for grids: those held so far, read a chunk at a time
    int heldRowCount() const { return m_cache ? m_cache->heldCount() : 0; }
    int fetchedRowCount() const { return m_cache ? m_cache->fetchedCount() : 0; }
    bool canFetchMore() const { return m_cache && m_cache->canFetchMore(); }
    int fetchMore(int chunk);
    QVariant rowValue(int row, int column) const;
    // Footer of a described field: "@Count" the row count, "@Sum" the sum of
    // its footer field, other texts as they are.
    QString footerText(const QString& fieldName) const;
    double footerSum(const QString& fieldName) const;

    static QString displayText(const QVariant& value);

    // The full text of the last warning-only check the person accepted.
    const QString& lastAcceptedWarning() const { return m_lastAcceptedWarning; }
    void setLastAcceptedWarning(const QString& sql) { m_lastAcceptedWarning = sql; }
    // Drops the record being added, as an insert rule that cannot fill its column does.
    void abandonNewRecord() { abandonEditing(); }

signals:
    void stateChanged(qz::TQZQuery::State state);
    void currentRowChanged(int row);
    void aboutToReset();
    void wasReset();
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void fieldValueChanged(const QString& fieldName);
    void footersChanged();
    void recordCountArrived(int count);
    // Editing is about to start: the form's active control takes the focus.
    // Not sent in silent mode.
    void editingStarting(bool forInsert);
    // The record is now being added or edited; grids showing it stop taking input.
    void editingStarted(bool forInsert);
    // The record is no longer being edited (saved or given up).
    void editingEnded();
    void silentChanged(bool silent);
    void controlsDetached();
    void controlsAttached();

private:
    // Rows read at open and by each step of a grid's scrolling, and rows
    // read ahead in one turn of the event loop (a few milliseconds' work).
    static constexpr int kFirstChunk = 256;
    static constexpr int kNavigationChunk = 1024;
    static constexpr int kReadAheadChunk = 4096;

    enum class Detached { Rows, Current, State, Footers };
    // True while the controls follow; otherwise notes the change for EnableControls.
    bool follows(Detached change);
    void deleteStoredRow(const QVariantList& values);
    void setState(State state);
    void setCurrent(int row);
    void requireOpen() const;
    void requireRow() const;
    void recalcFooters();
    void captureCheckValues(bool clear);
    void applyEditRules();
    void applyStatusLock(bool forDelete);
    void postRow();
    void finishEditing();
    void abandonEditing();
    bool saveThroughUpdateObject();
    bool applyRuleNoting(const TInsertData& rule);
    void renumberTakenNumbers();
    void trackFooterSums() const;
    QStringList cachedKeyColumns() const;
    void scheduleReading();
    void continueReading(quint64 generation);

    Database& m_db;
    QString m_name;
    QString m_tableName;
    QString m_sql;
    QVariantMap m_params;
    QString m_insertSql, m_modifySql, m_deleteSql;
    bool m_activeStatus = false;
    QStringList m_allowedStatuses;
    QStringList m_forbiddenStatuses;
    bool m_notEdit = false;
    QString m_activeControl;
    quint32 m_colorOnFocus = 0x00F8F7C7;
    SqlType m_sqlType = SqlType::urStandard;
    QueryFormValues m_formValues;

    QList<QZControlRef> m_controls;
    QList<QZGridLink*> m_grids;

    TFieldsDataArray m_fieldRules;
    TCheckDataArray m_checkRules;
    TInsertDataArray m_insertRules;
    TEditDataArray m_editRules;
    // Per check, per part: the values captureCheckValues saw.
    QList<std::array<QString, kCheckPartCount>> m_capturedCheckValues;

    std::unique_ptr<RowCache> m_cache;
    QList<QZField> m_fields;
    QList<int> m_displayOrder;
    State m_state = State::Closed;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVariantList m_buffer;
    QVariantList m_oldValues;
    // The numbers the insert rules gave the new record, by field: a number
    // another seat has taken meanwhile is worked out again at the save.
    QHash<QString, QVariant> m_generatedNumbers;
    QString m_lastAcceptedWarning;
    bool m_silent = false;
    bool m_skipConfirmation = false;
    bool m_deferredDelete = false;
    QList<QVariantList> m_pendingDeletes;
    int m_controlsDisabled = 0;
    State m_stateWhenDetached = State::Closed;
    bool m_detachedRowsChanged = false;
    bool m_detachedMoved = false;
    bool m_detachedFootersChanged = false;
    quint64 m_readingGeneration = 0;
    QHash<QString, int> m_fieldIndex; // by the name as the column gives it
    // The key columns of the modify statement, read once for each statement.
    mutable QString m_keyColumnsOf;
    mutable QStringList m_keyColumns;
};

} // namespace qz
