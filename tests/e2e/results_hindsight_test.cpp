// The look back in the real game: opened from the game-over screen and from a row of the local
// table, it lists what the core's look back finds turn by turn (the word played, and the better word
// where there was one), the share of the best-word-each-turn total and, for today's deal, the
// computer player's own game; a game from before the move log gets a message; back leads to where it
// was opened from.
#include <gtest/gtest.h>

#include "core/daily_deal.h"
#include "core/hindsight.h"
#include "core/word_definitions.h"
#include "kit/definition_card.h"
#include "kit/text_group.h"
#include "results_fixture.h"
#include "scenes/hindsight/hindsight_lines.h"
#include "scenes/hindsight/hindsight_scene.h"
#include "services/score_table.h"
#include "support/played_games.h"

namespace spectra::e2e::results {
namespace {

using scenes::hindsight::HindsightScene;

// A player who knows only the words of two and three letters: a real game, but not the best one.
const AutoPlayer& shortWordPlayer() {
    static const AutoPlayer player = [] {
        std::string words;
        const std::string& all = test::wordListText();
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string word = all.substr(start, end - start);
            if (!word.empty() && word.back() == '\r') word.pop_back();
            if (word.size() <= 3) words += word + "\n";
            start = end + 1;
        }
        return AutoPlayer(words);
    }();
    return player;
}

// A few words of the day's deal by the short-word player, as the game would hand them on.
PublicRecord shortGame(const std::optional<std::string>& day, int words) {
    const test::TempDir dir;
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    ManualClock clock{1'700'000'000};
    MersenneRandom random;
    GameData game{files, clock, random};
    PatternEngine patterns;
    TurnLogic turn{game, test::wordList(), patterns};
    if (day) {
        game.NewDailyGame(*day);
    } else {
        game.NewGame();
    }
    turn.startTurn();
    for (int i = 0; i < words && !turn.gameEnded(); ++i) {
        const auto move = shortWordPlayer().FindBestMove(game.Data.TileStacks, game.SiteString);
        if (!move) break;
        game.Data.Public.TotalGameTime += 5000;
        if (!AutoPlayer::PlayMove(turn, *move)) break;
    }
    return game.Data.Public;
}

std::vector<std::string> rowTexts(ResultsApp& app, const std::string& name) {
    engine::DisplayObject* row = app.find(name);
    return row == nullptr ? std::vector<std::string>{} : textsUnder(*row);
}

HindsightScene& lookBackScreen(ResultsApp& app) {
    return dynamic_cast<HindsightScene&>(*app.context().scenes().find(HindsightScene::NAME));
}

bool lookedBack(ResultsApp& app) {
    if (app.current() != HindsightScene::NAME) return false;
    auto& screen = lookBackScreen(app);
    return !screen.isWorking() && (screen.result() || app.find("hindsight.message") != nullptr);
}

TEST(LookBack, TextsOfTheTurnsAndTheTotals) {
    Hindsight look;
    look.turns = {{1, "AZO", 240, "MARZIPAN", 2646, {}, ""}, {2, "QUIZ", 1200, "QUIZ", 1200, {}, ""},
                  {3, "JAB", 300, "JAW", 300, {}, ""}};
    look.totalScore = 1740;
    look.bestTotal = 4146;
    const auto texts = scenes::hindsight::lookBackTexts(look);
    ASSERT_EQ(texts.turns.size(), 3u);
    EXPECT_EQ(texts.turns[0].bestWord, "MARZIPAN");
    EXPECT_EQ(texts.turns[0].bestValue, "2,646");
    EXPECT_FALSE(texts.turns[0].wasBest);
    // As good as the best, whether the same word or another of equal value.
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(texts.turns[i].wasBest) << i;
        EXPECT_EQ(texts.turns[i].bestValue, "") << i;
    }
    EXPECT_EQ(texts.summary.size(), 3u) << "no computer's game on a random deal";
    EXPECT_TRUE(texts.computerWords.empty());

    const std::tuple<std::int64_t, std::int64_t, const char*> shares[] = {
        {1740, 4146, "42 %"}, {1400, 8689, "16 %"}, {5, 1000, "1 %"}, {4, 1000, "0 %"}, {300, 300, "100 %"},
        {0, 0, "-"}};
    for (const auto& [total, best, text] : shares) {
        look.totalScore = total;
        look.bestTotal = best;
        EXPECT_EQ(scenes::hindsight::shareText(look), text) << total << "/" << best;
    }
}

TEST(LookBack, FromTheGameOverScreenTurnByTurnAsTheCoreFindsIt) {
    const std::string day = "2026-12-24";
    PublicRecord game = shortGame(day, 6);
    ASSERT_GE(game.Words.size(), 4u);
    const auto expected = lookBack(test::computerPlayer(), test::wordList(), game);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(expected->computerGame);

    ResultsApp app;
    app.showGameOver(game);
    app.typeName("Ada");  // typed, not submitted: still there after the look back
    app.tap("gameover.lookBack");
    ASSERT_TRUE(app.waitFor([&] { return lookedBack(app); }, 2000));
    EXPECT_FALSE(app.context().ui().isBusy()) << "the spinner goes with the work";
    const auto& shown = lookBackScreen(app).result();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->turns.size(), game.Words.size());
    EXPECT_EQ(shown->bestTotal, expected->bestTotal);
    EXPECT_EQ(shown->computerGame->totalScore, expected->computerGame->totalScore);

    // Each turn as the player sees it; the short words leave better ones to show beside them.
    const auto texts = scenes::hindsight::lookBackTexts(*expected);
    int better = 0;
    for (std::size_t i = 0; i < texts.turns.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& line = texts.turns[i];
        EXPECT_EQ(line.word, game.Words[i].Word);
        std::vector<std::string> want = {line.position, line.word, line.value, scenes::hindsight::BEST_LABEL};
        if (line.wasBest) {
            want.push_back(scenes::hindsight::WAS_BEST);
        } else {
            ++better;
            EXPECT_GT(expected->turns[i].bestValue, expected->turns[i].value);
            want.insert(want.end(), {line.bestWord, line.bestValue});
        }
        EXPECT_EQ(rowTexts(app, "hindsight.turn." + std::to_string(i + 1)), want);
    }
    EXPECT_GT(better, 0);
    EXPECT_EQ(rowTexts(app, "hindsight.summary.3"),
              (std::vector<std::string>{"Your share", scenes::hindsight::shareText(*expected)}));
    EXPECT_NE(app.find("hindsight.computerTitle"), nullptr);
    EXPECT_EQ(rowTexts(app, "hindsight.computer.1")[1], expected->computerGame->moves.at(0).word);
    saveScreen(app, "screen-hindsight.png");

    // The list scrolls to its end: the computer's last word comes into view.
    auto* scroll = dynamic_cast<engine::ScrollView*>(app.find("hindsight.scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->maxScroll(), 0);
    scroll->scrollTo(scroll->maxScroll());
    app.run(100);
    saveScreen(app, "screen-hindsight-end.png");

    // Back to the game-over screen of the same game, Submit still to be pressed.
    app.harness().key("back");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::gameover::GameoverScene::NAME; }));
    app.run(300);
    EXPECT_EQ(app.gameover().record().TotalScore, game.TotalScore);
    EXPECT_TRUE(app.gameover().submitEnabled());
    EXPECT_FALSE(app.gameover().isSaved());
    EXPECT_EQ(dynamic_cast<engine::TextField*>(app.find("gameover.name"))->text(), "Ada");
}

TEST(LookBack, AnyGameOfTheLocalTableAndAGameFromBeforeTheMoveLog) {
    PublicRecord logged = shortGame(std::nullopt, 3);
    PublicRecord old = finishedGame(99999, 60000);  // no deal, no stacks: a table row of an earlier version
    services::ScoreTable table;
    table.Ranks.push_back(services::makeRankRecord("Old", old));
    table.Ranks.push_back(services::makeRankRecord("New", logged));
    DataDir data;
    data.write("localScores.json", services::toJson(table).dump());
    ResultsApp app({.site = "", .data = &data});
    app.context().settings().SetHighScoreTabIndex(1);

    app.showHighscores();
    app.tap("highscores.lookBack.2");
    ASSERT_TRUE(app.waitFor([&] { return lookedBack(app); }, 2000));
    ASSERT_TRUE(lookBackScreen(app).result());
    EXPECT_EQ(lookBackScreen(app).result()->turns.size(), logged.Words.size());
    EXPECT_EQ(app.find("hindsight.computerTitle"), nullptr) << "only today's deal has the computer's game";
    // The arrow of this screen, not of one kept hidden.
    const auto arrow = lookBackScreen(app).view().findByName("backControl")->contentBounds().center();
    app.harness().tap(arrow.x, arrow.y);
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }));
    app.run(300);

    app.tap("highscores.lookBack.1");
    ASSERT_TRUE(app.waitFor([&] { return lookedBack(app); }, 2000));
    EXPECT_FALSE(lookBackScreen(app).result());
    EXPECT_EQ(app.text("hindsight.message"), scenes::hindsight::NO_LOG_MESSAGE);
    EXPECT_FALSE(app.context().ui().isBusy());
}

// The card's texts, heading and gloss of each sense, as the definitions give them for a word.
std::vector<std::string> cardTexts(const std::string& word) {
    WordDefinitions definitions{std::filesystem::path(SPECTRA_SOURCE_ASSETS) / WordDefinitions::FileName};
    std::vector<std::string> texts{word};
    const auto senses = definitions.Define(word);
    for (std::size_t i = 0; i < senses.size(); ++i)
        texts.insert(texts.end(), {kit::senseHeading(i + 1, word, senses[i]), senses[i].gloss});
    if (senses.empty()) texts.push_back(kit::NO_DEFINITION);
    texts.push_back(kit::DEFINITION_CREDIT);
    return texts;
}

bool cardShown(ResultsApp& app) {
    engine::DisplayObject* card = app.find("definition");
    return card != nullptr && card->isVisible && card->alpha == 1;
}

void tapOn(ResultsApp& app, engine::DisplayObject& object) {
    const auto at = object.contentBounds().center();
    app.harness().tap(at.x, at.y);
}

// A tap on a word of the look back, the one played or the better one beside it, shows what it
// means; a tap or the back key takes the card away and leaves the look back where it was.
TEST(LookBack, ATappedWordSaysWhatItMeans) {
    PublicRecord game = shortGame("2026-12-24", 6);
    ResultsApp app;
    app.showGameOver(game);
    app.tap("gameover.lookBack");
    ASSERT_TRUE(app.waitFor([&] { return lookedBack(app); }, 2000));
    const auto texts = scenes::hindsight::lookBackTexts(*lookBackScreen(app).result());

    // The first turn whose best word was better than the one played.
    std::size_t turn = 0;
    while (turn < texts.turns.size() && texts.turns[turn].wasBest) ++turn;
    ASSERT_LT(turn, texts.turns.size());
    engine::DisplayObject* row = app.find("hindsight.turn." + std::to_string(turn + 1));
    ASSERT_NE(row, nullptr);

    tapOn(app, *row->findByName("word"));
    ASSERT_TRUE(app.waitFor([&] { return cardShown(app); }));
    EXPECT_EQ(textsUnder(*app.find("definition")), cardTexts(texts.turns[turn].word));
    app.harness().key("back");
    app.run(100);
    EXPECT_EQ(app.find("definition"), nullptr);
    EXPECT_EQ(app.current(), HindsightScene::NAME) << "the back key took the card away, not the screen";

    tapOn(app, *row->findByName("bestWord"));
    ASSERT_TRUE(app.waitFor([&] { return cardShown(app); }));
    EXPECT_EQ(textsUnder(*app.find("definition")), cardTexts(texts.turns[turn].bestWord));
    saveScreen(app, "screen-definition.png");
    // A tap anywhere closes it, the back arrow beneath included, which stays where it is.
    const auto arrow = lookBackScreen(app).view().findByName("backControl")->contentBounds().center();
    app.harness().tap(arrow.x, arrow.y);
    app.run(300);
    EXPECT_EQ(app.find("definition"), nullptr);
    EXPECT_EQ(app.current(), HindsightScene::NAME);

    // The computer player's words say what they mean too, once scrolled into view.
    auto* scroll = dynamic_cast<engine::ScrollView*>(app.find("hindsight.scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->scrollTo(scroll->maxScroll());
    app.run(100);
    tapOn(app, *app.find("hindsight.computer.1")->findByName("word"));
    ASSERT_TRUE(app.waitFor([&] { return cardShown(app); }));
    EXPECT_EQ(textsUnder(*app.find("definition")).front(), texts.computerWords.at(0).word);
}

// The game-over screen's best word, tapped, says what it means; a word the dictionary lacks says so.
TEST(GameOver, TheBestWordSaysWhatItMeans) {
    for (const char* word : {"ADIEUS", "ZZXQ"}) {
        SCOPED_TRACE(word);
        const std::size_t letters = std::string(word).size();
        PublicRecord game =
            finishedGame(1234, 60000, word, std::string(letters, 'R'), std::string(letters, '0'));
        ResultsApp app;
        app.showGameOver(game);
        ASSERT_TRUE(app.waitFor([&] { return app.find("gameover.bestTile." + std::to_string(letters)); }));
        app.tap("gameover.bestTile.2");
        ASSERT_TRUE(app.waitFor([&] { return cardShown(app); }));
        EXPECT_EQ(textsUnder(*app.find("definition")), cardTexts(word));
        if (std::string(word) == "ADIEUS") saveScreen(app, "screen-definition-gameover.png");
        app.harness().key("return");  // closes the card; Submit is not pressed by it
        app.run(100);
        EXPECT_EQ(app.find("definition"), nullptr);
        EXPECT_FALSE(app.gameover().isSaved());
    }
}

}  // namespace
}  // namespace spectra::e2e::results
