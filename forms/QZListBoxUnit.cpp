/*
 * Provides list boxes with the shared input box. There is no edit line, so there is no typed
 * filter or byte limit. The lookup list syncs with a LookupListSource: it refills on listChanged,
 * follows currentChanged, and turns the person's picks into choose() calls. m_following marks the
 * times the box itself moves the current row, so the currentRowChanged that follows is not taken
 * for a choice, and a choice does not echo back as a follow.
 */
#include "forms/QZListBoxUnit.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace qz {

TQZListBox::TQZListBox(QWidget* parent)
    : QZControlWidget<QListWidget>(parent)
    , m_input(this, nullptr, ImeBoxFamily::ListBox)
{
}

QString TQZListBox::text() const
{
    const QListWidgetItem* item = currentItem();
    // With no current item the text is empty.
    return item ? item->text() : QString();
}

void TQZListBox::setText(const QString& text)
{
    // Only an exact match is selected. With no match, value(0) yields null and the current item is
    // cleared.
    const QList<QListWidgetItem*> found = findItems(text, Qt::MatchExactly);
    setCurrentItem(found.value(0));
}

void TQZListBox::setReadOnly(bool readOnly)
{
    // Read-only is shown as no selection mode rather than as a disabled list.
    setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
}

void TQZListBox::replaceItems(const QStringList& items)
{
    clear();
    addItems(items);
}

void TQZListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    m_input.enter();
}

void TQZListBox::focusOutEvent(QFocusEvent* event)
{
    m_input.leave();
    QListWidget::focusOutEvent(event);
}

TQZDBLookupListBox::TQZDBLookupListBox(QWidget* parent)
    : TQZListBox(parent)
    , QZDataAware(this, {[this] { return TQZListBox::text(); }, [this](const QString& t) { TQZListBox::setText(t); },
                       [] {}})
{
    // Each change of the current item's text goes to the binding as an edit.
    connect(this, &QListWidget::currentTextChanged, &m_binding, &QZDBBinding::textEdited);
    connect(&m_list, &LookupListSource::listChanged, this, &TQZDBLookupListBox::fillFromSource);
    connect(&m_list, &LookupListSource::currentChanged, this, &TQZDBLookupListBox::followSource);
    connect(this, &QListWidget::currentRowChanged, this, &TQZDBLookupListBox::rowPicked);
    // A click on the entry already current is a choice as well.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { rowPicked(row(item)); });
}

void TQZDBLookupListBox::setReadOnly(bool readOnly)
{
    // With a list source the box is never made read-only, since it chooses records rather than
    // editing a field.
    TQZListBox::setReadOnly(readOnly && !m_list.query());
}

void TQZDBLookupListBox::setListSource(TQZQuery* query, const QString& keyField, const QString& listField)
{
    m_list.setSource(query, keyField, listField);
}

void TQZDBLookupListBox::fillFromSource()
{
    // QScopedValueRollback restores the earlier flag on exit, so nested calls leave it as they
    // found it.
    const QScopedValueRollback following(m_following, true);
    replaceItems(m_list.items());
    setCurrentRow(m_list.currentRow());
}

void TQZDBLookupListBox::followSource(int row)
{
    // Skips the source's moves that this box caused through choose().
    if (m_following)
        return;
    const QScopedValueRollback following(m_following, true);
    // A row fetched since the list was filled is added first.
    if (row >= count())
        replaceItems(m_list.items());
    setCurrentRow(row);
}

void TQZDBLookupListBox::rowPicked(int row)
{
    // Ignores moves made while following, picks without a source, and -1 from a cleared list.
    if (m_following || !m_list.query() || row < 0)
        return;
    const QScopedValueRollback following(m_following, true);
    // A refused choice sets the selection back to the source's current row.
    if (!m_list.choose(row)) {
        setCurrentRow(m_list.currentRow());
        return;
    }
    // The flag is cleared before emitting, so moves made by handlers of chosen are followed and
    // picked normally.
    m_following = false;
    emit chosen(row);
}

void TQZDBLookupListBox::focusOutEvent(QFocusEvent* event)
{
    m_binding.leave();
    TQZListBox::focusOutEvent(event);
}

void TQZDBLookupListBox::keyPressEvent(QKeyEvent* event)
{
    // The binding sees the key before the list does.
    if (m_binding.filterKey(event))
        return;
    TQZListBox::keyPressEvent(event);
}

} // namespace qz
