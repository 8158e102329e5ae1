// A data folder written by the game before it kept the move log, through the real launch: the saved
// game goes on to its end, its new words without a log, and the old table lists its game, whose look
// back says why it has none.
#include <filesystem>

#include "core/auto_player.h"
#include "scenes/hindsight/hindsight_scene.h"
#include "startup_fixture.h"
#include "support/played_games.h"

namespace spectra::e2e {
namespace {

namespace fs = std::filesystem;

TEST(FilesFromBeforeTheMoveLog, TheSavedGamePlaysToItsEndAndTheOldTableKeepsItsGame) {
    test::TempDir dir;
    fs::copy_file(fs::path(SPECTRA_CORE_FIXTURES) / "game_data_before_move_log.json", dir.path() / "gameData.json");
    fs::copy_file(fs::path(SPECTRA_CORE_FIXTURES) / "local_scores_before_move_log.json",
                  dir.path() / "localScores.json");
    Launch game({.settings = returningPlayer()}, dir.path());
    game.toMenu();
    game.tapMenu("Continue");
    ASSERT_TRUE(game.waitFor(S::gameplay));
    GameData& saved = game.context().gameData();
    ASSERT_EQ(saved.Data.Public.Words.size(), 1u) << "the saved game, not a new one";
    EXPECT_FALSE(saved.Data.Public.Deal);
    EXPECT_FALSE(saved.Data.Public.Day);

    auto* scene = dynamic_cast<scenes::gameplay::GameplayScene*>(game.context().scenes().find(S::gameplay));
    ASSERT_NE(scene, nullptr);
    while (!scene->turn().gameEnded()) {
        const auto move = test::computerPlayer().FindBestMove(saved.Data.TileStacks, saved.SiteString);
        if (!move || !AutoPlayer::PlayMove(scene->turn(), *move)) break;
        game.harness().advance(1200);
    }
    const PublicRecord finished = saved.Data.Public;
    ASSERT_GT(finished.Words.size(), 1u);
    // A log that started halfway could not be replayed, so none is begun.
    for (const auto& word : finished.Words) EXPECT_FALSE(word.Stacks) << word.Word;
    ASSERT_TRUE(game.waitFor(S::gameover));
    auto& over = dynamic_cast<scenes::gameover::GameoverScene&>(*game.context().scenes().find(S::gameover));
    EXPECT_EQ(over.record().TotalScore, finished.TotalScore);

    // The table from before: its game listed, its look back saying why there is none.
    game.context().navigator().goTo<scenes::highscores::HighscoresScene>({.fadeMs = 10});
    ASSERT_TRUE(game.waitFor(S::highscores));
    game.harness().advance(300);
    auto& scores = *game.context().scenes().find(S::highscores);
    ASSERT_EQ(scores.view().findByName("highscores.row.2"), nullptr);
    engine::DisplayObject* row = scores.view().findByName("highscores.row.1");
    ASSERT_NE(row, nullptr);
    auto* name = dynamic_cast<kit::TextGroup*>(row->findByName("highscores.cell.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ada");
    const auto at = scores.view().findByName("highscores.lookBack.1")->contentBounds().center();
    game.harness().tap(at.x, at.y);
    ASSERT_TRUE(game.waitFor(scenes::hindsight::HindsightScene::NAME));
    game.harness().advance(300);
    auto* message = dynamic_cast<kit::TextGroup*>(
        game.context().scenes().find(scenes::hindsight::HindsightScene::NAME)->view().findByName("hindsight.message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), scenes::hindsight::NO_LOG_MESSAGE);
}

}  // namespace
}  // namespace spectra::e2e
