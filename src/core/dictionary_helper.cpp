// The word list as a hash set for Contains and as its minimal letter sets for HasWord.
#include "dictionary_helper.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace spectra {

namespace {

constexpr std::size_t kShortestWord = 2;
constexpr std::size_t kLongestWord = 11;

bool consulted(std::size_t length) { return length >= kShortestWord && length <= kLongestWord; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint64_t filterBit(char c) { return std::uint64_t{1} << (static_cast<unsigned char>(c) & 63U); }

}  // namespace

DictionaryHelper::Key DictionaryHelper::pack(std::string_view word) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, word.data(), word.size());
    bytes[15] = static_cast<unsigned char>(word.size());
    Key key;
    std::memcpy(&key.lo, bytes, 8);
    std::memcpy(&key.hi, bytes + 8, 8);
    return key;
}

std::size_t DictionaryHelper::hash(const Key& key) {
    std::uint64_t x = key.lo ^ (key.hi * 0x9E3779B97F4A7C15ULL);
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    x ^= x >> 32;
    return static_cast<std::size_t>(x);
}

void DictionaryHelper::insert(const Key& key) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t last = slots_.size() - 1;
    for (std::size_t i = hash(key) & last;; i = (i + 1) & last) {
        if (slots_[i] == key) return;
        if (slots_[i] == Key{}) {
            slots_[i] = key;
            ++used_;
            return;
        }
    }
}

void DictionaryHelper::grow() { rehash(std::max<std::size_t>(1024, slots_.size() * 2)); }

void DictionaryHelper::rehash(std::size_t size) {
    std::vector<Key> old = std::move(slots_);
    slots_.assign(size, Key{});
    used_ = 0;
    for (const Key& key : old) {
        if (!(key == Key{})) insert(key);
    }
}

DictionaryHelper::LetterSet DictionaryHelper::letterSet(std::string_view word) {
    LetterSet set;
    set.size = static_cast<std::uint8_t>(word.size());
    std::copy(word.begin(), word.end(), set.letters);
    std::sort(set.letters, set.letters + set.size,
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    for (char c : word) set.mask |= filterBit(c);
    return set;
}

bool DictionaryHelper::fitsInside(const LetterSet& inner, const LetterSet& outer) {
    if ((inner.mask & ~outer.mask) != 0 || inner.size > outer.size) return false;
    // Both sorted: walk them together like a merge.
    std::size_t j = 0;
    for (std::size_t i = 0; i < inner.size; ++i, ++j) {
        const auto want = static_cast<unsigned char>(inner.letters[i]);
        while (j < outer.size && static_cast<unsigned char>(outer.letters[j]) < want) ++j;
        if (j == outer.size || static_cast<unsigned char>(outer.letters[j]) != want) return false;
    }
    return true;
}

// A set of letters spells some word exactly when it holds a minimal one, and a big list has only
// a few hundred of those. Old minimal sets stand in for the words already loaded.
void DictionaryHelper::rebuildMinimal(std::vector<LetterSet> added) {
    added.insert(added.end(), minimal_.begin(), minimal_.end());
    std::stable_sort(added.begin(), added.end(),
                     [](const LetterSet& a, const LetterSet& b) { return a.size < b.size; });
    minimal_.clear();
    for (const LetterSet& set : added) {
        const bool covered = std::any_of(minimal_.begin(), minimal_.end(),
                                         [&](const LetterSet& m) { return fitsInside(m, set); });
        if (!covered) minimal_.push_back(set);
    }
}

bool DictionaryHelper::Load(std::string_view wordListText) {
    // One growth up front instead of a rehash at every doubling.
    const auto lines = static_cast<std::size_t>(std::count(wordListText.begin(), wordListText.end(), '\n'));
    std::size_t size = std::max<std::size_t>(1024, slots_.size());
    while (size < (used_ + lines) * 2) size *= 2;
    if (size > slots_.size()) rehash(size);

    std::vector<LetterSet> added;
    added.reserve(lines);
    std::string line;
    std::size_t start = 0;
    for (std::size_t end = wordListText.find('\n'); end != std::string_view::npos;
         start = end + 1, end = wordListText.find('\n', start)) {
        std::string_view raw = wordListText.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Lines of other lengths are never asked about, so there is nothing to keep of them.
        if (!consulted(raw.size())) continue;
        line.assign(raw);
        std::transform(line.begin(), line.end(), line.begin(), upper);
        insert(pack(line));
        added.push_back(letterSet(line));
        ++wordCount_;
    }
    if (!added.empty()) rebuildMinimal(std::move(added));
    return loaded();
}

bool DictionaryHelper::LoadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    return Load(text);
}

bool DictionaryHelper::Contains(std::string_view word) const {
    if (!consulted(word.size()) || slots_.empty()) return false;
    const Key key = pack(word);
    const std::size_t last = slots_.size() - 1;
    for (std::size_t i = hash(key) & last;; i = (i + 1) & last) {
        if (slots_[i] == key) return true;
        if (slots_[i] == Key{}) return false;
    }
}

bool DictionaryHelper::HasWord(std::string_view letters) const {
    if (letters.size() < kShortestWord) return false;
    std::array<std::size_t, 256> counts{};
    std::uint64_t mask = 0;
    for (char c : letters) {
        ++counts[static_cast<unsigned char>(c)];
        mask |= filterBit(c);
    }
    for (const LetterSet& m : minimal_) {
        if ((m.mask & ~mask) != 0 || m.size > letters.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; i < m.size && fits;) {
            std::size_t run = 1;
            while (i + run < m.size && m.letters[i + run] == m.letters[i]) ++run;
            fits = counts[static_cast<unsigned char>(m.letters[i])] >= run;
            i += run;
        }
        if (fits) return true;
    }
    return false;
}

}  // namespace spectra
