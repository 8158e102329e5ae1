// The fixed tables: letter set, colours, site types, frames, fonts and the service address.
#include "core/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace spectra {
namespace {

TEST(Constants, DistributionIsTheSortedLetterSetOf125) {
    const auto& d = Constants::Distribution();
    ASSERT_EQ(d.size(), 125u);
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    EXPECT_EQ(std::count(d.begin(), d.begin() + 10, 'A'), 10);
    EXPECT_EQ(d[10], 'B');
    EXPECT_EQ(d[123], 'Z');
    EXPECT_EQ(d[122], 'Y');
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
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(Constants::CharacterValue(letters[i]), values[i]) << letters[i];
        EXPECT_EQ(Constants::CharacterValues().at(letters[i]), values[i]);
        EXPECT_EQ(Constants::CharacterIndex(letters[i]), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(Constants::CharacterValueText('Q'), "10");
    EXPECT_EQ(Constants::CharacterValueText('Z'), "10");
    EXPECT_EQ(Constants::CharacterValueText('K'), "5");
    EXPECT_EQ(Constants::CharacterValues().size(), 26u);
    for (char bad : {'a', '@', '[', '\0', '1'}) {
        EXPECT_EQ(Constants::CharacterValue(bad), 0);
        EXPECT_EQ(Constants::CharacterIndex(bad), 0);
        EXPECT_EQ(Constants::CharacterValueText(bad), "");
    }
}

TEST(Constants, ColoursByNumberAndInitial) {
    const std::vector<std::string_view> names{"none",   "red",    "blue",       "green",
                                              "yellow", "purple", "transparent"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Constants::TileColor(k), names[static_cast<std::size_t>(k)]);
    EXPECT_EQ(Constants::TileColor(-1), "");
    EXPECT_EQ(Constants::TileColor(7), "");
    EXPECT_EQ(Constants::TileColorFromChar('R'), "red");
    EXPECT_EQ(Constants::TileColorFromChar('G'), "green");
    EXPECT_EQ(Constants::TileColorFromChar('B'), "blue");
    EXPECT_EQ(Constants::TileColorFromChar('Y'), "yellow");
    EXPECT_EQ(Constants::TileColorFromChar('P'), "purple");
    EXPECT_EQ(Constants::TileColorFromChar('r'), "");
    EXPECT_EQ(Constants::TileColorFromChar('N'), "");
    // The initial of every tile colour leads back to the colour.
    for (int k = 1; k <= 5; ++k) {
        const auto name = Constants::TileColor(k);
        EXPECT_TRUE(Constants::IsTileColorName(name));
        EXPECT_EQ(Constants::TileColorFromChar(Constants::ColorInitial(name)), name);
    }
    EXPECT_FALSE(Constants::IsTileColorName("none"));
    EXPECT_FALSE(Constants::IsTileColorName("transparent"));
    EXPECT_FALSE(Constants::IsTileColorName("Red"));
    EXPECT_FALSE(Constants::IsTileColorName(""));
}

TEST(Constants, SiteTypesAreInverseMaps) {
    const std::vector<std::string_view> names{"normal", "doubleLetter", "tripleLetter", "doubleWord",
                                              "tripleWord"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Constants::DropSiteType(i), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Constants::DropSiteTypeIndex(names[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(Constants::DropSiteTypeIndex("tripleWord"), 4);
    EXPECT_EQ(Constants::DropSiteType(5), "");
    EXPECT_EQ(Constants::DropSiteTypeIndex("TripleWord"), std::nullopt);
    EXPECT_EQ(Constants::DropSiteTypeIndex(""), std::nullopt);
}

}  // namespace
}  // namespace spectra
