// Touch delivery (propagation, focus, listeners), taps and their counts, keys, text and app events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// Drives made-up touches, keys, text and SDL events through an app and checks which handlers hear
// them and in what order. Handlers append to a shared log that is compared whole, so a call too
// many fails a test just as a missing one does. Touches are offered to display objects first, and
// what no object consumes goes to the listeners. The app reference points into the harness, which
// therefore has to be declared first and outlive every use of it. Subscriptions are held in named
// variables, because a listener ends with its subscription.
struct InputFixture : ::testing::Test {
    std::vector<std::string> log;
    std::unique_ptr<Harness> h = test::makeHarness({320, 480}, 320, 480);
    App& app = h->app();

    Rectangle& box(const std::string& tag, float x, float y, bool consumes) {
        auto& r = app.overlay().add<Rectangle>(50, 50);
        r.setPosition(x, y);
        // The tag is captured by value because the handler lives on in the rectangle after this
        // call returns.
        r.setOnTouch([this, tag, consumes](const TouchEvent& e) {
            // Indexed by the value of the phase, so the order of these names must follow the order
            // of TouchPhase.
            static const char* phases[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(tag + " " + phases[static_cast<int>(e.phase)]);
            return consumes;
        });
        return r;
    }
};

// The box added last lies on top and is asked first. It declines, the one below consumes, and the
// listener hears nothing.
TEST_F(InputFixture, TouchGoesDownUntilAHandlerConsumesItThenToListeners) {
    box("bottom", 100, 100, true);
    box("top", 100, 100, false);
    const Subscription listener1 = app.addTouchListener([this](const TouchEvent&) {
        log.push_back("listener");
        return true;
    });
    h->touchDown(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "bottom began"}));
    log.clear();
    // Both boxes cover 75 to 125 each way, so this point misses them. The first touch is still
    // down, hence a number of its own for this one.
    h->touchDown(200, 300, 3);  // on nothing
    EXPECT_EQ(log, (std::vector<std::string>{"listener"}));
}

// Both listeners return false, so the touch runs through the whole chain; a listener returning
// true could hide the order of the rest.
TEST_F(InputFixture, ListenersGetWhatNoObjectConsumedNewestFirst) {
    box("passes", 100, 100, false);
    Subscription first = app.addTouchListener([this](const TouchEvent& e) {
        log.push_back("first");
        EXPECT_EQ(e.target, nullptr);
        return false;
    });
    const Subscription listener2 = app.addTouchListener([this](const TouchEvent&) {
        log.push_back("second");
        return false;
    });
    h->touchDown(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"passes began", "second", "first"}));
    log.clear();
    // Ended between press and release: the listener misses the rest of a touch whose beginning it
    // heard.
    first.reset();
    h->touchUp(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"passes ended", "second"}));
}

TEST_F(InputFixture, FocusKeepsEveryLaterPhaseWhereverTheTouchGoes) {
    auto& held = box("held", 100, 100, true);
    box("other", 250, 400, true);
    // Replaces the handler that box installed, so the log holds positions here instead of phase
    // names.
    held.setOnTouch([this, &held](const TouchEvent& e) {
        // Focus belongs to one touch, so it is set under the id of the event and read back below
        // as focus(0).
        if (e.phase == TouchPhase::Began) app.setFocus(&held, e.id);
        log.push_back("held " + std::to_string(static_cast<int>(e.x)));
        return true;
    });
    h->touchDown(100, 100);
    EXPECT_EQ(app.focus(0), &held);
    h->touchMove(250, 400);  // over the other box
    h->touchUp(250, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"held 100", "held 250", "held 250"}));
    EXPECT_EQ(app.focus(0), nullptr);  // the focus ends with the touch
    log.clear();
    // The same point that went to the focused box a moment ago now reaches the box lying there.
    h->touchDown(250, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"other began"}));
}

TEST_F(InputFixture, AFocusedObjectThatIsRemovedGivesTheTouchBack) {
    auto& held = box("held", 100, 100, true);
    held.setOnTouch([this, &held](const TouchEvent& e) {
        app.setFocus(&held, e.id);
        // The handler goes on using its captures after this call, so removal must not destroy the
        // running handler before it returns.
        held.removeSelf();  // a handler may remove its own object
        log.push_back("held");
        return true;
    });
    const Subscription listener3 = app.addTouchListener([this](const TouchEvent&) {
        log.push_back("listener");
        return true;
    });
    h->touchDown(100, 100);
    // Still within the 75 to 125 the box used to cover. The move finds neither the object nor its
    // focus and falls through to the listener.
    h->touchMove(120, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"held", "listener"}));
}

// The target covers 110 to 210 across and 190 to 290 down, so every touch below starts and ends on
// it; distance, time and phase alone decide.
TEST_F(InputFixture, TapsCountQuickSuccessionAndNeedLittleMovement) {
    auto& target = app.overlay().add<Rectangle>(100, 100);
    target.setPosition(160, 240);
    std::vector<int> counts;
    target.setOnTap([&counts](const TapEvent& e) {
        counts.push_back(e.numTaps);
        return true;
    });
    h->tap(160, 240);
    // Two units across and one down from the last tap still continues the count.
    h->tap(162, 241);
    h->tap(160, 240);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    h->advance(1000);
    h->tap(160, 240);
    EXPECT_EQ(counts.back(), 1);  // too late to follow

    counts.clear();
    h->drag(140, 240, 180, 240, 100);  // moved too far: a drag, not a tap
    EXPECT_TRUE(counts.empty());
    h->touchDown(160, 240);
    // Same place and no delay, as in a good tap: the cancelled phase is what rules it out.
    h->touchCancel(160, 240);
    EXPECT_TRUE(counts.empty());
}

// The verdict an ended touch carries is the one that sends the tap: a screen following touches
// itself (the play screen) and a button on another screen never disagree.
TEST_F(InputFixture, AnEndedTouchSaysWhetherItWasTheTap) {
    struct Touch {
        const char* name;
        std::vector<std::array<float, 2>> moves;  // after the press at (160, 240)
        double heldMs;
        bool tap;
    };
    // The limit is a straight distance: exactly ten units passes, while eight by eight is the root
    // of 128, about 11.3, and fails. The fourth touch ends one unit from its press but was twenty
    // away, so the furthest point counts, not the last. The time limit lies between 900 and 1100
    // ms.
    const std::vector<Touch> table = {
        {"in place", {}, 0, true},
        {"ten units away", {{170, 240}}, 0, true},
        {"eight across and eight down", {{168, 248}}, 0, false},  // over ten units straight
        {"away and back", {{180, 240}, {161, 240}}, 0, false},
        {"held most of a second", {}, 900, true},
        {"held over a second", {}, 1100, false},
    };
    // Large enough, 60 to 260 by 140 to 340, to hold every point of the table, so no verdict comes
    // from leaving the object. With no touch handler on it, the touches also reach the listener
    // below.
    auto& target = app.overlay().add<Rectangle>(200, 200);
    target.setPosition(160, 240);
    int taps = 0;
    target.setOnTap([&taps](const TapEvent&) {
        ++taps;
        return true;
    });
    std::vector<bool> verdicts;
    const Subscription listener = app.addTouchListener([&verdicts](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) verdicts.push_back(e.tap);
        // Phases other than the end must not claim a tap.
        EXPECT_TRUE(e.phase == TouchPhase::Ended || !e.tap);
        return true;
    });
    for (const Touch& t : table) {
        SCOPED_TRACE(t.name);
        verdicts.clear();
        taps = 0;
        h->touchDown(160, 240);
        for (const auto& [x, y] : t.moves) h->touchMove(x, y);
        h->advance(t.heldMs);
        // Releases where the last move left off, so that the release adds no distance of its own.
        const std::array<float, 2> end = t.moves.empty() ? std::array<float, 2>{160, 240} : t.moves.back();
        h->touchUp(end[0], end[1]);
        EXPECT_EQ(verdicts, std::vector<bool>{t.tap});
        EXPECT_EQ(taps, t.tap ? 1 : 0);
        h->advance(1000);  // no tap follows the last
    }
}

TEST_F(InputFixture, KeysGoNewestFirstAndUnhandledBackActs) {
    int unhandled = 0;
    app.setUnhandledBack([&unhandled] { ++unhandled; });
    std::vector<std::string> keys;
    const Subscription listener4 = app.addKeyListener([&keys](const KeyEvent& e) {
        keys.push_back("old " + e.keyName);
        return false;
    });
    Subscription consumer = app.addKeyListener([&keys](const KeyEvent& e) {
        keys.push_back("new " + e.keyName + (e.phase == KeyPhase::Down ? " down" : " up"));
        // Consumes both phases of the back key and nothing else; that keeps the older listener and
        // the unhandled action out of the first part.
        return e.keyName == "back";
    });
    h->key("back");
    EXPECT_EQ(keys, (std::vector<std::string>{"new back down", "new back up"}));
    EXPECT_EQ(unhandled, 0);
    consumer.reset();
    keys.clear();
    // Escape on the desktop is the back key.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    app.handleEvent(e);
    e.type = SDL_KEYUP;
    app.handleEvent(e);
    // The event is still a key-up from the lines above, so the return key is heard once. It goes
    // unhandled too, but the count stays at 1 because it is not the back key.
    e.key.keysym.sym = SDLK_RETURN;
    app.handleEvent(e);
    EXPECT_EQ(keys, (std::vector<std::string>{"old back", "old back", "old return"}));
    EXPECT_EQ(unhandled, 1);
}

TEST_F(InputFixture, AListenerRemovedDuringAnEventIsNotCalledInIt) {
    // A screen that hides on a key detaches its other listeners; they must not hear that same key.
    std::vector<std::string> heard;
    // Declared ahead of the listener that resets it, since that lambda captures it by reference.
    Subscription older;
    older = app.addKeyListener([&heard](const KeyEvent&) {
        heard.push_back("older");
        return false;
    });
    const Subscription listener5 = app.addKeyListener([&](const KeyEvent&) {
        heard.push_back("newer");
        older.reset();
        return false;
    });
    int frames = 0;
    Subscription second;
    // Frame listeners run in the order they were added, unlike key listeners: this one comes first
    // and ends the second before its turn, or frames would be 1.
    const Subscription listener6 = app.addFrameListener([&](double) { second.reset(); });
    second = app.addFrameListener([&frames](double) { ++frames; });
    app.injectKey("a", KeyPhase::Down);
    app.update();
    EXPECT_EQ(heard, std::vector<std::string>{"newer"});
    EXPECT_EQ(frames, 0);
}

TEST_F(InputFixture, AListenerLastsAsLongAsItsSubscriptionWhereverItIsMoved) {
    int frames = 0;
    std::vector<Subscription> held;
    held.push_back(app.addFrameListener([&frames](double) { ++frames; }));
    held.reserve(8);  // moves every subscription: none of them may end on the way
    app.update();
    EXPECT_EQ(frames, 1);
    held.clear();
    app.update();
    EXPECT_EQ(frames, 1);

    // A widget kept past its app ends its listener after the app has gone.
    Subscription outliving = app.addFrameListener([&frames](double) { ++frames; });
    // From here on app refers to a destroyed object, so nothing below may use it.
    h.reset();
    outliving.reset();
    EXPECT_FALSE(outliving);
}

TEST_F(InputFixture, TextInputReachesListeners) {
    std::string typed;
    const Subscription listener7 = app.addTextInputListener([&typed](const TextInputEvent& e) {
        // Text still being composed is skipped, or it would be added again when committed.
        if (!e.isEditing) typed += e.text;
    });
    app.startTextInput();
    EXPECT_TRUE(app.isTextInputActive());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The name has a character of two bytes in UTF-8, so it must pass through whole, not byte by
    // byte.
    SDL_strlcpy(e.text.text, "Zoë", sizeof(e.text.text));
    app.handleEvent(e);
    app.injectText("!");
    EXPECT_EQ(typed, "Zoë!");
    app.stopTextInput();
    EXPECT_FALSE(app.isTextInputActive());
}

// Window and app events feed one suspended state, and listeners hear only its changes: six events
// give four calls. Suspends are not counted, so one restore undoes the minimise and the background
// notice together.
TEST_F(InputFixture, SuspendAndResumeComeOnceFromAppAndWindowEvents) {
    std::vector<SystemEventType> seen;
    const Subscription listener8 =
        app.addSystemListener([&seen](const SystemEvent& e) { seen.push_back(e.type); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    app.handleEvent(e);
    EXPECT_TRUE(app.isSuspended());
    e.type = SDL_APP_WILLENTERBACKGROUND;  // the same suspend, told twice
    app.handleEvent(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    app.handleEvent(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;  // restored from a maximised state: no resume
    app.handleEvent(e);
    e.type = SDL_APP_WILLENTERBACKGROUND;
    app.handleEvent(e);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    app.handleEvent(e);
    EXPECT_EQ(seen, (std::vector<SystemEventType>{SystemEventType::Suspend, SystemEventType::Resume,
                                                  SystemEventType::Suspend, SystemEventType::Resume}));
    EXPECT_FALSE(app.isSuspended());
}

}  // namespace
}  // namespace spectra::engine
