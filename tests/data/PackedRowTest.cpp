/*
 * Checks the packed row format. packRow turns a list of values into one byte array, unpackRow
 * reads the whole list back, and packedValue reads a single cell by index without unpacking the
 * rest. The SQLite row stream produces packed rows directly, so the tests also compare every
 * streamed cell with what a result set over the same statement returns. They also check that named
 * parameters bind in the stream as they do on the connection.
 */
#include "data/PackedRow.h"
#include "data/ResultSet.h"
#include "data/RowStream.h"
#include "data/SqliteDatabase.h"

#include "support/TestDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace qz;

namespace {

// Two values are the same when type, null-ness and value all agree: a list
// that turned a null date into an empty text would show and save differently.
::testing::AssertionResult sameValue(const QVariant& expected, const QVariant& actual)
{
    // Validity, null-ness and type are compared before equality, so a null and an empty text of
    // the same type count as different values.
    if (expected.isValid() != actual.isValid() || expected.isNull() != actual.isNull()
        || expected.metaType() != actual.metaType() || expected != actual)
        return ::testing::AssertionFailure()
               << "expected " << expected.metaType().name() << (expected.isNull() ? " null " : " ")
               << qPrintable(expected.toString()) << ", got " << actual.metaType().name()
               << (actual.isNull() ? " null " : " ") << qPrintable(actual.toString());
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PackedRow, EveryKindOfValueComesBackExactly)
{
    // The list covers an invalid variant, typed nulls of text, double, integer and date, null
    // versus empty text and bytes, negative zero, and a 64-bit integer beyond exact double
    // precision. It also covers bytes with a zero in them, bool, int and a date-time. Each must
    // come back with its own type and null-ness.
    const QVariantList values{
        QVariant(),
        QVariant(QMetaType::fromType<QString>()),
        QVariant(QString()),
        QVariant(QLatin1String("")),
        QStringLiteral("浙江省杭州市西湖区文三路100号"),
        QString(300, QLatin1Char('x')), // a size needing two length bytes
        12.5,
        -0.0,
        QVariant(QMetaType::fromType<double>()),
        qlonglong(-9007199254740993LL),
        QVariant(QMetaType::fromType<qlonglong>()),
        QDate(2024, 3, 5),
        QVariant(QMetaType::fromType<QDate>()),
        QByteArray("\x00\x01\xff", 3),
        QVariant(QByteArray()),
        true,
        42,
        QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15)),
    };
    const QByteArray packed = packRow(values);
    const QVariantList back = unpackRow(packed);
    ASSERT_EQ(back.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(sameValue(values.at(i), back.at(i))) << "value " << i;
        // Reading each cell alone makes packedValue walk over all earlier cells, so their sizes
        // must be skipped correctly, including the 300-character text with its two length bytes.
        EXPECT_TRUE(sameValue(values.at(i), packedValue(packed, i))) << "value " << i << " alone";
    }
    // An index one past the last cell gives an invalid variant instead of failing. An empty list
    // packs and unpacks to an empty list.
    EXPECT_FALSE(packedValue(packed, int(values.size())).isValid());
    EXPECT_TRUE(unpackRow(packRow({})).isEmpty());
}

// The stream packs common cells straight from SQLite's bytes; whatever it
// packs must read back as the result set types the same cell.
TEST(PackedRow, StreamedCellsMatchTheResultSet)
{
    // The three client rows are a full row, one with only a whole-number amount, and one with
    // nothing but its key, so typed columns are compared both filled and null.
    test::TestDatabase t;
    t.db().execute(QStringLiteral(
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, CLIENT_NAME, FAST_MONEY) "
        "VALUES ('R1', '2024030001', '03/05/2024', '收货人', 12.5)"));
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, FAST_MONEY) VALUES ('R2', 3)"));
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('R3')"));
    t.db().execute(QStringLiteral(
        "INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
        "VALUES ('R1', 'F1', '发票', 2)"));

    const QStringList statements{
        QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"),
        QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_FILE_TABLE"),
        // Columns no table describes keep what SQLite gave.
        QStringLiteral("SELECT CLIENT_RECORD_ID, 1 + 1 AS TWO, 2.5 AS HALF, NULL AS EMPTY_CELL, 'x' AS LETTER, "
                       "X'00FF' AS RAW FROM QZ_CLIENT_TABLE"),
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        auto set = t.db().openQuery(sql);
        auto stream = t.db().openRowStream(sql);
        ASSERT_EQ(stream->columnNames(), set->columnNames());
        QList<QByteArray> rows;
        // One fetch of up to 100 rows must take the whole set, so the stream is at its end
        // afterwards and the packed rows line up index by index with the result set's rows.
        EXPECT_EQ(stream->fetch(100, rows), set->count());
        EXPECT_TRUE(stream->atEnd());
        int row = 0;
        for (bool more = set->first(); more; more = set->next(), ++row)
            for (int column = 0; column < set->columnCount(); ++column)
                EXPECT_TRUE(sameValue(set->value(column), packedValue(rows.at(row), column)))
                    << "row " << row << " column " << qPrintable(set->columnName(column));
    }
}

TEST(PackedRow, StreamBindsValuesLikeTheConnection)
{
    test::TestDatabase t;
    // The stored name contains a quote and the date is stored as '03/05/2024' text, the form the
    // bound QDate must match.
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ORDER_DATE) "
                                  "VALUES ('R1', 'O''Brien', '03/05/2024')"));
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('R2', '李四')"));
    const QVariantMap params{{QStringLiteral("CLIENT_NAME"), QStringLiteral("O'Brien")},
                             {QStringLiteral("CLIENT_ORDER_DATE"), QDate(2024, 3, 5)}};
    auto stream = t.db().openRowStream(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE "
                                                      "CLIENT_NAME = :CLIENT_NAME AND CLIENT_ORDER_DATE = :CLIENT_ORDER_DATE"),
                                       params);
    // remainingCount counts matches before any fetch. R2 has a different name and no date, so only
    // R1 matches.
    EXPECT_EQ(stream->remainingCount(), 1);
    QList<QByteArray> rows;
    ASSERT_EQ(stream->fetch(10, rows), 1);
    EXPECT_EQ(packedValue(rows.at(0), 0).toString(), QStringLiteral("R1"));
}
