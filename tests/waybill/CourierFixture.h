#pragma once

// Couriers in a fresh database, and pictures written the way a person's
// scanner or paint program would leave them.

#include "data/Database.h"
#include "support/TestDatabase.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace qz::test {

inline void insertCourier(Database& db, const QString& id, const QString& name, const QString& isDefault,
                          const QString& extName = {})
{
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, "
                              "FAST_NAME_HEIGHT, PICTURE_EXTNAME) VALUES (:I, :N, :D, 220, 120, :E)"),
               {{QStringLiteral("I"), id}, {QStringLiteral("N"), name}, {QStringLiteral("D"), isDefault},
                {QStringLiteral("E"), extName}});
}

inline void insertLayoutRow(Database& db, const QString& recordId, const QString& fastId)
{
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME) "
                              "VALUES (:R, :F, 'CLIENT_NAME')"),
               {{QStringLiteral("R"), recordId}, {QStringLiteral("F"), fastId}});
}

// A picture of a known size and colour, in the format the name's type says.
inline QString writePicture(const QString& path, const char* format, QColor color = QColor(200, 40, 40),
                            QSize size = {64, 32})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

inline QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qz::test
