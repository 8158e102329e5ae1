// Texts: the rendering cache, measurement, wrapping and alignment.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/text_fit.h"
#include "engine/text_runs.h"
#include "engine/widgets/utf8.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

using test::FONT;

TEST(Text, NothingChangedMeansNoNewRendering) {
    auto h = test::makeHarness({320, 480}, 640, 960, 2);
    auto& t = h->app().overlay().add<Text>("Score 1,234", TextStyle{FONT, 19, WHITE});
    t.setPosition(160, 100);
    h->render();
    const auto afterFirst = Text::renderCount();
    for (int i = 0; i < 5; ++i) h->render();
    t.setText("Score 1,234");  // the same text
    t.setColor({1, 0, 0, 1});  // colour and opacity only tint it
    t.alpha = 0.5f;
    t.x += 10;
    h->render();
    EXPECT_EQ(Text::renderCount(), afterFirst);

    t.setText("Score 1,235");
    h->render();
    EXPECT_EQ(Text::renderCount(), afterFirst + 1);
    t.setFontSize(20);
    h->render();
    EXPECT_EQ(Text::renderCount(), afterFirst + 2);
    (void)t.width();  // measuring after drawing reuses the layout
    h->render();
    EXPECT_EQ(Text::renderCount(), afterFirst + 2);
}

TEST(Text, WidthGrowsWithTheTextAndMatchesMeasure) {
    auto h = test::makeHarness({320, 480}, 320, 480);
    auto& short_ = h->app().overlay().add<Text>("0", TextStyle{FONT, 19, WHITE});
    auto& long_ = h->app().overlay().add<Text>("1,234,567", TextStyle{FONT, 19, WHITE});
    EXPECT_GT(short_.width(), 5);
    EXPECT_GT(long_.width(), 6 * short_.width());
    EXPECT_NEAR(long_.width(), Text::measure("1,234,567", FONT, 19), 1.01f);
    EXPECT_NEAR(short_.height(), 19 * 1.16f, 3);  // one line of a 19 unit font
    auto& empty = h->app().overlay().add<Text>("", TextStyle{FONT, 19, WHITE});
    EXPECT_FLOAT_EQ(empty.width(), 0);
    EXPECT_NEAR(empty.height(), short_.height(), 0.01f);
    h->render();  // an empty text draws nothing and does not fail
}

TEST(Text, MeasurementIsInContentUnitsAtAnyScale) {
    float widths[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto h = test::makeHarness({320, 480}, 320 * (i + 1), 480 * (i + 1), static_cast<float>(i + 1));
        widths[i] = Text::measure("Measured width", FONT, 14);
    }
    EXPECT_NEAR(widths[0], widths[1], 1.5f);
    EXPECT_GT(widths[0], 50);
}

TEST(Text, WrappingBreaksLinesInsideTheWidthAndAlignsThem) {
    auto h = test::makeHarness({320, 480}, 320, 480);
    const std::string words = "one two three four five six seven eight nine ten";
    auto& oneLine = h->app().overlay().add<Text>(words, TextStyle{FONT, 12, WHITE});
    auto& left = h->app().overlay().add<Text>(words, TextStyle{FONT, 12, WHITE, 100, TextAlign::Left});
    auto& right = h->app().overlay().add<Text>(words, TextStyle{FONT, 12, WHITE, 100, TextAlign::Right});
    EXPECT_FLOAT_EQ(left.width(), 100);
    EXPECT_LE(left.textWidth(), 100);
    EXPECT_GT(left.height(), 2.5f * oneLine.height());
    EXPECT_NEAR(left.height() / Text::lineHeight(FONT, 12),
                std::round(left.height() / Text::lineHeight(FONT, 12)),
                0.1f);  // whole lines
    EXPECT_NEAR(right.height(), left.height(), 0.01f);

    for (Text* t : {&left, &right}) {
        t->setAnchor(0, 0);
        t->setPosition(t == &left ? 10 : 170, 10);
    }
    h->render();
    // The ink of the first lines: left-aligned starts at the box's left edge, right-aligned ends at its
    // right.
    auto inkIn = [&h](float x0, float x1, float y0, float y1) {
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1)
                if (h->pixelAt(x, y).r > 128) return true;
        return false;
    };
    const float lines = left.height();
    EXPECT_TRUE(inkIn(10, 14, 10, 10 + lines));
    EXPECT_TRUE(inkIn(170 + 96, 170 + 100, 10, 10 + lines));
    EXPECT_FALSE(inkIn(170 + 101, 170 + 120, 10, 10 + lines));
}

// A missing bold face (the browser ships only the default) is the default emboldened, so it still
// stands out from the regular text beside it; other missing faces are the default as it is.
TEST(Text, MissingFontFallsBackToTheDefaultEmboldenedForABoldFace) {
    auto h = test::makeHarness({320, 480}, 320, 480);
    const auto wide = [&](const char* face) {
        return h->app().overlay().add<Text>("Leave without saving", TextStyle{face, 14, WHITE}).width();
    };
    const float regular = wide(FONT);
    EXPECT_GT(regular, 20);
    EXPECT_FLOAT_EQ(wide("fonts/none.ttf"), regular);
    EXPECT_EQ(TTF_GetFontStyle(h->app().resources().font("fonts/none.ttf", 28)), TTF_STYLE_NORMAL);
    EXPECT_EQ(TTF_GetFontStyle(h->app().resources().font("fonts/None-Bold.ttf", 28)), TTF_STYLE_BOLD);
    EXPECT_EQ(TTF_GetFontStyle(h->app().resources().font(FONT, 28)), TTF_STYLE_NORMAL) << "the default itself";
}

}  // namespace
}  // namespace spectra::engine

namespace spectra::engine {
namespace {

// Names in other scripts: every character is drawn by a font that has it (no empty boxes), the box of
// the text is as wide as the measure says, and the game's own face still draws what it has.
TEST(TextFallbackTest, NamesInAnyScriptDrawFromFontsThatHaveEveryCharacter) {
    auto h = test::makeHarness({320, 480}, 640, 960, 2);
    App& app = h->app();
    const std::string face = std::string(SPECTRA_ASSETS_DIR) + "/fonts/Comfortaa-Bold.ttf";
    const float size = 20;
    _TTF_Font* font = app.resources().font(face, size * 2);
    ASSERT_NE(font, nullptr);
    float y = 30;
    for (const std::string name : {"Zoë", "Ωμέγα", "Жёлтый", "山田", "🎲 Kai", "Ünïcödé ÅØÆ", "Ελένη 李"}) {
        SCOPED_TRACE(name);
        for (const FontRun& run : fontRuns(app.resources(), font, size * 2, name))
            EXPECT_TRUE(fontCovers(run.font, run.text)) << run.text;
        auto& text = app.overlay().add<Text>(name, TextStyle{face, size, BLACK});
        text.setAnchor(0, 0.5f);
        text.setPosition(10, y);
        y += 40;
        EXPECT_NEAR(text.textWidth(), Text::measure(name, face, size), 0.01f);
        EXPECT_GT(text.textWidth(), size * 0.8f);
    }
    // Plain Latin stays with the face alone.
    EXPECT_EQ(fontRuns(app.resources(), font, size * 2, "Kai").size(), 1u);
    auto& back = app.overlay().insertAt<Rectangle>(0, std::make_unique<Rectangle>(320, 480));
    back.setPosition(160, 240);
    const std::string shot = ::testing::TempDir() + "names-in-scripts.png";
    EXPECT_TRUE(h->screenshot(shot)) << shot;
}

}  // namespace
}  // namespace spectra::engine

namespace spectra::engine {
namespace {

// A column's worth of text: what fits stays whole, what does not is cut with an ellipsis and fits.
TEST(TextFit, CutsToTheColumnWithAnEllipsis) {
    auto h = test::makeHarness({320, 480}, 640, 960, 2);
    const float wide = Text::measure("WWWWWWWWWWWWW", test::FONT, 16);
    struct Case {
        std::string text;
        float width;
        bool whole;
    };
    const Case cases[] = {
        {"WWWWWWWWWWWWW", wide + 0.5f, true},
        {"WWWWWWWWWWWWW", wide / 2, false},
        {"1,000,000,000,000", 40, false},
        {"Ünïcödé Ñåmé ñ", 50, false},  // cut between whole characters, never inside one
        {"AB CDEFGHIJ", Text::measure("AB C", test::FONT, 16), false},
        {"", 10, true},
    };
    for (const Case& c : cases) {
        const std::string fitted = fitToWidth(c.text, test::FONT, 16, c.width);
        SCOPED_TRACE(c.text + " -> " + fitted);
        EXPECT_LE(Text::measure(fitted, test::FONT, 16), c.width);
        if (c.whole) {
            EXPECT_EQ(fitted, c.text);
            continue;
        }
        ASSERT_TRUE(fitted.ends_with(ELLIPSIS));
        const std::string start = fitted.substr(0, fitted.size() - ELLIPSIS.size());
        EXPECT_TRUE(c.text.starts_with(start));
        EXPECT_FALSE(start.ends_with(' '));
        EXPECT_EQ(utf8::sanitizeLine(start), start);  // well-formed: no half character
        // The longest start that fits: one character more would not.
        const std::string longer = std::string(utf8::prefix(c.text, utf8::length(start) + 1));
        if (longer.back() != ' ') {
            EXPECT_GT(Text::measure(longer + std::string(ELLIPSIS), test::FONT, 16), c.width);
        }
    }
    EXPECT_EQ(fitToWidth("WWW", test::FONT, 16, 1), "");  // not even the ellipsis
}

// A line that is a little too wide is set smaller; one that would need less than the least size is
// cut at that size.
TEST(TextFit, ShrinksDownToTheLeastSizeThenCuts) {
    auto h = test::makeHarness({320, 480}, 640, 960, 2);
    const std::string name = "WWWWWWWWWWWWW";
    const float at16 = Text::measure(name, test::FONT, 16);

    const FittedLine fits = fitLine(name, test::FONT, 16, 12, at16);
    EXPECT_EQ(fits.text, name);
    EXPECT_FLOAT_EQ(fits.fontSize, 16);

    const FittedLine smaller = fitLine(name, test::FONT, 16, 12, at16 * 0.85f);
    EXPECT_EQ(smaller.text, name);
    EXPECT_LT(smaller.fontSize, 16);
    EXPECT_GE(smaller.fontSize, 12);
    EXPECT_LE(Text::measure(name, test::FONT, smaller.fontSize), at16 * 0.85f);
    // The largest such size: a quarter unit more is too wide.
    EXPECT_GT(Text::measure(name, test::FONT, smaller.fontSize + 0.25f), at16 * 0.85f);

    const FittedLine cut = fitLine(name, test::FONT, 16, 12, at16 / 2);
    EXPECT_FLOAT_EQ(cut.fontSize, 12);
    EXPECT_TRUE(cut.text.ends_with(ELLIPSIS));
    EXPECT_LE(Text::measure(cut.text, test::FONT, 12), at16 / 2);
}

}  // namespace
}  // namespace spectra::engine
