// What the play screen shows in answer to the player: the column's shake for a refused word or
// letter, the value of a used word rising from the column, the notice at the end of the game, and
// the bonus captions at one pixel a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/text.h"
#include "gameplay_fixture.h"
#include "kit/text_group.h"
#include "support/printed_name.h"

namespace spectra::e2e {
namespace {

using scenes::gameplay::PlayFeedback;

float columnHomeX(PlayScreen& s) {
    return s.cx() + (s.left() ? -138.0f : 106.0f);
}

float markersHomeX(PlayScreen& s) {
    return s.cx() + (s.left() ? -142.0f : 91.0f);
}

engine::DisplayObject& part(PlayScreen& s, const char* name) {
    engine::DisplayObject* found = s.harness().findByName(name);
    if (found == nullptr) throw std::runtime_error(std::string("no ") + name);
    return *found;
}

engine::DisplayObject& columnGroup(PlayScreen& s) {
    return part(s, "column");
}

// The farthest the column strays from its place, frame by frame, over ms; the markers that frame
// its letters keep with it.
float widestSway(PlayScreen& s, double ms) {
    float widest = 0;
    for (double t = 0; t <= ms; t += engine::Harness::FRAME_MS) {
        const float sway = columnGroup(s).x - columnHomeX(s);
        EXPECT_NEAR(part(s, "markers").x - markersHomeX(s), sway, 0.01f);
        widest = std::max(widest, std::abs(sway));
        s.harness().frame();
    }
    return widest;
}

struct RefusalCase {
    const char* name;
    std::vector<int> laid;  // stacks tapped first
    const char* key;        // empty: a tap on the use button
    bool shakes;
    const char* wordAfter;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class GameplayRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GameplayRefusalTest, ColumnShakesAndComesBackToItsPlace) {
    const RefusalCase c = GetParam();
    for (const char* hand : {"left", "right"}) {
        SCOPED_TRACE(hand);
        PlayScreen s({.hand = hand});
        for (int stack : c.laid) s.tapStack(stack);
        const std::string before = s.word();
        if (std::string(c.key).empty()) {
            s.tap(s.useButton());
        } else {
            s.harness().key(c.key);
        }
        const float sway = widestSway(s, 400);
        if (c.shakes) {
            EXPECT_GE(sway, 4.0f);
        } else {
            EXPECT_EQ(sway, 0.0f);
        }
        // Exactly back, so the sites stay under the finger.
        EXPECT_EQ(columnGroup(s).x, columnHomeX(s));
        EXPECT_EQ(part(s, "markers").x, markersHomeX(s));
        EXPECT_FALSE(s.scene().feedback().shaking());
        EXPECT_EQ(s.word(), c.wordAfter) << "was " << before;
        EXPECT_EQ(s.game().Data.Public.Words.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameplayRefusalTest,
    ::testing::Values(RefusalCase{"use_on_a_word_not_in_the_list", {1, 7}, "", true, "TN"},
                      RefusalCase{"enter_on_a_word_not_in_the_list", {1, 7}, "return", true, "TN"},
                      RefusalCase{"letter_no_tile_shows_after_a_framed_word", {1, 2, 3}, "z", true, "TEA"},
                      RefusalCase{"use_with_no_letters", {}, "", false, ""},
                      RefusalCase{"enter_with_no_letters", {}, "return", false, ""},
                      RefusalCase{"letter_no_tile_shows", {}, "z", true, ""},
                      RefusalCase{"letter_whose_only_tile_is_in_the_word", {25}, "k", true, "K"},
                      RefusalCase{"letter_the_board_shows", {}, "t", false, "T"}),
    spectra::test::PrintedName{});

// A second refusal as the first shake dies down starts it over, and it still ends in place.
TEST(GameplayRefusalTest, RepeatedRefusalsEndInPlace) {
    PlayScreen s;
    s.harness().key("z");
    s.advance(PlayFeedback::SHAKE_STEP_MS * (PlayFeedback::SHAKE_OFFSETS.size() - 1.5));
    s.harness().key("q");
    EXPECT_GE(widestSway(s, 400), 4.0f);
    EXPECT_EQ(columnGroup(s).x, columnHomeX(s));
}

// TEA scores 60: "+60" appears by the column, rises, fades and is gone.
TEST(GameplayFeedbackTest, UsedWordsValueRisesFromTheColumnAndFades) {
    for (const char* hand : {"left", "right"}) {
        SCOPED_TRACE(hand);
        PlayScreen s({.hand = hand});
        EXPECT_EQ(s.harness().findByName("risingValue"), nullptr);
        for (int stack : {1, 2, 3}) s.tapStack(stack);
        s.tap(s.useButton());
        auto* label = dynamic_cast<kit::TextGroup*>(s.harness().findByName("risingValue"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "+60");
        const engine::Bounds start = label->contentBounds();
        // Over the three sites the word stood on.
        EXPECT_NEAR(start.center().x, columnHomeX(s) + 16, 1.0f);
        EXPECT_GT(start.center().y, s.cy() - 163);
        EXPECT_LT(start.center().y, s.cy() - 163 + 3 * 35);
        const float startAlpha = label->alpha;

        s.advance(PlayFeedback::RISE_MS / 2);
        ASSERT_NE(s.harness().findByName("risingValue"), nullptr);
        EXPECT_LT(label->contentBounds().center().y, start.center().y - 10);
        EXPECT_LT(label->alpha, startAlpha);

        s.advance(PlayFeedback::RISE_MS / 2 + 100);
        EXPECT_EQ(s.harness().findByName("risingValue"), nullptr);
        EXPECT_EQ(s.harness().findText("+60"), nullptr);
    }
}

// Only T, E and A are left: TEA ends the game by the rules.
PlayOptions lastWordLeft() {
    std::vector<int> heights(STACK_COUNT, 0);
    heights[0] = heights[1] = heights[2] = 1;
    return {.saved = dealWithHeights(heights)};
}

bool noticeShown(PlayScreen& s) {
    return s.sceneShows("gameplay", PlayFeedback::END_NOTICE_TEXT);
}

// The notice is up at once, the clock stands still under it, and the game-over screen follows.
TEST(GameplayEndNoticeTest, ShownBeforeTheGameOverScreenWithTheClockStopped) {
    PlayScreen s(lastWordLeft());
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.advance(3000);  // some time on the clock
    s.harness().render();
    const auto corner = s.harness().pixelAt(4, 4);
    s.tap(s.useButton());
    ASSERT_TRUE(s.scene().turn().gameEnded());
    EXPECT_TRUE(noticeShown(s));
    // The rest of the screen is dimmed under it.
    s.advance(PlayFeedback::END_NOTICE_FADE_IN_MS + 50);
    s.harness().render();
    const auto dimmed = s.harness().pixelAt(4, 4);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (corner.r + corner.g + corner.b) * 0.8);
    EXPECT_FALSE(s.scene().clockRunning());
    const double played = s.game().Data.Public.TotalGameTime;
    const std::string time = s.text("playTime");

    s.advance(PlayFeedback::END_NOTICE_MS - 400);
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    EXPECT_TRUE(noticeShown(s));
    EXPECT_EQ(s.game().Data.Public.TotalGameTime, played);
    EXPECT_EQ(s.text("playTime"), time);

    s.advance(200 + 600);
    EXPECT_EQ(s.context().scenes().current(), "gameover");
    EXPECT_TRUE(s.sceneShows("gameover", "60"));
    EXPECT_EQ(s.game().Data.Public.TotalGameTime, played);
}

// A tap anywhere (the pause button too) or any key (the back key too) goes straight on to the
// game-over screen, never to the menu.
struct SkipCase {
    const char* name;
    const char* key;  // empty: a tap on the pause button
};

void PrintTo(const SkipCase& c, std::ostream* out) {
    *out << c.name;
}

class GameplayEndNoticeSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(GameplayEndNoticeSkipTest, TapOrKeyGoesOnToTheGameOverScreen) {
    const SkipCase c = GetParam();
    PlayScreen s(lastWordLeft());
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    s.advance(300);
    ASSERT_TRUE(noticeShown(s));
    if (std::string(c.key).empty()) {
        s.tap(s.pauseButton());
    } else {
        s.harness().key(c.key);
    }
    s.advance(500);  // the screen change's own fade, well short of the notice's time
    EXPECT_EQ(s.context().scenes().current(), "gameover");
}

INSTANTIATE_TEST_SUITE_P(Ways, GameplayEndNoticeSkipTest,
                         ::testing::Values(SkipCase{"tap", ""}, SkipCase{"letter_key", "a"},
                                           SkipCase{"enter", "return"}, SkipCase{"back_key", "back"}),
                         spectra::test::PrintedName{});

// The ended game is settled the moment the last word is used: its save is gone before the notice
// ends, and closing the window under the notice writes nothing back, so no half-finished copy of
// the game can be continued later.
TEST(GameplayEndNoticeTest, ClosingTheWindowDuringTheNoticeLeavesNoGameBehind) {
    PlayScreen s(lastWordLeft());
    ASSERT_TRUE(s.saveExists());
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    EXPECT_FALSE(s.saveExists());
    EXPECT_EQ(s.game().Data.Public.TotalScore, 60);
    ASSERT_EQ(s.game().Data.Public.Words.size(), 1u);
    EXPECT_EQ(s.game().Data.Public.Words.back().Word, "TEA");

    s.advance(500);
    ASSERT_TRUE(noticeShown(s));
    s.app().injectSystem(engine::SystemEventType::Exit);
    EXPECT_FALSE(s.saveExists());
    s.app().injectSystem(engine::SystemEventType::Suspend);
    EXPECT_FALSE(s.saveExists());
    // In the background the notice keeps its time; it ends after the app comes back.
    s.advance(PlayFeedback::END_NOTICE_MS * 2);
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    s.app().injectSystem(engine::SystemEventType::Resume);
    s.advance(PlayFeedback::END_NOTICE_MS);
    EXPECT_EQ(s.context().scenes().current(), "gameover");
    EXPECT_FALSE(s.saveExists());
}

// The quarter-turned caption is readable at one pixel a unit and stays inside its box: the whole
// caption over three letters, the numbers alone over a pair.
struct CaptionCase {
    const char* hand;
    std::vector<int> stacks;
    const char* caption;
    float boxHeight;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.hand << "_" << c.stacks.size() << "_letters";
}

class GameplayBonusCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(GameplayBonusCaptionTest, ReadableAndInsideItsBox) {
    const CaptionCase c = GetParam();
    PlayScreen s({.hand = c.hand});
    for (int stack : c.stacks) s.tapStack(stack);
    const engine::Bounds box = s.markerBox(1);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_FLOAT_EQ(box.height(), c.boxHeight);
    engine::Text* caption = s.harness().findText(c.caption);
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->style().fontSize, 11.0f);
    // Along the box: its drawn length, inside the box's ends.
    const engine::Bounds b = caption->contentBounds();
    const float length = caption->textWidth();
    EXPECT_GT(b.height(), b.width());
    EXPECT_GE(b.center().y - length / 2, box.yMin + 2) << c.caption;
    EXPECT_LE(b.center().y + length / 2, box.yMax - 2) << c.caption;
    // Across: between the letters and the box's edge on the board's side.
    EXPECT_GT(b.center().x, s.left() ? s.cx() - 138 + 32 : box.xMin);
    EXPECT_LT(b.center().x, s.left() ? box.xMax : s.cx() + 106);
}

INSTANTIATE_TEST_SUITE_P(BothHands, GameplayBonusCaptionTest,
                         ::testing::Values(CaptionCase{"left", {1, 2, 3}, "BONUS: 15 x 4", 103},
                                           CaptionCase{"right", {1, 2, 3}, "BONUS: 15 x 4", 103},
                                           CaptionCase{"left", {3, 1}, "10 x 3", 68},
                                           CaptionCase{"right", {3, 1}, "10 x 3", 68}),
                         spectra::test::PrintedName{});

// Pictures for the documentation: a used word's value on its way up, and the end notice.
TEST(GameplayFeedbackShots, RisingValueAndEndNotice) {
    PlayScreen s({.scale = 2});
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    s.advance(250);
    ASSERT_NE(s.harness().findByName("risingValue"), nullptr);
    s.saveScreen("screen-gameplay-value.png");

    PlayScreen end({.scale = 2, .saved = lastWordLeft().saved});
    for (int stack : {1, 2, 3}) end.tapStack(stack);
    end.tap(end.useButton());
    end.advance(PlayFeedback::END_NOTICE_FADE_IN_MS + 50);
    ASSERT_TRUE(noticeShown(end));
    end.saveScreen("screen-gameplay-end-notice.png");
}

}  // namespace
}  // namespace spectra::e2e
