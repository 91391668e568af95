#pragma once

// Couriers of the waybill figures: a scanned form of 2,000 × 1,100 pixels
// (JPEG) beside the database and a number of layout rows each.

#include "data/Database.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

namespace qz::bench {

// A scanned form: boxes and captions all over, so the JPEG is as busy as a real scan.
inline void writeScannedForm(const QString& path, QColor tint)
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

// Courier "C<index>" (230 × 127 mm) with its form in `folder` and `rows`
// layout rows, four to a line, `linePitch` millimetres apart.
inline void addBenchCourier(Database& db, const QString& folder, int index, int rows, int linePitch, bool isDefault)
{
    static const char* const fields[] = {"CLIENT_NAME", "CLIENT_PHONE", "CLIENT_ADD", "CLIENT_POSTCODE",
                                         "CLIENT_ORDER_ID"};
    const QString id = QStringLiteral("C%1").arg(index);
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, "
                              "FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, FAST_BOTTOM, PICTURE_EXTNAME) "
                              "VALUES ('%1', '快递%1', '%2', 230, 127, 0, 0, 0, '.JPG')")
                   .arg(id, isDefault ? QStringLiteral("是") : QStringLiteral("否")));
    writeScannedForm(QDir(folder).filePath(id), index % 2 ? QColor(200, 30, 30) : QColor(30, 30, 200));
    for (int r = 0; r < rows; ++r) {
        db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME, "
                                  "FIELD_DISPLAY_NAME, FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, "
                                  "FIELD_NAME_TOP, FIELD_FONT_NUMBER, FIELD_TABLE_NAME) VALUES ('%1-%2', '%1', "
                                  "'%3', '收件人地址', '仿宋_GB2312', 10, %4, %5, 8, 'SYS_CLIENT_FIELD_TABLE')")
                       .arg(id)
                       .arg(r)
                       .arg(QLatin1String(fields[r % 5]))
                       .arg(10 + (r % 4) * 50)
                       .arg(10 + (r / 4) * linePitch));
    }
}

} // namespace qz::bench
