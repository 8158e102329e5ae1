// The rules tool's stats command on a real data folder: the figures of the game history, read
// without touching a file of the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/game_history.h"
#include "run_tool.h"
#include "support/played_games.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;
using testing::runTool;
// Builds a real history through HistoryFile in a TempDir, runs the stats command on that folder
// and recomputes the expected figures from the same records. The output is one JSON line per game,
// in the order appended, then a summary. The folder's entries are counted only after the last
// write, so the closing check can tell whether a run added or removed one. A second test covers an
// empty folder, a missing one and a broken history file.
const auto lines = testing::jsonLines;

TEST(RulesToolStats, PrintsEachGameAndTheFiguresOfTheHistoryAndLeavesTheFolderAlone) {
    test::TempDir dir;
    DebugLog log;
    FileManager files(dir.path(), dir.path(), log);
    const HistoryFile history(files);
    // Three days in a row across the year's end, a practice game of the last, and a free deal.
    std::vector<PublicRecord> games{test::playedGame(1, "2026-12-30"), test::playedGame(2, "2026-12-31"),
                                    test::playedGame(3, "2027-01-01"), test::playedGame(4, "2027-01-01"),
                                    test::playedGame(5)};
    // This game shares its day with the third, so a streak counted by game and not by day would
    // come to 4.
    games[3].Practice = true;
    std::int64_t ended = 1'798'600'000;
    for (const PublicRecord& g : games) ASSERT_TRUE(history.Append(g, ended += 3600));
    ASSERT_TRUE(history.RecordDailyPlace("2027-01-01", 2, 9));
    dir.write(".gameHistory.json.99999999.abc.tmp", "left by a killed save");
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});

    const auto r = runTool({"stats", dir.path().string(), "--today", "2027-01-02"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), games.size() + 1) << r.out;
    EXPECT_EQ(out[0]["game"], 1);
    EXPECT_EQ(out[0]["day"], "2026-12-30");
    EXPECT_EQ(out[2]["rank"], 2);
    EXPECT_EQ(out[3]["counted"], false);
    EXPECT_FALSE(out[4].contains("day"));
    // The average is a running mean: after two games it is half the sum of both scores, and
    // doubling it back loses nothing in floating point.
    EXPECT_EQ(out[1]["average"].get<double>() * 2, static_cast<double>(games[0].TotalScore + games[1].TotalScore));

    const json& s = out.back();
    std::int64_t best = 0, sum = 0, matching = 0;
    std::string longest;
    for (const PublicRecord& g : games) {
        best = std::max(best, g.TotalScore);
        sum += g.TotalScore;
        matching += g.Statistics.TotalMatching;
        // std::max keeps the first of two equally long words; the check below compares lengths
        // alone, so the tool may name another word of that length.
        for (const WordRecord& w : g.Words) longest = std::max(longest, w.Word, [](auto& a, auto& b) {
            return a.size() < b.size();
        });
    }
    EXPECT_EQ(s["games"], games.size());
    EXPECT_EQ(s["bestScore"], best);
    EXPECT_DOUBLE_EQ(s["averageScore"].get<double>(), static_cast<double>(sum) / static_cast<double>(games.size()));
    // 30 and 31 December and 1 January are three days in a row, and on 2 January the run still
    // stands although that day has no game yet.
    EXPECT_EQ(s["streak"], 3);
    EXPECT_EQ(s["bestStreak"], 3);
    EXPECT_EQ(s["countedDays"], 3);
    EXPECT_EQ(s["patterns"]["Match"], matching);
    EXPECT_EQ(s["longestWord"]["word"].get<std::string>().size(), longest.size());
    int barred = 0;
    for (const json& bar : s["distribution"]) barred += bar["games"].get<int>();
    EXPECT_EQ(barred, static_cast<int>(games.size()));

    // A day later the streak is over; the best one stays.
    const auto later = lines(runTool({"stats", dir.path().string(), "--today", "2027-01-03"}).out);
    EXPECT_EQ(later.back()["streak"], 0);
    EXPECT_EQ(later.back()["bestStreak"], 3);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
}

TEST(RulesToolStats, AFolderWithoutHistoryHasNoGamesAndOneThatIsNotAHistoryIsNamed) {
    test::TempDir dir;
    const auto empty = runTool({"stats", dir.path().string()});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(lines(empty.out).back()["games"], 0);
    EXPECT_EQ(lines(empty.out).back()["longestWord"], nullptr);

    struct Case {
        std::string folder;
        std::string said;
    };
    // The JSON breaks off inside its array, so the file exists but cannot be parsed.
    dir.write("broken/gameHistory.json", "{\"Games\": [");
    const std::vector<Case> cases{{(dir / "nowhere").string(), "is not a folder"},
                                  {(dir / "broken").string(), "holds no game history"}};
    for (const Case& c : cases) {
        const auto r = runTool({"stats", c.folder});
        EXPECT_EQ(r.status, 3) << c.folder;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace spectra
