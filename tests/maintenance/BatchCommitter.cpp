// Commits records in transactions of 50 into the database of a folder, with
// automatic checkpoints off so the log keeps every commit, and prints the
// number of records committed after each commit. The live backup test runs
// it beside a backup.

#include "data/SqliteDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QByteArray file = QFile::encodeName(qz::SqliteDatabase::databaseFilePath(QString::fromLocal8Bit(argv[1])));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD, CREATE_DATE) "
                       "VALUES (?, '收货人', ?, '2026-03-07')",
                       -1, &insert, nullptr);
    const QByteArray address(150, 'x'); // rows of some size, so the log grows fast
    for (long committed = 0;;) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        for (int i = 0; i < 50; ++i) {
            const QByteArray id = QByteArray::number(qlonglong(committed + i)).rightJustified(12, '0');
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, address.constData(), int(address.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                return 1;
            sqlite3_reset(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        committed += 50;
        std::printf("%ld\n", committed);
        std::fflush(stdout);
    }
}
