// The history of finished games: its file over real folders, the fold past its bound, the figures
// drawn from it (the streak across month and year ends above all) and the text a player shares.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "core/daily_deal.h"
#include "core/game_history.h"
#include "core/history_figures.h"
#include "core/share_text.h"
#include "support/printed_name.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;

// Sites left out become one '0' for each letter, counted before letters is moved from: GAZE gets
// "0000".
WordRecord word(std::string letters, std::string colours, std::int64_t value, std::string sites = "") {
    if (sites.empty()) sites.assign(letters.size(), '0');
    return WordRecord{std::move(letters), std::move(colours), value, std::move(sites), 1000.5};
}

// A finished game of `score` points in two words; with a day, a game of that day's deal.
PublicRecord game(std::int64_t score, std::optional<std::string> day = std::nullopt, bool practice = false) {
    PublicRecord r;
    // The second word takes the rounding remainder, so the two values add up to the total for odd
    // scores too: 107 points become 53 for GAZE and 54 for QUARTZ. QUARTZ is therefore never worth
    // less than GAZE, which keeps it valid as the best word set below.
    r.Words = {word("GAZE", "RRPR", score / 2), word("QUARTZ", "BGBGBG", score - score / 2)};
    r.TotalScore = score;
    // The time grows with the score, so games of different scores differ in time as well. A
    // quarter is exact in binary, so 840 points give exactly 60840.25, and a test may compare the
    // time with plain equality after a trip through the file.
    r.TotalGameTime = 60000.25 + static_cast<double>(score);
    // These statistics are set by hand and not worked out from the colours; they are the source of
    // the pattern counts {1, 1, 0, 0} expected per game below.
    r.Statistics.TotalWords = 2;
    r.Statistics.TotalMatching = 1;
    r.Statistics.TotalAlternating = 1;
    r.Statistics.BestWord = r.Words[1];
    r.Day = std::move(day);
    r.Practice = practice;
    return r;
}

// Each test gets its own empty folder. The order of the members matters: files is built from dir
// and log, and history from files, so they have to be declared in this order.
struct HistoryFolder : ::testing::Test {
    test::TempDir dir;
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    HistoryFile history{files};
};

// Loading without a file gives an empty history, and a game of 0 points is refused before a file
// is created.
TEST_F(HistoryFolder, AGameIsKeptOnceThroughTheFileAndAGameOfNothingNotAtAll) {
    EXPECT_TRUE(history.Load().Games.empty());
    EXPECT_FALSE(history.Append(game(0), 100));
    EXPECT_FALSE(files.FileExists(GAME_HISTORY_FILE));

    PublicRecord played = game(840, "2026-12-31");
    played.Words[0].Stacks = std::vector<int>{1, 2, 3, 4};
    played.Words[0].Sites = "00000000000";
    // Read as Unix seconds, this is midnight UTC at the start of 2026-12-31, the day of the game.
    // The repeat below comes 100 seconds later and is still recognised, so a differing end time
    // alone does not make a new game.
    ASSERT_TRUE(history.Append(played, 1'798'675'200));
    // The same end reported again (a start that finishes what a killed run left) adds nothing.
    EXPECT_FALSE(history.Append(played, 1'798'675'300));

    const GameHistory loaded = history.Load();
    ASSERT_EQ(loaded.Games.size(), 1u);
    const HistoryGame& g = loaded.Games[0];
    // The end time of the first report stands; the refused repeat does not move it to
    // 1'798'675'300.
    EXPECT_EQ(g.Ended, 1'798'675'200);
    EXPECT_EQ(g.Score, 840);
    EXPECT_EQ(g.Words, 2);
    EXPECT_EQ(g.Time, played.TotalGameTime);
    EXPECT_EQ(g.Day, "2026-12-31");
    EXPECT_TRUE(g.counted());
    EXPECT_EQ(g.Patterns, (PatternCounts{1, 1, 0, 0}));
    // Both words are optional, so their presence is asserted before the lines below dereference
    // them.
    ASSERT_TRUE(g.Longest && g.Best);
    EXPECT_EQ(g.Longest->Word, "QUARTZ");
    EXPECT_EQ(g.Best->Word, "QUARTZ");
    EXPECT_FALSE(g.Best->Stacks) << "the move log stays out of the history";

    // Its place arrives later, for the day's counted game only.
    EXPECT_FALSE(history.RecordDailyPlace("2027-01-01", 3, 40));
    ASSERT_TRUE(history.RecordDailyPlace("2026-12-31", 3, 40));
    EXPECT_EQ(history.Load().Games[0].Rank, 3);
    EXPECT_EQ(history.Load().Games[0].Players, 40);
    // A practice game on a day that already has its counted game is a game of its own and is added
    // beside it.
    ASSERT_TRUE(history.Append(game(500, "2026-12-31", true), 1'798'676'000));
    EXPECT_EQ(history.Load().Games.size(), 2u);
    // The place is tried on a copy in memory, so the file is not involved: rank 5 among 4 players
    // is impossible and is refused.
    GameHistory copy = history.Load();
    EXPECT_FALSE(setDailyPlace(copy, "2026-12-31", 5, 4)) << "a rank behind the number of players";
}

// The history is built up in memory to one game short of the total and saved in one go; the last
// game then goes through Append, so the fold is exercised both in memory and through the file.
TEST_F(HistoryFolder, PastItsBoundTheOldestAreFoldedAndEveryFigureStaysWhole) {
    GameHistory built;
    std::int64_t sum = 0;
    const std::size_t total = HISTORY_GAMES_KEPT + 4;
    // The loop stops one short of total, which leaves the last day's game for the Append below.
    for (std::size_t i = 0; i + 1 < total; ++i) {
        // The product is taken before the remainder, so scores run from 100 to 999: i = 129 gives
        // 903 % 900 = 3 and a score of 103. The 5000 points added last are thus the clear best.
        const auto score = static_cast<std::int64_t>(100 + i * 7 % 900);
        sum += score;
        PublicRecord r = game(score, dayOfNumber(20000 + static_cast<std::int64_t>(i)));
        // The longest word of all is in the first game, which is folded.
        if (i == 0) r.Words.push_back(word("JUXTAPOSING", "RGBYPRGBYPR", 10));
        // The index serves as the end time, so the games are in order and 99'999 for the appended
        // one is later than all of them.
        addToHistory(built, historyGameOf(r, static_cast<std::int64_t>(i)));
    }
    ASSERT_TRUE(files.SaveFile(GAME_HISTORY_FILE, toJson(built)));
    ASSERT_TRUE(history.Append(game(5000, dayOfNumber(20000 + static_cast<std::int64_t>(total) - 1)), 99'999));
    sum += 5000;

    const GameHistory loaded = history.Load();
    EXPECT_EQ(loaded.Games.size(), HISTORY_GAMES_KEPT);
    // The total is four more than the bound, so four games live on just as part of the sums in
    // Earlier, the one with the longest word among them.
    EXPECT_EQ(loaded.Earlier.Games, 4);
    EXPECT_EQ(loaded.Games.back().Score, 5000);
    const auto bytes = std::filesystem::file_size(dir.path() / std::string(GAME_HISTORY_FILE));
    // Whole bytes per kept game, with the folded part of the file shared out among them; this
    // holds down the size of a file that is rewritten as games are added.
    EXPECT_LT(bytes / HISTORY_GAMES_KEPT, 400u) << bytes << " bytes";

    // The figures are drawn on the day after the last game. That day has no game yet, and the
    // streak must still stand.
    const HistoryFigures f = historyFigures(loaded, dayOfNumber(20000 + static_cast<std::int64_t>(total)));
    EXPECT_EQ(f.games, static_cast<int>(total));
    // The sum covers the folded games too, so the average would be off if folding lost a score or
    // a count.
    EXPECT_DOUBLE_EQ(f.averageScore, static_cast<double>(sum) / static_cast<double>(total));
    EXPECT_EQ(f.bestScore, 5000);
    EXPECT_EQ(f.patterns, (PatternCounts{static_cast<int>(total), static_cast<int>(total), 0, 0}));
    ASSERT_TRUE(f.longestWord);
    EXPECT_EQ(f.longestWord->Word, "JUXTAPOSING");
    // Every day in a row, across the fold, up to yesterday.
    EXPECT_EQ(f.streak, static_cast<int>(total));
    EXPECT_EQ(f.bestStreak, static_cast<int>(total));
    EXPECT_EQ(f.countedDays, static_cast<int>(total));
    // Lists by game and by day can cover just the kept games, since a folded game leaves sums
    // behind and no entry of its own.
    EXPECT_EQ(f.scores.size(), HISTORY_GAMES_KEPT);
    EXPECT_EQ(f.days.size(), HISTORY_GAMES_KEPT);
}

TEST_F(HistoryFolder, AFileThatIsNoHistoryIsSetAsideNotOverwrittenAndBadEntriesAreLeftOut) {
    {
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before Load reads it. The document is valid JSON, but has a number where the list of
        // games belongs.
        std::ofstream(dir.path() / std::string(GAME_HISTORY_FILE)) << R"({"Games": 7})";
    }
    EXPECT_TRUE(history.Load().Games.empty());
    EXPECT_TRUE(files.FileExists(GAME_HISTORY_FILE)) << "reading never moves it";
    // Writing is the step that moves the unusable file aside; the new history then starts with
    // this one game.
    ASSERT_TRUE(history.Append(game(300), 1));
    EXPECT_EQ(history.Load().Games.size(), 1u);
    EXPECT_EQ(files.LoadText(std::string(GAME_HISTORY_SET_ASIDE) + ".json"), R"({"Games": 7})");

    const json good = toJson(historyGameOf(game(300, "2027-01-01"), 5));
    // Copies the good entry and replaces or adds a single key, so that an entry is dropped for
    // that one fault and nothing else.
    const auto with = [&good](const char* key, json value) {
        json entry = good;
        entry[key] = std::move(value);
        return entry;
    };
    json practiceWithoutDay = toJson(historyGameOf(game(300), 5));
    practiceWithoutDay["Practice"] = true;
    // Among the faults are a date that does not exist (30 February), a number of players without a
    // rank, and a practice game without a day. The array stands for an entry that is no object at
    // all.
    const json bad[] = {
        with("Score", 0),          with("Score", -4),         with("Time", -1.0),
        with("Words", 0),          with("Day", "2027-02-30"), with("Practice", "yes"),
        with("Rank", 0),           with("Players", 3),        with("Matching", 126),
        with("Best", json{{"Word", "AB"}}),                   json::array(),
        practiceWithoutDay,
    };
    // An empty history written out supplies the right outer shape, so the faults lie in the
    // entries alone.
    json document = toJson(GameHistory{});
    document["Games"].push_back(good);
    for (const json& entry : bad) document["Games"].push_back(entry);
    const ParsedHistory parsed = parseGameHistory(document);
    // Bad entries are dropped one by one and counted; they do not make the whole document
    // unusable.
    EXPECT_FALSE(parsed.wrongShape);
    EXPECT_EQ(parsed.history.Games.size(), 1u);
    EXPECT_EQ(parsed.droppedGames, static_cast<int>(std::size(bad)));
    EXPECT_EQ(parsed.history.Games[0], *parseHistoryGame(good));

    // Through the file: the next write keeps the good game and leaves a copy of all of it beside,
    // under a name of its own, the first one set aside kept as it was.
    ASSERT_TRUE(files.SaveFile(GAME_HISTORY_FILE, document));
    ASSERT_TRUE(history.Append(game(400), 6));
    EXPECT_EQ(history.Load().Games.size(), 2u);
    // The copy equals the whole document, dropped entries included, so nothing is lost when the
    // cleaned history replaces it.
    EXPECT_EQ(files.LoadJson(std::string(GAME_HISTORY_SET_ASIDE) + ".2.json"), document);
    EXPECT_EQ(files.LoadText(std::string(GAME_HISTORY_SET_ASIDE) + ".json"), R"({"Games": 7})");
}

// Counted days (practice ones marked "p"), the day the figures are drawn on, and the two streaks.
struct StreakCase {
    const char* name;
    std::vector<std::string> days;
    const char* today;
    int streak;
    int best;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreakCase; a failure then prints the case's name instead of its raw bytes.
void PrintTo(const StreakCase& c, std::ostream* os) {
    *os << c.name;
}

class Streaks : public ::testing::TestWithParam<StreakCase> {};

TEST_P(Streaks, CountDaysInARowWithACountedGame) {
    const StreakCase& c = GetParam();
    GameHistory h;
    std::int64_t ended = 0;
    for (const std::string& d : c.days) {
        ++ended;
        // The first ten characters are the date and a trailing p marks practice: "2027-03-02p" is
        // a practice game of 2027-03-02. The rising counter gives two entries of one day different
        // scores and end times, so they are not taken for the same game reported twice.
        addToHistory(h, historyGameOf(game(100 + ended, d.substr(0, 10), d.back() == 'p'), ended));
    }
    const HistoryFigures f = historyFigures(h, c.today);
    EXPECT_EQ(f.streak, c.streak);
    EXPECT_EQ(f.bestStreak, c.best);
}

// The current streak may end today or yesterday. With games on 1 and 2 March it is 2 when seen on
// the 3rd and 0 on the 4th, while the best streak stays 2.
INSTANTIATE_TEST_SUITE_P(
    Days, Streaks,
    ::testing::Values(
        StreakCase{"None", {}, "2027-01-02", 0, 0},
        StreakCase{"AcrossTheYearEnd", {"2026-12-30", "2026-12-31", "2027-01-01"}, "2027-01-01", 3, 3},
        StreakCase{"AcrossAMonthEnd", {"2027-01-30", "2027-01-31", "2027-02-01"}, "2027-02-02", 3, 3},
        StreakCase{"AcrossALeapDay", {"2028-02-28", "2028-02-29", "2028-03-01"}, "2028-03-01", 3, 3},
        StreakCase{"NotALeapYear", {"2027-02-28", "2027-03-01"}, "2027-03-01", 2, 2},
        StreakCase{"AMissedDayStartsAgain", {"2027-03-01", "2027-03-02", "2027-03-03", "2027-03-05"}, "2027-03-05", 1, 3},
        StreakCase{"TodayNotYetPlayed", {"2027-03-01", "2027-03-02"}, "2027-03-03", 2, 2},
        StreakCase{"YesterdayMissed", {"2027-03-01", "2027-03-02"}, "2027-03-04", 0, 2},
        StreakCase{"PracticeDoesNotCount", {"2027-03-01", "2027-03-02p", "2027-03-03"}, "2027-03-03", 1, 1},
        StreakCase{"PracticeBesideTheCountedGame", {"2027-03-01", "2027-03-01p", "2027-03-02"}, "2027-03-02", 2, 2},
        StreakCase{"ADayListedTwiceCountsOnce", {"2027-03-01", "2027-03-01", "2027-03-02"}, "2027-03-02", 2, 2},
        StreakCase{"OutOfOrder", {"2027-03-02", "2027-03-01", "2027-03-03"}, "2027-03-03", 3, 3}),
    test::PrintedName{});

TEST(HistoryStreak, GoesOnAcrossTheFoldAndAMissedDayInsideItEndsTheRun) {
    // Days 0..1199 every day but day 99: a run of 99, then one of 1100 that crosses the fold.
    GameHistory h;
    for (std::int64_t i = 0; i < 1200; ++i) {
        if (i == 99) continue;
        addToHistory(h, historyGameOf(game(100, dayOfNumber(20454 + i)), i));
    }
    // Without this the test would prove nothing about the fold if the bound were raised to 1200
    // games or more.
    ASSERT_GT(h.Earlier.Games, 0);
    const HistoryFigures f = historyFigures(h, dayOfNumber(20454 + 1199));
    EXPECT_EQ(f.streak, 1100);
    EXPECT_EQ(f.bestStreak, 1100);
    EXPECT_EQ(f.countedDays, 1199);
    // Written and read back, the fold's state is the same.
    EXPECT_EQ(parseGameHistory(toJson(h)).history, h);
}

TEST(HistoryFiguresTest, RunningAverageAndDistribution) {
    GameHistory h;
    // By bars of 1000 these fall into 4, 3, 2, 2 and 1 games, twelve in all.
    const std::vector<std::int64_t> scores{1200, 300, 4100, 2500, 900, 700, 3300, 1800, 200, 2600, 3900, 1000};
    for (std::size_t i = 0; i < scores.size(); ++i)
        addToHistory(h, historyGameOf(game(scores[i]), static_cast<std::int64_t>(i)));
    const HistoryFigures f = historyFigures(h, "2027-01-02");
    ASSERT_EQ(f.scores.size(), scores.size());
    EXPECT_DOUBLE_EQ(f.scores[0].average, 1200);
    // With fewer than ten games so far the average takes those there are: 5600 / 3 here. For the
    // twelfth game below, the first two scores drop out and the other ten sum to 21000, an average
    // of 2100.
    EXPECT_DOUBLE_EQ(f.scores[2].average, (1200 + 300 + 4100) / 3.0);
    // From the eleventh game on, the last ten only.
    EXPECT_DOUBLE_EQ(f.scores[11].average,
                     std::accumulate(scores.begin() + 2, scores.end(), 0.0) / RUNNING_AVERAGE_GAMES);
    // 0..4100 in bars of 1000: five bars, every game in one.
    ASSERT_EQ(f.distribution.size(), 5u);
    EXPECT_EQ(f.distribution[0].from, 0);
    EXPECT_EQ(f.distribution[0].to, 999);
    EXPECT_EQ(f.distribution[0].games, 4);
    EXPECT_EQ(f.distribution[1].games, 3);  // 1000 opens the second bar
    EXPECT_EQ(f.distribution[4].games, 1);
    int all = 0;
    // The sum shows that no game is missed or put into two bars.
    for (const DistributionBar& b : f.distribution) all += b.games;
    EXPECT_EQ(all, static_cast<int>(scores.size()));
}

TEST(ShareText, ShowsColoursAndPatternsNeverALetter) {
    PublicRecord r;
    r.Day = "2027-01-02";
    r.TotalScore = 12345;
    // The words are worth 790 points together, while the text must show 12,345, so the headline
    // comes from TotalScore and is not added up from the words. The record holds no pattern names;
    // they have to follow from the colours.
    r.Words = {word("FUN", "YYY", 100), word("GAME", "RBRB", 135, "0100"), word("WITH", "PPGG", 135),
               word("QUERY", "RBGYP", 400), word("OX", "GR", 20)};
    // One square stands for each colour letter, in the order of the word. OX has colours without a
    // pattern, so its line ends after the squares.
    const std::string expected =
        "Spectra Tiles, today's deal 2027-01-02\n"
        "12,345 points in 5 words, 3rd of 57\n"
        "\U0001F7E8\U0001F7E8\U0001F7E8 Match\n"
        "\U0001F7E5\U0001F7E6\U0001F7E5\U0001F7E6 Alternating\n"
        "\U0001F7EA\U0001F7EA\U0001F7E9\U0001F7E9 Two By Two\n"
        "\U0001F7E5\U0001F7E6\U0001F7E9\U0001F7E8\U0001F7EA Unique\n"
        "\U0001F7E9\U0001F7E5\n"
        "https://tiles.example/?day=2027-01-02\n";
    EXPECT_EQ(shareText(r, DailyPlace{3, 57}, "https://tiles.example/"), expected);
    for (const WordRecord& w : r.Words) {
        // The text was just found equal to expected, so searching expected for the words covers
        // the real output.
        EXPECT_EQ(expected.find(w.Word), std::string::npos) << w.Word;
    }

    // Practice has no place; without a service there is no link; an unknown count of players is left out.
    r.Practice = true;
    const std::string practice = shareText(r, DailyPlace{3, 57}, "");
    // The line break right after "words" is part of the search, which proves that the place passed
    // in was ignored.
    EXPECT_NE(practice.find("2027-01-02 (practice)\n12,345 points in 5 words\n"), std::string::npos) << practice;
    EXPECT_EQ(practice.find("http"), std::string::npos);
    r.Practice = false;
    // With 21 the ending must be "st", and the line break straight after it shows that no "of"
    // follows without a number of players.
    EXPECT_NE(shareText(r, DailyPlace{21, std::nullopt}, "").find("5 words, 21st\n"), std::string::npos);
}

}  // namespace
}  // namespace spectra
