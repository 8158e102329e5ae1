// Saves whose numbers no game could reach: each is unreadable, while a save at every bound still
// loads and plays on without a total leaving its range.
#include <gtest/gtest.h>

#include "core/turn_logic.h"
#include "game_data_fixture.h"
#include "turn_recorder.h"

namespace spectra {
namespace {

using nlohmann::json;

struct SaveBoundsTest : test::GameDataFixture {

    // A dealt game whose record has every number at the largest a game can reach.
    json atTheBounds() {
        const GameLimits& limits = gameLimits();
        GameData dealt(files, clock, random);
        dealt.NewGame();
        PublicRecord& pub = dealt.Data.Public;
        pub.Deal.reset();  // words made by hand, as in a game from before the move log
        pub.TotalScore = limits.score;
        pub.TotalGameTime = limits.milliseconds;
        const WordRecord best{"ZZ", "RR", limits.wordValue, "44", limits.milliseconds};
        pub.Words.assign(static_cast<std::size_t>(limits.tiles), best);
        GameStatistics& s = pub.Statistics;
        s.BestWord = best;
        for (int* counter :
             {&s.TotalWords, &s.TotalCharacters, &s.TotalMatching, &s.TotalAlternating, &s.TotalTwoPlusTwo,
              &s.TotalUnique, &s.TotalRed, &s.TotalBlue, &s.TotalGreen, &s.TotalYellow, &s.TotalPurple})
            *counter = limits.tiles;
        for (int n = 2; n <= MAX_WORD_LENGTH; ++n)
            s.TotalLetterWords[static_cast<std::size_t>(n)] = limits.tiles / n;
        return toJson(dealt.Data);
    }
};

TEST_F(SaveBoundsTest, BoundsComeFromTheLetterSetAndTheScorer) {
    const GameLimits& limits = gameLimits();
    EXPECT_EQ(limits.tiles, 125);
    // Z is worth 10; eleven of them on triple-letter sites, in an eleven-letter alternation (60),
    // with both word bonuses.
    EXPECT_EQ(limits.wordValue, 10 * 3 * 11 * 60 * 6);
    // The 125 tiles are worth 286 together.
    EXPECT_EQ(limits.score, 286 * 3 * 60 * 6);
    EXPECT_LT(limits.score * 2, std::int64_t{INT32_MAX});
}

TEST_F(SaveBoundsTest, NumbersNoGameCouldReachMakeTheSaveUnreadable) {
    const GameLimits& limits = gameLimits();
    const json good = atTheBounds();
    auto with = [&](auto change) {
        json d = good;
        change(d["Public"]);
        return d;
    };
    const std::vector<std::pair<std::string, json>> cases{
        {"score past 125 tiles", with([&](json& p) { p["TotalScore"] = limits.score + 1; })},
        {"score near the largest integer", with([](json& p) { p["TotalScore"] = INT64_MAX - 1; })},
        {"word value", with([&](json& p) { p["Words"][0]["Value"] = limits.wordValue + 1; })},
        {"best word value",
         with([&](json& p) { p["Statistics"]["BestWord"]["Value"] = limits.wordValue + 1; })},
        {"more words than tiles", with([&](json& p) { p["Statistics"]["TotalWords"] = limits.tiles + 1; })},
        {"more letters than tiles",
         with([&](json& p) { p["Statistics"]["TotalCharacters"] = limits.tiles + 1; })},
        {"counter near the largest int", with([](json& p) { p["Statistics"]["TotalRed"] = INT32_MAX; })},
        {"pattern counter", with([&](json& p) { p["Statistics"]["TotalUnique"] = limits.tiles + 1; })},
        {"two-letter words",
         with([&](json& p) { p["Statistics"]["Total2LetterWords"] = limits.tiles / 2 + 1; })},
        {"eleven-letter words",
         with([&](json& p) { p["Statistics"]["Total11LetterWords"] = limits.tiles / 11 + 1; })},
        {"more recorded words than tiles", with([](json& p) { p["Words"].push_back(p["Words"][0]); })},
        {"game time", with([&](json& p) { p["TotalGameTime"] = limits.milliseconds * 2; })},
        {"time of a word", with([&](json& p) { p["Words"][3]["GameTimeWhenCreated"] = 1e300; })},
    };
    game.NewGame();
    const GameRecord before = game.Data;
    for (const auto& [label, doc] : cases) {
        docs.write("gameData.json", doc.dump());
        EXPECT_FALSE(game.Load()) << label;
        EXPECT_EQ(game.Data, before) << label;
    }
    docs.write("gameData.json", good.dump());
    EXPECT_TRUE(game.Load());
}

TEST_F(SaveBoundsTest, AWordAcceptedOnASaveAtTheBoundsKeepsEveryTotalInRange) {
    docs.write("gameData.json", atTheBounds().dump());
    ASSERT_TRUE(game.Load());
    // A Q on stack 1 and an A on stack 2, on the word-bonus sites.
    game.Data.TileStacks[0].front() = BoardTile{TileColor::Red, 'Q'};
    game.Data.TileStacks[1].front() = BoardTile{TileColor::Red, 'A'};
    DictionaryHelper dictionary;
    ASSERT_TRUE(dictionary.Load("QA\n"));
    PatternEngine patterns;
    test::TurnRecorder view{&game};
    TurnLogic turn{game, dictionary, patterns, view.listener()};
    turn.startTurn();
    ASSERT_TRUE(turn.TakeTile(1));
    ASSERT_TRUE(turn.TakeTile(2));
    ASSERT_TRUE(turn.AcceptWord());
    const PublicRecord& pub = game.Data.Public;
    EXPECT_GT(pub.TotalScore, gameLimits().score);
    EXPECT_LE(pub.TotalScore, gameLimits().score + gameLimits().wordValue);
    EXPECT_EQ(pub.Statistics.TotalWords, gameLimits().tiles + 1);
    EXPECT_EQ(pub.Statistics.TotalRed, gameLimits().tiles + 2);
}

}  // namespace
}  // namespace spectra
