// Whole games of random operations, taps and drops mixed with words laid on purpose: after every
// step the word, the board, the dimming and the buttons agree, and the statistics add up.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "core/constants.h"
#include "core/dictionary_reference.h"
#include "core/turn_logic.h"
#include "core/utility.h"
#include "support/temp_dir.h"
#include "turn_recorder.h"

namespace spectra {
namespace {

// The 2- and 3-letter words of the shipped list, and every 40th word of 4 to 7 letters: short
// words keep games long, so the board is played down to empty stacks and the end by the rules,
// and the longer ones bring the pairs and rainbow patterns into the statistics.
std::string gameWords() {
    std::ifstream in(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt", std::ios::binary);
    std::string line, out;
    for (int longer = 0; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == 2 || line.size() == 3 ||
            (line.size() >= 4 && line.size() <= 7 && ++longer % 40 == 0)) {
            out += line + "\n";
        }
    }
    return out;
}

// A word with its letter counts, in plain arrays: the test scans the list once per laid word.
struct ListWord {
    std::string text;
    int counts[26] = {};
    std::uint32_t mask = 0;
};

std::size_t letter(char c) {
    return static_cast<std::size_t>(c - 'A');
}

struct Expected {
    std::int64_t value = 0;
    std::map<std::string, int> keys;
};

class GameRun {
  public:
    GameRun(std::uint32_t seed, const DictionaryHelper& dictionary, const DictionaryReference& reference,
            const std::vector<ListWord>& words)
        : rng_(seed),
          dictionary_(dictionary),
          reference_(reference),
          words_(words),
          clock_(1600000000 + seed) {
        game_.NewGame();
        turn_.startTurn();
    }

    void play(int maxSteps) {
        for (int step = 0; step < maxSteps && !turn_.gameEnded(); ++step) {
            this->step();
            lockedSteps_ += turn_.boardLocked() ? 1 : 0;
            checkInvariants();
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_TRUE(turn_.gameEnded()) << "game did not end";
        checkEnd();
    }

    int accepted() const { return static_cast<int>(game_.Data.Public.Words.size()); }
    int patterns(const std::string& key) const {
        const auto it = keys_.find(key);
        return it == keys_.end() ? 0 : it->second;
    }
    int lockedSteps() const { return lockedSteps_; }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void step() {
        const int op = pick(0, 99);
        const int length = game_.WordLength;
        if (op < 25) {
            turn_.TakeTile(pick(0, 26));
        } else if (op < 35) {
            drop(pick(1, 25), pick(0, length + 2));
        } else if (op < 45) {
            turn_.RemoveLetter(pick(0, length + 1));
        } else if (op < 55) {
            turn_.MoveLetter(pick(1, std::max(1, length)), pick(1, std::max(1, length)));
        } else if (op < 60) {
            turn_.ResetWord();
        } else if (op < 68) {
            use();
        } else if (op < 72) {
            // Up to the full column, which locks the board.
            for (int tries = 0; tries < 200 && game_.WordLength < MAX_WORD_LENGTH; ++tries)
                turn_.TakeTile(pick(1, 25));
        } else if (op < 99) {
            layWord();
        } else if (pick(0, 9) == 0) {
            endedByButton_ = true;
            turn_.EndGame();
        }
        if (pick(0, 3) == 0) clock_.advance(pick(1, 3));
    }

    // A drop as the touch layer makes it: the stack is lifted (dimmed) first.
    void drop(int stack, int position) {
        if (turn_.canPick(stack) && position >= 1 && position <= game_.WordLength + 1 && pick(0, 1) == 0) {
            turn_.setStackDimmed(stack, true);
            ASSERT_TRUE(turn_.PlaceTile(stack, position));
        } else {
            turn_.PlaceTile(stack, position);
        }
    }

    // Clears the word, lays a random word the board can spell, in random order, then accepts.
    void layWord() {
        if (game_.WordLength > 0) turn_.ResetWord();
        std::array<std::vector<int>, 26> stacksOf;
        int have[26] = {};
        std::uint32_t visible = 0;
        for (int s = 1; s <= STACK_COUNT; ++s) {
            const TileStack& stack = game_.Data.TileStacks[static_cast<std::size_t>(s - 1)];
            if (stack.empty()) continue;
            const std::size_t c = letter(stack.front().character);
            stacksOf[c].push_back(s);
            ++have[c];
            visible |= 1U << c;
        }
        const auto fits = [&](const ListWord& candidate) {
            if ((candidate.mask & ~visible) != 0) return false;
            for (const char ch : candidate.text) {
                if (candidate.counts[ch - 'A'] > have[ch - 'A']) return false;
            }
            return true;
        };
        // A few random draws find a word while the board is full; the whole list is scanned later.
        const ListWord* chosen = nullptr;
        for (int tries = 0; tries < 64 && !chosen; ++tries) {
            const ListWord& candidate =
                words_[static_cast<std::size_t>(pick(0, static_cast<int>(words_.size()) - 1))];
            if (fits(candidate)) chosen = &candidate;
        }
        if (!chosen) {
            std::vector<const ListWord*> fitting;
            for (const ListWord& candidate : words_) {
                if (fits(candidate)) fitting.push_back(&candidate);
            }
            if (fitting.empty()) return;
            chosen = fitting[static_cast<std::size_t>(pick(0, static_cast<int>(fitting.size()) - 1))];
        }
        const std::string& word = chosen->text;
        std::vector<int> stacks;
        for (char c : word) {
            auto& list = stacksOf[letter(c)];
            const auto at = list.begin() + pick(0, static_cast<int>(list.size()) - 1);
            stacks.push_back(*at);
            list.erase(at);
        }
        if (pick(0, 1) == 0) {
            for (int s : stacks) ASSERT_TRUE(turn_.TakeTile(s));
        } else {
            // Back to front, each new letter dropped in front of the others.
            for (auto it = stacks.rbegin(); it != stacks.rend(); ++it) drop(*it, 1);
        }
        ASSERT_EQ(turn_.wordText(), word);
        use();
    }

    void use() {
        const bool enabled = turn_.useEnabled();
        const std::size_t before = game_.Data.Public.Words.size();
        const Expected expected = enabled ? expectedScore() : Expected{};
        const std::string word = turn_.wordText();
        EXPECT_EQ(turn_.AcceptWord(), enabled);
        if (!enabled) {
            EXPECT_EQ(game_.Data.Public.Words.size(), before);
            return;
        }
        ASSERT_EQ(game_.Data.Public.Words.size(), before + 1);
        EXPECT_EQ(game_.Data.Public.Words.back().Word, word);
        EXPECT_EQ(game_.Data.Public.Words.back().Value, expected.value);
        for (const auto& [key, n] : expected.keys) keys_[key] += n;
        if (!turn_.gameEnded()) {
            EXPECT_TRUE(dictionary_.HasWord(turn_.getVisibleLetters())) << "game went on without a word";
        }
    }

    // The word scored by a scorer of our own, from the tiles and the sites under them.
    Expected expectedScore() const {
        std::vector<PatternTile> tiles;
        for (std::size_t i = 0; i < game_.Word.size(); ++i) {
            tiles.push_back({game_.Word[i].color, Constants::CharacterValue(game_.Word[i].character),
                             game_.SiteString[i]});
        }
        PatternEngine scorer;
        scorer.GetPattern(tiles);
        Expected e{scorer.CurrentPatternValue(), {}};
        for (const MatchRecord& m : *scorer.CurrentPattern()) ++e.keys[std::string(patternKeyName(m.key))];
        return e;
    }

    void checkInvariants() {
        const GameData& g = game_;
        // 1. The word and its length agree.
        ASSERT_EQ(g.WordLength, static_cast<int>(g.Word.size()));
        // 2. Every word tile is still the top of its own stack, one tile per stack.
        std::array<bool, STACK_COUNT> inWord{};
        for (const WordTile& tile : g.Word) {
            ASSERT_GE(tile.boardIndex, 1);
            ASSERT_LE(tile.boardIndex, STACK_COUNT);
            const TileStack& stack = g.Data.TileStacks[static_cast<std::size_t>(tile.boardIndex - 1)];
            ASSERT_FALSE(stack.empty());
            ASSERT_EQ(stack.front().character, tile.character);
            ASSERT_EQ(stack.front().color, tile.color);
            ASSERT_FALSE(inWord[static_cast<std::size_t>(tile.boardIndex - 1)]) << "stack used twice";
            inWord[static_cast<std::size_t>(tile.boardIndex - 1)] = true;
        }
        // 3. Dimmed exactly when in the word or locked; the view shows the same.
        ASSERT_EQ(turn_.boardLocked(), g.WordLength == MAX_WORD_LENGTH);
        for (int s = 1; s <= STACK_COUNT; ++s) {
            const bool expected = inWord[static_cast<std::size_t>(s - 1)] || turn_.boardLocked();
            ASSERT_EQ(turn_.isDimmed(s), expected) << "stack " << s;
            ASSERT_EQ(view_.dimmed[static_cast<std::size_t>(s - 1)], expected) << "view of stack " << s;
        }
        // 4. The buttons follow the word and its dictionary test; the value shown follows the score.
        const bool valid = g.WordLength > 0 && dictionary_.Contains(turn_.wordText());
        ASSERT_EQ(turn_.resetEnabled(), g.WordLength > 0);
        ASSERT_EQ(view_.resetEnabled, g.WordLength > 0);
        ASSERT_EQ(turn_.useEnabled(), valid);
        ASSERT_EQ(view_.useEnabled, valid);
        if (!turn_.gameEnded()) {
            ASSERT_EQ(view_.wordValue, valid ? expectedScore().value : 0);
            ASSERT_EQ(view_.word, g.Word);
        }
        checkStatistics();
    }

    void checkStatistics() {
        const PublicRecord& pub = game_.Data.Public;
        const GameStatistics& st = pub.Statistics;
        // Only an accept may change them: between accepts they must stay exactly as last counted.
        if (checked_ && pub.Words.size() == checked_->Words.size()) {
            ASSERT_EQ(pub.TotalScore, checked_->TotalScore);
            ASSERT_EQ(pub.Words, checked_->Words);
            ASSERT_EQ(st, checked_->Statistics);
            return;
        }
        std::int64_t total = 0;
        int characters = 0;
        std::array<int, 128> colours{};
        std::array<int, MAX_WORD_LENGTH + 1> lengths{};
        const WordRecord* best = nullptr;
        std::array<int, 26> letters{};
        for (const WordRecord& w : pub.Words) {
            total += w.Value;
            characters += static_cast<int>(w.Word.size());
            ASSERT_EQ(w.Pattern.size(), w.Word.size());
            ASSERT_EQ(w.TileModifiers.size(), w.Word.size());
            for (char c : w.Pattern) ++colours[static_cast<std::size_t>(c)];
            for (char c : w.Word) ++letters[letter(c)];
            ++lengths[w.Word.size()];
            if (!best || w.Value > best->Value) best = &w;
        }
        int onBoard = 0;
        for (const TileStack& stack : game_.Data.TileStacks) {
            onBoard += static_cast<int>(stack.size());
            for (const BoardTile& t : stack) ++letters[letter(t.character)];
        }
        ASSERT_EQ(pub.TotalScore, total);
        ASSERT_EQ(st.TotalWords, static_cast<int>(pub.Words.size()));
        ASSERT_EQ(st.TotalCharacters, characters);
        ASSERT_EQ(st.TotalCharacters, Constants::TileCount - onBoard);
        ASSERT_EQ(st.TotalRed, colours['R']);
        ASSERT_EQ(st.TotalBlue, colours['B']);
        ASSERT_EQ(st.TotalGreen, colours['G']);
        ASSERT_EQ(st.TotalYellow, colours['Y']);
        ASSERT_EQ(st.TotalPurple, colours['P']);
        ASSERT_EQ(st.TotalRed + st.TotalBlue + st.TotalGreen + st.TotalYellow + st.TotalPurple, characters);
        for (int n = 0; n <= MAX_WORD_LENGTH; ++n) {
            ASSERT_EQ(st.TotalLetterWords[static_cast<std::size_t>(n)], lengths[static_cast<std::size_t>(n)])
                << n;
        }
        ASSERT_EQ(st.TotalMatching, keys_["TOM"]);
        ASSERT_EQ(st.TotalAlternating, keys_["ALT"]);
        ASSERT_EQ(st.TotalTwoPlusTwo, keys_["TPT"]);
        ASSERT_EQ(st.TotalUnique, keys_["UNI"]);
        ASSERT_EQ(st.BestWord.has_value(), best != nullptr);
        if (best) {
            ASSERT_EQ(*st.BestWord, *best);
        }
        // No tile is made or lost: the board and the accepted words hold the whole letter set.
        for (char c = 'A'; c <= 'Z'; ++c) ASSERT_EQ(letters[letter(c)], Constants::DistributionCount(c)) << c;
        checked_ = pub;
    }

    void checkEnd() {
        const PublicRecord& pub = game_.Data.Public;
        if (!endedByButton_) {
            const std::string visible = turn_.getVisibleLetters();
            EXPECT_FALSE(reference_.HasWord(visible)) << "ended with a word left in " << visible;
        }
        ASSERT_EQ(view_.ends.size(), 1u);
        EXPECT_EQ(view_.ends[0].record, &pub);
        EXPECT_FALSE(files_.FileExists(GameData::SaveFileName));
    }

    std::mt19937 rng_;
    const DictionaryHelper& dictionary_;
    const DictionaryReference& reference_;
    const std::vector<ListWord>& words_;
    test::TempDir dir_;
    DebugLog log_;
    FileManager files_{dir_.path(), dir_.path(), log_};
    ManualClock clock_;
    MersenneRandom random_;
    GameData game_{files_, clock_, random_};
    PatternEngine patterns_;
    test::TurnRecorder view_{&game_, false};
    TurnLogic turn_{game_, dictionary_, patterns_, view_.listener()};
    std::map<std::string, int> keys_;
    std::optional<PublicRecord> checked_;
    bool endedByButton_ = false;
    int lockedSteps_ = 0;
};

TEST(TurnProperty, RandomWholeGamesKeepTheInvariantsAndTheStatisticsAddUp) {
    const std::string list = gameWords();
    ASSERT_FALSE(list.empty()) << "word list not found";
    DictionaryHelper dictionary;
    ASSERT_TRUE(dictionary.Load(list));
    DictionaryReference reference;
    reference.Load(list);
    std::vector<ListWord> words;
    std::istringstream lines(list);
    for (std::string w; std::getline(lines, w);) {
        ListWord entry;
        entry.text = w;
        bool letters = true;
        for (char& c : entry.text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            letters = letters && c >= 'A' && c <= 'Z';
            if (letters) {
                ++entry.counts[letter(c)];
                entry.mask |= 1U << letter(c);
            }
        }
        if (letters) words.push_back(entry);
    }

    constexpr std::uint32_t GAMES = 300;
    int accepted = 0, locked = 0;
    std::map<std::string, int> patterns;
    for (std::uint32_t seed = 1; seed <= GAMES; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameRun run(seed, dictionary, reference, words);
        run.play(4000);
        if (::testing::Test::HasFatalFailure()) return;
        accepted += run.accepted();
        locked += run.lockedSteps();
        for (const char* key : {"TOM", "ALT", "TPT", "UNI"}) patterns[key] += run.patterns(key);
    }
    // The games did get played: on average many words each.
    EXPECT_GT(accepted, static_cast<int>(GAMES) * 10);
    EXPECT_GT(locked, 100);
    for (const char* key : {"TOM", "ALT", "TPT", "UNI"}) EXPECT_GT(patterns[key], 0) << key;
}

}  // namespace
}  // namespace spectra
