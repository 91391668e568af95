// Breaking printed values into lines of N GB2312 bytes.

#include "waybill/LineBreaking.h"

#include "common/Units.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace qz {

namespace {
// Builds test values from a UTF-8 literal repeated the given number of times.
QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}
} // namespace

TEST(LineBreaking, BreaksAsTheFormsWereFilled)
{
    // Chinese counts 2 bytes and ASCII 1: bytesPerLine(12) gives 24, so 30 Chinese characters
    // split 12, 12, 6, and 25 ASCII at 10 split 10, 10, 5. An empty value gives one empty line,
    // not an empty list.
    const QString thirty = repeated("北", 30);
    const struct {
        const char* name;
        QString value;
        int bytes;
        QStringList lines;
    } cases[] = {
        {"30 Chinese at 12 per line", thirty, bytesPerLine(12),
         {repeated("北", 12), repeated("北", 12), repeated("北", 6)}},
        {"exactly N bytes", repeated("北", 12), 24, {repeated("北", 12)}},
        {"N + 1 bytes stay whole", QStringLiteral("A") + repeated("北", 5), 10,
         {QStringLiteral("A") + repeated("北", 5)}},
        {"25 ASCII at 10", repeated("a", 25), 10, {repeated("a", 10), repeated("a", 10), repeated("a", 5)}},
        {"a Chinese character starting at the check", QStringLiteral("A") + repeated("北", 6), 10,
         {QStringLiteral("A") + repeated("北", 5), repeated("北", 1)}},
        // The byte before the check ends a Chinese character: it moves down whole.
        {"never splits a character", QStringLiteral("A北京市朝阳B"), 10,
         {QStringLiteral("A北京市朝"), QStringLiteral("阳B")}},
        {"empty", QString(), 10, {QString()}},
        {"mixed lines", QStringLiteral("北京市朝阳区建国路88号SOHO现代城A座1201"), 20,
         {QStringLiteral("北京市朝阳区建国路88"), QStringLiteral("号SOHO现代城A座1201")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(breakIntoLines(c.value, c.bytes), c.lines) << c.name;
}

TEST(LineBreaking, EmptyOrSmallCountsOfCharactersGiveTenBytes)
{
    const QString value = repeated("北", 7);
    const QStringList fiveAndTwo{repeated("北", 5), repeated("北", 2)};
    // Both 3 and 0 characters per line give 10 bytes, so seven Chinese characters break as five
    // and two.
    EXPECT_EQ(breakIntoLines(value, bytesPerLine(3)), fiveAndTwo);
    EXPECT_EQ(breakIntoLines(value, bytesPerLine(0)), fiveAndTwo);
}

TEST(LineBreaking, LinesJoinBackToTheValue)
{
    const QString value = QStringLiteral("收件人地址：广东省深圳市南山区科技园南区 Tower 3, Room 1208 😀 止");
    // Whatever the width, joining the lines must rebuild the value exactly, emoji and mixed text
    // included, so nothing is dropped or duplicated.
    for (int bytes : {10, 12, 24, 50})
        EXPECT_EQ(breakIntoLines(value, bytes).join(QString()), value) << bytes;
}

} // namespace qz
