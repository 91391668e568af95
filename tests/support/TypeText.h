#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace qz::test {

// Types as a person does: ASCII on the keyboard, Chinese committed by the
// input method, one character at a time.
inline void typeText(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(box, &commit);
    }
}

// Presses a key as a person does: it goes to the control holding the
// window's focus, or to the window itself when nothing in it has the focus.
inline void pressKey(QWidget* window, Qt::Key key)
{
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == window ? focused : window, key);
}

} // namespace qz::test
