// A brute force over the word list for the computer player's answers to be checked against, and
// the word lists the tests give it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/game_record.h"
#include "core/pattern_engine.h"

namespace spectra::test {

// Every assignment of distinct visible tiles to the word's letters, scored by the real scorer.
inline std::int64_t bruteBest(const std::vector<std::string>& words, const std::vector<TileStack>& stacks,
                       const std::string& sites) {
    // Only the front tile of a stack can be used. letters and colours run in parallel, and since
    // empty stacks are skipped, an index into them is not a stack number.
    std::vector<char> letters;
    std::vector<TileColor> colours;
    std::array<int, 26> count{};
    for (const TileStack& stack : stacks) {
        if (stack.empty()) continue;
        letters.push_back(stack.front().character);
        colours.push_back(stack.front().color);
        ++count[static_cast<std::size_t>(stack.front().character - 'A')];
    }
    // Stays -1 when none of the words can be laid.
    std::int64_t best = -1;
    PatternEngine engine;
    for (const std::string& word : words) {
        // Words that need more of a letter than is showing are dropped before the costly search.
        // Letters serve as array indexes, so words and tiles must be plain A to Z.
        std::array<int, 26> need{};
        bool fits = true;
        for (char c : word)
            fits =
                fits && ++need[static_cast<std::size_t>(c - 'A')] <= count[static_cast<std::size_t>(c - 'A')];
        if (!fits) continue;
        std::vector<PatternTile> tiles(word.size());
        std::array<bool, STACK_COUNT> used{};
        // The lambda gets itself as self in order to recurse. It fills position i with each unused
        // tile of the right letter, so a word with two As and three As showing is scored 3 * 2 = 6
        // times.
        auto place = [&](auto&& self, std::size_t i) -> void {
            if (i == word.size()) {
                engine.GetPattern(tiles);
                best = std::max<std::int64_t>(best, engine.CurrentPatternValue());
                return;
            }
            for (std::size_t t = 0; t < letters.size(); ++t) {
                if (used[t] || letters[t] != word[i]) continue;
                used[t] = true;
                // Letter i lies on site i, so sites must be at least as long as the longest word.
                tiles[i] = {colours[t], Constants::CharacterValue(word[i]), sites[i]};
                self(self, i + 1);
                used[t] = false;
            }
        };
        place(place, 0);
    }
    return best;
}

// The same seed picks the same words again with the same standard library.
inline std::vector<std::string> someWordsOfTheList(std::size_t count, std::uint32_t seed) {
    std::ifstream in(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt", std::ios::binary);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) {
        // The file is opened as binary, so a carriage return is still on the line and would count
        // as a letter.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.size() <= 11) all.push_back(line);
    }
    std::mt19937 rng(seed);
    std::shuffle(all.begin(), all.end(), rng);
    // Without the min, a short list would be padded with empty words.
    all.resize(std::min(count, all.size()));
    return all;
}

inline std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\n";
    return text;
}

}  // namespace spectra::test
