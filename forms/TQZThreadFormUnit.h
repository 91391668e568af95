#pragma once

#include "forms/QZThreadUnit.h"

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz {

// A strip of frames played in a loop, like the system's file animations.
class TAnimateStrip : public QWidget {
    Q_OBJECT
public:
    explicit TAnimateStrip(QWidget* parent = nullptr);

    void setFrames(QList<QImage> frames);
    void play();
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }
    int frameIndex() const { return m_frame; }
    qsizetype frameCount() const { return m_frames.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QImage> m_frames;
    QTimer m_timer;
    int m_frame = 0;
};

// The frames of each kind of work, drawn here rather than shipped as files.
QList<QImage> animationFrames(TOptionKind kind);

// The progress window: an animation, three bars and a Stop button. Not
// modal; it stays on top of every window and has no border icons.
class TThreadForm : public QWidget {
    Q_OBJECT
public:
    explicit TThreadForm(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 355;
    static constexpr int kClientHeight = 169;
    // Without the Stop button the window ends below the last bar.
    static constexpr int kClientHeightWithoutStop = 133;

    QWidget* Panel1;
    TAnimateStrip* Animate1;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QProgressBar* ProgressBar3;
    QPushButton* button_close;

    // Whether the Stop button is there to be pressed; the window's height follows.
    void setCanStop(bool canStop);
    bool stopRequested() const { return m_stop; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_stop = false;
};

} // namespace qz
