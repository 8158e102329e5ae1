// Where the play screen puts its parts, for both hands and two content sizes, and how the board,
// markers and blink outlines look after words are played.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/picture.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/text_fit.h"
#include "gameplay_fixture.h"
#include "kit/text_group.h"
#include "kit/tile_view.h"
#include "scenes/gameplay/bonus_markers.h"
#include "support/printed_name.h"

namespace spectra::e2e {
namespace {

using engine::Bounds;

constexpr float EPS = 0.01f;

void expectBox(const Bounds& b, float left, float top, float width, float height, const std::string& what) {
    EXPECT_NEAR(b.xMin, left, EPS) << what;
    EXPECT_NEAR(b.yMin, top, EPS) << what;
    EXPECT_NEAR(b.width(), width, EPS) << what;
    EXPECT_NEAR(b.height(), height, EPS) << what;
}

struct LayoutCase {
    int width;
    int height;
    const char* hand;
    // Left offsets from the centre: panels, board, column, marker layer.
    float panelLeft, boardLeft, columnLeft, markerLeft;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " " << c.hand;
}

class GameplayLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GameplayLayoutTest, PartsStandWhereTheTableSays) {
    const LayoutCase c = GetParam();
    PlayScreen s({.width = c.width, .height = c.height, .hand = c.hand});
    engine::Harness& h = s.harness();
    const float cx = s.cx(), cy = s.cy();

    expectBox(h.boundsOf(*h.findByName("background")), cx - 180, cy - 285, 360, 570, "background");
    expectBox(h.boundsOf(*h.findByName("gameplay.section.word")), cx + c.panelLeft, cy - 168, 219, 89,
              "word panel");
    expectBox(h.boundsOf(*h.findByName("gameplay.section.game")), cx + c.panelLeft, cy + 136, 219, 89,
              "game panel");
    expectBox(h.boundsOf(*h.findByName("button.use")), cx + c.panelLeft + 124, cy - 168 + 22.5f, 40, 44,
              "use");
    expectBox(h.boundsOf(*h.findByName("button.reset")), cx + c.panelLeft + 169, cy - 168 + 22.5f, 40, 44,
              "reset");
    expectBox(h.boundsOf(*h.findByName("button.pause")), cx + c.panelLeft + 124, cy + 136 + 22.5f, 40, 44,
              "pause");
    expectBox(h.boundsOf(*h.findByName("button.end")), cx + c.panelLeft + 169, cy + 136 + 22.5f, 40, 44,
              "end");

    // Every stack picture of a fresh deal is 37 units, at a 43-unit pitch from the board's corner.
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        const float col = static_cast<float>((stack - 1) % 5), row = static_cast<float>((stack - 1) / 5);
        expectBox(h.boundsOf(*h.findByName("stack" + std::to_string(stack))), cx + c.boardLeft + 43 * col,
                  cy - 74 + 43 * row, 37, 37, "stack " + std::to_string(stack));
    }
    for (int site = 1; site <= SITE_COUNT; ++site) {
        expectBox(h.boundsOf(*h.findByName("site" + std::to_string(site))), cx + c.columnLeft,
                  cy - 163 + 35 * static_cast<float>(site - 1), 32, 32, "site " + std::to_string(site));
    }
    expectBox(h.boundsOf(*h.findByName("markerBacking")), cx + c.markerLeft, cy - 167, 54, 390,
              "marker layer");

    // The panel texts start 12 units into the panel, their rows centred 25 and 64 units down.
    struct TextSpot {
        const char* name;
        float top;
        float rowCentre;
    };
    for (const TextSpot& t : {TextSpot{"wordValue", cy - 168, 25}, TextSpot{"wordCount", cy - 168, 64},
                              TextSpot{"totalScore", cy + 136, 25}, TextSpot{"playTime", cy + 136, 64}}) {
        auto* group = dynamic_cast<kit::TextGroup*>(h.findByName(t.name));
        ASSERT_NE(group, nullptr) << t.name;
        const Bounds b = group->mainText().contentBounds();
        EXPECT_NEAR(b.xMin, cx + c.panelLeft + 12, EPS) << t.name;
        EXPECT_NEAR(b.width(), 100, EPS) << t.name;
        EXPECT_NEAR(b.center().y, t.top + t.rowCentre, EPS) << t.name;
        EXPECT_EQ(group->mainText().style().align, engine::TextAlign::Left) << t.name;
        EXPECT_NE(group->shadowText(), nullptr) << t.name;
    }
    EXPECT_EQ(s.text("wordValue"), "0");
    EXPECT_EQ(s.text("wordCount"), "0");
    EXPECT_EQ(s.text("totalScore"), "0");
    EXPECT_EQ(s.text("playTime"), "00:00:00");
}

INSTANTIATE_TEST_SUITE_P(SizesAndHands, GameplayLayoutTest,
                         ::testing::Values(LayoutCase{320, 480, "left", -82, -76, -138, -142},
                                           LayoutCase{320, 480, "right", -138, -132, 106, 91},
                                           LayoutCase{320, 570, "left", -82, -76, -138, -142},
                                           LayoutCase{320, 570, "right", -138, -132, 106, 91},
                                           LayoutCase{360, 480, "right", -138, -132, 106, 91}),
                         spectra::test::PrintedName{});

// TEA on three red tiles is one run of one colour from position 1: its marker box is 103 units
// tall, from 1 unit above site 1, and the caption stands on the board's side of the column.
struct MarkerCase {
    const char* hand;
    float boxLeft;        // from the centre
    float captionCentre;  // from the centre
    bool readsDownwards;
};

void PrintTo(const MarkerCase& c, std::ostream* out) {
    *out << c.hand;
}

class GameplayMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(GameplayMarkerTest, RunOfOneColourIsFramed) {
    const MarkerCase c = GetParam();
    PlayScreen s({.hand = c.hand});
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    ASSERT_EQ(s.word(), "TEA");
    // E lies on the double letter site: 1 + 2 + 1, fifteen times.
    EXPECT_EQ(s.text("wordValue"), "60");
    ASSERT_NE(s.harness().findByName("marker1"), nullptr);
    expectBox(s.markerBox(1), s.cx() + c.boxLeft, s.cy() - 164, 44, 103, "marker box");

    engine::Text* caption = s.harness().findText("BONUS: 15 x 4");
    ASSERT_NE(caption, nullptr);
    const Bounds b = caption->contentBounds();
    EXPECT_GT(b.height(), b.width());  // turned a quarter turn
    EXPECT_NEAR(b.center().x, s.cx() + c.captionCentre, 0.5f);
    EXPECT_NEAR(b.center().y, s.cy() - 164 + 103.0f / 2, 0.5f);
    // Which way the caption reads: where its first letter lands.
    const engine::Vec2 first = caption->contentTransform().apply(engine::Vec2{0, 0});
    const engine::Vec2 last = caption->contentTransform().apply(engine::Vec2{10, 0});
    EXPECT_EQ(last.y > first.y, c.readsDownwards);

    // Taking a letter away leaves no dictionary word: the marker goes and the value reads 0.
    s.tapSite(3);
    EXPECT_EQ(s.word(), "TE");
    EXPECT_EQ(s.harness().findByName("marker1"), nullptr);
    EXPECT_EQ(s.text("wordValue"), "0");
}

INSTANTIATE_TEST_SUITE_P(BothHands, GameplayMarkerTest,
                         ::testing::Values(MarkerCase{"left", -141, -102, true},
                                           MarkerCase{"right", 94, 99, false}),
                         spectra::test::PrintedName{});

// A two-letter run has the shortest box there is: its caption is set smaller (or cut) to stay inside
// the frame, on either side of the column and at the content area of every device profile.
struct ShortMarkerCase {
    std::string profile;
    engine::ContentSize content;
    MarkerCase hand;
};

void PrintTo(const ShortMarkerCase& c, std::ostream* out) {
    std::string name = c.profile;
    std::erase(name, '-');
    *out << name << " " << c.hand.hand;
}

std::vector<ShortMarkerCase> shortMarkerCases() {
    std::vector<ShortMarkerCase> out;
    for (const std::string& name : engine::deviceProfileNames()) {
        const auto facts = engine::deviceProfile(name);
        const auto content = engine::chooseContentArea(facts->model, facts->screenWidth, facts->screenHeight);
        for (const MarkerCase& hand :
             {MarkerCase{"left", -141, -102, true}, MarkerCase{"right", 94, 99, false}})
            out.push_back({name, content, hand});
    }
    return out;
}

class GameplayShortMarkerTest : public ::testing::TestWithParam<ShortMarkerCase> {};

TEST_P(GameplayShortMarkerTest, CaptionOfATwoLetterRunStaysInItsFrame) {
    const ShortMarkerCase c = GetParam();
    // One of them is the documentation's picture, drawn at twice the size to be read.
    const bool pictured = c.hand.hand == std::string("left") && c.profile == "desktop";
    PlayScreen s({.width = c.content.width,
                  .height = c.content.height,
                  .hand = c.hand.hand,
                  .scale = pictured ? 2.0f : 1.0f});
    for (int stack : {3, 1}) s.tapStack(stack);
    ASSERT_EQ(s.word(), "AT");
    auto expectInside = [&](const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(s.harness().findByName("marker1"), nullptr);
        const Bounds box = s.markerBox(1);
        EXPECT_NEAR(box.height(), 68, 0.5f);
        auto* caption = dynamic_cast<kit::TextGroup*>(s.harness().findByName("markerCaption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_FALSE(caption->text().empty());
        const Bounds b = caption->contentBounds();
        EXPECT_GT(b.height(), b.width());  // still a quarter turn
        EXPECT_GE(b.yMin, box.yMin) << caption->text();
        EXPECT_LE(b.yMax, box.yMax) << caption->text();
        // Across, the caption keeps its strip on the board's side of the letters.
        EXPECT_NEAR(b.center().x, s.cx() + c.hand.captionCentre, 0.5f);
    };
    expectInside("AT as played");
    if (pictured) s.saveScreen("screen-gameplay-short-caption-left.png");
    // Captions longer than two letters can earn: the numbers alone fit at the caption's size in the
    // first, only set smaller in the second and only cut in the third.
    enum class Fit { Whole, Smaller, Cut };
    struct Odd {
        int multiplier;
        int base;
        Fit fit;
    };
    for (const Odd odd :
         {Odd{100, 60, Fit::Whole}, Odd{10000, 999, Fit::Smaller}, Odd{1000000000, 999999, Fit::Cut}}) {
        MatchRecord match;
        match.key = PatternKey::Matching;
        match.multiplier = odd.multiplier;
        match.actualIndex = 1;
        match.index = 1;
        match.length = 2;
        match.pattern = "RR";
        match.base = odd.base;
        s.scene().markers().refresh(std::vector<MatchRecord>{match}, scenes::gameplay::handFrom(c.hand.hand));
        const std::string numbers = std::to_string(odd.multiplier) + " x " + std::to_string(odd.base);
        expectInside(numbers);
        auto* caption = dynamic_cast<kit::TextGroup*>(s.harness().findByName("markerCaption"));
        ASSERT_NE(caption, nullptr);
        const float size = caption->mainText().style().fontSize;
        switch (odd.fit) {
            case Fit::Whole:
                EXPECT_EQ(caption->text(), numbers);
                EXPECT_FLOAT_EQ(size, scenes::gameplay::BonusMarkers::CAPTION_SIZE);
                break;
            case Fit::Smaller:
                EXPECT_EQ(caption->text(), numbers);
                EXPECT_LT(size, scenes::gameplay::BonusMarkers::CAPTION_SIZE);
                break;
            case Fit::Cut:
                EXPECT_TRUE(caption->text().ends_with(engine::ELLIPSIS)) << caption->text();
                EXPECT_FLOAT_EQ(size, scenes::gameplay::BonusMarkers::CAPTION_LEAST_SIZE);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProfileBothHands, GameplayShortMarkerTest,
                         ::testing::ValuesIn(shortMarkerCases()), spectra::test::PrintedName{});

TEST(GameplayBoardTest, UsedStacksPopAndBlink) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const GameRecord before = s.game().Data;
    s.tap(s.useButton());
    ASSERT_EQ(s.game().Data.Public.TotalScore, 60);

    auto* picture = dynamic_cast<engine::CachedPicture*>(s.harness().findByName("stack1"));
    ASSERT_NE(picture, nullptr);
    // The picture keeps its size; the new top tile sits in the middle, the rest one unit lower each.
    EXPECT_FLOAT_EQ(picture->width, 37);
    ASSERT_EQ(picture->content().numChildren(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto& view = dynamic_cast<kit::TileView&>(picture->content().child(i));
        const std::size_t position = 3 - i;  // drawn bottom first
        EXPECT_FLOAT_EQ(view.x, static_cast<float>(position));
        EXPECT_FLOAT_EQ(view.y, static_cast<float>(position));
        EXPECT_EQ(view.options()->character, std::string(1, before.TileStacks[0][position + 1].character));
    }
    EXPECT_FLOAT_EQ(picture->alpha, 1);

    // Three outlines, hidden, shown, hidden, shown a quarter second each, then gone.
    auto outline = [&s] { return s.harness().findByName("blink2"); };
    ASSERT_NE(outline(), nullptr);
    const Bounds box = s.harness().boundsOf(*outline());
    EXPECT_NEAR(box.center().x, s.stackPoint(2).x, EPS);
    EXPECT_NEAR(box.center().y, s.stackPoint(2).y, EPS);
    EXPECT_NEAR(box.width(), 34, EPS);
    // The use tap ended one frame ago; the blink started with it.
    const double elapsed = engine::Harness::FRAME_MS;
    struct Phase {
        double at;
        bool shown;
    };
    double now = elapsed;
    for (const Phase& p : {Phase{200, false}, Phase{300, true}, Phase{450, true}, Phase{560, false},
                           Phase{700, false}, Phase{800, true}, Phase{950, true}}) {
        s.advance(p.at - now);
        now = p.at;
        ASSERT_NE(outline(), nullptr) << p.at;
        EXPECT_EQ(outline()->isVisible, p.shown) << p.at;
    }
    s.advance(1050 - now);
    EXPECT_EQ(outline(), nullptr);
    EXPECT_EQ(s.harness().findByName("blink1"), nullptr);
}

TEST(GameplayBoardTest, NoBlinkWhenTheSettingIsOff) {
    PlayScreen s({.blink = false});
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    ASSERT_EQ(s.game().Data.Public.Words.size(), 1u);
    for (int stack : {1, 2, 3}) EXPECT_EQ(s.harness().findByName("blink" + std::to_string(stack)), nullptr);
}

TEST(GameplayBoardTest, EmptiedStackShowsALightSiteAndCannotBePicked) {
    std::vector<int> heights(STACK_COUNT, 5);
    heights[0] = 1;
    PlayScreen s({.saved = dealWithHeights(heights)});
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    ASSERT_TRUE(s.game().Data.TileStacks[0].empty());
    auto* picture = dynamic_cast<engine::CachedPicture*>(s.harness().findByName("stack1"));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->content().numChildren(), 1u);
    const auto& site = dynamic_cast<kit::TileView&>(picture->content().child(0));
    EXPECT_EQ(site.options()->type, kit::TileKind::Site);
    EXPECT_EQ(site.options()->tileState, kit::TileState::Rest);
    EXPECT_EQ(site.options()->siteState, SiteType::Normal);
    EXPECT_FLOAT_EQ(picture->alpha, 1);
    EXPECT_EQ(s.harness().findByName("blink1"), nullptr);
    s.tapStack(1);
    EXPECT_EQ(s.word(), "");
}

}  // namespace
}  // namespace spectra::e2e
