// A finished game outlives the app: its result is on disk from the moment the game ends, the next
// start opens its game-over screen again, and only Submit, Leave or Reset Data let it go.
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/auto_player.h"
#include "core/core_modules.h"
#include "core/daily_deal.h"
#include "core/daily_progress.h"
#include "core/pending_result.h"
#include "scenes/hindsight/hindsight_scene.h"
#include "services/score_table.h"
#include "startup_fixture.h"
#include "support/played_games.h"
#include "support/saved_games.h"

namespace spectra::e2e {
namespace {

namespace fs = std::filesystem;
const std::string PENDING(PendingResult::FileName);

// One word's game, as a test puts it straight into the store.
PublicRecord oneWordGame(std::int64_t value) {
    PublicRecord r;
    r.TotalGameTime = 65432.5;
    r.Words = {{"ZAP", "PPP", value, "000", 65000}};
    r.TotalScore = value;
    r.Statistics.BestWord = r.Words[0];
    r.Statistics.TotalWords = 1;
    r.Statistics.TotalCharacters = 3;
    r.Statistics.TotalMatching = 1;
    r.Statistics.TotalPurple = 3;
    r.Statistics.TotalLetterWords[3] = 1;
    return r;
}

void keepResult(const fs::path& dir, const PublicRecord& record) {
    DebugLog log;
    FileManager files(dir, dir, log);
    ASSERT_TRUE(PendingResult(files).Keep(record));
}

std::optional<nlohmann::json> readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

scenes::gameover::GameoverScene& gameover(Launch& game) {
    auto* scene = dynamic_cast<scenes::gameover::GameoverScene*>(game.context().scenes().find(S::gameover));
    if (!scene) {
        ADD_FAILURE() << "no game-over screen";
        std::abort();
    }
    return *scene;
}

// From the launch past the intro to whatever the menu leads to.
bool pastIntro(Launch& game, const std::string& scene) {
    game.harness().advance(8100);
    return game.waitFor(scene);
}

void tapNamed(Launch& game, const std::string& name) {
    auto* object = game.harness().findByName(name);
    ASSERT_NE(object, nullptr) << name;
    const auto centre = object->contentBounds().center();
    game.harness().tap(centre.x, centre.y);
}

TEST(PendingResult, AGameEndedAsTheAppClosesComesBackToItsGameOverScreenAndSubmitStoresIt) {
    test::TempDir dir;
    ASSERT_TRUE(test::saveGame(dir.path(), true));
    std::int64_t score = 0;
    {
        Launch first({.settings = returningPlayer()}, dir.path());
        first.toMenu();
        first.tapMenu("Continue");
        ASSERT_TRUE(first.waitFor(S::gameplay));
        for (const char* key : {"t", "e", "a", "return"}) first.harness().key(key);
        // On disk while "No more words can be made" still stands over the board.
        EXPECT_EQ(first.current(), S::gameplay);
        const auto kept = readJson(dir / PENDING);
        ASSERT_TRUE(kept);
        score = kept->value("TotalScore", 0);
        EXPECT_GT(score, 0);
        EXPECT_FALSE(fs::exists(dir / "gameData.json"));
        // The window closed under the notice: nothing written back, nothing taken away.
        first.app().injectSystem(engine::SystemEventType::Exit);
        EXPECT_FALSE(fs::exists(dir / "gameData.json"));
        EXPECT_EQ(readJson(dir / PENDING), kept);
    }  // the app ends here, before the game-over screen was ever shown

    {
        Launch second({}, dir.path());
        ASSERT_TRUE(pastIntro(second, S::gameover));
        EXPECT_EQ(gameover(second).record().TotalScore, score);
        ASSERT_EQ(gameover(second).record().Words.size(), 1u);
        EXPECT_EQ(gameover(second).record().Words[0].Word, "TEA");
        ASSERT_TRUE(gameover(second).submitEnabled());
        tapNamed(second, "gameover.submit");
        EXPECT_FALSE(fs::exists(dir / PENDING)) << "the local table has it now";
        ASSERT_TRUE(second.waitFor(S::highscores));
        const auto table = readJson(dir / "localScores.json");
        ASSERT_TRUE(table);
        ASSERT_EQ((*table)["Ranks"].size(), 1u);
        EXPECT_EQ((*table)["Ranks"][0]["Score"], score);
    }

    Launch third({}, dir.path());
    third.toMenu();
    third.harness().advance(1000);
    EXPECT_EQ(third.current(), S::menu) << "a submitted game is not offered again";
}

// Both ways back ask the question the game-over screen always asks; Leave lets the game go.
TEST(PendingResult, LeaveOnTheRestoredScreenLetsTheGameGoAndCancelKeepsIt) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back arrow");
        test::TempDir dir;
        keepResult(dir.path(), oneWordGame(321));
        Launch game({.settings = returningPlayer()}, dir.path());
        ASSERT_TRUE(pastIntro(game, S::gameover));
        EXPECT_EQ(gameover(game).record().TotalScore, 321);
        auto ask = [&] {
            if (byKey) {
                game.back();
            } else {
                game.backControl();
            }
            game.harness().frame();
            ASSERT_TRUE(game.context().alerts().isShowing());
            EXPECT_NE(game.harness().findText(scenes::gameover::LEAVE_TITLE), nullptr);
        };
        ask();
        ASSERT_TRUE(game.tapAlertButton(scenes::gameover::LEAVE_STAY_BUTTON));
        game.harness().advance(500);
        EXPECT_EQ(game.current(), S::gameover);
        EXPECT_TRUE(fs::exists(dir / PENDING));
        ask();
        ASSERT_TRUE(game.tapAlertButton(scenes::gameover::LEAVE_BUTTON));
        EXPECT_FALSE(fs::exists(dir / PENDING));
        ASSERT_TRUE(game.waitFor(byKey ? S::menu : S::highscores));
        EXPECT_FALSE(fs::exists(dir / "localScores.json"));
    }
}

// A file the game could not have written: the start is the usual one, the saved game, the local
// table and the settings are as they were, and the file itself is set aside unchanged.
TEST(PendingResult, ABadFileGivesAnOrdinaryStartAndLosesNothingElse) {
    auto changed = [](auto change) {
        nlohmann::json j = toJson(oneWordGame(40));
        change(j);
        return j.dump();
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", "{\"TotalScore\": 99, \"Words\": ["},
        {"not JSON", "the end of a game"},
        {"total unlike its words", changed([](auto& j) { j["TotalScore"] = 41; })},
        {"score of 0", changed([](auto& j) {
             j["TotalScore"] = 0;
             j["Words"][0]["Value"] = 0;
         })},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        dir.write(PENDING, text);
        {
            DebugLog log;
            FileManager files(dir.path(), dir.path(), log);
            services::ScoreTable table;
            table.Ranks.push_back(services::makeRankRecord("Ann", oneWordGame(70)));
            ASSERT_TRUE(files.SaveFile("localScores.json", services::toJson(table)));
        }
        const auto table = readJson(dir / "localScores.json");
        auto settings = returningPlayer();
        settings["playerName"] = "Ann";
        Launch game({.settings = settings, .savedGame = true}, dir.path());
        const auto saved = readJson(dir / "gameData.json");
        ASSERT_TRUE(saved);
        game.toMenu();
        game.harness().advance(1000);
        EXPECT_EQ(game.current(), S::menu);
        EXPECT_TRUE(game.menu().button(scenes::MenuChoice::Continue)->isEnabled());
        EXPECT_EQ(game.context().scoreManager().Count(), 1u);
        EXPECT_EQ(readJson(dir / "localScores.json"), table);
        EXPECT_EQ(readJson(dir / "gameData.json"), saved);
        EXPECT_EQ(game.context().settings().getPlayerName(), "Ann");
        EXPECT_FALSE(fs::exists(dir / PENDING));
        std::ifstream aside(dir / (std::string(PendingResult::SetAsideStem) + ".json"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
    }
}

// New Game (or Continue) with a result waiting opens its game-over screen, never a deal over it.
TEST(PendingResult, ANewGameWhileAResultWaitsShowsTheResultFirst) {
    for (const char* button : {"New Game", "Continue"}) {
        SCOPED_TRACE(button);
        test::TempDir dir;
        Launch game({.settings = returningPlayer(), .savedGame = true}, dir.path());
        game.toMenu();
        game.context().core().pendingResult().Keep(oneWordGame(77));
        game.tapMenu(button);
        game.harness().frame();
        EXPECT_FALSE(game.context().alerts().isShowing());
        ASSERT_TRUE(game.waitFor(S::gameover));
        EXPECT_EQ(gameover(game).record().TotalScore, 77);
        EXPECT_TRUE(fs::exists(dir / "gameData.json")) << "the saved game is still there to continue";
    }
}

std::string gameOverKind(Launch& game) {
    auto* kind = game.context().scenes().find(S::gameover)->view().findByName("gameover.kind");
    return dynamic_cast<kit::TextGroup&>(*kind).mainText().text();
}

// The day's first finished game and a later one of that day, each closed on its game-over screen:
// the next start says the same kind of game, its look back has every turn and returns to it, and
// Submit stores it as that kind.
TEST(PendingResult, ADaysGameKeepsItsKindThroughTheRestart) {
    const std::string today = utcDay(LAUNCH_TIME);
    struct Case {
        const char* name;
        bool dayAlreadyCounted;
        const char* kind;
    };
    for (const Case& c : {Case{"counted", false, scenes::gameover::DAILY_KIND},
                          Case{"practice", true, scenes::gameover::PRACTICE_KIND}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        {
            Launch first({.settings = returningPlayer()}, dir.path());
            if (c.dayAlreadyCounted) {
                ASSERT_TRUE(finishDailyGame(first.context().files(), today));
            }
            first.toMenu();
            const auto centre = first.menu().dailyButton().contentBounds().center();
            first.harness().tap(centre.x, centre.y);
            first.harness().frame();
            if (c.dayAlreadyCounted) {
                ASSERT_TRUE(first.tapAlertButton("Practice"));
            }
            ASSERT_TRUE(first.waitFor(S::gameplay));
            auto& play =
                dynamic_cast<scenes::gameplay::GameplayScene&>(*first.context().scenes().find(S::gameplay));
            GameData& data = first.context().gameData();
            const auto move = test::computerPlayer().FindBestMove(data.Data.TileStacks, data.SiteString);
            ASSERT_TRUE(move);
            ASSERT_TRUE(AutoPlayer::PlayMove(play.turn(), *move));
            play.turn().EndGame();
            ASSERT_TRUE(first.waitFor(S::gameover));
            EXPECT_EQ(gameOverKind(first), c.kind);
            first.app().injectSystem(engine::SystemEventType::Exit);
        }
        Launch second({}, dir.path());
        ASSERT_TRUE(pastIntro(second, S::gameover));
        const PublicRecord& shown = gameover(second).record();
        EXPECT_EQ(shown.Day, today);
        EXPECT_EQ(shown.Practice, c.dayAlreadyCounted);
        EXPECT_EQ(gameOverKind(second), c.kind);
        // The look back and back again: the same game, still waiting for Submit.
        tapNamed(second, "gameover.lookBack");
        ASSERT_TRUE(second.waitFor(scenes::hindsight::HindsightScene::NAME));
        auto& look = dynamic_cast<scenes::hindsight::HindsightScene&>(
            *second.context().scenes().find(scenes::hindsight::HindsightScene::NAME));
        for (int frame = 0; frame < 2000 && look.isWorking(); ++frame) second.harness().frame();
        ASSERT_TRUE(look.result()) << "the kept game still carries its moves";
        EXPECT_EQ(look.result()->turns.size(), shown.Words.size());
        second.back();
        ASSERT_TRUE(second.waitFor(S::gameover));
        EXPECT_TRUE(fs::exists(dir / PENDING));
        EXPECT_EQ(gameover(second).record().Practice, c.dayAlreadyCounted);
        ASSERT_EQ(second.context().scoreManager().Count(), 0u);
        tapNamed(second, "gameover.submit");
        second.harness().advance(2000);
        const auto table = readJson(dir / "localScores.json");
        ASSERT_TRUE(table);
        ASSERT_EQ((*table)["Ranks"].size(), 1u);
        const auto& stored = (*table)["Ranks"][0]["Data"];
        EXPECT_EQ(stored.value("Day", ""), today);
        EXPECT_EQ(stored.value("Practice", false), c.dayAlreadyCounted);
        EXPECT_EQ(countedDailyDay(second.context().files()), today) << "the day stays counted once";
    }
}

// A run that stored the game and ended before letting its copy go: the next start finds the game
// in the local table and lets the copy go instead of offering a second Submit.
TEST(PendingResult, AResultTheLocalTableAlreadyHoldsIsLetGoAtTheStart) {
    test::TempDir dir;
    keepResult(dir.path(), oneWordGame(88));
    {
        DebugLog log;
        FileManager files(dir.path(), dir.path(), log);
        PublicRecord submitted = oneWordGame(88);
        submitted.ApplicationVersion = "1.0";
        services::ScoreTable table;
        table.Ranks.push_back(services::makeRankRecord("Ann", submitted));
        ASSERT_TRUE(files.SaveFile("localScores.json", services::toJson(table)));
    }
    Launch game({.settings = returningPlayer()}, dir.path());
    game.toMenu();
    game.harness().advance(1000);
    EXPECT_EQ(game.current(), S::menu);
    EXPECT_FALSE(fs::exists(dir / PENDING));
    EXPECT_EQ(game.context().scoreManager().Count(), 1u);
}

// Submit while the local table cannot be written (a folder stands in its place): the run holds the
// game and offers it no more, and the copy on disk brings it back once the table can be written.
TEST(PendingResult, WhenTheLocalTableCannotBeWrittenTheResultWaitsForTheNextStart) {
    test::TempDir dir;
    keepResult(dir.path(), oneWordGame(99));
    fs::create_directories(dir / "localScores.json");
    {
        Launch first({.settings = returningPlayer()}, dir.path());
        ASSERT_TRUE(pastIntro(first, S::gameover));
        tapNamed(first, "gameover.submit");
        ASSERT_TRUE(first.waitFor(S::highscores));
        EXPECT_TRUE(fs::exists(dir / PENDING));
        EXPECT_EQ(first.context().scoreManager().Count(), 1u);
        // The player is told, once, and answers before going on.
        ASSERT_NE(first.harness().findText(app::saveFailureText(EISDIR)), nullptr);
        ASSERT_TRUE(first.tapAlertButton("OK"));
        first.harness().advance(500);
        first.back();
        ASSERT_TRUE(first.waitFor(S::menu));
        first.harness().advance(1000);
        EXPECT_EQ(first.current(), S::menu) << "not offered twice in one run";
    }
    fs::remove(dir / "localScores.json");
    Launch second({}, dir.path());
    ASSERT_TRUE(pastIntro(second, S::gameover));
    EXPECT_EQ(gameover(second).record().TotalScore, 99);
    tapNamed(second, "gameover.submit");
    EXPECT_FALSE(fs::exists(dir / PENDING));
    const auto table = readJson(dir / "localScores.json");
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)["Ranks"].size(), 1u);
}

TEST(PendingResult, ResetDataLetsAWaitingResultGo) {
    test::TempDir dir;
    Launch game({.settings = returningPlayer()}, dir.path());
    game.toMenu();
    game.context().core().pendingResult().Keep(oneWordGame(55));
    game.tapMenu("Settings");
    ASSERT_TRUE(game.waitFor(S::settings));
    tapNamed(game, "resetData");
    game.harness().frame();
    ASSERT_TRUE(game.tapAlertButton("Yes"));
    EXPECT_FALSE(fs::exists(dir / PENDING));
    EXPECT_EQ(game.context().core().pendingResult().Waiting(), nullptr);
}

}  // namespace
}  // namespace spectra::e2e
