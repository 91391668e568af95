// Attachments: a 6000 × 4000 JPEG made ready for the viewer (beside a full
// decode, its floor without the reduced scale), a picture list of 1,000
// attachments of one record opened, and an export copied (time it as a
// whole process beside `cp` of the same file).
//
//   qz_attachment_bench viewer             prints the medians of both
//   qz_attachment_bench list               prints the median of opening the list
//   qz_attachment_bench export FROM TO     one export, for timing from outside

#include "BenchSupport.h"

#include "common/JpegDecoder.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/SqliteDatabase.h"
#include "records/AttachmentFiles.h"
#include "records/AttachmentPicture.h"
#include "records/SelectClientPictureFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;

namespace {

QString makeJpeg(const QString& folder)
{
    QImage image(6000, 4000, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(20, 60, 160));
    gradient.setColorAt(1, QColor(240, 200, 40));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.drawLine(i * 15, 0, 6000 - i * 15, 4000);
    // Painting is ended before the save so that every line is in the saved pixels.
    painter.end();
    const QString path = folder + QStringLiteral("/big.jpg");
    image.save(path, "JPG", 90);
    return path;
}

int viewer()
{
    // The folder and its JPEG stay for all seven runs and are removed when dir leaves scope.
    QTemporaryDir dir;
    const QString path = makeJpeg(dir.path());
    QList<double> fitted, full;
    // Seven runs per list: median sorts them and takes index 7 / 2 = 3, the fourth value.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The clock stops right after the call, so the result check below is not timed.
        const ViewerPicture picture = loadViewerPicture(path, QStringLiteral("大图.jpg"), QSize(1366, 738));
        fitted.append(clock.nsecsElapsed() / 1e6);
        if (picture.result != PictureLoad::Loaded)
            return 1;
        // The floor times opening and reading the file as well as the full decode, with no scaling
        // afterwards.
        clock.restart();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const std::optional<QImage> whole = decodeJpeg(file.readAll());
        full.append(clock.nsecsElapsed() / 1e6);
        // A failed decode exits with 1 before any median is printed.
        if (!whole)
            return 1;
    }
    std::printf("6000x4000 JPEG fitted for the viewer: median %.1f ms\n", bench::median(fitted));
    std::printf("floor, full decode only:              median %.1f ms\n", bench::median(full));
    return 0;
}

int list(int argc, char** argv)
{
    // The form is a widget that gets shown, so this mode needs a QApplication, unlike viewer().
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Run-wide values are reset, then set before the database and form exist, with the root
    // pointing into the temporary folder.
    resetRunWideValues();
    runWide().CurrentUserName = QStringLiteral("张三");
    runWide().WorkDate = QStringLiteral("2026-03-07");
    runWide().RootDirectory = dir.path();
    createDeliveredDatabase(dir.path() + QStringLiteral("/data"));
    SqliteDatabase db(dir.path() + QStringLiteral("/data"));
    {
        TransactionGuard tx(db);
        // The recursive CTE yields i = 1..1000, and every row belongs to the one record the form
        // opens; each picture key ends in i zero-padded to four digits (7 gives ...0007), so the
        // keys stay distinct.
        db.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO QZ_CLIENT_MASTER_PICTURE_TABLE (CLIENT_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME, "
            "PICTURE_ORDER, NOTE, CREATE_NAME, CREATE_DATE) SELECT '260307000001', printf('B26030700%04d', i), "
            "'扫描件' || i || '.jpg', i, '签收单备注', '张三', '2026-03-07' FROM n"));
        // The rows are committed before the guard is destroyed at the closing brace.
        tx.commit();
    }
    QList<double> times;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        // A new form is built in each run, so each timing includes opening its query of the 1000
        // rows.
        TSelectClientPictureForm form(db, QStringLiteral("260307000001"), QStringLiteral("2026030001"),
                                      QStringLiteral("王小明"), true);
        form.show();
        // Turning the event loop lets the form lay out and paint before the clock is read.
        QApplication::processEvents();
        times.append(clock.nsecsElapsed() / 1e6);
        // The count is checked after timing; any count other than 1000 exits with 1.
        if (form.Query->recordCount() != 1000)
            return 1;
    }
    std::printf("picture list of 1000 attachments shown: median %.1f ms\n", bench::median(times));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // With no argument the mode is empty, matches nothing, and the usage line ends the run with 2.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("viewer"))
        return viewer();
    if (mode == QStringLiteral("list"))
        return list(argc, argv);
    if (mode == QStringLiteral("export") && argc == 4)
        return copyFileReplacing(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), false) ? 0 : 1;
    std::fprintf(stderr, "usage: qz_attachment_bench viewer | list | export FROM TO\n");
    return 2;
}
