#pragma once

// Acting on modal windows from inside a test: the code under test blocks in
// exec(), so a timer waits for the modal window and plays the person.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qz::test {

// Calls act with the next modal window once it is shown; a window that never
// comes is a test failure instead of a hang.
inline void onNextModal(std::function<void(QWidget* modal)> act, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), clock, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start(10);
}

// Plays the person in the next modal window, which must be a Window: act
// runs once it is active, and a window the acting left open is rejected, so
// a failed step cannot hang the test.
template <class Window>
void actInNextModal(std::function<void(Window*)> act)
{
    onNextModal([act = std::move(act)](QWidget* modal) {
        auto* window = qobject_cast<Window*>(modal);
        if (!window) {
            ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
            modal->close();
            return;
        }
        QApplication::setActiveWindow(window);
        if (QTest::qWaitForWindowActive(window))
            act(window);
        else
            ADD_FAILURE() << "the window never became active";
        if (window->isVisible())
            window->reject();
    });
}

// What a message box showed when it came up.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool staysOnTop = false;
    QPointer<QWidget> parent;
};

// Records the next message box, lets inspect look around while it is shown,
// then presses one of its buttons with the mouse.
inline std::shared_ptr<SeenBox> pressOnNextMessageBox(QMessageBox::StandardButton button,
                                                      std::function<void(QMessageBox*)> inspect = {})
{
    auto seen = std::make_shared<SeenBox>();
    onNextModal([seen, button, inspect = std::move(inspect)](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
            modal->close();
            return;
        }
        *seen = {true,
                 box->windowTitle(),
                 box->text(),
                 box->icon(),
                 box->standardButtons(),
                 box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                 box->parentWidget()};
        if (inspect)
            inspect(box);
        QAbstractButton* pressed = box->button(button);
        if (!pressed) {
            ADD_FAILURE() << "the box has no such button";
            box->close();
            return;
        }
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
    return seen;
}

} // namespace qz::test
