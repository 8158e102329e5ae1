// The letter table and the small lookup maps behind Constants.
#include "core/constants.h"

namespace spectra {
namespace {

struct LetterRow {
    int value;
    int count;
};

// Values and tile counts, A to Z; the glyph frame is the letter's position in the alphabet.
constexpr std::array<LetterRow, Constants::LetterCount> kLetters{{
    {1, 10}, {3, 3}, {3, 3}, {2, 5}, {1, 12}, {4, 3},  {2, 4}, {4, 3},  {1, 10},
    {8, 3},  {5, 2}, {1, 4}, {3, 3}, {1, 8},  {1, 10}, {3, 3}, {10, 2}, {1, 7},
    {1, 5},  {1, 7}, {1, 5}, {4, 3}, {4, 3},  {8, 3},  {4, 2}, {10, 2},
}};

constexpr std::array<std::string_view, 7> kColorNames{"none",   "red",    "blue",       "green",
                                                      "yellow", "purple", "transparent"};
constexpr std::array<std::string_view, 5> kSiteNames{"normal", "doubleLetter", "tripleLetter", "doubleWord",
                                                     "tripleWord"};

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
std::size_t letterSlot(char c) {
    return static_cast<std::size_t>(c - 'A');
}

}  // namespace

int Constants::CharacterValue(char letter) {
    return isLetter(letter) ? kLetters[letterSlot(letter)].value : 0;
}

std::string Constants::CharacterValueText(char letter) {
    return isLetter(letter) ? std::to_string(CharacterValue(letter)) : std::string();
}

const std::map<char, int>& Constants::CharacterValues() {
    static const std::map<char, int> table = [] {
        std::map<char, int> m;
        for (char c = 'A'; c <= 'Z'; ++c) m[c] = CharacterValue(c);
        return m;
    }();
    return table;
}

const std::vector<char>& Constants::Distribution() {
    static const std::vector<char> letters = [] {
        std::vector<char> v;
        v.reserve(TileCount);
        for (char c = 'A'; c <= 'Z'; ++c)
            v.insert(v.end(), static_cast<std::size_t>(DistributionCount(c)), c);
        return v;
    }();
    return letters;
}

int Constants::DistributionCount(char letter) {
    return isLetter(letter) ? kLetters[letterSlot(letter)].count : 0;
}

int Constants::CharacterIndex(char letter) {
    return isLetter(letter) ? letter - 'A' + 1 : 0;
}

std::string_view Constants::TileColor(int number) {
    return number >= 0 && number < static_cast<int>(kColorNames.size())
               ? kColorNames[static_cast<std::size_t>(number)]
               : std::string_view();
}

std::string_view Constants::TileColorFromChar(char initial) {
    switch (initial) {
        case 'R':
            return "red";
        case 'G':
            return "green";
        case 'B':
            return "blue";
        case 'Y':
            return "yellow";
        case 'P':
            return "purple";
        default:
            return {};
    }
}

bool Constants::IsTileColorName(std::string_view name) {
    return ColorInitial(name) != 0;
}

char Constants::ColorInitial(std::string_view name) {
    for (int k = 1; k <= 5; ++k) {
        if (TileColor(k) == name) return static_cast<char>(name.front() - 'a' + 'A');
    }
    return 0;
}

std::string_view Constants::DropSiteType(int number) {
    return number >= 0 && number < static_cast<int>(kSiteNames.size())
               ? kSiteNames[static_cast<std::size_t>(number)]
               : std::string_view();
}

std::optional<int> Constants::DropSiteTypeIndex(std::string_view name) {
    for (std::size_t i = 0; i < kSiteNames.size(); ++i) {
        if (kSiteNames[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace spectra
