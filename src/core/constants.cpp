// The letter table and the small lookup maps behind Constants.
#include "core/constants.h"

namespace spectra {
namespace {

// Answers lookups in both directions over fixed tables of letters, colours and drop sites. A
// letter, colour or site number leads to its data by direct index, while a name or initial is
// found by scanning the rows. Unknown letters, numbers, names and digits give 0, an empty text or
// nullopt, but a colour value is used as an index unchecked. The letter map and the tile list are
// built from the same rows on first use and then shared.
struct LetterRow {
    int value;
    int count;
};

// Values and tile counts, A to Z.
constexpr std::array<LetterRow, Constants::LetterCount> kLetters{{
    {1, 10}, {3, 3}, {3, 3}, {2, 5}, {1, 12}, {4, 3},  {2, 4}, {4, 3},  {1, 10},
    {8, 3},  {5, 2}, {1, 4}, {3, 3}, {1, 8},  {1, 10}, {3, 3}, {10, 2}, {1, 7},
    {1, 5},  {1, 7}, {1, 5}, {4, 3}, {4, 3},  {8, 3},  {4, 2}, {10, 2},
}};

struct ColorText {
    TileColor color;
    std::string_view name;
    char initial;
};
constexpr std::array<ColorText, TILE_COLORS.size()> kColorText{{
    {TileColor::Red, "red", 'R'},
    {TileColor::Blue, "blue", 'B'},
    {TileColor::Green, "green", 'G'},
    {TileColor::Yellow, "yellow", 'Y'},
    {TileColor::Purple, "purple", 'P'},
}};
// Evaluated at compile time, so a colour row out of place stops the build.
constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < kColorText.size(); ++i) {
        if (kColorText[i].color != TILE_COLORS[i]) return false;
    }
    return true;
}
static_assert(rowsInEnumOrder(), "textOf indexes the table by the colour's value");
// A name's position is its site number: "doubleWord" at index 3 goes with digit '3', so the order
// must match SiteType.
constexpr std::array<std::string_view, 5> kSiteNames{"normal", "doubleLetter", "tripleLetter", "doubleWord",
                                                     "tripleWord"};

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
// Call only after isLetter: 'C' gives 2, but a character below 'A' would wrap to a huge index.
std::size_t letterSlot(char c) {
    return static_cast<std::size_t>(c - 'A');
}

const ColorText& textOf(TileColor color) {
    return kColorText[static_cast<std::size_t>(color)];
}

}  // namespace

std::string_view colorName(TileColor color) {
    return textOf(color).name;
}

std::optional<TileColor> colorFromName(std::string_view name) {
    for (const ColorText& row : kColorText) {
        if (row.name == name) return row.color;
    }
    return std::nullopt;
}

char colorInitial(TileColor color) {
    return textOf(color).initial;
}

std::optional<TileColor> colorFromInitial(char initial) {
    for (const ColorText& row : kColorText) {
        if (row.initial == initial) return row.color;
    }
    return std::nullopt;
}

int Constants::CharacterValue(char letter) {
    return isLetter(letter) ? kLetters[letterSlot(letter)].value : 0;
}

// Empty rather than "0" for a non-letter, so the text tells the two apart.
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

// Each letter is inserted as many times as its count, A first, which keeps the list sorted: ten
// A's fill 0 to 9 and the B's start at 10. The length comes from the counts; TileCount only
// reserves the space.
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

std::string_view siteName(SiteType type) {
    return Constants::DropSiteType(static_cast<int>(type));
}

// The cast holds because the index found is a position in kSiteNames, in SiteType order.
std::optional<SiteType> siteFromName(std::string_view name) {
    const auto index = Constants::DropSiteTypeIndex(name);
    if (!index) return std::nullopt;
    return static_cast<SiteType>(*index);
}

char siteDigit(SiteType type) {
    return static_cast<char>('0' + static_cast<int>(type));
}

std::optional<SiteType> siteFromDigit(char digit) {
    // With five names the upper bound is '5', the first digit refused.
    if (digit < '0' || digit >= static_cast<char>('0' + kSiteNames.size())) return std::nullopt;
    return static_cast<SiteType>(digit - '0');
}

}  // namespace spectra
