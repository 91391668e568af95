#pragma once

#include "waybill/BatchPrinting.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz {

class TAnimateStrip;

// The batch monitor: counters, a progress bar (or, when the batch started
// at the current record, an animation), stop, continue and close. Its timer
// drives the batch's ticks; the batch decides what each tick does.
class TPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintForm(BatchPrinting& batch, QWidget* parent = nullptr);

    static constexpr int kClientWidth = 561;
    static constexpr int kClientHeight = 242;

    QLabel* Label_count_caption;
    QLabel* Label_count;
    QLabel* Label_sent_caption;
    QLabel* Label_sent;
    QLabel* Label_printed_caption;
    QLabel* Label_printed;
    QLabel* Label_note_stop;
    QLabel* Label_note_printed;
    QProgressBar* ProgressBar1;
    TAnimateStrip* Animate1;
    QPushButton* button_continue;
    QPushButton* button_stop;
    QPushButton* button_close;
    QTimer Timer1;

    // Asks "是否关闭" and closes with the cancel result on Yes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prepareCounters();
    void showCounters();
    void followState(BatchPrinting::State state);

    BatchPrinting& m_batch;
};

} // namespace qz
