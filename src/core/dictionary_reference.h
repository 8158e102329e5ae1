// The word list searched the plain way, line by line: the yardstick that DictionaryHelper is
// tested and measured against. Too slow for play on a big list.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

class DictionaryReference {
  public:
    // Appends every line (LF or CRLF, upper-cased) to the list of its length; keeps all lines,
    // even those of lengths that are never asked about.
    void Load(std::string_view wordListText);

    bool Contains(std::string_view word) const;
    bool HasWord(std::string_view letters) const;

    // Key: length of the line minus one, so an empty line sits under -1.
    const std::map<int, std::vector<std::string>>& index() const { return index_; }

  private:
    std::map<int, std::vector<std::string>> index_;
};

}  // namespace spectra
