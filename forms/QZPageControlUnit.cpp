/*
 * A tab widget that, once GuardPageChange has run, catches the user's ways of changing page: a
 * left click on a tab, Left or Right on the tab bar, Ctrl+Tab or Ctrl+Shift+Tab, and the wheel. A
 * change goes through only when mayChangeTo agrees. mayChangeTo passes the seven source slots and
 * QyMaster to pageChangeRefusal, shows any refusal as a warning, and then asks OnChanging. Calls
 * to setCurrentIndex from code are not filtered.
 */
#include "forms/QZPageControlUnit.h"

#include "common/MessageRoutines.h"
#include "forms/PageChangeGuard.h"
#include "data/QZDataSourceUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

namespace qz {

TQZPageControl::TQZPageControl(QWidget* parent)
    : QTabWidget(parent)
{
}

void TQZPageControl::setDataSource(int slot, TQZDataSource* source)
{
    // Slots outside 1 to 7 are ignored; slot 1 is stored at index 0, and a deleted source reads
    // back as null.
    if (slot >= 1 && slot <= kDataSourceCount)
        m_sources[slot - 1] = source;
}

TQZDataSource* TQZPageControl::dataSource(int slot) const
{
    return slot >= 1 && slot <= kDataSourceCount ? m_sources[slot - 1].data() : nullptr;
}

void TQZPageControl::GuardPageChange()
{
    // The guard installs its filters only once.
    if (m_guarded)
        return;
    m_guarded = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
    tabBar()->installEventFilter(this);
    installEventFilter(this);
}

bool TQZPageControl::mayChangeTo(int index)
{
    // Staying on the current page is always allowed and shows no warning.
    if (index == currentIndex())
        return true;
    QList<const TQZDataSource*> sources;
    for (const QPointer<TQZDataSource>& source : m_sources)
        sources.append(source.data());
    // Empty slots go into the list as null; the last argument is true only on the first page.
    const QString refusal = pageChangeRefusal(sources, QyMaster, currentIndex() == 0);
    if (!refusal.isEmpty()) {
        ShowWarningMessage(refusal);
        return false;
    }
    // OnChanging is asked only after the guard passes; when it is unset the change is allowed.
    return !OnChanging || OnChanging(index);
}

bool TQZPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_guarded && watched == this && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // The target wraps around; with 4 pages, forward from page 3 gives (3+1)%4 = 0 and
            // back from page 0 gives 3. qMax avoids a modulo by zero when there are no pages.
            const int target = (currentIndex() + (back ? count() - 1 : 1)) % qMax(1, count());
            // Returning true swallows the key; an allowed key falls through, and the widget then
            // changes page itself.
            if (!mayChangeTo(target))
                return true;
        }
    }
    if (m_guarded && watched == tabBar()) {
        int target = -1;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A click outside every tab gives -1 and passes unchecked.
            if (mouse->button() == Qt::LeftButton)
                target = tabBar()->tabAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Left on the first page gives -1, which is out of range, so it is not checked.
            if (key->key() == Qt::Key_Left)
                target = currentIndex() - 1;
            else if (key->key() == Qt::Key_Right)
                target = currentIndex() + 1;
        } else if (event->type() == QEvent::Wheel) {
            return true; // scrolling through pages would pass the guard unasked
        }
        // Only in-range targets are judged; a refusal swallows the event.
        if (target >= 0 && target < count() && !mayChangeTo(target))
            return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

} // namespace qz
