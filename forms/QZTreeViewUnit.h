#pragma once

#include <QTreeWidget>

#include <functional>

namespace qz {

// A tree whose selected node shows in SelectColor with white text once its
// handlers are installed; a change reaches the form's handler unless the
// program suppressed it for one change.
class TQZTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TQZTreeView(QWidget* parent = nullptr);

    quint32 SelectColor = 12615680; // a blue
    // Set before a change made by the program; the change is then not passed
    // on, and the flag clears.
    bool SuppressChange = false;

    // The form's handlers, run after the tree's own.
    std::function<void(QTreeWidgetItem* item, QPainter* painter, const QRect& rect)> OnCustomDrawItem;
    std::function<void(QTreeWidgetItem* item)> OnChange;
    std::function<void(QTreeWidgetItem* item)> OnExpanding;

    void HookEvents();
    bool hooked() const { return m_hooked; }

private:
    void currentChanged(QTreeWidgetItem* item);

    bool m_hooked = false;
};

} // namespace qz
