// Rights editor figure: with 500 users, one click on a right box of the user
// window (its right written at once, the four boxes read back) and one
// choice of another user (the four boxes loaded), beside bare SQLite doing
// the same statements on a connection of its own. Windows are drawn on the
// offscreen platform unless another is chosen. Prints medians; a timed
// command, not a check.
//   qz_user_rights_bench [USERS]
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "forms/QZComboUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZPageControlUnit.h"
#include "users/UserFormUnit.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

int kUsers = 500;
constexpr int kClicks = 41;

void fillUsers(Database& db, int users)
{
    TransactionGuard transaction(db);
    db.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS) "
        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE) "
        "SELECT printf('U%04d', i), '员工' || i, 'qingzhou', '否', '有效', '' FROM n")
                   .replace(QStringLiteral("ROWS"), QString::number(users)));
    transaction.commit();
}

// Bare SQLite: the write's lookup and update, then the four reads, as one click does them.
double bareClick(const QString& file, const QString& user, bool tick)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    const auto run = [db](const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
    };
    const QString where = QStringLiteral(" WHERE USE_ID = '%1' AND COMPOSE_ID = 1 AND PROGRAM_ID = 2").arg(user);
    run(QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE") + where);
    run(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET PRINT_RIGHT = '%1'").arg(tick ? QStringLiteral("是") : QStringLiteral("否")) + where);
    for (const char* column : {"ADD_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "VERIFY_RIGHT"})
        run(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE").arg(QString::fromLatin1(column)) + where);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        kUsers = QByteArray(argv[1]).toInt();
    runWide().CurrentUserId = QStringLiteral("U0001");
    runWide().CurrentUserName = QStringLiteral("员工1");
    runWide().IsSystemUser = true;

    QTemporaryDir dir;
    createDeliveredDatabase(dir.path());
    SqliteDatabase db(dir.path());
    fillUsers(db, kUsers);

    auto* form = new TUserForm(db);
    form->show();
    form->PageControl1->setCurrentIndex(1);
    const int middle = kUsers / 2;
    form->QZDBListBoxUser->setCurrentRow(middle);
    // The second program of the first group, "快递名称录入编辑": choosing it completes the selection.
    form->QZDBListBoxProgram->setCurrentRow(1);
    QApplication::processEvents();
    const QString user = form->Query->fieldText(QStringLiteral("USE_ID"));

    QList<double> clickMs, loadMs, floorMs;
    for (int i = 0; i < kClicks; ++i) {
        QElapsedTimer timer;
        timer.start();
        form->CB3->click();
        clickMs << double(timer.nsecsElapsed()) / 1e6;
    }
    const QString after = form->CB3->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
    for (int i = 0; i < kClicks; ++i) {
        QElapsedTimer timer;
        timer.start();
        form->QZDBListBoxUser->setCurrentRow(i % 2 ? middle : middle + 1);
        loadMs << double(timer.nsecsElapsed()) / 1e6;
    }
    const QString file = SqliteDatabase::databaseFilePath(dir.path());
    for (int i = 0; i < kClicks; ++i)
        floorMs << bareClick(file, user, i % 2 == 0);
    std::printf("rights editor, %d users: a click on \" 打印\" (write, four boxes read back): %.2f ms median "
                "of %d (box %s after them, %d messages)\n",
                kUsers, median(clickMs), kClicks, qPrintable(after), int(port.messages().size()));
    std::printf("  choosing another user (four boxes loaded): %.2f ms median\n", median(loadMs));
    std::printf("bare SQLite, the click's lookup, update and four reads: %.2f ms median: the click %.2fx\n",
                median(floorMs), median(clickMs) / median(floorMs));
    delete form;
    return 0;
}
