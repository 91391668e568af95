// Print preview figures: milliseconds from opening the preview of a list
// report to its first page on screen (rows read and counted, every page
// drawn, the view painted), then per page move ("下一页" pressed to the view
// painted again). A 100-page list of 4,300 users, and the users window's
// list of 500 users with its page count. Medians; a timed command, not a check.
// The floor beside each: bare SQLite reading the rows, and the report's pages
// painted into a picture without the window.
//   qz_preview_bench [RUNS]
//   qz_preview_bench --show SECONDS   (the 120-user list on screen, for a look)

#include "common/FontSubstitutions.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "exchange/ListPageReport.h"
#include "users/UserListReport.h"
#include "exchange/OwnPrintForm.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPicture>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

void fillUsers(Database& db, int users)
{
    TransactionGuard transaction(db);
    db.execute(QStringLiteral("DELETE FROM SYS_USER_TABLE"));
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS) "
                              "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, "
                              "CREATE_NAME, CREATE_DATE) SELECT printf('U%05d', i), '员工' || i, 'qingzhou', '否', "
                              "CASE WHEN i % 7 = 0 THEN '停用' ELSE '有效' END, '浙江省杭州市西湖区 第' || i || '号', "
                              "'张三', '2024-03-05' FROM n")
                   .replace(QStringLiteral("ROWS"), QString::number(users)));
    transaction.commit();
}

constexpr const char* kUserSql = "SELECT  *  FROM  SYS_USER_TABLE  ORDER BY USE_ID";

// The view's visible area painted, as the screen would get it.
int paintView(TPrevForm& form)
{
    auto* view = form.QRPreview->findChild<QGraphicsView*>();
    return view ? view->viewport()->grab().width() : 0;
}

struct Opened {
    double firstPageMs = 0;
    int pages = 0;
};

// Opens the preview over a fresh query and waits for its first page.
Opened openPreview(Database& db, TPrevForm*& form)
{
    QElapsedTimer timer;
    timer.start();
    auto users = std::make_unique<TQZQuery>(db, QStringLiteral("Query"));
    users->setSql(QString::fromLatin1(kUserSql));
    users->OpenQuery();
    form = new TPrevForm(db, userListReport(*users));
    form->show();
    while (form->statusText().isEmpty())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (paintView(*form) == 0)
        std::printf("warning: no view to paint\n");
    return {timer.nsecsElapsed() / 1e6, form->pageCount()};
}

// The floor: the same pages painted into a picture, without the window.
double paintFloor(Database& db)
{
    TQZQuery users(db, QStringLiteral("Query"));
    users.setSql(QString::fromLatin1(kUserSql));
    users.OpenQuery();
    auto report = userListReport(users);
    QElapsedTimer timer;
    timer.start();
    const int pages = report->pageCount();
    QPicture picture;
    QPainter painter(&picture);
    for (int page = 0; page < pages; ++page)
        report->paintPage(painter, page);
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

void measure(Database& db, const QString& file, int users, int runs, bool moves)
{
    fillUsers(db, users);
    QList<double> first;
    QList<double> floors;
    QList<double> moveMs;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        TPrevForm* form = nullptr;
        const Opened opened = openPreview(db, form);
        first.append(opened.firstPageMs);
        pages = opened.pages;
        if (moves && run == 0) {
            for (int i = 0; i < 60; ++i) {
                QElapsedTimer timer;
                timer.start();
                form->sbtnNext->click();
                paintView(*form);
                moveMs.append(timer.nsecsElapsed() / 1e6);
            }
            if (form->currentPage() != 61)
                std::printf("warning: the moves ended on page %d, not 61\n", form->currentPage());
        }
        form->close();
        QApplication::processEvents();
        floors.append(paintFloor(db));
    }
    const WalkFloor walk = bareWalk(file, kUserSql);
    std::printf("preview of %d users: %d pages\n", users, pages);
    std::printf("  first page shown: median %.1f ms, largest %.1f ms (%d runs)\n", median(first), largest(first), runs);
    std::printf("  floor: rows read by bare SQLite %.1f ms; pages painted into a picture %.1f ms\n", walk.ms,
                median(floors));
    if (moves)
        std::printf("  page move (下一页 to view painted): median %.2f ms, largest %.2f ms (%lld moves)\n",
                    median(moveMs), largest(moveMs), static_cast<long long>(moveMs.size()));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installFontSubstitutions();
    RecordingMessagePort port;
    ScopedMessagePort scope(port);

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    const QString file = SqliteDatabase::databaseFilePath(data);
    runWide().WorkDate = QStringLiteral("2026-12-13");

    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--show")) {
        fillUsers(db, 120);
        TPrevForm* form = nullptr;
        openPreview(db, form);
        form->setExcelExport([] {});
        QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt() * 1000, &app, &QApplication::quit);
        return app.exec();
    }

    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    measure(db, file, 4300, runs, true);
    measure(db, file, 500, runs, false);
    return 0;
}
