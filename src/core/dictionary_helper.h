// The game's word list: is a word in it, and can any of its words still be spelt from the board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace spectra {

class DictionaryHelper {
  public:
    DictionaryHelper() = default;

    // Appends every line of a word list (one word per line, LF or CRLF, upper-cased on reading;
    // text after the last line feed is ignored). Returns loaded().
    bool Load(std::string_view wordListText);
    // Reads the whole file and loads it. False, with nothing changed, when the file cannot be read.
    bool LoadFile(const std::filesystem::path& path);

    // True once the list holds a word of 2 to 11 letters: without one no game can be played, and
    // the caller should say so rather than deal.
    bool loaded() const { return wordCount_ > 0; }
    // Lines of 2 to 11 letters taken in, duplicates included.
    std::size_t wordCount() const { return wordCount_; }

    // Exact, case-sensitive; only words of 2 to 11 letters can be in the list.
    bool Contains(std::string_view word) const;
    // Each character of `letters` is one visible letter. True when some word of 2 to 11 letters
    // of the list can be spelt, each letter used at most as often as it is given.
    bool HasWord(std::string_view letters) const;

    // Words of the list that no shorter word's letters fit inside; HasWord only needs these.
    std::size_t minimalLetterSetCount() const { return minimal_.size(); }

  private:
    // A word of at most 11 bytes packed into two machine words: bytes 0..7, then bytes 8..10
    // with the length in the top byte, so no two words share a key and {0, 0} marks a free slot.
    struct Key {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
        bool operator==(const Key&) const = default;
    };
    // A word's letters sorted, with a filter bit per letter (byte mod 64).
    struct LetterSet {
        Key word;
        std::uint64_t mask = 0;
        std::uint8_t size = 0;
        char letters[11] = {};
    };

    static std::size_t hash(const Key& key);
    void insertAll(const std::vector<Key>& keys);
    void rehash(std::size_t size);
    void rebuildMinimal(std::vector<Key> words);

    std::vector<Key> slots_;  // open addressing, power-of-two size, at most half full
    std::size_t used_ = 0;    // distinct words in slots_
    std::size_t wordCount_ = 0;
    std::vector<LetterSet> minimal_;  // shortest first, none inside another
};

}  // namespace spectra
