#include "forms/QZListBoxUnit.h"

#include <QKeyEvent>

namespace qz {

TQZListBox::TQZListBox(QWidget* parent)
    : QZControlWidget<QListWidget>(parent)
    , m_input(this, nullptr, ImeBoxFamily::ListBox)
{
}

QString TQZListBox::text() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

void TQZListBox::setText(const QString& text)
{
    const QList<QListWidgetItem*> found = findItems(text, Qt::MatchExactly);
    setCurrentItem(found.value(0));
}

void TQZListBox::setReadOnly(bool readOnly)
{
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
    connect(this, &QListWidget::currentTextChanged, &m_binding, &QZDBBinding::textEdited);
}

void TQZDBLookupListBox::focusOutEvent(QFocusEvent* event)
{
    m_binding.leave();
    TQZListBox::focusOutEvent(event);
}

void TQZDBLookupListBox::keyPressEvent(QKeyEvent* event)
{
    if (m_binding.filterKey(event))
        return;
    TQZListBox::keyPressEvent(event);
}

} // namespace qz
