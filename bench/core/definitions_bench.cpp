// What a word means: the first look-up (which reads the whole file) and every one after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/word_definitions.h"

namespace spectra {
namespace {

const std::filesystem::path kDefinitions =
    std::filesystem::path(SPECTRA_SOURCE_ASSETS) / WordDefinitions::FileName;
const std::filesystem::path kWordList = std::filesystem::path(SPECTRA_SOURCE_ASSETS) / "dictionary" / "en-us.txt";

// Every 50th word of the list: some defined, some inflected, some the file lacks.
const std::vector<std::string>& words() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        std::ifstream in(kWordList);
        std::string line;
        for (int i = 0; std::getline(in, line); ++i) {
            if (i % 50 == 0) out.push_back(line);
        }
        std::shuffle(out.begin(), out.end(), std::mt19937(5));
        return out;
    }();
    return list;
}

void BM_DefinitionsFirstLookUp(benchmark::State& state) {
    for (auto _ : state) {
        WordDefinitions definitions(kDefinitions);
        benchmark::DoNotOptimize(definitions.Define("PLAYED"));
    }
}
BENCHMARK(BM_DefinitionsFirstLookUp)->Unit(benchmark::kMillisecond);

void BM_DefinitionsLookUp(benchmark::State& state) {
    WordDefinitions definitions(kDefinitions);
    if (!definitions.available()) {
        state.SkipWithError("the definitions file cannot be read");
        return;
    }
    const auto& list = words();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(definitions.Define(list[i]));
        i = (i + 1) % list.size();
    }
}
BENCHMARK(BM_DefinitionsLookUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spectra
