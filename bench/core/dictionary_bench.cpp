// The word list: load and index, Contains and HasWord, each beside the plain line-by-line scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/dictionary_helper.h"
#include "core/dictionary_reference.h"

namespace spectra {
namespace {

// Times one dictionary class against a reference class that has the same load and lookup calls.
// The word list is read from disk into one shared string; the two dictionaries and the query words
// are built from it on first use and kept for the rest of the run. The benchmarks fetch these
// shared objects before their timed loops, so only the loading or lookup under test is measured.
// Queries and boards come from fixed seeds, so both sides of a pair get the same input.
const std::filesystem::path kWordList =
    std::filesystem::path(SPECTRA_SOURCE_ASSETS) / "dictionary" / "en-us.txt";

// Binary mode keeps every byte as it is on disk. The static is filled on the first call, after
// kWordList has been initialised, because benchmark bodies run from main.
const std::string& wordListText() {
    static const std::string text = [] {
        std::ifstream in(kWordList, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return text;
}

// The lambda loads a local dictionary and returns it, so the shared object can be const and is
// complete before a caller sees it.
const DictionaryHelper& fast() {
    static const DictionaryHelper helper = [] {
        DictionaryHelper h;
        h.Load(wordListText());
        return h;
    }();
    return helper;
}

const DictionaryReference& plain() {
    static const DictionaryReference reference = [] {
        DictionaryReference r;
        r.Load(wordListText());
        return r;
    }();
    return reference;
}

// Half words of the list, half the same words with one letter changed (mostly not words).
const std::vector<std::string>& queries() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> words;
        std::mt19937 random(3);
        const std::string& text = wordListText();
        std::size_t start = 0;
        // Walks the lines that end in a newline. For "AB\nCDE\n" the ends are 2 and 6 and the
        // starts 0 and 3, so substr(3, 3) gives "CDE" without its newline.
        for (std::size_t end = text.find('\n'); end != std::string::npos;
             start = end + 1, end = text.find('\n', start)) {
            // Keeps about one line in 200. Plain remainders of mt19937 give the same sample with
            // every standard library, which the standard distributions do not promise.
            if (random() % 200 != 0) continue;
            std::string word = text.substr(start, end - start);
            words.push_back(word);
            // In C++17 the right side of an assignment is evaluated first, so the first draw picks
            // the letter and the second the position. The new letter may equal the old one or make
            // another word: CRANE can become CRONE.
            word[random() % word.size()] = static_cast<char>('A' + random() % 26);
            words.push_back(word);
        }
        return words;
    }();
    return list;
}

// 25 visible letters of which no word of the list can be spelt: the test after a game's last word.
const std::string kNoWordBoard = "QZXJVKWCFHPQZXJVKWCFHPGRQ";

// The top letters of a freshly dealt board.
std::string freshBoard() {
    // Needs at least 25 letters in the distribution, since the range below takes the first 25
    // unchecked.
    std::vector<char> letters = Constants::Distribution();
    std::mt19937 random(17);
    std::shuffle(letters.begin(), letters.end(), random);
    return std::string(letters.begin(), letters.begin() + 25);
}

void BM_LoadFileAndIndex(benchmark::State& state) {
    for (auto _ : state) {
        DictionaryHelper d;
        benchmark::DoNotOptimize(d.LoadFile(kWordList));
    }
    // fast() may have to build its dictionary here, so the label is made after the timed loop.
    state.SetLabel(std::to_string(fast().wordCount()) + " words, " +
                   std::to_string(fast().minimalLetterSetCount()) + " minimal letter sets");
}
BENCHMARK(BM_LoadFileAndIndex)->Unit(benchmark::kMillisecond);

void BM_LoadTextAndIndex(benchmark::State& state) {
    const std::string& text = wordListText();
    for (auto _ : state) {
        DictionaryHelper d;
        benchmark::DoNotOptimize(d.Load(text));
    }
}
BENCHMARK(BM_LoadTextAndIndex)->Unit(benchmark::kMillisecond);

void BM_Reference_LoadText(benchmark::State& state) {
    const std::string& text = wordListText();
    for (auto _ : state) {
        DictionaryReference r;
        r.Load(text);
        benchmark::DoNotOptimize(r.index().size());
    }
}
BENCHMARK(BM_Reference_LoadText)->Unit(benchmark::kMillisecond);

void BM_Contains(benchmark::State& state) {
    const auto& words = queries();
    const DictionaryHelper& d = fast();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.Contains(words[i]));
        // Wraps without a division in the timed loop: with three words, i runs 0, 1, 2, 0. The
        // list must not be empty, because words[i] is read before this test.
        i = i + 1 == words.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_Contains);

void BM_Reference_Contains(benchmark::State& state) {
    const auto& words = queries();
    const DictionaryReference& r = plain();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.Contains(words[i]));
        i = i + 1 == words.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_Reference_Contains)->Unit(benchmark::kMicrosecond);

// The answer is checked once before timing. A search that stops at a word and one that runs
// through everything cost very different amounts, so a board with the wrong answer would measure
// the wrong case.
template <class Dictionary>
void hasWord(benchmark::State& state, const Dictionary& d, const std::string& letters, bool expected) {
    if (d.HasWord(letters) != expected) {
        state.SkipWithError("the board does not give the expected answer");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(d.HasWord(letters));
}

void BM_HasWord_NoWord(benchmark::State& state) {
    hasWord(state, fast(), kNoWordBoard, false);
}
BENCHMARK(BM_HasWord_NoWord);

void BM_Reference_HasWord_NoWord(benchmark::State& state) {
    hasWord(state, plain(), kNoWordBoard, false);
}
BENCHMARK(BM_Reference_HasWord_NoWord)->Unit(benchmark::kMillisecond);

void BM_HasWord_FreshBoard(benchmark::State& state) {
    hasWord(state, fast(), freshBoard(), true);
}
BENCHMARK(BM_HasWord_FreshBoard);

void BM_Reference_HasWord_FreshBoard(benchmark::State& state) {
    hasWord(state, plain(), freshBoard(), true);
}
BENCHMARK(BM_Reference_HasWord_FreshBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spectra
