#pragma once

// What the benchmarks share: a filled record table and the figures' arithmetic.

#include "data/Database.h"

#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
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

} // namespace qz::bench
