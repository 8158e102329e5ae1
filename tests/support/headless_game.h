// The game's options for a test that keeps everything on the machine: the player's files in a folder
// of the test's, the shipped assets, no leaderboard site, and web addresses that open nothing.
#pragma once

#include <filesystem>

#include "headless_app.h"
#include "scenes/game_context.h"

namespace spectra::test {

inline scenes::GameOptions offlineGame(const std::filesystem::path& dataDir,
                                       const std::filesystem::path& resources = ASSETS) {
    scenes::GameOptions game;
    game.documentRoot = dataDir;
    game.resourceRoot = resources;
    game.serviceSite = "";
    game.urlOpener = [](const std::string&) { return true; };
    return game;
}

}  // namespace spectra::test
