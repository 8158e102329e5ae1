// A whole game played to its end only through taps and drags, the moves chosen by the computer
// player; and the screenshots of a game in progress for the documentation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/auto_player.h"
#include "core/utility.h"
#include "engine/picture.h"
#include "engine/text.h"
#include "gameplay_fixture.h"
#include "kit/tile_view.h"
#include "support/printed_name.h"

namespace spectra::e2e {
namespace {

// How a move's letters reach the column; the four ways take turns.
enum class Laying { Taps, DragsToTheEnd, DragsToTheFront, TapsThenReorder };

void lay(PlayScreen& s, const PlayerMove& move, Laying how) {
    const std::vector<int>& stacks = move.stacks;
    switch (how) {
        case Laying::Taps:
            for (int stack : stacks) s.tapStack(stack);
            break;
        case Laying::DragsToTheEnd:
            for (std::size_t i = 0; i < stacks.size(); ++i) {
                s.drag(s.stackPoint(stacks[i]), s.sitePoint(static_cast<int>(i) + 1));
            }
            break;
        case Laying::DragsToTheFront:
            // Last letter first; each earlier one goes in at site 1, in front of the others.
            for (std::size_t i = stacks.size(); i-- > 0;) s.drag(s.stackPoint(stacks[i]), s.sitePoint(1));
            break;
        case Laying::TapsThenReorder:
            s.tapStack(stacks[1]);
            s.tapStack(stacks[0]);
            for (std::size_t i = 2; i < stacks.size(); ++i) s.tapStack(stacks[i]);
            s.drag(s.sitePoint(1), s.sitePoint(2));
            break;
    }
}

// What the board, column and panels show against the game's own state, with no word in progress.
void expectScreenMatchesGame(PlayScreen& s, const std::string& when) {
    const GameData& game = s.game();
    for (int n = 1; n <= STACK_COUNT; ++n) {
        auto* picture =
            dynamic_cast<engine::CachedPicture*>(s.harness().findByName("stack" + std::to_string(n)));
        ASSERT_NE(picture, nullptr) << when;
        const TileStack& stack = game.Data.TileStacks[static_cast<std::size_t>(n - 1)];
        const engine::Group& content = picture->content();
        ASSERT_GT(content.numChildren(), 0u);
        const auto& top = dynamic_cast<const kit::TileView&>(content.child(content.numChildren() - 1));
        if (stack.empty()) {
            EXPECT_EQ(top.options()->type, kit::TileKind::Site) << when << " stack " << n;
        } else {
            EXPECT_EQ(content.numChildren(), stack.size()) << when << " stack " << n;
            EXPECT_EQ(top.options()->character, std::string(1, stack.front().character))
                << when << " stack " << n;
            EXPECT_EQ(top.options()->color, stack.front().color) << when << " stack " << n;
        }
        EXPECT_FLOAT_EQ(picture->alpha, 1) << when << " stack " << n;
    }
    EXPECT_EQ(s.columnLetters(), "") << when;
    for (int site = 1; site <= SITE_COUNT; ++site) {
        auto* view = dynamic_cast<kit::TileView*>(s.harness().findByName("site" + std::to_string(site)));
        EXPECT_EQ(view->options()->siteState, game.Data.DropSiteTypes[static_cast<std::size_t>(site - 1)])
            << when;
    }
    const PublicRecord& pub = game.Data.Public;
    EXPECT_EQ(s.text("totalScore"), utility::CommaValue(pub.TotalScore)) << when;
    EXPECT_NE(s.harness().findText(utility::CommaValue(pub.TotalScore)), nullptr) << when;
    EXPECT_EQ(s.text("wordCount"), std::to_string(pub.Statistics.TotalWords)) << when;
    EXPECT_EQ(s.text("wordValue"), "0") << when;
    EXPECT_EQ(s.text("playTime"), utility::FormatTime(pub.TotalGameTime)) << when;
}

TEST(GameplayWholeGameTest, PlayedByTapsAndDragsToTheEnd) {
    PlayScreen s;
    const AutoPlayer player(wordListText());
    std::int64_t expectedScore = 0;
    int moves = 0;
    while (!s.scene().turn().gameEnded()) {
        const auto move = player.FindBestMove(s.game().Data.TileStacks, s.game().SiteString);
        ASSERT_TRUE(move) << "the game goes on with no word left to play";
        const std::string when = "move " + std::to_string(moves + 1) + " " + move->word;
        lay(s, *move, static_cast<Laying>(moves % 4));

        ASSERT_EQ(s.word(), move->word) << when;
        EXPECT_EQ(s.columnLetters(), move->word) << when;
        std::vector<int> used;
        for (const WordTile& tile : s.game().Word) used.push_back(tile.boardIndex);
        EXPECT_EQ(used, move->stacks) << when;
        for (int stack : move->stacks) EXPECT_FLOAT_EQ(s.stackAlpha(stack), 0.3f) << when;
        EXPECT_EQ(s.text("wordValue"), utility::CommaValue(move->score)) << when;
        EXPECT_EQ(
            s.scene().markers().count(),
            s.context().core().patternEngine().CurrentPattern().value_or(std::vector<MatchRecord>{}).size());
        ASSERT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 1) << when;

        s.tap(s.useButton());
        expectedScore += move->score;
        ++moves;
        ASSERT_EQ(s.game().Data.Public.TotalScore, expectedScore) << when;
        ASSERT_EQ(s.game().Data.Public.Words.back().Word, move->word) << when;
        if (!s.scene().turn().gameEnded()) expectScreenMatchesGame(s, when);
        if (::testing::Test::HasFatalFailure()) return;
        s.advance(1200);  // let the blinks finish
    }
    // The visible letters spell nothing more: the game is over, its save gone.
    EXPECT_FALSE(player.FindBestMove(s.game().Data.TileStacks, s.game().SiteString));
    EXPECT_GT(moves, 10);
    RecordProperty("moves", moves);
    RecordProperty("score", std::to_string(expectedScore));
    EXPECT_FALSE(s.saveExists());
    // Past the notice that no word can be made.
    s.advance(scenes::gameplay::PlayFeedback::END_NOTICE_MS + 500);
    EXPECT_EQ(s.context().scenes().current(), "gameover");
    // The game-over screen shows the score, grouped or as plain digits.
    EXPECT_TRUE(s.sceneShows("gameover", utility::CommaValue(expectedScore)) ||
                s.sceneShows("gameover", std::to_string(expectedScore)));
    s.advance(25000);
    EXPECT_FALSE(s.saveExists());
}

// A game in progress: one word accepted, the best next word laid with its markers; in the default
// theme at two sizes, and in the other themes, whose panels carry the same captions.
struct ShotCase {
    int width;
    int height;
    const char* hand;
    const char* theme = "";
};

void PrintTo(const ShotCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " " << c.hand << (*c.theme != 0 ? " " : "") << c.theme;
}

class GameplayScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(GameplayScreenshotTest, GameInProgress) {
    const ShotCase c = GetParam();
    PlayScreen s({.width = c.width, .height = c.height, .hand = c.hand, .theme = c.theme, .scale = 2});
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    s.advance(61000);  // a minute of play on the clock; the blinks are over
    // The best word of up to six letters, so that most of the board stays bright in the picture.
    std::string shortWords;
    std::istringstream list(wordListText());
    for (std::string line; std::getline(list, line);) {
        if (line.size() <= 6) shortWords += line + "\n";
    }
    const AutoPlayer player(shortWords);
    const auto move = player.FindBestMove(s.game().Data.TileStacks, s.game().SiteString);
    ASSERT_TRUE(move);
    for (int stack : move->stacks) s.tapStack(stack);
    ASSERT_GT(s.scene().markers().count(), 0u) << move->word;

    const std::string theme = *c.theme != 0 ? std::string(c.theme) + "-" : "";
    const std::string file = "screen-gameplay-" + theme + c.hand + "-" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + ".png";
    // The documentation's pictures are rewritten on request; otherwise they go to the data folder.
    s.saveScreen(file);

    // The marker's fill shows beside the first letter of the run it frames, on the board's side.
    s.harness().render();
    const MatchRecord& first = s.context().core().patternEngine().CurrentPattern()->front();
    const engine::Vec2 site = s.sitePoint(first.actualIndex);
    const engine::Vec2 strip{site.x + (s.left() ? 19.0f : -19.0f), site.y};
    const auto withMarker = s.harness().pixelAt(strip.x, strip.y);
    s.tap(s.resetButton());
    s.harness().render();
    const auto without = s.harness().pixelAt(strip.x, strip.y);
    EXPECT_TRUE(withMarker.r != without.r || withMarker.g != without.g || withMarker.b != without.b);
}

INSTANTIATE_TEST_SUITE_P(SizesAndHands, GameplayScreenshotTest,
                         ::testing::Values(ShotCase{320, 480, "left"}, ShotCase{320, 480, "right"},
                                           ShotCase{320, 570, "left"}, ShotCase{320, 570, "right"},
                                           ShotCase{320, 480, "left", "night"},
                                           ShotCase{320, 480, "right", "night"},
                                           ShotCase{320, 480, "left", "sunset"},
                                           ShotCase{320, 480, "right", "sunset"}),
                         spectra::test::PrintedName{});

}  // namespace
}  // namespace spectra::e2e
