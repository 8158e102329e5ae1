// The word list searched the plain way: a linear scan of the lines of each length.
#include "dictionary_reference.h"

#include <algorithm>

namespace spectra {

void DictionaryReference::Load(std::string_view wordListText) {
    std::size_t start = 0;
    for (std::size_t end = wordListText.find('\n'); end != std::string_view::npos;
         start = end + 1, end = wordListText.find('\n', start)) {
        std::string line(wordListText.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        // The key comes from the size after any carriage return is dropped: "cat" with CRLF is
        // stored as "CAT" under 2, an empty line under -1.
        index_[static_cast<int>(line.size()) - 1].push_back(std::move(line));
    }
}

bool DictionaryReference::Contains(std::string_view word) const {
    // A one-letter line may sit in the index under 0, yet it never counts as a word.
    if (word.size() == 1) return false;
    const auto list = index_.find(static_cast<int>(word.size()) - 1);
    if (list == index_.end()) return false;
    for (const std::string& entry : list->second) {
        if (entry == word) return true;
    }
    return false;
}

bool DictionaryReference::HasWord(std::string_view letters) const {
    const int n = static_cast<int>(letters.size());
    // Keys 1 to 10 hold words of 2 to 11 letters, and n - 1 leaves out words longer than the
    // letters given: five letters try keys 1 to 4.
    for (int k = 1; k <= 10 && k <= n - 1; ++k) {
        const auto list = index_.find(k);
        if (list == index_.end()) continue;
        for (const std::string& entry : list->second) {
            // Each entry uses up a fresh copy, so repeats must be covered: from "LAP", "ALL" takes
            // A and L, then finds no second L.
            std::vector<char> copy(letters.begin(), letters.end());
            bool spelt = true;
            for (char c : entry) {
                const auto found = std::find(copy.begin(), copy.end(), c);
                if (found == copy.end()) {
                    spelt = false;
                    break;
                }
                copy.erase(found);
            }
            if (spelt) return true;
        }
    }
    return false;
}

}  // namespace spectra
