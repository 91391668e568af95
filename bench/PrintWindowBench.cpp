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

const char* const kFields[] = {"CLIENT_NAME", "CLIENT_PHONE", "CLIENT_ADD", "CLIENT_POSTCODE", "CLIENT_ORDER_ID"};

// A scanned form: boxes and captions all over, so the JPEG is as busy as a real scan.
void writeForm(const QString& path, QColor tint)
{
    QImage image(2000, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(tint, 3));
    for (int x = 20; x < 1980; x += 140) {
        for (int y = 20; y < 1080; y += 90) {
            p.drawRect(x, y, 120, 70);
            p.drawText(x + 8, y + 30, QStringLiteral("收件人地址"));
        }
    }
    p.end();
    image.save(path, "JPEG", 90);
}

void fillDatabase(SqliteDatabase& db, const QString& folder)
{
    fillClients(db, 200);
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_POSTCODE_WIDTH = 7, FAST_NAME = ''"));
    for (int c = 1; c <= 2; ++c) {
        const QString id = QStringLiteral("C%1").arg(c);
        db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, "
                                  "FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, FAST_BOTTOM, PICTURE_EXTNAME) "
                                  "VALUES ('%1', '快递%1', '%2', 230, 127, 0, 0, 0, '.JPG')")
                       .arg(id, c == 1 ? QStringLiteral("是") : QStringLiteral("否")));
        writeForm(QDir(folder).filePath(id), c == 1 ? QColor(200, 30, 30) : QColor(30, 30, 200));
        for (int r = 0; r < kRows; ++r) {
            db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME, "
                                      "FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, FIELD_NAME_TOP, "
                                      "FIELD_FONT_NUMBER, FIELD_TABLE_NAME) VALUES ('%1-%2', '%1', '%3', "
                                      "'仿宋_GB2312', 10, %4, %5, 8, 'SYS_CLIENT_FIELD_TABLE')")
                           .arg(id)
                           .arg(r)
                           .arg(QLatin1String(kFields[r % 5]))
                           .arg(10 + (r % 4) * 50)
                           .arg(10 + (r / 4) * 22));
        }
    }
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
