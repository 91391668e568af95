#pragma once

#include <QTest>
#include <QWidget>

namespace qz::test {

// Types a text key by key. QTest's own keyClicks knows only ASCII keys; a
// Chinese character arrives as the text of a key the keyboard has no name for,
// as an input method delivers it.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace qz::test
