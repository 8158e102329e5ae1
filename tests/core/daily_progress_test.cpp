// The device's record of today's deal: the first game of a day that scored counts, every later one
// of that day is practice, a new day starts afresh, and a damaged record counts nothing as played.
#include "core/daily_progress.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace spectra {
namespace {

struct DailyProgressTest : ::testing::Test {
    test::TempDir docs;
    DebugLog log;
    FileManager files{docs.path(), docs.path(), log};
};

TEST_F(DailyProgressTest, TheFirstFinishedGameOfADayCountsAndTheRestArePractice) {
    EXPECT_EQ(countedDailyDay(files), "");
    EXPECT_TRUE(finishDailyGame(files, "2026-12-24"));
    EXPECT_EQ(countedDailyDay(files), "2026-12-24");
    EXPECT_FALSE(finishDailyGame(files, "2026-12-24"));
    EXPECT_FALSE(finishDailyGame(files, "2026-12-24"));
    // The next day counts again, and only it is remembered.
    EXPECT_TRUE(finishDailyGame(files, "2026-12-25"));
    EXPECT_EQ(countedDailyDay(files), "2026-12-25");
    // A new run reads what the last one wrote.
    FileManager again{docs.path(), docs.path(), log};
    EXPECT_FALSE(finishDailyGame(again, "2026-12-25"));
}

TEST_F(DailyProgressTest, ADayThatIsNoDateRecordsNothing) {
    for (const char* day : {"", "2026-02-30", "2026-12-24x", "24.12.2026"}) {
        SCOPED_TRACE(day);
        EXPECT_FALSE(finishDailyGame(files, day));
        EXPECT_EQ(countedDailyDay(files), "");
    }
}

TEST_F(DailyProgressTest, ADamagedRecordCountsNoDayAsPlayed) {
    const char* documents[] = {"not json", "[]", R"({"Counted": 20261224})", R"({"Counted": "yesterday"})",
                               R"({"Other": "2026-12-24"})"};
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        docs.write(std::string(DAILY_PROGRESS_FILE), text);
        EXPECT_EQ(countedDailyDay(files), "");
        // The day is played for the first time, so it counts, and the record is whole again.
        EXPECT_TRUE(finishDailyGame(files, "2026-12-24"));
        EXPECT_EQ(countedDailyDay(files), "2026-12-24");
    }
}

}  // namespace
}  // namespace spectra
