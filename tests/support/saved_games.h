// Saved games written straight into a data folder, as a run of the game would have left them.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/clock.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/random_source.h"

namespace spectra::test {

// A freshly dealt game; with lastWord, only three red tiles are left, T E A, so that word ends it.
inline bool saveGame(const std::filesystem::path& dir, bool lastWord = false,
                     std::int64_t now = 1'700'000'000) {
    DebugLog log;
    FileManager files(dir, dir, log);
    ManualClock clock(now);
    MersenneRandom random;
    GameData game(files, clock, random);
    game.NewGame();
    if (lastWord) {
        for (auto& stack : game.Data.TileStacks) stack.clear();
        game.Data.TileStacks[0] = {{TileColor::Red, 'T'}};
        game.Data.TileStacks[1] = {{TileColor::Red, 'E'}};
        game.Data.TileStacks[2] = {{TileColor::Red, 'A'}};
        // A board cut down by hand is no deal a move log could start from: a game from before the log.
        game.Data.Public.Deal.reset();
    }
    return game.Save();
}

}  // namespace spectra::test
