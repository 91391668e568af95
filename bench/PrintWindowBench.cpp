// Print window figure: milliseconds from selecting another courier to the
// view drawn again, each courier with a scanned form of 2,000 × 1,100 pixels
// (JPEG) and 20 layout rows. The window reads the courier's layout and
// picture afresh, scales the picture to the form and draws the values over
// it. Median of the switches; a timed command, not a check.
//   qz_print_window_bench [SWITCHES]

#include "common/FontSubstitutions.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "waybill/FastPrintFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include "BenchCouriers.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

constexpr int kRows = 20;

void fillDatabase(SqliteDatabase& db, const QString& folder)
{
    fillClients(db, 200);
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_POSTCODE_WIDTH = 7, FAST_NAME = ''"));
    for (int c = 1; c <= 2; ++c)
        addBenchCourier(db, folder, c, kRows, 22, c == 1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    const int switches = argc > 1 ? std::max(4, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillDatabase(db, dir.path());
    runWide().DatabaseDirectory = dir.path();
    runWide().PixelsPerMmX = runWide().PixelsPerMmY = 96 / 25.0;

    TQZQuery records(db, QStringLiteral("Query"));
    records.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    records.OpenQuery();
    records.first();
    TFastPrintForm form(db, records);
    form.QueryFastName->setSql(QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME"));
    form.show();
    QApplication::processEvents();

    QList<double> ms;
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        form.QueryFastName->moveTo(i % 2 == 0 ? 1 : 0);
        form.ScrollBox1->panel()->repaint();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    if (!form.ScrollBox1->showsPicture() || form.ScrollBox1->rows().size() != kRows)
        std::printf("warning: the view did not show the courier's picture and rows\n");
    std::printf("print window redraw on courier change, 2000x1100 JPEG, %d rows, %d switches\n", kRows, switches);
    std::printf("  median %.1f ms, largest %.1f ms\n", median(ms), largest(ms));
    return 0;
}
