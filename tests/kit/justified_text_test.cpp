// Breaking and widening justified lines on a measurer of fixed character widths.
#include "kit/justified_text.h"

#include <gtest/gtest.h>

namespace spectra::kit {
namespace {

// Ten units a character, spaces included.
float tenEach(std::string_view line) {
    return 10.0f * static_cast<float>(line.size());
}

// The same, but trailing spaces do not count, as some text measures do.
float ignoringTrailingSpaces(std::string_view line) {
    const auto end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : 10.0f * static_cast<float>(end + 1);
}

struct Layout {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(JustifiedLayout, BreaksWidensAndEnds) {
    const std::vector<Layout> table = {
        {"all words fit: one final line, not widened", "one two three", 1000, {"one two three "}},
        {"one word that fits", "word", 100, {"word "}},
        {"nothing", "", 100, {}},
        {"white space only", " \t\n ", 100, {}},
        {"runs of white space split words", "  aa \t bb\n cc ", 1000, {"aa bb cc "}},
        {"three fit, the fourth opens the next line", "aa bb cc dd ee", 90, {"aa  bb cc", "dd ee "}},
        {"the last word overflows: it stands alone on a final line", "aa bb cc dd", 90, {"aa  bb cc", "dd "}},
        {"extra spaces go to the words in turn, not to the last",
         "a b c zzzzzzzzz",
         100,
         {"a    b   c", "zzzzzzzzz "}},
        {"a line of one word gets its spaces after it", "aaaaaaa bbbbbbbbb", 85, {"aaaaaaa  ", "bbbbbbbbb "}},
        {"an over-wide word stands alone, unwidened, and layout goes on",
         "aa wwwwwwwwwwww bb cc",
         60,
         {"aa    ", "wwwwwwwwwwww ", "bb cc "}},
        {"a single over-wide word", "wwwwwwww", 30, {"wwwwwwww "}},
        {"over-wide words in a row", "wwwwwwww xxxxxxxx", 30, {"wwwwwwww ", "xxxxxxxx "}},
        {"an over-wide last word is the orphan", "aa wwwwwwww", 50, {"aa   ", "wwwwwwww "}},
    };
    for (const Layout& row : table) {
        EXPECT_EQ(layoutJustified(row.text, row.width, tenEach), row.lines) << row.what;
    }
}

TEST(JustifiedLayout, EveryWidenedLineReachesTheWidthWithTheFirstVersionThatDoes) {
    const std::string text = "the quick brown fox jumps over the lazy dog while the cat sleeps in the sun";
    const auto lines = layoutJustified(text, 130, tenEach);
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(tenEach(lines[i]), 130) << lines[i];
        EXPECT_LT(tenEach(lines[i]), 140) << lines[i];  // one space less would not have reached it
        EXPECT_NE(lines[i].back(), ' ') << "no space after the last word of a line of several";
    }
    std::string words;
    for (const auto& line : lines) words += line + " ";
    std::string squeezed;
    for (char c : words) {
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    EXPECT_EQ(squeezed, text + " ");
}

TEST(JustifiedLayout, EndsWithMeasurersThatDoNotGrowWithSpaces) {
    // A one-word line cannot be widened where trailing spaces do not count: it is drawn as it is.
    EXPECT_EQ(layoutJustified("aaaaaaa bbbbbbbbb", 85, ignoringTrailingSpaces),
              (std::vector<std::string>{"aaaaaaa", "bbbbbbbbb "}));
    // Inner spaces still count, so lines of several words are widened as usual.
    EXPECT_EQ(layoutJustified("aa bb cc dd", 90, ignoringTrailingSpaces),
              (std::vector<std::string>{"aa  bb cc", "dd "}));
    // Without an app the engine measures 0: everything fits on one line.
    EXPECT_EQ(layoutJustified("aa bb cc dd", 10, [](std::string_view) { return 0.0f; }),
              (std::vector<std::string>{"aa bb cc dd "}));
    // A measure that always overflows puts every word on a line of its own.
    EXPECT_EQ(layoutJustified("aa bb", 10, [](std::string_view) { return 1e9f; }),
              (std::vector<std::string>{"aa ", "bb "}));
}

}  // namespace
}  // namespace spectra::kit
