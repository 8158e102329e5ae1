// The injected services: random source, clocks, debug log, credential store.
#include "core/clock.h"
#include "core/credential_store.h"
#include "core/debug_log.h"
#include "core/random_source.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace spectra {
namespace {

// These tests pin down what other code may expect of the injected services. Seeded random sources
// repeat their sequence, the manual clock stands still until it is moved, the log can be silenced
// or captured, and the store replaces and erases by name. Each test builds its own objects, so no
// state passes between them.
TEST(RandomSource, SameSeedSameSequenceAndRangesHold) {
    MersenneRandom a, b;
    a.seed(42);
    b.seed(42);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 20000; ++i) {
        const double r = a.real();
        EXPECT_EQ(r, b.real());
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        const int w = a.whole(9);
        // Both sources must make the same calls in the same order, since every draw moves the
        // sequence on.
        EXPECT_EQ(w, b.whole(9));
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 9);
        ++counts[static_cast<std::size_t>(w)];
    }
    for (int v = 1; v <= 9; ++v) EXPECT_GT(counts[static_cast<std::size_t>(v)], 1800) << v;  // ~2222 expected
    EXPECT_EQ(a.whole(1), 1);
    // An upper bound of 0 gives 1, the same as a bound of 1.
    EXPECT_EQ(a.whole(0), 1);
    a.seed(7);
    b.seed(8);
    EXPECT_NE(a.real(), b.real());
}

TEST(RandomSource, MeanOfRealsIsHalf) {
    MersenneRandom r(1);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) sum += r.real();
    // The mean of 100000 uniform draws strays by about 0.001, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    ManualClock c(1000);
    EXPECT_EQ(c.unixSeconds(), 1000);
    c.advance(5);
    EXPECT_EQ(c.unixSeconds(), 1005);
    c.set(7);
    EXPECT_EQ(c.unixSeconds(), 7);
    EXPECT_GT(SystemClock().unixSeconds(), 1600000000);
}

TEST(DebugLog, SilentUnlessEnabledAndCapturable) {
    DebugLog log;
    std::vector<std::string> sunk;
    log.setSink([&](std::string_view l) { sunk.emplace_back(l); });
    log.setEnabled(false);
    log.write("hidden");
    EXPECT_TRUE(sunk.empty());
    log.setEnabled(true);
    log.write("shown");
    EXPECT_EQ(sunk, std::vector<std::string>{"shown"});
    log.startCapture();
    log.write("kept");
    // While capturing, a line goes to the kept lines and not to the sink, which still holds only
    // "shown".
    EXPECT_EQ(sunk.size(), 1u);
    EXPECT_TRUE(log.contains("kept"));
    EXPECT_FALSE(log.contains("shown"));
    log.clearLines();
    EXPECT_TRUE(log.lines().empty());
}

#ifndef SPECTRA_DEBUG_LOG
TEST(DebugLog, ReleaseBuildStartsSilent) {
    EXPECT_FALSE(DebugLog().enabled());
}
#endif

TEST(CredentialStore, MemoryStoreKeepsSecretsByName) {
    MemoryCredentialStore s;
    EXPECT_EQ(s.get("token"), std::nullopt);
    EXPECT_TRUE(s.set("token", "abc"));
    EXPECT_TRUE(s.set("other", "x"));
    EXPECT_EQ(s.get("token"), "abc");
    EXPECT_TRUE(s.set("token", "def"));
    EXPECT_EQ(s.get("token"), "def");
    EXPECT_TRUE(s.erase("token"));
    EXPECT_EQ(s.get("token"), std::nullopt);
    // Erasing a name that is already gone also reports success.
    EXPECT_TRUE(s.erase("token"));
    EXPECT_EQ(s.get("other"), "x");
}

}  // namespace
}  // namespace spectra
