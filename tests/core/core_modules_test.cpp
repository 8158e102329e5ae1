// The registry: modules made once on first use, GameData made anew after a discard.
#include "core/core_modules.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace spectra {
namespace {

struct CoreModulesTest : ::testing::Test {
    test::TempDir docs;
    test::TempDir resources;
    // Not owned: it points at the clock handed to the modules last made, and is good only as long
    // as they live.
    ManualClock* clock = nullptr;

    // The plain pointer has to be taken before the move, which leaves c null.
    std::unique_ptr<CoreModules> make() {
        auto c = std::make_unique<ManualClock>(1700000000);
        clock = c.get();
        CoreServices services;
        services.clock = std::move(c);
        return std::make_unique<CoreModules>(CoreConfig{docs.path(), resources.path(), "dev-7"},
                                             std::move(services));
    }
};

TEST_F(CoreModulesTest, ModulesAreMadeOnceAndShareTheServices) {
    auto m = make();
    EXPECT_FALSE(m->hasGameData());
    // Comparing the addresses of two calls shows that the second call returned the same object and
    // did not build another.
    EXPECT_EQ(&m->files(), &m->files());
    EXPECT_EQ(&m->settings(), &m->settings());
    EXPECT_EQ(&m->patternEngine(), &m->patternEngine());
    EXPECT_EQ(m->settings().getDeviceId(), "dev-7");
    EXPECT_EQ(m->files().documentRoot(), docs.path());
    EXPECT_EQ(&m->clock(), clock);

    m->settings().setAccessToken("tok");
    // The token set through the settings is found in the store the registry hands out, so both use
    // the same one.
    EXPECT_EQ(m->credentials().get(GameSettings::AccessTokenCredential), "tok");
}

TEST_F(CoreModulesTest, GameDataIsDroppedAndMadeAnew) {
    auto m = make();
    // This reference dies with discardGameData below and must not be used after it.
    GameData& first = m->gameData();
    first.NewGame();
    EXPECT_EQ(&m->gameData(), &first);
    first.Save();
    m->discardGameData();
    EXPECT_FALSE(m->hasGameData());
    GameData& fresh = m->gameData();
    EXPECT_TRUE(fresh.Data.TileStacks.empty());
    // The saved game outlives the instance and loads into the new one.
    EXPECT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.Data.TileStacks.size(), 25u);
    // A copy, since the next discard destroys the instance that holds the stacks. The manual clock
    // stands still, so the new game gets the same seed.
    const auto stacks = fresh.Data.TileStacks;
    // Seeded from the injected clock: the same second deals the same game.
    m->discardGameData();
    m->gameData().NewGame();
    EXPECT_EQ(m->gameData().Data.TileStacks, stacks);
}

TEST_F(CoreModulesTest, DictionaryReadsTheWordListFromTheResourceStore) {
    // The list is in small letters, yet the word is looked up in capitals.
    resources.write("dictionary/en-us.txt", "at\nto\n");
    auto m = make();
    EXPECT_FALSE(m->hasDictionary());
    EXPECT_TRUE(m->dictionary().loaded());
    EXPECT_TRUE(m->dictionary().Contains("AT"));
    EXPECT_TRUE(m->hasDictionary());

    test::TempDir empty;
    CoreModules without(CoreConfig{docs.path(), empty.path(), ""});
    // A missing word list leaves a dictionary that is not loaded; making it does not throw.
    EXPECT_FALSE(without.dictionary().loaded());
}

}  // namespace
}  // namespace spectra
