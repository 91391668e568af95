#pragma once

// What the benchmarks share: a filled record table and the figures' arithmetic.

#include "data/Database.h"

#include <QFile>
#include <QList>
#include <QString>

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace qz::bench {

// Resident memory of this process in MB.
inline double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The largest resident memory of the process so far, in MB.
inline double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Memory grows once per process; later runs reuse what the first freed.
inline double largest(const QList<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// `rows` records of the same shape as a busy office's, in one transaction.
inline void fillClients(Database& db, int rows)
{
    TransactionGuard transaction(db);
    db.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS) "
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, CLIENT_PHONE, "
        "CLIENT_ADD, CLIENT_POSTCODE, FAST_NAME, FAST_MONEY, STATUS, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('%012d', i), printf('202403%04d', i % 10000), '2024-03-05', '收货人' || i, '0571-88886666', "
        "'浙江省杭州市西湖区文三路' || i || '号', '310000', '顺风快递', 12.5, '未打单', '张三', '2024-03-05' FROM n")
                   .replace(QStringLiteral("ROWS"), QString::number(rows)));
    transaction.commit();
}

// The floor of reading a list: bare SQLite stepping through the same rows on
// a connection of its own, reading every cell in the kind it is stored as.
struct WalkFloor {
    double ms = 0;
    double textMb = 0; // the rows' cells as text, in MB (UTF-8)
    int rows = 0;
};

inline WalkFloor bareWalk(const QString& file, const char* sql)
{
    WalkFloor floor;
    auto open = [&file](sqlite3** db, sqlite3_stmt** statement, const char* text) {
        sqlite3_open_v2(QFile::encodeName(file).constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_prepare_v2(*db, text, -1, statement, nullptr);
    };
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // Untimed: the text bytes every figure of memory is compared with.
    open(&db, &statement, sql);
    const int columns = sqlite3_column_count(statement);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i)
            if (sqlite3_column_type(statement, i) != SQLITE_NULL) {
                sqlite3_column_text(statement, i);
                bytes += sqlite3_column_bytes(statement, i);
            }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Timed: a connection of its own, as a list has, so its page cache starts cold.
    QElapsedTimer timer;
    timer.start();
    open(&db, &statement, sql);
    double touched = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++floor.rows;
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_TEXT:
                touched += *sqlite3_column_text(statement, i) + sqlite3_column_bytes(statement, i);
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                touched += sqlite3_column_double(statement, i);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    floor.ms = double(timer.nsecsElapsed()) / 1e6;
    floor.textMb = double(bytes) / (1024.0 * 1024.0) + (touched < 0 ? 1 : 0);
    return floor;
}

// The floor of a save: bare SQLite inserting a record of the same values,
// each in its own durable transaction (log, synchronous FULL), no checks.
struct SaveFloor {
    double cpuMsPerSave = 0;
    double perSecond = 0;
};

inline SaveFloor bareSaves(const QString& file, int saves)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, "
                       "CLIENT_ADD, STATUS, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < saves; ++i) {
        const QByteArray id = QByteArray::number(i + 1).rightJustified(12, '0');
        const QByteArray order = "202403" + QByteArray::number(i + 1).rightJustified(4, '0');
        const QByteArray name = QStringLiteral("收货人%1").arg(i).toUtf8();
        const QByteArray address = QStringLiteral("浙江省杭州市西湖区文三路100号").toUtf8();
        const QByteArray status = QStringLiteral("未打单").toUtf8();
        const QByteArray user = QStringLiteral("张三").toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, order.constData(), int(order.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "2024-03-05", 10, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, address.constData(), int(address.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, status.constData(), int(status.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 8, "2024-03-05", 10, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return {cpuSeconds * 1000.0 / saves, saves / seconds};
}

} // namespace qz::bench
