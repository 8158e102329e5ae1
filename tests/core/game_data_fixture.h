// A game over real files in a temporary folder, its clock held still and its deals random.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/game_data.h"
#include "support/temp_dir.h"

namespace spectra::test {

struct TempGame {
    explicit TempGame(std::int64_t seconds = 1700000000) : clock(seconds) {}

    TempDir docs;
    DebugLog log;
    FileManager files{docs.path(), docs.path(), log};
    ManualClock clock;
    MersenneRandom random;
    GameData game{files, clock, random};
};

struct GameDataFixture : ::testing::Test, TempGame {};

}  // namespace spectra::test
