// A game over real files in a temporary folder, its clock held still and its deals random.
#pragma once

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "support/temp_dir.h"

namespace spectra::test {

struct GameDataFixture : ::testing::Test {
    TempDir docs;
    DebugLog log;
    FileManager files{docs.path(), docs.path(), log};
    ManualClock clock{1700000000};
    MersenneRandom random;
    GameData game{files, clock, random};
};

}  // namespace spectra::test
