// The line-based script runner.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/script.h"
#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// Runs short scripts against a harness and checks what they did to the app or which error came
// back. An empty result means success; otherwise it holds the line number, a message and a
// combined description. Time moves on the harness clock, so waits can be checked by reading the
// time before and after. Scripts come either as text or from a file, and both report errors in the
// same form.
TEST(Script, RunsEveryCommandOnTheVirtualClock) {
    test::TempDir dir;
    auto h = test::makeHarness({320, 480}, 320, 480);
    App& app = h->app();
    auto& button = app.overlay().add<Rectangle>(40, 40);
    button.setPosition(100, 100);
    int taps = 0;
    button.setOnTap([&taps](const TapEvent&) { return ++taps > 0; });
    std::vector<TouchEvent> drags;
    // Hears the touch of the tap as well, since the button has no touch handler; the checks on the
    // last event are the ones about the drag.
    const Subscription touches = app.addTouchListener([&drags](const TouchEvent& e) {
        drags.push_back(e);
        return true;
    });
    std::vector<std::string> keys;
    const Subscription keyListener = app.addKeyListener([&keys](const KeyEvent& e) {
        if (e.phase == KeyPhase::Down) keys.push_back(e.keyName);
        return true;
    });
    const double start = app.now();
    const auto error = runScript(*h, R"(# a comment line
tap 100 100     # on the button
  wait 1000.5
drag 200 200 250 300 100
key back

shot out.png
)",
                                 dir.str());
    ASSERT_FALSE(error) << error->describe();
    EXPECT_EQ(taps, 1);
    // The wait plus the 100 ms of the drag. It is a lower bound, as other commands may take time
    // too.
    EXPECT_GE(app.now() - start, 1000.5 + 100);
    ASSERT_FALSE(drags.empty());
    EXPECT_EQ(drags.front().phase, TouchPhase::Began);
    EXPECT_EQ(drags.back().phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(drags.back().x, 250);
    // The drag ended at y = 300, so 200 shows that the start is carried along to the last event.
    EXPECT_FLOAT_EQ(drags.back().yStart, 200);
    EXPECT_EQ(keys, (std::vector<std::string>{"back"}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out.png"));
}

TEST(Script, ABadLineStopsWithItsNumber) {
    struct Case {
        const char* script;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"tap 1 2\nwait 10\njump 3 4\n", 3, "unknown command \"jump\""},
        {"tap 1\n", 1, "tap X Y"},
        {"# c\n\ntap 1 two\n", 3, "tap X Y"},
        {"drag 1 2 3 4\n", 1, "drag X1 Y1 X2 Y2 MS"},
        {"drag 1 2 3 4 -5\n", 1, "not negative"},
        {"wait\n", 1, "wait MS"},
        {"wait -1", 1, "not negative"},
        {"wait 1e400", 1, "wait MS"},
        {"key\n", 1, "key NAME"},
        {"shot\n", 1, "shot FILE"},
        {"wait 1\nshot /nonexistent-dir/x.png\n", 2, "cannot save"},
    };
    for (const Case& c : cases) {
        auto h = test::makeHarness({320, 480}, 320, 480);
        const auto error = runScript(*h, c.script);
        ASSERT_TRUE(error) << c.script;
        EXPECT_EQ(error->line, c.line) << c.script;
        EXPECT_NE(error->message.find(c.mentions), std::string::npos)
            << c.script << " gave: " << error->message;
        EXPECT_EQ(error->describe().rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
    auto h = test::makeHarness({320, 480}, 320, 480);
    const auto missing = runScriptFile(*h, "/nonexistent/script.txt");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->message.find("cannot read"), std::string::npos);
}

TEST(Script, ReadsAFileWithWindowsLineEnds) {
    test::TempDir dir;
    const auto path = dir.path() / "s.txt";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(path) << "wait 100\r\nwait 50\r\n";
    auto h = test::makeHarness({320, 480}, 320, 480);
    const double start = h->app().now();
    const auto error = runScriptFile(*h, path.string());
    ASSERT_FALSE(error) << error->describe();
    // 100 + 50: the carriage return must not spoil the number before it, and a wait adds nothing
    // beyond its own time.
    EXPECT_NEAR(h->app().now() - start, 150, 1e-6);
}

}  // namespace
}  // namespace spectra::engine
