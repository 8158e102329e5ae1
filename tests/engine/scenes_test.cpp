// Scenes: the order of their events through a fade, kept and removed scenes, arrivals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

using Log = std::vector<std::string>;

// Checks the order in which the scene manager builds, shows, hides and destroys scenes, and what
// happens to touches, keys and further requests while a change is running. The fixture registers a
// factory for three recording scenes, which write their events into one log that they hold by
// reference. A test asks for a change with goTo, moves time on with advance, and compares the log.
// A change without a time is complete when goTo returns; a timed one needs the clock to pass its
// whole length.
class RecordingScene : public Scene {
  public:
    RecordingScene(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    // The rectangle covers the whole 320 by 480 area, so a tap anywhere reaches the scene unless
    // something above takes it. Only the Began phase is logged, which gives one line per tap.
    void create() override {
        log_.push_back(tag_ + " create");
        auto& r = view().add<Rectangle>(320, 480);
        r.setPosition(160, 240);
        r.setOnTouch([this](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) log_.push_back(tag_ + " touched");
            return true;
        });
    }
    void show(ScenePhase phase) override {
        log_.push_back(tag_ + (phase == ScenePhase::Will ? " show will" : " show did"));
    }
    void hide(ScenePhase phase) override {
        log_.push_back(tag_ + (phase == ScenePhase::Will ? " hide will" : " hide did"));
    }
    void destroy() override { log_.push_back(tag_ + " destroy"); }

  private:
    Log& log_;
    std::string tag_;
};

struct ScenesFixture : ::testing::Test {
    Log log;  // before the app, which destroys its scenes when it goes
    std::unique_ptr<Harness> h = test::makeHarness({320, 480}, 320, 480);
    SceneManager& scenes() { return h->app().scenes(); }
    void SetUp() override {
        // The lambda keeps a copy of the name pointer, which stays valid because it points to a
        // string literal. The factory runs on a visit that finds no built scene, not at
        // registration.
        for (const char* name : {"menu", "help", "settings"})
            scenes().add(name, [this, name] { return std::make_unique<RecordingScene>(log, name); });
    }
};

TEST_F(ScenesFixture, FadeRunsTheEventsInOrderAndHalvesTheTime) {
    // There is no scene to hide yet, so only the events of the new one appear.
    ASSERT_TRUE(scenes().goTo("menu"));
    EXPECT_EQ(log, (Log{"menu create", "menu show will", "menu show did"}));
    EXPECT_EQ(scenes().current(), "menu");
    log.clear();

    const SceneManager::Arrival arrival = [this](Scene& scene) { log.push_back(scene.name() + " arrival"); };
    // The arrival runs before create, so a scene can already use what it was handed while it
    // builds its view. All four events happen inside goTo, before any time passes.
    ASSERT_TRUE(scenes().goTo("help", 400, arrival));
    EXPECT_EQ(log, (Log{"help arrival", "help create", "menu hide will", "help show will"}));
    EXPECT_TRUE(scenes().isTransitioning());
    // These references stay good after the fade because a hidden scene is kept, not destroyed.
    Group& menu = scenes().find("menu")->view();
    Group& help = scenes().find("help")->view();
    // Of the 400 ms, 200 belong to each half: 100 ms is the middle of the fade out, and the 300 ms
    // reached next is the middle of the fade in.
    h->advance(100);
    EXPECT_NEAR(menu.alpha, 0.5f, 0.05f);  // the old scene fades out in the first half
    EXPECT_FLOAT_EQ(help.alpha, 0);
    h->advance(200);
    EXPECT_FLOAT_EQ(menu.alpha, 0);
    EXPECT_NEAR(help.alpha, 0.5f, 0.05f);  // the new one fades in during the second half
    EXPECT_EQ(log.size(), 4u);
    // This makes 401 ms in all, just past the end, when both closing events arrive, the old
    // scene's first.
    h->advance(101);
    EXPECT_EQ(log, (Log{"help arrival", "help create", "menu hide will", "help show will", "menu hide did",
                        "help show did"}));
    EXPECT_FALSE(scenes().isTransitioning());
    EXPECT_EQ(scenes().current(), "help");
    EXPECT_FALSE(menu.isVisible);
    EXPECT_FLOAT_EQ(help.alpha, 1);
}

TEST_F(ScenesFixture, TouchesAreIgnoredWhileAFadeRuns) {
    scenes().goTo("menu");
    scenes().goTo("help", 500);
    // This tap comes at the very start, while the old scene is still fading out. It is dropped for
    // good: nothing turns up even after the fade is over.
    h->tap(100, 100);
    h->advance(600);
    EXPECT_EQ(std::count(log.begin(), log.end(), "help touched"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu touched"), 0);
    h->tap(100, 100);
    EXPECT_EQ(std::count(log.begin(), log.end(), "help touched"), 1);
}

// What comes while the next screen fades in, or while a screen holds the input, is that screen's: it
// reaches it in order once the fade is over and the hold let go. The back key is not kept by a hold.
TEST_F(ScenesFixture, InputWhileTheNextScreenFadesInOrUnderAHoldReachesItAfterwards) {
    Log keys;
    // Key x switches between menu and help with a fade, so that a key can itself start a change.
    // Other phases than Down are declined and not recorded.
    auto listener = h->app().addKeyListener([&](const KeyEvent& e) {
        if (e.phase != KeyPhase::Down) return false;
        keys.push_back(e.keyName);
        if (e.keyName == "x") scenes().goTo(scenes().current() == "menu" ? "help" : "menu", 400);
        return true;
    });
    const auto touched = [this](const std::string& tag) {
        return std::count(log.begin(), log.end(), tag + " touched");
    };
    scenes().goTo("menu");

    scenes().goTo("help", 400);
    // At 250 of 400 ms the second half, which begins at 200, is under way. Input from here on is
    // kept, unlike a tap during the fade out.
    h->advance(250);  // the help screen on its way in
    h->tap(100, 100);
    h->key("a");
    EXPECT_EQ(touched("help"), 0);
    EXPECT_TRUE(keys.empty());
    // 250 + 200 = 450 ms, past the end of the fade, so the kept tap and key are delivered.
    h->advance(200);
    EXPECT_EQ(touched("help"), 1);
    EXPECT_EQ(touched("menu"), 0);
    EXPECT_EQ(keys, Log{"a"});

    {
        // The hold lasts as long as this object, so the end of the block lets the input go.
        auto hold = h->app().holdInput();
        h->tap(100, 100);
        h->key("b");
        h->key("back");
        h->advance(500);
        EXPECT_EQ(touched("help"), 1);
        EXPECT_EQ(keys, (Log{"a", "back"})) << "the back key is the holding screen's";
    }
    // One frame after the hold is gone delivers what was kept. Key b therefore comes after back,
    // although it was pressed first.
    h->frame();
    EXPECT_EQ(touched("help"), 2);
    EXPECT_EQ(keys, (Log{"a", "back", "b"}));

    // A kept key that starts another fade: what follows it waits for that fade too.
    {
        auto hold = h->app().holdInput();
        h->key("x");
        h->key("c");
    }
    // This frame hands over x, whose listener starts a 400 ms fade. Delivery stops there, and c
    // arrives only once that fade has ended.
    h->frame();
    EXPECT_EQ(keys, (Log{"a", "back", "b", "x"}));
    EXPECT_TRUE(scenes().isTransitioning());
    h->advance(450);
    EXPECT_EQ(keys, (Log{"a", "back", "b", "x", "c"}));
    EXPECT_EQ(scenes().current(), "menu");
    EXPECT_FALSE(h->app().holdingInput());
}

TEST_F(ScenesFixture, AReleaseThatStartsAFadeIsNoTap) {
    scenes().goTo("menu");
    // Added after the scene's full-size rectangle, the button lies on top and gets the touch
    // first.
    auto& button = scenes().find("menu")->view().add<Rectangle>(40, 40);
    button.setPosition(100, 100);
    button.setOnTouch([this](const TouchEvent& e) {
        // The Ended phase is handled before a tap would be reported, so the fade is already
        // running by then and the tap is suppressed.
        if (e.phase == TouchPhase::Ended) scenes().goTo("help", 400);
        return true;
    });
    int taps = 0;
    button.setOnTap([&taps](const TapEvent&) { return ++taps > 0; });
    h->tap(100, 100);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(scenes().isTransitioning());
}

TEST_F(ScenesFixture, HiddenScenesAreKeptUntilRemoved) {
    scenes().goTo("menu");
    scenes().goTo("help");
    log.clear();
    scenes().goTo("menu", 0, [this](Scene&) { log.push_back("menu arrival"); });
    // Kept, not built again: a later visit is handed its arrival before it shows.
    EXPECT_EQ(log,
              (Log{"menu arrival", "help hide will", "menu show will", "help hide did", "menu show did"}));
    EXPECT_NE(scenes().find("help"), nullptr);

    EXPECT_FALSE(scenes().remove("menu"));  // the current scene stays
    EXPECT_TRUE(scenes().remove("help"));
    EXPECT_EQ(scenes().find("help"), nullptr);
    EXPECT_EQ(log.back(), "help destroy");
    // The log was cleared after the first build, so the single create counted here is the second
    // one.
    scenes().goTo("help");
    EXPECT_EQ(std::count(log.begin(), log.end(), "help create"), 1);  // built again

    scenes().goTo("settings");
    log.clear();
    scenes().removeHidden();
    // Sorted because the order in which hidden scenes are destroyed is not part of the check.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"help destroy", "menu destroy"}));
    EXPECT_EQ(scenes().current(), "settings");
    EXPECT_NE(scenes().find("settings"), nullptr);
}

TEST_F(ScenesFixture, RequestsDuringAFadeWaitForItAndUnknownNamesFail) {
    scenes().goTo("menu");
    scenes().goTo("help", 200);
    int arrivals = 0;
    // True means the request was accepted, not that it has run. The current scene stays menu until
    // the running fade ends.
    EXPECT_TRUE(scenes().goTo("settings", 200, [&arrivals](Scene&) { ++arrivals; }));  // waits
    EXPECT_EQ(scenes().current(), "menu");
    EXPECT_EQ(arrivals, 0) << "handed over when the change runs, not when asked";
    // 210 ms outlasts the first 200 ms fade, after which the waiting change starts by itself. It
    // needs its own 200 ms, hence the second advance.
    h->advance(210);
    EXPECT_EQ(scenes().current(), "help");
    EXPECT_TRUE(scenes().isTransitioning());
    h->advance(210);
    EXPECT_EQ(scenes().current(), "settings");
    EXPECT_EQ(arrivals, 1);

    EXPECT_FALSE(scenes().goTo("settings"));  // already there
    EXPECT_FALSE(scenes().goTo("nowhere"));
    EXPECT_EQ(scenes().current(), "settings");
}

TEST_F(ScenesFixture, AChangeAskedFromAShowEventRunsAfterIt) {
    // This scene writes no create line, so the log starts with its show events.
    scenes().add("intro", [this] {
        class Intro : public Scene {
          public:
            Intro(SceneManager& s, Log& l) : scenes_(s), log_(l) {}
            void show(ScenePhase phase) override {
                log_.push_back(phase == ScenePhase::Will ? "intro show will" : "intro show did");
                if (phase == ScenePhase::Did) scenes_.goTo("menu");
            }
            void hide(ScenePhase phase) override {
                log_.push_back(phase == ScenePhase::Will ? "intro hide will" : "intro hide did");
            }

          private:
            SceneManager& scenes_;
            Log& log_;
        };
        return std::make_unique<Intro>(scenes(), log);
    });
    // No change here has a time, so both the visit to intro and the one it asks for are finished
    // when this call returns.
    scenes().goTo("intro");
    EXPECT_EQ(log, (Log{"intro show will", "intro show did", "menu create", "intro hide will",
                        "menu show will", "intro hide did", "menu show did"}));
    EXPECT_EQ(scenes().current(), "menu");
}

TEST_F(ScenesFixture, TheOverlayStaysAboveEveryScene) {
    scenes().goTo("menu");
    // The banner spans y 0 to 50, so the tap at y 20 falls on it as well as on the scene below. It
    // is added before help is built, which shows that a later scene does not cover it.
    auto& banner = h->app().overlay().add<Rectangle>(320, 50);
    banner.setPosition(160, 25);
    bool bannerTouched = false;
    // The assignment is also the return value: true takes the touch, so the scene underneath does
    // not see it.
    banner.setOnTouch([&](const TouchEvent&) { return bannerTouched = true; });
    scenes().goTo("help");
    h->tap(160, 20);
    EXPECT_TRUE(bannerTouched);
    EXPECT_EQ(std::count(log.begin(), log.end(), "help touched"), 0);
}

}  // namespace
}  // namespace spectra::engine
