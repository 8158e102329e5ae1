// The word list as a hash set for Contains and as its minimal letter sets for HasWord.
#include "dictionary_helper.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <system_error>

#include "core/file_access.h"

namespace spectra {

namespace {

constexpr std::size_t kShortestWord = 2;
constexpr std::size_t kLongestWord = 11;

bool consulted(std::size_t length) {
    return length >= kShortestWord && length <= kLongestWord;
}

std::uint64_t filterBit(unsigned char c) {
    return std::uint64_t{1} << (c & 63U);
}

// The bytes of a packed word, its length in the last one.
using Bytes = std::array<unsigned char, 16>;

template <class Key>
Key toKey(const Bytes& bytes) {
    Key key;
    std::memcpy(&key.lo, bytes.data(), 8);
    std::memcpy(&key.hi, bytes.data() + 8, 8);
    return key;
}

template <class Key>
Bytes toBytes(const Key& key) {
    Bytes bytes;
    std::memcpy(bytes.data(), &key.lo, 8);
    std::memcpy(bytes.data() + 8, &key.hi, 8);
    return bytes;
}

template <class Key>
std::size_t lengthOf(const Key& key) {
    return static_cast<std::size_t>(key.hi >> 56);
}

// Packs a line as read (upper-casing a..z on the way) or a query as given.
template <class Key>
Key pack(std::string_view word, bool upperCase) {
    Bytes bytes{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        auto c = static_cast<unsigned char>(word[i]);
        if (upperCase && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        bytes[i] = c;
    }
    bytes[15] = static_cast<unsigned char>(word.size());
    return toKey<Key>(bytes);
}

}  // namespace

std::size_t DictionaryHelper::hash(const Key& key) {
    std::uint64_t x = (key.lo * 0x9E3779B97F4A7C15ULL) ^ key.hi;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

void DictionaryHelper::rehash(std::size_t size) {
    std::vector<Key> old = std::move(slots_);
    slots_.assign(size, Key{});
    used_ = 0;
    old.erase(std::remove(old.begin(), old.end(), Key{}), old.end());
    insertAll(old);
}

void DictionaryHelper::insertAll(const std::vector<Key>& keys) {
    std::size_t size = std::max<std::size_t>(1024, slots_.size());
    while (size < (used_ + keys.size()) * 2) size *= 2;
    if (size > slots_.size()) {
        rehash(size);
    }
    const std::size_t last = slots_.size() - 1;
    // The table is far bigger than the cache: ask for a slot a few words ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k + kAhead < keys.size()) __builtin_prefetch(&slots_[hash(keys[k + kAhead]) & last]);
        const Key& key = keys[k];
        for (std::size_t i = hash(key) & last;; i = (i + 1) & last) {
            if (slots_[i] == key) break;
            if (slots_[i] == Key{}) {
                slots_[i] = key;
                ++used_;
                break;
            }
        }
    }
}

// A set of letters spells some word exactly when it holds a minimal one, and a big list has only
// a few hundred of those. Taking the words shortest first, a word is minimal when none of the
// minimal sets found so far fits inside it; the old minimal words stand in for earlier loads.
void DictionaryHelper::rebuildMinimal(std::vector<Key> words) {
    for (const LetterSet& m : minimal_) words.push_back(m.word);
    std::array<std::vector<Key>, kLongestWord + 1> byLength;
    for (const Key& key : words) byLength[lengthOf(key)].push_back(key);

    minimal_.clear();
    for (const auto& sameLength : byLength) {
        for (const Key& key : sameLength) {
            const Bytes bytes = toBytes(key);
            const std::size_t size = lengthOf(key);
            std::uint64_t mask = 0;
            for (std::size_t i = 0; i < size; ++i) mask |= filterBit(bytes[i]);

            const auto fitsInside = [&](const LetterSet& m) {
                if ((m.mask & ~mask) != 0) return false;
                for (std::size_t i = 0; i < m.size;) {
                    std::size_t run = 1;
                    while (i + run < m.size && m.letters[i + run] == m.letters[i]) ++run;
                    const auto letter = static_cast<unsigned char>(m.letters[i]);
                    if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + size, letter)) <
                        run) {
                        return false;
                    }
                    i += run;
                }
                return true;
            };
            if (std::any_of(minimal_.begin(), minimal_.end(), fitsInside)) continue;

            LetterSet set;
            set.word = key;
            set.mask = mask;
            set.size = static_cast<std::uint8_t>(size);
            std::copy(bytes.begin(), bytes.begin() + size, set.letters);
            std::sort(set.letters, set.letters + size);
            minimal_.push_back(set);
        }
    }
}

bool DictionaryHelper::Load(std::string_view wordListText) {
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(std::count(wordListText.begin(), wordListText.end(), '\n')));
    std::size_t start = 0;
    for (std::size_t end = wordListText.find('\n'); end != std::string_view::npos;
         start = end + 1, end = wordListText.find('\n', start)) {
        std::string_view line = wordListText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines of other lengths are never asked about, so there is nothing to keep of them.
        if (consulted(line.size())) keys.push_back(pack<Key>(line, true));
    }
    wordCount_ += keys.size();
    if (keys.empty()) return loaded();
    insertAll(keys);
    rebuildMinimal(std::move(keys));
    return loaded();
}

bool DictionaryHelper::LoadFile(const std::filesystem::path& path) {
    const auto text = readRegularFile(path, std::string().max_size());
    return text && Load(*text);
}

bool DictionaryHelper::Contains(std::string_view word) const {
    if (!consulted(word.size()) || slots_.empty()) return false;
    const Key key = pack<Key>(word, false);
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
        const auto byte = static_cast<unsigned char>(c);
        ++counts[byte];
        mask |= filterBit(byte);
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
