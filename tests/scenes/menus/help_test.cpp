// The instructions screen: its back control counts only the end of a touch, the back key is dead,
// the page scrolls vertically with room below it, and its examples score as their captions say.
#include <map>
#include <optional>

#include "core/constants.h"
#include "core/pattern_engine.h"
#include "engine/image.h"
#include "kit/tile_frames.h"
#include "kit/tile_view.h"
#include "menus_fixture.h"
#include "scenes/help/help.h"
#include "scenes/menu/menu.h"

namespace spectra::menus_test {
namespace {

using scenes::HelpScene;

// Each test builds a GameRun and skips the intro, which on a fresh data folder leads to the
// instructions screen. It then sends touches, keys or wheel turns and reads the results from the
// live objects. The scroll test takes the scene from helpScene, while the scoring test uses tileOf
// to turn drawn tiles back into colours and letters for a PatternEngine. skipIntro must come
// before objects are looked up by name, because GameRun searches the screen that is current. Runs
// share state only through a common data folder, so one run must end before the next opens it.
HelpScene& helpScene(GameRun& run) {
    auto* scene = dynamic_cast<HelpScene*>(run.app().scenes().find(scenes::HelpScene::NAME));
    // The cast gives null both for a scene that was not found and for one of another type, so
    // either case stops the test here.
    if (scene == nullptr) throw std::runtime_error("no help screen");
    return *scene;
}

struct BackTouchCase {
    const char* what;
    bool beginOnControl;
    bool endOnControl;
    const char* landsOn;
};

TEST(HelpScreen, OnlyATouchThatEndsOnTheBackControlLeaves) {
    const BackTouchCase cases[] = {
        {"begins elsewhere, ends on it", false, true, scenes::MenuScene::NAME},
        {"begins on it, ends elsewhere", true, false, scenes::HelpScene::NAME},
        {"begins and ends on it", true, true, scenes::MenuScene::NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs its own run, since a touch that counts leaves the screen for good.
        GameRun run;  // a first launch: the intro leads here
        run.skipIntro();
        ASSERT_EQ(run.current(), scenes::HelpScene::NAME);
        const engine::Vec2 control = run.centreOf("backControl");
        // Beside the page, below its right corner: nothing there takes touches.
        const engine::Vec2 elsewhere{run.app().centerX() + 140, run.app().centerY() + 224};
        const engine::Vec2 from = c.beginOnControl ? control : elsewhere;
        const engine::Vec2 to = c.endOnControl ? control : elsewhere;
        run.harness().touchDown(from.x, from.y);
        // The finger travels in five equal steps with a frame after each, so the game sees a real
        // slide and not a jump. When both ends are the control, from equals to and the moves stay
        // in place.
        for (int i = 1; i <= 5; ++i) {
            const float t = static_cast<float>(i) / 5;
            run.harness().touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            run.harness().frame();
        }
        run.harness().touchUp(to.x, to.y);
        run.wait(300);
        EXPECT_EQ(run.current(), c.landsOn);
    }
}

TEST(HelpScreen, TheBackKeyDoesNothingAndTheHelpReturnsUntilTheMenuIsReached) {
    TempDir data;
    {
        GameRun run({.dataDir = data.path()});
        run.skipIntro();
        ASSERT_EQ(run.current(), scenes::HelpScene::NAME);
        // The navigator is expected to count as busy for as long as this screen shows; the
        // settings screen, which does obey the back key, is tested for the opposite.
        EXPECT_TRUE(run.context().navigator().isNavigating());
        for (int i = 0; i < 3; ++i) {
            run.harness().key("back");
            run.wait(300);
        }
        EXPECT_EQ(run.current(), scenes::HelpScene::NAME);
    }
    {
        // Left while on the help screen: the next start shows it again.
        GameRun run({.dataDir = data.path()});
        run.skipIntro();
        ASSERT_EQ(run.current(), scenes::HelpScene::NAME);
        run.tapObject("backControl");
        run.wait(300);
        ASSERT_EQ(run.current(), scenes::MenuScene::NAME);
    }
    {
        // The third start on the same folder goes straight to the menu, because the second run got
        // there through the back control.
        GameRun run({.dataDir = data.path()});
        run.skipIntro();
        EXPECT_EQ(run.current(), scenes::MenuScene::NAME);
    }
}

TEST(HelpScreen, ThePageScrollsOnlyUpAndDownWith70UnitsBelowTheModifiers) {
    GameRun run;
    run.skipIntro();
    auto& scroll = helpScene(run).scrollView();
    // The desktop's wheel and keys scroll the page.
    const engine::Vec2 middle = scroll.contentBounds().center();
    run.harness().wheel(middle.x, middle.y, 48);
    EXPECT_FLOAT_EQ(scroll.scrollY(), 48);
    run.harness().key("pagedown");
    EXPECT_GT(scroll.scrollY(), 48 + 200);
    // The page has to be back at the top before the measurements below: they turn a screen
    // position into a page position by subtracting only the view's top edge, which is right only
    // at scroll 0.
    run.harness().key("home");
    EXPECT_FLOAT_EQ(scroll.scrollY(), 0);
    EXPECT_EQ(scroll.width(), HelpScene::SCROLL_WIDTH);
    EXPECT_EQ(scroll.height(), HelpScene::SCROLL_HEIGHT);
    EXPECT_NEAR(scroll.x, run.app().centerX(), 0.01f);
    // The view's y is its centre, so half the height is taken off to get the top edge.
    const float top = scroll.y - HelpScene::SCROLL_HEIGHT / 2;

    // The page ends with the Modifiers' last row.
    auto& content = scroll.content();
    const float bottom = content.localBounds().yMax;
    const float last = run.object("help.site.tripleWord").contentBounds().yMax - top;
    EXPECT_NEAR(bottom, last, 16) << "the Modifiers end the page";
    EXPECT_NEAR(scroll.maxScroll(), bottom + 70 - HelpScene::SCROLL_HEIGHT, 0.5f);

    // A long sideways swipe with a small vertical part moves only vertically.
    const float x0 = content.x;
    const float cx = run.app().centerX(), cy = run.app().centerY();
    // The finger goes 200 units left and 300 up, so a page free to move sideways would show it in
    // content.x.
    run.harness().drag(cx + 100, cy + 150, cx - 100, cy - 150, 300);
    run.wait(2000);
    EXPECT_EQ(content.x, x0);
    EXPECT_GT(scroll.scrollY(), 100);
    // Eight swipes of 360 units make 2880 units of finger travel, meant to be more than the page
    // needs; a much longer page would need more swipes.
    for (int i = 0; i < 8; ++i) {
        run.harness().drag(cx, cy + 180, cx, cy - 180, 150);
        run.wait(1500);
    }
    EXPECT_NEAR(scroll.scrollY(), scroll.maxScroll(), 0.5f);
    // At the bottom the last row stands 70 units above the bottom of the page.
    EXPECT_NEAR(top + HelpScene::SCROLL_HEIGHT - run.object("help.site.tripleWord").contentBounds().yMax, 70,
                16);
}

// The colour of a letter tile picture, from its face image, and its letter, from its letter frame.
std::pair<std::optional<TileColor>, char> tileOf(engine::DisplayObject& object) {
    if (auto* view = dynamic_cast<kit::TileView*>(&object)) {
        // A tile without a character reads as '?', which no expected word contains, so the
        // comparison of letters fails.
        return {view->options()->color, view->options()->character.value_or("?")[0]};
    }
    // A cast to a reference throws when the object is neither a TileView nor a group, so an
    // unexpected child fails the test.
    auto& group = dynamic_cast<engine::Group&>(object);
    std::optional<TileColor> color;
    char letter = '?';
    for (std::size_t i = 0; i < group.numChildren(); ++i) {
        auto& image = dynamic_cast<engine::Image&>(group.child(i));
        if (image.sheet()) {
            // An image from a sheet holds only a frame number, so the letter is found by trying
            // the frames of A to Z until one equals it.
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (kit::glyphFrame(c) == image.frame()) letter = c;
            }
        } else {
            for (const TileColor c : TILE_COLORS) {
                if (image.imageName().find("tile_" + std::string(colorName(c))) != std::string::npos)
                    color = c;
            }
        }
    }
    return {color, letter};
}

TEST(HelpScreen, EveryExampleScoresAsItsCaptionSays) {
    const std::map<std::string, std::string> expected = {
        {"Match", "BONUS: 15 x 6 FUN"},
        {"Alternating", "BONUS: 25 x 7 GAME"},
        {"Two By Two", "BONUS: 20 x 10 WITH"},
        {"Unique", "BONUS: 50 x 9 WORDS"},
    };
    GameRun run;
    run.skipIntro();
    for (const auto& [title, shown] : expected) {
        SCOPED_TRACE(title);
        auto& box = dynamic_cast<engine::Group&>(run.object("help.example." + title));
        std::vector<std::pair<std::optional<TileColor>, char>> tiles;
        std::string caption;
        // Counting starts at 1, so the box's first child is read neither as a tile nor as the
        // caption. The other children must stand in reading order, since their order spells the
        // word.
        for (std::size_t i = 1; i < box.numChildren(); ++i) {
            if (auto* text = textGroup(box.child(i))) {
                caption = text->text();
            } else {
                tiles.push_back(tileOf(box.child(i)));
            }
        }
        std::vector<PatternTile> word;
        std::string letters;
        for (const auto& [color, letter] : tiles) {
            ASSERT_TRUE(color.has_value()) << "a tile of no colour the game has";
            word.push_back({*color, Constants::CharacterValue(letter), '0'});
            letters += letter;
        }
        PatternEngine engine;
        engine.GetPattern(word);
        ASSERT_TRUE(engine.CurrentPattern().has_value());
        ASSERT_EQ(engine.CurrentPattern()->size(), 1u);
        const MatchRecord& match = engine.CurrentPattern()->front();
        EXPECT_EQ(match.length, static_cast<int>(tiles.size())) << "the pattern spans the whole example";
        // The caption is checked twice: here against what the engine computes, and below, with the
        // letters, against the table. For FUN, a multiplier of 15 and a base of 6 must give the
        // drawn BONUS: 15 x 6.
        EXPECT_EQ("BONUS: " + std::to_string(match.multiplier) + " x " + std::to_string(match.base), caption);
        EXPECT_EQ(caption + " " + letters, shown);
    }
}

}  // namespace
}  // namespace spectra::menus_test
