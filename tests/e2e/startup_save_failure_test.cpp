// A save that fails is told to the player once, in plain words, while the play goes on; the next
// save tries again, and a failure after a save that worked is told again.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "startup_fixture.h"

namespace spectra::e2e {
namespace {

namespace fs = std::filesystem;

constexpr double PAST_AN_AUTOSAVE_MS = 21'000;

TEST(SaveFailure, IsToldOnceThePlayGoesOnAndTheNextSaveTriesAgain) {
    Launch game({.settings = returningPlayer(), .savedGame = true});
    game.toMenu();
    game.tapMenu("Continue");
    ASSERT_TRUE(game.waitFor(S::gameplay));
    const fs::path save = game.dataDir() / "gameData.json";
    // A folder in the save's place: every save of the game fails until it goes.
    const auto blockSaves = [&] {
        fs::remove(save);
        fs::create_directory(save);
    };
    const std::string told = app::saveFailureText(EISDIR);

    blockSaves();
    game.harness().advance(PAST_AN_AUTOSAVE_MS);
    ASSERT_TRUE(game.context().alerts().isShowing());
    ASSERT_NE(game.harness().findText(told), nullptr);
    ASSERT_TRUE(game.tapAlertButton("OK"));
    const double played = game.context().gameData().Data.Public.TotalGameTime;

    // Failing again: not told a second time, and the game goes on.
    game.harness().advance(PAST_AN_AUTOSAVE_MS);
    EXPECT_FALSE(game.context().alerts().isShowing());
    EXPECT_EQ(game.context().alerts().waiting(), 0u);
    EXPECT_EQ(game.current(), S::gameplay);
    EXPECT_GT(game.context().gameData().Data.Public.TotalGameTime, played);

    // Room again: the next save writes the game, and a failure after it is told again.
    fs::remove(save);
    game.harness().advance(PAST_AN_AUTOSAVE_MS);
    EXPECT_TRUE(fs::is_regular_file(save)) << "the next save did not try again";
    EXPECT_FALSE(game.context().alerts().isShowing());
    blockSaves();
    game.harness().advance(PAST_AN_AUTOSAVE_MS);
    EXPECT_NE(game.harness().findText(told), nullptr);
}

// The words the player reads: a full device says so.
TEST(SaveFailure, AFullDeviceIsNamedAsSuch) {
    struct Case {
        int error;
        const char* text;
    };
    for (const Case& c :
         {Case{ENOSPC, "Your game could not be saved: the device is full"},
          Case{EDQUOT, "Your game could not be saved: the device is full"},
          Case{EROFS, "Your game could not be saved: the game's data folder cannot be written"},
          Case{EIO, "Your game could not be saved: the device would not write it"}}) {
        EXPECT_EQ(app::saveFailureText(c.error), c.text);
    }
}

}  // namespace
}  // namespace spectra::e2e
