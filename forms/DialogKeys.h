#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace qz {

// The keys of a small dialog outside the form families: a function key
// presses its button from whichever control has the focus (also while a
// combo box's list is open), and Enter in an input box moves on to the next
// control in tab order. Enter on a button still presses it.
class DialogKeys : public QObject {
    Q_OBJECT

public:
    explicit DialogKeys(QWidget* window);

    // The key presses the button while it is enabled and can be seen.
    void bind(int key, QAbstractButton* button);
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* buttonOfKey(int key, Qt::KeyboardModifiers modifiers) const;

    QWidget* m_window;
    QHash<int, QPointer<QAbstractButton>> m_buttons;
    bool m_enterMovesOn = true;
};

} // namespace qz
