/*
 * Checks how the numbering choices map to stored settings and back, and that the work date follows
 * the program clock. There are three boxes: automatic numbering, number checking and backup. The
 * backup box is stored inverted as the no-auto-backup setting, and write returns only the two
 * numbering flags. A fresh database reads as nothing automatic with the backup box ticked.
 */
#include "app/NumberingScheme.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "common/WorkDate.h"
#include "common/Clock.h"
#include "data/SettingsTable.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

using test::TestDatabase;

TEST(NumberingScheme, WithoutSettingsNothingIsAutomaticAndTheBackupBoxIsTicked)
{
    TestDatabase t;
    EXPECT_EQ(NumberingScheme(t.db()).read(), (NumberingChoices{false, false, true}));
    EXPECT_EQ(readNumberingFlags(t.db()), (NumberingFlags{false, false}));
}

TEST(NumberingScheme, WritesTheBoxesWithTheBackupSettingInverted)
{
    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    NumberingScheme scheme(t.db());
    // Each case gives the boxes and the words expected in storage. In every case the backup box
    // and the no-backup setting are opposite.
    const struct {
        NumberingChoices boxes;
        const char* autoNumber;
        const char* check;
        const char* noBackup;
    } cases[] = {
        {{true, false, true}, "是", "否", "否"},
        {{false, true, false}, "否", "是", "是"},
        {{true, true, true}, "是", "是", "否"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheme.write(c.boxes), (NumberingFlags{c.boxes.autoOrderNumber, c.boxes.checkOrderNumber}));
        EXPECT_EQ(ReadSetting(t.db(), kSettingAutoOrderNumber), QString::fromUtf8(c.autoNumber));
        EXPECT_EQ(ReadSetting(t.db(), kSettingCheckOrderNumber), QString::fromUtf8(c.check));
        EXPECT_EQ(ReadSetting(t.db(), kSettingNoAutoBackup), QString::fromUtf8(c.noBackup));
        // What was written reads back as the same boxes.
        EXPECT_EQ(scheme.read(), c.boxes);
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST(WorkDate, FollowsTheProgramClockOverMidnight)
{
    resetRunWideValues();
    setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59)); });
    // The work date changes only when refreshed. One second before midnight and one second after
    // give consecutive dates.
    RefreshWorkDate();
    EXPECT_EQ(runWide().WorkDate, QStringLiteral("2026-03-07"));
    setClock([] { return QDateTime(QDate(2026, 3, 8), QTime(0, 0, 1)); });
    RefreshWorkDate();
    EXPECT_EQ(runWide().WorkDate, QStringLiteral("2026-03-08"));
    // Both the clock and the run-wide values go back to their defaults so that later tests are not
    // affected.
    setClock({});
    resetRunWideValues();
}

} // namespace qz
