/*
 * Test helpers that fill the shipment record table, find the pages of a table or index through the
 * SQLite catalogue and the dbstat table, and overwrite a page of a closed file to damage it. A
 * private column helper runs a query and collects its first column as text, and the page lookups,
 * index list and integrity check are built on it. The order the tests rely on is fill, look pages
 * up while a connection is still open, close every connection, then overwrite pages by number and
 * reopen.
 */
#include "maintenance/DamagedDatabase.h"

#include "data/Database.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"

#include "support/TestDatabase.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qz::test {

namespace {

// A NULL value gives an empty string, since sqlite3_column_text answers a null pointer for NULL.
QStringList column(SqliteDatabase& db, const QString& sql)
{
    SqliteStatement statement = prepareStatement(db.handle(), sql);
    QStringList values;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))));
    return values;
}

} // namespace

void fillClientRecords(Database& db, int count)
{
    // One transaction for all the inserts, made durable only by the commit at 294.
    TransactionGuard transaction(db);
    for (int i = 1; i <= count; ++i) {
        // For i = 13: ID "000000000013", ORDER_ID "2026" + "02" (1 + 13 % 12) + "0013" =
        // "2026020013". FIELD_DATE is NULL exactly when i % 3 == 0, so records 3, 6, 9 and so on
        // have no DATE_FIELD1.
        QVariantMap values{
            {QStringLiteral("ID"), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("ORDER_ID"), QStringLiteral("2026%1%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("NAME"), QStringLiteral("收件人%1").arg(i)},
            {QStringLiteral("ADDRESS"), QStringLiteral("青岛市市南区香港中路%1号").arg(i * 7 % 1000)},
            {QStringLiteral("STATUS"), i % 2 ? QStringLiteral("未打单") : QStringLiteral("已打单")},
            {QStringLiteral("CREATED"), QDate(2026, 1, 1).addDays(i % 300)},
            {QStringLiteral("FIELD_DATE"), i % 3 ? QVariant(QDate(2025, 6, 1).addDays(i % 50)) : QVariant()},
        };
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, "
                                  "CLIENT_ADD, STATUS, CREATE_DATE, DATE_FIELD1) VALUES (:ID, :ORDER_ID, :NAME, "
                                  ":ADDRESS, :STATUS, :CREATED, :FIELD_DATE)"),
                   values);
    }
    transaction.commit();
}

int rootPageOf(SqliteDatabase& db, const QString& name)
{
    // With no such name, value(0) is an empty string and toInt gives 0.
    return column(db, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = '%1'").arg(name)).value(0).toInt();
}

QList<int> leafPagesOf(SqliteDatabase& db, const QString& name)
{
    QList<int> pages;
    // Only leaf pages, which hold the rows or index entries themselves, so overwriting one loses
    // data without touching interior pages.
    for (const QString& page : column(db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' "
                                                         "AND pagetype = 'leaf' ORDER BY pageno").arg(name)))
        pages.append(page.toInt());
    return pages;
}

QStringList indexesOf(SqliteDatabase& db, const QString& table)
{
    return column(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = '%1' "
                                     "AND sql IS NOT NULL ORDER BY name").arg(table));
}

QList<QStringList> definitionsOf(Database& db)
{
    return rowsOf(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
}

QStringList integrityOf(SqliteDatabase& db)
{
    return column(db, QStringLiteral("PRAGMA integrity_check"));
}

void overwritePage(const QString& databaseFile, int page, char byte)
{
    // Page 1 holds the file header and schema; overwriting it would spoil the whole file instead
    // of one tree. The ASSERTs here return from this helper only.
    ASSERT_GT(page, 1) << "page 1 holds the catalogue";
    QFile file(databaseFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray header = file.read(100);
    // The page size is stored big-endian at header bytes 16 and 17, and the value 1 stands for
    // 65536 in the SQLite file format.
    int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    // Pages are numbered from 1, so with 4096-byte pages, page 3 starts at byte 8192.
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, byte)), pageSize);
    file.close();
}

} // namespace qz::test
