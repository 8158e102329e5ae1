// Taps and drags on the board and the word column, and the desktop keys, as a player makes them.
#include <gtest/gtest.h>

#include "core/utility.h"
#include "gameplay_fixture.h"
#include "kit/tile_view.h"
#include "support/frame_check.h"
#include "support/printed_name.h"

namespace spectra::e2e {
namespace {

using engine::Vec2;

Vec2 offset(Vec2 p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}

// A board tile moved a little and released away from the column: up to 10 units it still counts
// as a tap and joins the word; farther it goes back to its stack.
struct DragDistance {
    float distance;
    bool joinsWord;
};

void PrintTo(const DragDistance& c, std::ostream* out) {
    *out << c.distance << " units";
}

class GameplayDragDistanceTest : public ::testing::TestWithParam<DragDistance> {};

TEST_P(GameplayDragDistanceTest, ShortDragIsATap) {
    const DragDistance c = GetParam();
    PlayScreen s;
    const Vec2 start = s.stackPoint(7);
    s.press(start);
    EXPECT_FLOAT_EQ(s.stackAlpha(7), 0.3f);  // lifted
    s.moveTo(start, offset(start, c.distance, 0));
    // Both distances are past the 5 units at which the copy under the finger appears.
    engine::DisplayObject* copy = s.harness().findByName("dragCopy");
    ASSERT_NE(copy, nullptr);
    s.advance(300);
    EXPECT_FLOAT_EQ(copy->xScale, 1.3f);
    s.release(offset(start, c.distance, 0));
    EXPECT_EQ(s.harness().findByName("dragCopy"), nullptr);
    EXPECT_EQ(s.word(), c.joinsWord ? "N" : "");
    EXPECT_EQ(s.columnLetters(), c.joinsWord ? "N" : "");
    EXPECT_FLOAT_EQ(s.stackAlpha(7), c.joinsWord ? 0.3f : 1.0f);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.reset")->alpha, c.joinsWord ? 1.0f : 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Distances, GameplayDragDistanceTest,
                         ::testing::Values(DragDistance{7, true}, DragDistance{12, false}),
                         spectra::test::PrintedName{});

TEST(GameplayBoardDragTest, NoCopyBeforeFiveUnits) {
    PlayScreen s;
    const Vec2 start = s.stackPoint(7);
    s.press(start);
    s.moveTo(start, offset(start, 4, 4));
    EXPECT_EQ(s.harness().findByName("dragCopy"), nullptr);
    s.release(offset(start, 4, 4));
    EXPECT_EQ(s.word(), "N");
}

TEST(GameplayBoardDragTest, GapPreviewInsideTheWordAndDrop) {
    PlayScreen s;
    for (int stack : {1, 2, 3, 4}) s.tapStack(stack);
    ASSERT_EQ(s.word(), "TEAS");
    const Vec2 start = s.stackPoint(5);  // R
    s.press(start);
    s.moveTo(start, s.sitePoint(2), 12);
    // A gap with the hover face at site 2, letters 2..4 one site lower, site 6 the dark current site.
    EXPECT_EQ(s.columnLetters(), "T_EAS");
    EXPECT_EQ(s.siteState(2), kit::TileState::Hover);
    EXPECT_EQ(s.siteState(6), kit::TileState::Down);
    EXPECT_EQ(s.siteState(7), kit::TileState::Rest);
    EXPECT_EQ(s.word(), "TEAS");  // nothing entered the word yet
    s.release(s.sitePoint(2));
    EXPECT_EQ(s.word(), "TREAS");
    EXPECT_EQ(s.columnLetters(), "TREAS");
    EXPECT_EQ(s.siteState(2), kit::TileState::Rest);
    EXPECT_FLOAT_EQ(s.stackAlpha(5), 0.3f);
    EXPECT_EQ(s.game().Word[1].boardIndex, 5);
}

TEST(GameplayBoardDragTest, PastTheWordHighlightsTheFirstFreeSiteAndAppends) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const Vec2 start = s.stackPoint(4);
    s.press(start);
    s.moveTo(start, s.sitePoint(9), 12);
    EXPECT_EQ(s.columnLetters(), "TEA");
    EXPECT_EQ(s.siteState(4), kit::TileState::Hover);
    EXPECT_EQ(s.siteState(9), kit::TileState::Rest);
    s.release(s.sitePoint(9));
    EXPECT_EQ(s.word(), "TEAS");
    EXPECT_EQ(s.text("wordValue"),
              utility::CommaValue(std::int64_t{s.context().core().patternEngine().CurrentPatternValue()}));
    EXPECT_NE(s.text("wordValue"), "0");
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 1);
}

TEST(GameplayBoardDragTest, LeavingTheColumnClosesTheGapAndPutsTheTileBack) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const Vec2 start = s.stackPoint(4);
    s.press(start);
    s.moveTo(start, s.sitePoint(2), 12);
    ASSERT_EQ(s.columnLetters(), "T_EA");
    s.moveTo(s.sitePoint(2), s.stackPoint(12), 12);
    EXPECT_EQ(s.columnLetters(), "TEA");
    EXPECT_EQ(s.siteState(4), kit::TileState::Down);
    s.release(s.stackPoint(12));
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_FLOAT_EQ(s.stackAlpha(4), 1);
}

TEST(GameplayBoardDragTest, CancelledDragLeavesEverythingAsBefore) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const auto displayBefore = s.scene().column().display();
    const Vec2 start = s.stackPoint(4);
    s.press(start);
    s.moveTo(start, s.sitePoint(2), 12);
    ASSERT_EQ(s.columnLetters(), "T_EA");
    s.harness().touchCancel(s.sitePoint(2).x, s.sitePoint(2).y);
    s.harness().frame();
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_EQ(s.scene().column().display(), displayBefore);
    EXPECT_EQ(s.columnLetters(), "TEA");
    EXPECT_FLOAT_EQ(s.stackAlpha(4), 1);
    EXPECT_EQ(s.harness().findByName("dragCopy"), nullptr);
    // The handler is idle again: the next tap works.
    s.tapStack(4);
    EXPECT_EQ(s.word(), "TEAS");
}

TEST(GameplayBoardTapTest, EmptyAndDimmedStacksGiveNothing) {
    std::vector<int> heights(STACK_COUNT, 5);
    heights[9] = 0;  // stack 10 empty
    PlayScreen s({.saved = dealWithHeights(heights)});
    s.tapStack(10);
    EXPECT_EQ(s.word(), "");
    s.tapStack(1);
    s.tapStack(1);
    EXPECT_EQ(s.word(), "T");
    s.drag(s.stackPoint(1), s.sitePoint(2));
    EXPECT_EQ(s.word(), "T");
    EXPECT_EQ(s.columnLetters(), "T");
}

// Reordering by dragging a letter within the column; the copy beside the column follows.
TEST(GameplayColumnDragTest, FirstLetterOntoSiteThree) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    ASSERT_EQ(s.word(), "TEA");
    s.press(s.sitePoint(1));
    s.moveTo(s.sitePoint(1), s.sitePoint(3), 10);
    EXPECT_EQ(s.columnLetters(), "EAT");
    EXPECT_EQ(s.word(), "TEA");

    engine::DisplayObject* copy = s.harness().findByName("columnCopy");
    ASSERT_NE(copy, nullptr);
    // Beside the column on the board's side, 6 units above it, 3 x 35 + 6 units tall.
    const engine::Bounds box = s.harness().boundsOf(*copy);
    EXPECT_NEAR(box.xMin, s.cx() - 138 + 50, 0.01f);
    EXPECT_NEAR(box.yMin, s.cy() - 163 - 6, 0.01f);
    EXPECT_NEAR(box.width(), 48, 0.01f);
    EXPECT_NEAR(box.height(), 111, 0.01f);
    auto& group = dynamic_cast<engine::Group&>(*copy);
    ASSERT_EQ(group.numChildren(), 2u);  // the backing and one group of letters
    auto& letters = dynamic_cast<engine::Group&>(group.child(1));
    std::string shown;
    for (std::size_t i = 0; i < letters.numChildren(); ++i) {
        const auto& view = dynamic_cast<kit::TileView&>(letters.child(i));
        shown += view.options()->character.value_or("?");
        EXPECT_EQ(view.options()->tileState, kit::TileState::Down);
    }
    EXPECT_EQ(shown, "EAT");
    // E stands on the double-letter site 2 now, and the copy shows that site's overlay.
    EXPECT_EQ(dynamic_cast<kit::TileView&>(letters.child(1)).options()->siteState, SiteType::DoubleLetter);

    s.release(s.sitePoint(3));
    EXPECT_EQ(s.word(), "EAT");
    EXPECT_EQ(s.columnLetters(), "EAT");
    EXPECT_EQ(s.harness().findByName("columnCopy"), nullptr);
    // Now A lies on the double letter: 1 + 2 + 1 again, a run of three reds.
    EXPECT_EQ(s.text("wordValue"), "60");
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 1);
}

TEST(GameplayColumnDragTest, OffTheColumnBeforeReleaseChangesNothing) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.press(s.sitePoint(1));
    s.moveTo(s.sitePoint(1), s.sitePoint(3), 10);
    ASSERT_EQ(s.columnLetters(), "EAT");
    s.moveTo(s.sitePoint(3), s.stackPoint(13), 10);
    EXPECT_EQ(s.columnLetters(), "TEA");
    EXPECT_EQ(s.scene().touchHandler().endIndex(), -1);
    s.release(s.stackPoint(13));
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_EQ(s.columnLetters(), "TEA");
}

TEST(GameplayColumnDragTest, BackOntoItsOwnSiteRestoresTheOrder) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.press(s.sitePoint(1));
    s.moveTo(s.sitePoint(1), s.sitePoint(3), 10);
    s.moveTo(s.sitePoint(3), s.sitePoint(2), 6);
    EXPECT_EQ(s.columnLetters(), "ETA");
    s.moveTo(s.sitePoint(2), s.sitePoint(1), 6);
    EXPECT_EQ(s.columnLetters(), "TEA");
    s.release(s.sitePoint(1));
    EXPECT_EQ(s.word(), "TEA");
}

TEST(GameplayColumnTapTest, PressReleasedInPlaceThenTapRemovesThatLetterOnly) {
    PlayScreen s;
    for (int stack : {1, 2, 3, 4}) s.tapStack(stack);
    s.tapSite(2);
    EXPECT_EQ(s.word(), "TAS");
    EXPECT_EQ(s.columnLetters(), "TAS");
    EXPECT_FLOAT_EQ(s.stackAlpha(2), 1);
    EXPECT_FLOAT_EQ(s.stackAlpha(3), 0.3f);
    s.tapSite(9);  // an empty site
    EXPECT_EQ(s.word(), "TAS");
    for (int site : {1, 1, 1}) s.tapSite(site);
    EXPECT_EQ(s.word(), "");
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 0.4f);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.reset")->alpha, 0.4f);
    EXPECT_EQ(s.text("wordValue"), "0");
}

TEST(GameplayColumnTapTest, AShortDragOverASiteEdgeMovesTheLetterAndKeepsIt) {
    // Pressed near the foot of site 1 and moved 8 units onto site 2: short enough for the platform to
    // call it a tap, but the letter has moved, and the tap must not take it out again.
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const Vec2 start = offset(s.sitePoint(1), 0, 14);
    const Vec2 end = offset(start, 0, 8);
    s.press(start);
    s.moveTo(start, end, 2);
    s.release(end);
    EXPECT_EQ(s.word(), "ETA");
    EXPECT_EQ(s.columnLetters(), "ETA");
}

TEST(GameplayColumnTapTest, AShortTouchFromTheLastLetterOntoTheEmptySiteBelowKeepsTheWord) {
    // Short enough to be a tap, but released on the empty site after the word: nothing moves and
    // nothing is taken out.
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const Vec2 start = offset(s.sitePoint(3), 0, 14);
    const Vec2 end = offset(start, 0, 8);
    s.press(start);
    s.moveTo(start, end, 2);
    s.release(end);
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_EQ(s.columnLetters(), "TEA");
}

TEST(GameplayColumnTapTest, ElevenLettersLockTheBoard) {
    PlayScreen s;
    for (int stack = 1; stack <= 11; ++stack) s.tapStack(stack);
    ASSERT_EQ(s.game().WordLength, 11);
    for (int stack = 1; stack <= STACK_COUNT; ++stack) EXPECT_FLOAT_EQ(s.stackAlpha(stack), 0.3f) << stack;
    s.tapStack(20);
    s.drag(s.stackPoint(20), s.sitePoint(3));
    EXPECT_EQ(s.game().WordLength, 11);
    // The letters can still be reordered and taken away.
    const std::string before = s.word();
    s.drag(s.sitePoint(1), s.sitePoint(2));
    EXPECT_EQ(s.word(), before.substr(1, 1) + before.substr(0, 1) + before.substr(2));
    s.tapSite(11);
    EXPECT_EQ(s.game().WordLength, 10);
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        const bool inWord = stack <= 10;
        EXPECT_FLOAT_EQ(s.stackAlpha(stack), inWord ? 0.3f : 1.0f) << stack;
    }
}

TEST(GameplayButtonTest, ResetKeepsTheSiteTypesAndUseDrawsNewOnes) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    const auto types = s.game().Data.DropSiteTypes;
    s.tap(s.resetButton());
    EXPECT_EQ(s.word(), "");
    EXPECT_EQ(s.game().Data.DropSiteTypes, types);
    for (int stack : {1, 2, 3}) EXPECT_FLOAT_EQ(s.stackAlpha(stack), 1);
    // Disabled buttons do nothing.
    s.tap(s.resetButton());
    s.tap(s.useButton());
    EXPECT_EQ(s.game().Data.Public.Words.size(), 0u);

    s.tapStack(1);  // a one-letter word never enables use
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 0.4f);
    s.tapStack(2);
    s.tapStack(3);
    s.tap(s.useButton());
    EXPECT_EQ(s.text("totalScore"), "60");
    EXPECT_EQ(s.text("wordCount"), "1");
    EXPECT_EQ(s.text("wordValue"), "0");
    EXPECT_EQ(s.columnLetters(), "");
    // The sites show the newly drawn types.
    for (int site = 1; site <= SITE_COUNT; ++site) {
        auto* view = dynamic_cast<kit::TileView*>(s.harness().findByName("site" + std::to_string(site)));
        EXPECT_EQ(view->options()->siteState,
                  s.game().Data.DropSiteTypes[static_cast<std::size_t>(site - 1)]);
    }
}

TEST(GameplayKeysTest, LettersBackspaceDeleteAndEnter) {
    PlayScreen s;
    engine::Harness& h = s.harness();
    for (const char* key : {"t", "e", "a"}) h.key(key);
    EXPECT_EQ(s.word(), "TEA");
    // Of the tops with that letter, the one worth most to the word: the red E beside the red T.
    EXPECT_EQ(s.game().Word[1].boardIndex, 2);
    h.key("e");
    EXPECT_EQ(s.game().Word[3].boardIndex, 12);  // blue and green are worth the same: board order
    // Tab trades the last tile for the next of its letter round the board, the one in the word passed.
    for (const int next : {22, 12}) {
        h.key("tab");
        EXPECT_EQ(s.word(), "TEAE");
        EXPECT_EQ(s.game().Word[3].boardIndex, next);
        EXPECT_FLOAT_EQ(s.stackAlpha(next), 0.3f);
        EXPECT_FLOAT_EQ(s.stackAlpha(next == 12 ? 22 : 12), 1);
    }
    h.key("q");  // no Q on top anywhere
    EXPECT_EQ(s.word(), "TEAE");
    h.key("backspace");
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_FLOAT_EQ(s.stackAlpha(12), 1);
    h.key("delete");
    EXPECT_EQ(s.word(), "");
    h.key("return");  // use is disabled: nothing
    EXPECT_EQ(s.game().Data.Public.Words.size(), 0u);
    for (const char* key : {"t", "e", "a", "return"}) h.key(key);
    EXPECT_EQ(s.game().Data.Public.TotalScore, 60);
    EXPECT_EQ(s.text("totalScore"), "60");
}

TEST(GameplayKeysTest, IgnoredWhileTheQuitQuestionIsUp) {
    PlayScreen s;
    s.tap(s.endButton());
    s.advance(50);
    ASSERT_TRUE(s.context().alerts().isShowing());
    s.harness().key("t");
    EXPECT_EQ(s.word(), "");
    s.answerAlert("No");
    EXPECT_FALSE(s.context().alerts().isShowing());
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    s.harness().key("t");
    EXPECT_EQ(s.word(), "T");
}

// The quit question stops the game's time, and Enter keeps the game going.
TEST(GameplayKeysTest, TheQuitQuestionStopsTheClockAndEnterKeepsPlaying) {
    PlayScreen s;
    s.advance(3000);
    s.tap(s.endButton());
    s.advance(50);
    ASSERT_TRUE(s.context().alerts().isShowing());
    const std::string before = s.text("playTime");
    s.advance(5000);
    EXPECT_EQ(s.text("playTime"), before);
    s.harness().key("return");
    s.advance(100);
    EXPECT_FALSE(s.context().alerts().isShowing());
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    s.advance(3000);
    EXPECT_NE(s.text("playTime"), before);
}

// A tile dragged across the board into the column: each frame draws again only round the finger
// and the column, and looks as the same frame drawn whole.
class DragFrames : public ::testing::TestWithParam<float> {};

TEST_P(DragFrames, RedrawOnlyWhatMovesAndLookAsDrawnWhole) {
    PlayScreen s({.scale = GetParam()});
    s.advance(1000);
    ASSERT_TRUE(s.app().partialRedraw());
    test::partAgainstWhole(s.app());
    const Vec2 from = s.stackPoint(7), to = s.sitePoint(3);
    s.press(from);
    std::uint64_t redrawn = 0, total = 0;
    constexpr int STEPS = 24;
    for (int i = 1; i <= STEPS; ++i) {
        const float t = static_cast<float>(i) / STEPS;
        s.harness().touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        s.harness().frame();
        const test::FrameCheck check = test::partAgainstWhole(s.app());
        ASSERT_EQ(check.differing, 0u) << "step " << i << ", at" << check.first;
        redrawn += check.redrawn;
        total += check.total;
    }
    s.release(to);
    EXPECT_EQ(test::partAgainstWhole(s.app()).differing, 0u) << "dropped";
    EXPECT_EQ(s.word(), "N");
    EXPECT_LT(redrawn, total / 2) << "the still board is not drawn again";
}

// Whole pixels a unit, and the desktop window's 1.9, where every image is scaled.
INSTANTIATE_TEST_SUITE_P(Scales, DragFrames, ::testing::Values(1.0f, 1.9f), [](const auto& p) {
    return p.param == 1.0f ? std::string("whole") : std::string("fractional");
});

}  // namespace
}  // namespace spectra::e2e
