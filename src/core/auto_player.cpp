// Move search: every word the visible letters can spell gets an upper bound from its letter values,
// the site bonuses under it and the largest pattern multiplier its length allows; words are tried
// best bound first, and the search stops once no bound can beat the best score found. A closer
// bound from the colours on offer skips most words before any colouring of them is scored.
#include "core/auto_player.h"

#include <algorithm>

#include "core/constants.h"
#include "core/pattern_engine.h"
#include "core/turn_logic.h"

namespace spectra {

namespace {

constexpr int COLOURS = static_cast<int>(TILE_COLORS.size());

std::size_t letterIndex(char letter) {
    return static_cast<std::size_t>(letter - 'A');
}

// The largest multiplier any record of a word of n letters can carry: a run is 5n, alternation
// 5n + 5, pairs 5n, a rainbow 50. Records never overlap, so the total is at most base times this.
int maxMultiplier(int n) {
    if (n < 2) return 1;
    if (n == 2) return 10;
    return std::max(5 * n + 5, n >= 5 ? 50 : 0);
}

int letterBonus(char site) {
    return site == '1' ? 2 : site == '2' ? 3 : 1;
}

// The largest multiplier a pattern over positions first..last could carry, given the colours each
// letter's visible tiles offer (tile counts ignored, so this can only overestimate); 1 when no
// pattern fits, as for a pattern-free stretch.
int segmentMultiplier(const std::vector<unsigned>& offered, int first, int last) {
    const int length = last - first + 1;
    int best = 1;
    const auto at = [&](int i) { return offered[static_cast<std::size_t>(i)]; };
    for (int a = 0; a < COLOURS; ++a) {
        const unsigned bitA = 1U << a;
        bool run = length >= 2;
        for (int i = first; i <= last && run; ++i) run = (at(i) & bitA) != 0;
        if (run) best = std::max(best, 5 * length);
        for (int b = 0; b < COLOURS; ++b) {
            if (a == b) continue;
            const unsigned bitB = 1U << b;
            bool alternating = length >= 3;
            bool pairs = length >= 4 && length % 2 == 0;
            for (int i = first; i <= last; ++i) {
                const int k = i - first;
                alternating = alternating && (at(i) & (k % 2 == 0 ? bitA : bitB)) != 0;
                pairs = pairs && (at(i) & ((k / 2) % 2 == 0 ? bitA : bitB)) != 0;
            }
            if (alternating) best = std::max(best, 5 * length + 5);
            if (pairs) best = std::max(best, 5 * length);
        }
    }
    if (length == 5) {
        unsigned all = 0;
        bool each = true;
        for (int i = first; i <= last; ++i) {
            all |= at(i);
            each = each && at(i) != 0;
        }
        if (each && all == 0x1FU) best = std::max(best, 50);
    }
    return best;
}

// An upper bound of a word's score: the best split of the word into stretches, each worth its
// letters times the largest multiplier its colours allow. The scorer's own split is one of them.
std::int64_t tightBound(const std::vector<unsigned>& offered, const std::vector<int>& letterValues,
                        int wordFactor) {
    const int n = static_cast<int>(letterValues.size());
    std::vector<std::int64_t> best(static_cast<std::size_t>(n) + 1, 0);
    for (int end = 1; end <= n; ++end) {
        std::int64_t base = 0;
        std::int64_t top = 0;
        for (int start = end; start >= 1; --start) {
            base += letterValues[static_cast<std::size_t>(start - 1)];
            const std::int64_t value = best[static_cast<std::size_t>(start - 1)] +
                                       base * segmentMultiplier(offered, start - 1, end - 1);
            top = std::max(top, value);
        }
        best[static_cast<std::size_t>(end)] = top;
    }
    return best[static_cast<std::size_t>(n)] * wordFactor;
}

// The visible tiles, grouped by letter and colour, each group's stacks in board order.
struct VisibleTiles {
    std::array<std::array<std::vector<int>, COLOURS>, 26> stacks;
    std::array<int, 26> count{};
    std::uint32_t mask = 0;
};

VisibleTiles visibleTiles(const std::vector<TileStack>& stacks) {
    VisibleTiles tiles;
    for (std::size_t s = 0; s < stacks.size(); ++s) {
        if (stacks[s].empty()) continue;
        const BoardTile& top = stacks[s].front();
        const int colour = static_cast<int>(top.color);
        if (top.character < 'A' || top.character > 'Z') continue;
        const std::size_t letter = letterIndex(top.character);
        tiles.stacks[letter][static_cast<std::size_t>(colour)].push_back(static_cast<int>(s) + 1);
        ++tiles.count[letter];
        tiles.mask |= 1U << letter;
    }
    return tiles;
}

// Chooses the colour of each letter of one word; the scorer decides.
class ColourSearch {
  public:
    ColourSearch(std::string_view word, std::string_view sites, const VisibleTiles& tiles)
        : word_(word), n_(static_cast<int>(word.size())), colours_(word.size(), 0), tiles_(word.size()) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            const std::size_t letter = letterIndex(word[i]);
            tiles_[i].value = Constants::CharacterValue(word[i]);
            tiles_[i].siteType = i < sites.size() ? sites[i] : '0';
            for (int c = 0; c < COLOURS; ++c) {
                remaining_[letter][static_cast<std::size_t>(c)] =
                    static_cast<int>(tiles.stacks[letter][static_cast<std::size_t>(c)].size());
            }
        }
    }

    // Best score and its colours.
    std::pair<std::int64_t, std::vector<int>> run() {
        if (sequenceCount() <= AutoPlayer::EXHAUSTIVE_LIMIT) {
            enumerate(0);
        } else {
            localSearch();
        }
        return {best_, bestColours_};
    }

  private:
    // How many colour sequences the word has, capped just above the limit.
    long sequenceCount() const {
        std::array<int, 26> needed{};
        for (char letter : word_) ++needed[letterIndex(letter)];
        long total = 1;
        for (std::size_t letter = 0; letter < 26; ++letter) {
            if (needed[letter] == 0) continue;
            total *= sequencesOf(needed[letter], remaining_[letter], 0);
            if (total > AutoPlayer::EXHAUSTIVE_LIMIT) return AutoPlayer::EXHAUSTIVE_LIMIT + 1;
        }
        return total;
    }

    static long sequencesOf(int length, std::array<int, COLOURS> left, int depth) {
        if (depth == length) return 1;
        long total = 0;
        for (int& c : left) {
            if (c == 0) continue;
            --c;
            total += sequencesOf(length, left, depth + 1);
            ++c;
            if (total > AutoPlayer::EXHAUSTIVE_LIMIT) break;
        }
        return total;
    }

    std::int64_t score() {
        for (int i = 0; i < n_; ++i) {
            tiles_[static_cast<std::size_t>(i)].color =
                TILE_COLORS[static_cast<std::size_t>(colours_[static_cast<std::size_t>(i)])];
        }
        scorer_.GetPattern(tiles_);
        return scorer_.CurrentPatternValue();
    }

    void offer() {
        const std::int64_t value = score();
        if (value > best_) {
            best_ = value;
            bestColours_ = colours_;
        }
    }

    int& left(int position, int colour) {
        return remaining_[letterIndex(word_[static_cast<std::size_t>(position)])]
                         [static_cast<std::size_t>(colour)];
    }

    void enumerate(int position) {
        if (position == n_) {
            offer();
            return;
        }
        for (int c = 0; c < COLOURS; ++c) {
            if (left(position, c) == 0) continue;
            --left(position, c);
            colours_[static_cast<std::size_t>(position)] = c;
            enumerate(position + 1);
            ++left(position, c);
        }
    }

    // Hill climbing from one start per preferred colour: change a letter's colour to a free tile
    // of the same letter, or swap colours between two equal letters, while that scores more.
    void localSearch() {
        const auto start = remaining_;
        for (int preferred = 0; preferred < COLOURS; ++preferred) {
            remaining_ = start;
            for (int i = 0; i < n_; ++i) {
                int chosen = preferred;
                if (left(i, chosen) == 0) {
                    chosen = 0;
                    for (int c = 1; c < COLOURS; ++c) {
                        if (left(i, c) > left(i, chosen)) chosen = c;
                    }
                }
                --left(i, chosen);
                colours_[static_cast<std::size_t>(i)] = chosen;
            }
            std::int64_t current = score();
            if (current > best_) {
                best_ = current;
                bestColours_ = colours_;
            }
            for (bool improved = true; improved;) {
                improved = false;
                for (int i = 0; i < n_ && !improved; ++i) {
                    for (int c = 0; c < COLOURS && !improved; ++c) {
                        improved = tryChange(i, c, current);
                    }
                }
            }
        }
    }

    bool tryChange(int i, int c, std::int64_t& current) {
        const auto index = [](int k) { return static_cast<std::size_t>(k); };
        const int old = colours_[index(i)];
        if (c == old) return false;
        if (left(i, c) > 0) {
            colours_[index(i)] = c;
            const std::int64_t value = score();
            if (value > current) {
                --left(i, c);
                ++left(i, old);
                accept(value, current);
                return true;
            }
            colours_[index(i)] = old;
            return false;
        }
        for (int j = 0; j < n_; ++j) {
            if (j == i || word_[index(j)] != word_[index(i)] || colours_[index(j)] != c) continue;
            std::swap(colours_[index(i)], colours_[index(j)]);
            const std::int64_t value = score();
            if (value > current) {
                accept(value, current);
                return true;
            }
            std::swap(colours_[index(i)], colours_[index(j)]);
        }
        return false;
    }

    void accept(std::int64_t value, std::int64_t& current) {
        current = value;
        if (value > best_) {
            best_ = value;
            bestColours_ = colours_;
        }
    }

    std::string_view word_;
    int n_;
    std::vector<int> colours_;
    std::vector<PatternTile> tiles_;
    std::array<std::array<int, COLOURS>, 26> remaining_{};
    PatternEngine scorer_;
    std::int64_t best_ = -1;
    std::vector<int> bestColours_;
};

}  // namespace

AutoPlayer::AutoPlayer(std::string_view text) {
    std::size_t begin = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() < 2 || line.size() > static_cast<std::size_t>(MAX_WORD_LENGTH)) continue;
        Entry entry;
        bool letters = true;
        for (char ch : line) {
            const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
            if (upper < 'A' || upper > 'Z') {
                letters = false;
                break;
            }
            entry.word += upper;
            ++entry.counts[letterIndex(upper)];
            entry.mask |= 1U << letterIndex(upper);
        }
        if (letters) words_.push_back(std::move(entry));
    }
}

std::optional<PlayerMove> AutoPlayer::FindBestMove(const std::vector<TileStack>& stacks,
                                                   std::string_view siteString) const {
    const VisibleTiles tiles = visibleTiles(stacks);

    struct Candidate {
        std::int64_t bound;
        std::size_t entry;
    };
    std::vector<Candidate> candidates;
    for (std::size_t e = 0; e < words_.size(); ++e) {
        const Entry& entry = words_[e];
        if ((entry.mask & ~tiles.mask) != 0) continue;
        bool fits = true;
        for (std::size_t letter = 0; letter < 26 && fits; ++letter)
            fits = entry.counts[letter] <= tiles.count[letter];
        if (!fits) continue;
        std::int64_t base = 0;
        int wordFactor = 1;
        bool doubled = false, tripled = false;
        for (std::size_t i = 0; i < entry.word.size(); ++i) {
            const char site = i < siteString.size() ? siteString[i] : '0';
            base += Constants::CharacterValue(entry.word[i]) * letterBonus(site);
            doubled = doubled || site == '3';
            tripled = tripled || site == '4';
        }
        if (doubled) wordFactor *= 2;
        if (tripled) wordFactor *= 3;
        candidates.push_back({base * maxMultiplier(static_cast<int>(entry.word.size())) * wordFactor, e});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.bound > b.bound; });

    std::optional<PlayerMove> best;
    std::vector<int> bestColours;
    std::vector<unsigned> offered;
    std::vector<int> letterValues;
    for (const Candidate& candidate : candidates) {
        if (best && candidate.bound <= best->score) break;
        const Entry& entry = words_[candidate.entry];
        if (best) {
            // The colours on offer often rule a word out before any of its colourings is scored.
            offered.clear();
            letterValues.clear();
            bool doubled = false, tripled = false;
            for (std::size_t i = 0; i < entry.word.size(); ++i) {
                const std::size_t letter = letterIndex(entry.word[i]);
                unsigned mask = 0;
                for (int c = 0; c < COLOURS; ++c) {
                    if (!tiles.stacks[letter][static_cast<std::size_t>(c)].empty()) mask |= 1U << c;
                }
                offered.push_back(mask);
                const char site = i < siteString.size() ? siteString[i] : '0';
                letterValues.push_back(Constants::CharacterValue(entry.word[i]) * letterBonus(site));
                doubled = doubled || site == '3';
                tripled = tripled || site == '4';
            }
            if (tightBound(offered, letterValues, (doubled ? 2 : 1) * (tripled ? 3 : 1)) <= best->score)
                continue;
        }
        auto [value, colours] = ColourSearch(entry.word, siteString, tiles).run();
        if (!best || value > best->score) {
            best = PlayerMove{entry.word, {}, value};
            bestColours = std::move(colours);
        }
    }
    if (!best) return std::nullopt;

    // The lowest-numbered stack of each chosen letter and colour.
    std::array<std::array<std::size_t, COLOURS>, 26> used{};
    for (std::size_t i = 0; i < best->word.size(); ++i) {
        const std::size_t letter = letterIndex(best->word[i]);
        const auto colour = static_cast<std::size_t>(bestColours[i]);
        best->stacks.push_back(tiles.stacks[letter][colour][used[letter][colour]++]);
    }
    return best;
}

bool AutoPlayer::PlayMove(TurnLogic& turn, const PlayerMove& move) {
    for (int stack : move.stacks) {
        if (!turn.TakeTile(stack)) return false;
    }
    return turn.AcceptWord();
}

}  // namespace spectra
