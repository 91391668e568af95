// The progress component and its window: starting and stopping, the bars,
// the busy cursor, the Stop button and a work loop that keeps it alive.

#include "forms/QZThreadUnit.h"
#include "forms/TQZThreadFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qz {
namespace {

// The cursor shape on top of the application's stack; -1 without any.
int cursorOnTop()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

class QZThreadTest : public testing::Test {
protected:
    // Fails a test that leaves an override cursor behind, then pops every remaining one so the
    // next test starts with an empty cursor stack.
    void TearDown() override
    {
        EXPECT_EQ(cursorOnTop(), -1) << "the busy cursor was not taken back";
        while (QGuiApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returns false so the widget still receives and handles each paint it was counted for.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

TEST_F(QZThreadTest, StartShowsTheWindowAndStopReleasesIt)
{
    TQZThread thread;
    thread.Caption = QStringLiteral("正在备份数据.....");
    thread.Kind = TOptionKind::crFind;
    thread.ProgressBar1 = true;
    thread.CanStop = true;
    // This start asks for a caption, the find animation, bar 1 only and a Stop button.
    thread.Start();

    ASSERT_TRUE(thread.Active());
    TThreadForm* form = thread.window();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The window is not modal and no modal widget is active, so the owner's windows keep taking
    // input while it shows.
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("正在备份数据....."));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Neither a close button nor a system menu is offered; the Stop button is the only way to stop
    // from the window.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    // This is the full size with the Stop button shown; without CanStop the window is shorter than
    // 169.
    EXPECT_EQ(form->size(), QSize(355, 169));
    EXPECT_TRUE(form->ProgressBar1->isVisible());
    EXPECT_FALSE(form->ProgressBar2->isVisible());
    EXPECT_FALSE(form->ProgressBar3->isVisible());
    EXPECT_TRUE(form->button_close->isVisible());
    EXPECT_EQ(form->button_close->text(), QStringLiteral("停止"));
    EXPECT_TRUE(form->Animate1->isPlaying());
    EXPECT_GT(form->Animate1->frameCount(), 1);
    // While the component is active, a wait cursor sits on top of the cursor stack.
    EXPECT_EQ(cursorOnTop(), int(Qt::WaitCursor));

    // The QPointer turns null only if the form object is deleted, so this checks that Stop deletes
    // the window rather than just hiding it.
    QPointer<TThreadForm> released = form;
    thread.Stop();
    EXPECT_FALSE(thread.Active());
    EXPECT_EQ(thread.window(), nullptr);
    EXPECT_TRUE(released.isNull());
    EXPECT_EQ(cursorOnTop(), -1);
}

TEST_F(QZThreadTest, CaptionAndBarsFollowTheSettings)
{
    TQZThread thread;
    thread.ProgressBar2 = true;
    thread.ProgressBar3 = true;
    thread.Start();
    ASSERT_NE(thread.window(), nullptr);
    // With no Caption set, the default title appears, and only bars 2 and 3 were asked for.
    EXPECT_EQ(thread.window()->windowTitle(), QStringLiteral("提示窗口"));
    EXPECT_FALSE(thread.window()->ProgressBar1->isVisible());
    EXPECT_TRUE(thread.window()->ProgressBar2->isVisible());
    EXPECT_TRUE(thread.window()->ProgressBar3->isVisible());
    thread.Stop();
}

TEST_F(QZThreadTest, StartWhileActiveDoesNothingAndStopMayRepeat)
{
    // The owner's own cursor is below ours and stays when ours goes.
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
    TQZThread thread;
    thread.Start();
    TThreadForm* first = thread.window();
    // The second Start reuses the same window and keeps the position of 30 set in between.
    thread.SetPosition(30);
    thread.Start();
    EXPECT_EQ(thread.window(), first);
    EXPECT_EQ(first->ProgressBar1->value(), 30);
    EXPECT_EQ(cursorOnTop(), int(Qt::WaitCursor));
    // Stop pops only its own wait cursor, leaving the owner's pointing hand on top. Repeated Stops
    // pop nothing more.
    thread.Stop();
    EXPECT_EQ(cursorOnTop(), int(Qt::PointingHandCursor));
    thread.Stop();
    thread.Stop();
    EXPECT_EQ(cursorOnTop(), int(Qt::PointingHandCursor));
    QApplication::restoreOverrideCursor();

    // Started and stopped again, as owners do for each task.
    thread.Start();
    EXPECT_TRUE(thread.Active());
    EXPECT_NE(thread.window(), nullptr);
    thread.Stop();
}

TEST_F(QZThreadTest, MaximumSetBeforeStartHoldsAndPositionIsLost)
{
    TQZThread thread;
    thread.ProgressBar1 = true;
    // Both calls come before Start: the maximum of 40 carries into the bar, but position 7 is
    // dropped and the bar starts at 0.
    thread.SetMax(40);
    thread.SetPosition(7);
    EXPECT_FALSE(thread.Stopped());
    thread.Start();
    QProgressBar* bar = thread.window()->ProgressBar1;
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 0);

    thread.SetPosition(12);
    EXPECT_EQ(bar->value(), 12);
    // A new maximum on a running bar also resets its value to 0.
    thread.SetMax(250);
    EXPECT_EQ(bar->maximum(), 250);
    EXPECT_EQ(bar->value(), 0);
    thread.SetPosition(100);
    EXPECT_EQ(bar->value(), 100);
    thread.Stop();

    // A restart begins at 0 again, not at the last position of 100.
    thread.Start();
    EXPECT_EQ(thread.window()->ProgressBar1->value(), 0);
    thread.Stop();
}

TEST_F(QZThreadTest, StopButtonSetsTheFlagWhichTheNextStartClears)
{
    TQZThread thread;
    thread.CanStop = true;
    thread.Start();
    EXPECT_FALSE(thread.Stopped());
    // Reading Stopped twice returns true both times, so reading does not clear the flag; Stop()
    // clears it.
    QTest::mouseClick(thread.window()->button_close, Qt::LeftButton);
    EXPECT_TRUE(thread.Stopped());
    EXPECT_TRUE(thread.Stopped());
    thread.Stop();
    EXPECT_FALSE(thread.Stopped());
    thread.Start();
    EXPECT_FALSE(thread.Stopped());
    thread.Stop();
}

TEST_F(QZThreadTest, WithoutCanStopTheButtonCannotBeReached)
{
    TQZThread thread;
    thread.ProgressBar1 = true;
    thread.Start();
    TThreadForm* form = thread.window();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->button_close->isVisible());
    // Without the button, the window is shorter than the 169 of the CanStop case.
    EXPECT_LT(form->height(), 169);
    // The last bar is still inside the window.
    EXPECT_LE(form->ProgressBar1->geometry().bottom(), form->height());

    // Tab through the window, and ask the desktop to close it.
    form->activateWindow();
    // Six tab presses never reach the hidden button, and Space on each focused control sets no
    // stop flag.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(form, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), form->button_close);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Space);
    }
    // A close request from the desktop is refused: the window stays visible and Stopped stays
    // false.
    form->close();
    EXPECT_FALSE(thread.Stopped());
    EXPECT_TRUE(form->isVisible());
    thread.Stop();
}

// A window whose last preparation fails, as a missing animation would.
class FailingThread : public TQZThread {
public:
    bool fail = true;

protected:
    // Runs the normal preparation first, so the window is fully built before the throw.
    void prepareWindow(TThreadForm& form) override
    {
        TQZThread::prepareWindow(form);
        if (fail)
            throw std::runtime_error("no animation");
    }
};

TEST_F(QZThreadTest, FailingStartLeavesItInactiveAndGoesOn)
{
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
    FailingThread thread;
    // Start catches the failure. The component stays inactive, no TThreadForm remains among the
    // top-level widgets, and the owner's cursor is still on top.
    EXPECT_NO_THROW(thread.Start());
    EXPECT_FALSE(thread.Active());
    EXPECT_EQ(thread.window(), nullptr);
    EXPECT_EQ(cursorOnTop(), int(Qt::PointingHandCursor));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TThreadForm*>(top), nullptr) << "a failed start left its window";
    EXPECT_FALSE(thread.Stopped());
    // Stop after a failed start pops nothing, so the owner's cursor survives it too.
    thread.Stop();
    EXPECT_EQ(cursorOnTop(), int(Qt::PointingHandCursor));
    QApplication::restoreOverrideCursor();

    // With fail cleared, the same object starts normally, so a failed start leaves nothing that
    // blocks the next one.
    thread.fail = false;
    thread.Start();
    EXPECT_TRUE(thread.Active());
    thread.Stop();
}

TEST_F(QZThreadTest, DestroyingTheComponentReleasesItsWindow)
{
    QObject owner;
    auto* thread = new TQZThread(&owner);
    thread->Start();
    QPointer<TThreadForm> form = thread->window();
    ASSERT_FALSE(form.isNull());
    // Deleting the component deletes its window and takes its wait cursor back.
    delete thread;
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(cursorOnTop(), -1);

    // Through its owner as well.
    auto* owned = new TQZThread(&owner);
    owned->Start();
    form = owned->window();
    {
        // When dying goes out of scope it deletes its child owned, and with it the window.
        QObject dying;
        owned->setParent(&dying);
    }
    EXPECT_TRUE(form.isNull());
}

TEST_F(QZThreadTest, WorkLoopCallingStoppedKeepsRepaintingAndStopEndsIt)
{
    TQZThread thread;
    thread.Caption = QStringLiteral("正在删除数据.....");
    thread.Kind = TOptionKind::crDelete;
    thread.ProgressBar1 = true;
    thread.CanStop = true;
    thread.SetMax(1000);
    thread.Start();
    TThreadForm* form = thread.window();
    ASSERT_NE(form, nullptr);
    // Paint counters on the animation and the bar show whether the window is redrawn while the
    // loop below never returns to the event loop.
    PaintCounter animation(form->Animate1);
    PaintCounter bar(form->ProgressBar1);

    // Nobody presses Stop: a second of work, the window drawn all along.
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    // QTest::qSleep blocks without handling events, so the paints counted here can only come from
    // SetPosition or Stopped. The modulo keeps the position within the maximum of 1000.
    while (clock.elapsed() < 1000) {
        thread.SetPosition(++step % 1000);
        QTest::qSleep(5);
        ASSERT_FALSE(thread.Stopped());
    }
    EXPECT_GE(animation.count, 5);
    EXPECT_GE(bar.count, 5);

    // Stop pressed half-way through the next second ends the loop there.
    bool pressed = false;
    // The timer belongs to the form and fires only if Stopped lets events through, since this loop
    // handles none itself.
    QTimer::singleShot(500, form, [&] {
        pressed = true;
        QTest::mouseClick(form->button_close, Qt::LeftButton);
    });
    const int paintsBefore = animation.count;
    clock.restart();
    bool stopped = false;
    // The 3000 ms cap keeps the loop from hanging if the click never arrives. A finish well under
    // it means the click landed at about 500 ms.
    while (!stopped && clock.elapsed() < 3000) {
        QTest::qSleep(5);
        stopped = thread.Stopped();
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(stopped);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GT(animation.count, paintsBefore);
    thread.Stop();
}

TEST(ProgressAnimation, EachKindHasItsOwnMovingPictures)
{
    // Every kind needs more than one frame, at most 20, with a first frame of 337×45. The first
    // two frames must differ, and the three kinds' first frames must differ too.
    const QList<QImage> copy = animationFrames(TOptionKind::crCopy);
    const QList<QImage> remove = animationFrames(TOptionKind::crDelete);
    const QList<QImage> find = animationFrames(TOptionKind::crFind);
    for (const QList<QImage>* frames : {&copy, &remove, &find}) {
        ASSERT_GT(frames->size(), 1);
        EXPECT_LE(frames->size(), 20);
        EXPECT_EQ(frames->first().size(), QSize(337, 45));
        EXPECT_NE(frames->at(0), frames->at(1));
    }
    EXPECT_NE(copy.first(), remove.first());
    EXPECT_NE(copy.first(), find.first());
}

} // namespace
} // namespace qz
