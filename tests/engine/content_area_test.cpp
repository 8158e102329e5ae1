// The launch rules of the content area, the letterbox, and touches mapped back through it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/content_area.h"
#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// Checks three linked steps: choosing a content area from the model name and screen size, fitting
// it into a window as a letterbox, and mapping input back through that letterbox into content
// units. The first two tests call the functions directly with worked figures. The mouse and finger
// tests build a headless app, feed raw SDL events to handleEvent and compare what a touch listener
// collected. The last one asks for a profile that does not exist and reads the error text.
TEST(ContentArea, FirstMatchingRuleWins) {
    struct Case {
        const char* model;
        int w, h;
        ContentSize expected;
    };
    // The rows sit close to the limits. Kindle Fire is 1024 / 600 = 1.71, just under the 1.72
    // limit, so it stays at 512 high. The 0 by 0 screen has no ratio at all and must still get an
    // area.
    const Case cases[] = {
        {"iPad", 768, 1024, {360, 480}},
        {"iPad Air", 1080, 2400, {360, 480}},  // an iPad even on a tall screen
        {"iPhone", 640, 1136, {320, 568}},
        {"iPhone", 640, 961, {320, 568}},
        {"iPhone", 640, 960, {320, 480}},  // exactly 960 high is not more than 960
        {"iPod touch", 320, 480, {320, 480}},
        {"Android Phone", 1080, 1920, {320, 570}},  // 1.78
        {"Android Phone", 500, 800, {320, 512}},    // 1.6
        {"Android Phone", 1000, 1720, {320, 512}},  // exactly 1.72
        {"Android Phone", 1000, 1721, {320, 570}},
        {"Kindle Fire", 600, 1024, {320, 512}},
        {"Linux PC", 0, 0, {320, 512}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseContentArea(c.model, c.w, c.h), c.expected) << c.model << " " << c.w << "x" << c.h;
}

TEST(ContentArea, LetterboxScalesUniformlyAndCentres) {
    // The smaller of the two ratios wins: 1000 / 320 = 3.125 against 480 / 480 = 1. The width left
    // over is 1000 - 320 = 680, half of it on either side.
    const Letterbox wide = Letterbox::fit({320, 480}, 1000, 480);
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.offsetX, 340);
    EXPECT_FLOAT_EQ(wide.offsetY, 0);
    const Letterbox tall = Letterbox::fit({320, 480}, 320, 1000);
    EXPECT_FLOAT_EQ(tall.scale, 1);
    EXPECT_FLOAT_EQ(tall.offsetY, 260);
    // Height limits here: 611 / 570 is about 1.07, while 517 / 320 is about 1.62. The scaled width
    // is about 343, which leaves side bars of about 87 pixels.
    const Letterbox odd = Letterbox::fit({320, 570}, 517, 611);
    EXPECT_FLOAT_EQ(odd.scale, 611.0f / 570.0f);
    EXPECT_NEAR(odd.offsetX, (517 - 320 * odd.scale) / 2, 1e-4);
    const Vec2 back = odd.toContent(odd.toPixels({12.5f, 300}));
    EXPECT_NEAR(back.x, 12.5f, 1e-4);
    EXPECT_NEAR(back.y, 300, 1e-4);
}

// Mouse events in window pixels come out in content units, bars included, at odd window sizes.
TEST(ContentArea, MouseMapsThroughTheLetterboxAtOddSizes) {
    struct Case {
        int w, h;
    };
    // The first and third sizes leave bars at the sides, the second above and below, so both
    // offsets are exercised with scales that are not whole numbers.
    for (const Case size : {Case{517, 611}, Case{333, 1001}, Case{1279, 719}}) {
        auto h = test::makeHarness({320, 570}, size.w, size.h);
        App& app = h->app();
        std::vector<TouchEvent> seen;
        const Subscription listening = app.addTouchListener([&seen](const TouchEvent& e) {
            seen.push_back(e);
            return true;
        });
        const Letterbox box = app.letterbox();
        auto send = [&app](Uint32 type, int x, int y) {
            SDL_Event e{};
            e.type = type;
            // SDL_Event is a union, so only the member that belongs to the type may be filled. A
            // motion event carries a mask of held buttons, a button event the one button that
            // changed.
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
            }
            app.handleEvent(e);
        };
        const Vec2 corner = box.toPixels({0, 0});
        const Vec2 far = box.toPixels({320, 570});
        // SDL mouse positions are whole pixels, so the corners are rounded and the checks below
        // allow one pixel's worth of content units.
        send(SDL_MOUSEBUTTONDOWN, static_cast<int>(std::lround(corner.x)),
             static_cast<int>(std::lround(corner.y)));
        send(SDL_MOUSEMOTION, static_cast<int>(std::lround(far.x)), static_cast<int>(std::lround(far.y)));
        send(SDL_MOUSEBUTTONUP, 0, 0);  // the window's corner: in a bar, outside the content area
        ASSERT_EQ(seen.size(), 3u);
        const float unit = 1 / box.scale;  // a pixel's rounding in content units
        EXPECT_EQ(seen[0].phase, TouchPhase::Began);
        EXPECT_NEAR(seen[0].x, 0, unit);
        EXPECT_NEAR(seen[0].y, 0, unit);
        EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
        EXPECT_NEAR(seen[1].x, 320, unit);
        EXPECT_NEAR(seen[1].y, 570, unit);
        // A move still reports where the press began, not the previous position.
        EXPECT_NEAR(seen[1].xStart, 0, unit);
        EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
        // Pixel 0 maps to (0 - offset) / scale, so a release in a bar gives a negative coordinate
        // instead of being clamped: about -81 across for 517 by 611.
        EXPECT_NEAR(seen[2].x, -box.offsetX / box.scale, 1e-3);
        EXPECT_NEAR(seen[2].y, -box.offsetY / box.scale, 1e-3);
    }
}

TEST(ContentArea, FingersMapFromNormalisedWindowCoordinates) {
    auto h = test::makeHarness({320, 480}, 640, 1000);  // scale 2, bars of 20 pixels above and below
    std::vector<TouchEvent> seen;
    const Subscription listening = h->app().addTouchListener([&seen](const TouchEvent& e) {
        seen.push_back(e);
        return true;
    });
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 of 1000 is 500 pixels, less the
    // bar of 20 is 480, divided by the scale of 2 is 240.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    h->app().handleEvent(e);
    e.type = SDL_FINGERUP;
    // The same event is reused, so finger id and x carry over. Pixel 20 is where the upper bar
    // ends, which is content y 0.
    e.tfinger.y = 20.0f / 1000.0f;
    h->app().handleEvent(e);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 1);  // fingers count from 1; the mouse is 0
    EXPECT_NEAR(seen[0].x, 160, 1e-3);
    EXPECT_NEAR(seen[0].y, 240, 1e-3);
    EXPECT_NEAR(seen[1].y, 0, 1e-3);
}

// The area each profile gets is checked with the profiles' own figures (device_test.cpp).
TEST(ContentArea, AnUnknownProfileIsRefusedWithTheKnownNames) {
    AppConfig unknown;
    unknown.profile = "toaster";
    std::string error;
    // Creation yields nothing and fills the error, which must name both the refused profile and
    // the ones that exist.
    EXPECT_FALSE(Harness::create(unknown, &error));
    EXPECT_NE(error.find("toaster"), std::string::npos);
    EXPECT_NE(error.find("android-tall"), std::string::npos);
}

}  // namespace
}  // namespace spectra::engine
