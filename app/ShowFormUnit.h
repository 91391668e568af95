#pragma once

#include <QTimer>
#include <QWidget>

namespace qz {

// The splash window: borderless, 370 × 229, centred, the title in bold red
// 宋体 over a picture. Its timer starts when it is shown and its first tick
// stops it, so start-up can keep it up at least three seconds.
class TShowForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowForm(QWidget* parent = nullptr);

    QTimer* tmMainTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace qz
