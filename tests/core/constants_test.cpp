// The fixed tables: letter set, colours, site types, frames, fonts and the service address.
#include "core/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace spectra {
namespace {

TEST(Constants, DistributionIsTheSortedLetterSetOf125) {
    const auto& d = Constants::Distribution();
    // The fixed positions read below need the full size, so a wrong one ends the test here.
    ASSERT_EQ(d.size(), 125u);
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    EXPECT_EQ(std::count(d.begin(), d.begin() + 10, 'A'), 10);
    // The ten As fill 0 to 9, so B starts at 10. At the other end the two Ys are at 121 and 122
    // and the two Zs at 123 and 124.
    EXPECT_EQ(d[10], 'B');
    EXPECT_EQ(d[123], 'Z');
    EXPECT_EQ(d[122], 'Y');
    // Counts from A to Z, which add up to 125. The table itself and DistributionCount are both
    // held to them, so the two cannot drift apart.
    const std::vector<int> expected{10, 3,  3, 5, 12, 3, 4, 3, 10, 3, 2, 4, 3,
                                    8,  10, 3, 2, 7,  5, 7, 5, 3,  3, 3, 2, 2};
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(std::count(d.begin(), d.end(), c), expected[static_cast<std::size_t>(c - 'A')]) << c;
        EXPECT_EQ(Constants::DistributionCount(c), expected[static_cast<std::size_t>(c - 'A')]) << c;
    }
}

TEST(Constants, LetterValuesAsNumbersAndText) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::vector<int> values{1, 3, 3, 2,  1, 4, 2, 4, 1, 8, 5, 1, 3,
                                  1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};
    // The single lookup and the whole map must give the same value for each letter.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(Constants::CharacterValue(letters[i]), values[i]) << letters[i];
        EXPECT_EQ(Constants::CharacterValues().at(letters[i]), values[i]);
    }
    EXPECT_EQ(Constants::CharacterValueText('Q'), "10");
    EXPECT_EQ(Constants::CharacterValueText('Z'), "10");
    EXPECT_EQ(Constants::CharacterValueText('K'), "5");
    EXPECT_EQ(Constants::CharacterValues().size(), 26u);
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range check that is
    // off by one. A character outside the range gives 0 and an empty text.
    for (char bad : {'a', '@', '[', '\0', '1'}) {
        EXPECT_EQ(Constants::CharacterValue(bad), 0);
        EXPECT_EQ(Constants::CharacterValueText(bad), "");
    }
}

TEST(Constants, ColourTextRoundTripsAndRejectsTheUnknown) {
    const std::vector<std::tuple<TileColor, std::string_view, char>> spelt{
        {TileColor::Red, "red", 'R'},
        {TileColor::Blue, "blue", 'B'},
        {TileColor::Green, "green", 'G'},
        {TileColor::Yellow, "yellow", 'Y'},
        {TileColor::Purple, "purple", 'P'}};
    // A colour added to TILE_COLORS without a row here fails at this point instead of going
    // untested.
    ASSERT_EQ(spelt.size(), TILE_COLORS.size());
    for (const auto& [color, name, initial] : spelt) {
        EXPECT_EQ(colorName(color), name);
        EXPECT_EQ(colorInitial(color), initial);
        EXPECT_EQ(colorFromName(name), color) << name;
        EXPECT_EQ(colorFromInitial(initial), color) << initial;
    }
    // Names match exactly: a capital or a trailing space is enough to be refused.
    for (std::string_view bad : {"none", "transparent", "Red", "RED", "", "orange", "red "})
        EXPECT_EQ(colorFromName(bad), std::nullopt) << bad;
    for (char bad : {'r', 'N', 'O', '\0', ' '}) EXPECT_EQ(colorFromInitial(bad), std::nullopt) << bad;
}

TEST(Constants, SiteTypesAreInverseMaps) {
    // The position in this list is the index of the type, from 0 for normal to 4 for tripleWord.
    const std::vector<std::string_view> names{"normal", "doubleLetter", "tripleLetter", "doubleWord",
                                              "tripleWord"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Constants::DropSiteType(i), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Constants::DropSiteTypeIndex(names[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(Constants::DropSiteTypeIndex("tripleWord"), 4);
    // The two directions fail differently: an index past the end gives an empty name, an unknown
    // name gives no index. The empty name is not taken back as a type.
    EXPECT_EQ(Constants::DropSiteType(5), "");
    EXPECT_EQ(Constants::DropSiteTypeIndex("TripleWord"), std::nullopt);
    EXPECT_EQ(Constants::DropSiteTypeIndex(""), std::nullopt);
}

}  // namespace
}  // namespace spectra
