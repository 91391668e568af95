// Writes records one by one and prints each record number once its INSERT
// has returned; the durability test kills it mid-stream.

#include "data/SqliteDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    qz::SqliteDatabase db(QString::fromLocal8Bit(argv[1]));
    for (int i = 0;; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CREATE_DATE) "
                                  "VALUES (:CLIENT_RECORD_ID, '收货人', '03/07/2026')"),
                   {{QStringLiteral("CLIENT_RECORD_ID"), id}});
        std::printf("%s\n", qPrintable(id));
        std::fflush(stdout);
    }
}
