// The pattern scorer on full eleven-tile words.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "core/constants.h"
#include "core/pattern_engine.h"

namespace spectra {
namespace {

constexpr auto& kColors = TILE_COLORS;

// Eleven tiles with colours from `colorCount` of the five, real letter values, some bonus sites.
std::vector<std::vector<PatternTile>> words(std::size_t colorCount) {
    std::mt19937 random(static_cast<unsigned>(colorCount));
    std::vector<std::vector<PatternTile>> list(64);
    for (auto& word : list) {
        for (int i = 0; i < 11; ++i) {
            const char letter = static_cast<char>('A' + random() % 26);
            const auto site = random() % 8;
            word.push_back({kColors[random() % colorCount], Constants::CharacterValue(letter),
                            site < 4 ? '0' : static_cast<char>('0' + site - 3)});
        }
    }
    return list;
}

void BM_GetPattern11(benchmark::State& state) {
    const auto list = words(static_cast<std::size_t>(state.range(0)));
    PatternEngine engine;
    std::size_t i = 0;
    for (auto _ : state) {
        engine.GetPattern(list[i]);
        benchmark::DoNotOptimize(engine.CurrentPatternValue());
        i = (i + 1) % list.size();
    }
}
// Two colours make long runs and pairs; five make rainbows and the most parts.
BENCHMARK(BM_GetPattern11)->ArgName("colors")->Arg(2)->Arg(3)->Arg(5);

}  // namespace
}  // namespace spectra
