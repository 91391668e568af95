/*
 * Implements the system combo box, which hangs a QZInputBox on its line edit, together with a
 * data-aware variant and a lookup variant driven by a LookupListSource. Keys pass through
 * preFilterKey (the binding) and then the input box's filter. This happens both in keyPressEvent
 * and in an event filter on the line edit, because an editable combo's line edit receives the keys
 * itself. Focus moving to or from the combo's own popup is not treated as entering or leaving. In
 * the lookup combo, m_following stops source updates and index changes from feeding back into each
 * other.
 */
#include "forms/QZComboUnit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <QScopedValueRollback>

namespace qz {

TQZComboBox::TQZComboBox(QWidget* parent)
    : TQZComboBox(parent, ImeBoxFamily::ComboBox, true)
{
}

TQZComboBox::TQZComboBox(QWidget* parent, ImeBoxFamily family, bool filtered)
    : QZControlWidget<QComboBox>(parent)
    , m_family(family)
    , m_filtered(filtered)
{
    setEditable(true);
    // NoInsert keeps typed text from being added to the list as a new item.
    setInsertPolicy(QComboBox::NoInsert);
    rebuildInputBox();
}

TQZComboBox::~TQZComboBox() = default;

void TQZComboBox::rebuildInputBox()
{
    // lineEdit() is null when the box is not editable. The settings are copied from the old input
    // box so that switching drop-down-list mode keeps EditType, the colours and the byte maximum.
    auto next = std::make_unique<QZInputBox>(this, lineEdit(), m_family);
    if (m_input) {
        next->EditType = m_input->EditType;
        next->ColorOnFocus = m_input->ColorOnFocus;
        next->FocusColorChange = m_input->FocusColorChange;
        // The colour is copied only when the old input box had one set.
        if (m_input->color())
            next->setColor(*m_input->color());
        next->setMaxByteLength(m_input->maxByteLength());
    }
    m_input = std::move(next);
    if (lineEdit()) {
        // Each rebuild may bring a new line edit, so the filter is installed and the read-only
        // state applied again.
        lineEdit()->installEventFilter(this);
        lineEdit()->setReadOnly(m_readOnly);
    }
}

void TQZComboBox::setMaxByteLength(int bytes)
{
    m_input->setMaxByteLength(bytes);
}

void TQZComboBox::setDropDownList(bool listOnly)
{
    // Returns early when the box is already in the requested mode, which avoids a needless
    // rebuild.
    if (listOnly == !isEditable())
        return;
    setEditable(!listOnly);
    rebuildInputBox();
}

void TQZComboBox::setText(const QString& text)
{
    // A text found in the list selects its item. Otherwise an editable box shows the text as
    // typed, and a list-only box clears its selection (index -1).
    const int index = findText(text);
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(-1);
}

void TQZComboBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

void TQZComboBox::replaceItems(const QStringList& items)
{
    // The current text is kept across clear() so that an editable box still shows it after the
    // reload.
    const QString current = currentText();
    clear();
    addItems(items);
    if (isEditable())
        setEditText(current);
}

void TQZComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Coming back from the own drop-down list is no entering.
    if (event->reason() != Qt::PopupFocusReason)
        m_input->enter();
}

void TQZComboBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        m_input->leave();
    QComboBox::focusOutEvent(event);
}

void TQZComboBox::showPopup()
{
    // A read-only box shows its value but offers no other.
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TQZComboBox::keyPressEvent(QKeyEvent* event)
{
    // The lookup combo passes m_filtered false, so it gets no typed filter.
    if (preFilterKey(event) || m_input->filterKey(event, m_filtered))
        return;
    // A read-only list-only box ignores the key, so it cannot change the selection and the key
    // goes to the parent.
    if (m_readOnly && !isEditable()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TQZComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // An editable combo's keys reach the line edit first, so the same filters run here; true
    // swallows the key.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (preFilterKey(key) || m_input->filterKey(key, m_filtered))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

TQZDBComboBox::TQZDBComboBox(QWidget* parent)
    : TQZDBComboBox(parent, ImeBoxFamily::ComboBox, true)
{
}

TQZDBComboBox::TQZDBComboBox(QWidget* parent, ImeBoxFamily family, bool filtered)
    : TQZComboBox(parent, family, filtered)
    , QZDataAware(this, {[this] { return currentText(); }, [this](const QString& t) { TQZComboBox::setText(t); },
                       [this] {
                           if (lineEdit())
                               lineEdit()->selectAll();
                       }})
{
    // Fires both for typing and for picking an item. While the binding shows the field, its
    // m_showing flag stops the write-back.
    connect(this, &QComboBox::currentTextChanged, &m_binding, &QZDBBinding::textEdited);
}

void TQZDBComboBox::focusInEvent(QFocusEvent* event)
{
    TQZComboBox::focusInEvent(event);
    m_binding.enter();
}

void TQZDBComboBox::focusOutEvent(QFocusEvent* event)
{
    m_binding.leave();
    TQZComboBox::focusOutEvent(event);
}

TQZDBLookupComboBox::TQZDBLookupComboBox(QWidget* parent)
    : TQZDBComboBox(parent, ImeBoxFamily::LookupCombo, false)
{
    connect(&m_list, &LookupListSource::listChanged, this, &TQZDBLookupComboBox::fillFromSource);
    connect(&m_list, &LookupListSource::currentChanged, this, &TQZDBLookupComboBox::followSource);
    connect(this, &QComboBox::currentIndexChanged, this, &TQZDBLookupComboBox::rowPicked);
}

void TQZDBLookupComboBox::setReadOnly(bool readOnly)
{
    // With a list source the box is never read-only, whatever is requested.
    TQZDBComboBox::setReadOnly(readOnly && !m_list.query());
}

void TQZDBLookupComboBox::setListSource(TQZQuery* query, const QString& keyField, const QString& listField)
{
    m_list.setSource(query, keyField, listField);
}

void TQZDBLookupComboBox::fillFromSource()
{
    // The guard stays set for the whole fill, so the index changes caused by replaceItems and
    // setCurrentIndex do not reach rowPicked and move the source.
    const QScopedValueRollback following(m_following, true);
    replaceItems(m_list.items());
    setCurrentIndex(m_list.currentRow());
}

void TQZDBLookupComboBox::followSource(int row)
{
    if (m_following)
        return;
    const QScopedValueRollback following(m_following, true);
    // A row beyond the current items means the list has grown since the last fill, so the items
    // are reloaded first.
    if (row >= count())
        replaceItems(m_list.items());
    setCurrentIndex(row);
}

void TQZDBLookupComboBox::rowPicked(int row)
{
    // Skipped while following the source, when there is no source, and for -1 (a cleared
    // selection).
    if (m_following || !m_list.query() || row < 0)
        return;
    const QScopedValueRollback following(m_following, true);
    // When the source refuses the row, the box goes back to the source's current row, still under
    // the guard.
    if (!m_list.choose(row)) {
        setCurrentIndex(m_list.currentRow());
        return;
    }
    // Cleared before the signal so that a handler of chosen which moves the source is followed by
    // the box. The rollback then restores false.
    m_following = false;
    emit chosen(row);
}

} // namespace qz
