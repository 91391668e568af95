// Layout designer figures, on couriers with a scanned form of 2,000 × 1,100
// pixels (JPEG) and 30 layout rows each (20 shown):
//  - selecting the other courier: its picture decoded, its rows read and
//    placed, the form drawn again;
//  - one mouse-move step of a drag: the frame moved and the changed part of
//    the form painted.
// Medians, means and the 99th percentile; a timed command, not a check.
//   qz_layout_designer_bench [SWITCHES] [MOVES]

#include "common/FontSubstitutions.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "waybill/CourierStatements.h"
#include "waybill/LayoutLabelsUnit.h"
#include "waybill/SetFastNamePrintFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include "BenchCouriers.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

// Each courier gets 30 layout rows; main warns unless exactly 20 of them are placed.
constexpr int kRows = 30;

// Adds 200 client records and two couriers, numbered 1 and 2.
void fillDatabase(SqliteDatabase& db, const QString& folder)
{
    fillClients(db, 200);
    for (int c = 1; c <= 2; ++c)
        addBenchCourier(db, folder, c, kRows, 14, false);
}

// An empty list gives 0 rather than a division by zero.
double mean(const QList<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / double(values.size());
}

// Takes the list by value, so sorting leaves the caller's order alone. The index is floor(size ×
// 0.99), clamped to the last element: 400 values give index 396, and 10 values give index 9.
double percentile99(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(std::min(values.size() - 1, qsizetype(values.size() * 0.99)));
}

// Counts the form's paint events, so a step that painted nothing shows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Only counts; it returns the base result, so the paint still reaches the panel.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Gives both the label-local and the global position; sendEvent delivers the event synchronously
// before returning.
void sendMouse(QWidget* label, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(label->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(label, &event);
}

} // namespace

int main(int argc, char** argv)
{
    // Unlike the other programs, this one always forces the offscreen platform, ignoring any value
    // already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    // At least 4 switches and 10 moves, whatever is asked for.
    const int switches = argc > 1 ? std::max(4, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    const int moves = argc > 2 ? std::max(10, QString::fromLocal8Bit(argv[2]).toInt()) : 400;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillDatabase(db, dir.path());
    runWide().DatabaseDirectory = dir.path();
    // 96 / 25.0 gives 3.84 pixels per millimetre on both axes, set before the form is built.
    runWide().PixelsPerMmX = runWide().PixelsPerMmY = 96 / 25.0;

    TQZQuery records(db, QStringLiteral("Query"));
    records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    records.OpenQuery();
    TSetFastNamePrintForm form(db, records);
    form.QueryFastName->setSql(courierListSql());
    form.QueryFastName->OpenQuery();
    form.show();
    QApplication::processEvents();

    QList<double> selecting;
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Alternates between rows 1 and 0 (i = 0 goes to 1, i = 1 goes to 0), so every iteration
        // switches courier.
        form.QueryFastName->moveTo(i % 2 == 0 ? 1 : 0);
        // A synchronous repaint, so each switch's time includes drawing the form.
        form.ScrollBox1->panel()->repaint();
        selecting.append(timer.nsecsElapsed() / 1e6);
    }
    if (!form.ScrollBox1->showsPicture() || form.design().placedCount() != 20)
        std::printf("warning: the designer did not show the courier's picture and 20 labels\n");

    // A drag to and fro across the form, each step painted before the next.
    QWidget* label = form.labels().label(0);
    const QPoint grip(4, 4);
    // Pressed and processed before the counter is installed, so the press's own painting is not
    // counted.
    sendMouse(label, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    PaintCounter counter;
    form.ScrollBox1->panel()->installEventFilter(&counter);
    QList<double> stepping;
    for (int i = 0; i < moves; ++i) {
        // Over each 200-step cycle the point moves 4 px right and 1 px down per step for 100
        // steps, then back the same way: phase 150 gives an offset of (200, 50), or (204, 54) with
        // the grip.
        const int phase = i % 200;
        const QPoint at = grip + QPoint(phase < 100 ? phase * 4 : (200 - phase) * 4, phase < 100 ? phase : 200 - phase);
        QElapsedTimer timer;
        timer.start();
        // A move carries no triggering button but reports the left button held, as during a drag.
        sendMouse(label, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        // Pumping events here lets the step's paint happen inside its own timing.
        QApplication::processEvents();
        stepping.append(timer.nsecsElapsed() / 1e6);
    }
    sendMouse(label, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);

    std::printf("layout designer, 2000x1100 JPEG forms, %d rows a courier (20 shown)\n", kRows);
    std::printf("  select a courier: median %.1f ms, largest %.1f ms (%d switches)\n", median(selecting),
                largest(selecting), switches);
    std::printf("  drag step: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms (%d moves, %d paints)\n",
                mean(stepping), median(stepping), percentile99(stepping), moves, counter.paints);
    return 0;
}
