// A headless app at twice the content scale, a plain screen beneath the widgets with a button that
// counts what reaches it, and a folder for the screenshots we look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/harness.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "support/headless_app.h"

namespace spectra::engine::testing {

constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::unique_ptr<Harness> makeWidgetHarness(ContentSize content = {320, 480}, float scale = 2) {
    return spectra::test::headlessApp(
        {.width = content.width, .height = content.height, .scale = scale, .resources = ""});
}

// What the screen beneath saw.
struct Beneath {
    int touches = 0;
    int taps = 0;
    int keys = 0;
};

// A screen with a coloured background and a big button in the middle, like a menu beneath a dialog.
class PlainScene : public Scene {
  public:
    PlainScene(Beneath& seen, Color background, std::string label)
        : seen_(seen), background_(background), label_(std::move(label)) {}

    void create() override {
        auto& fill = view().add<Rectangle>(360, 570);
        fill.setPosition(160, 240);
        fill.fillColor = background_;
        auto& button = view().add<Rectangle>(220, 300, 10);
        button.name = "beneath.button";
        button.setPosition(160, 240);
        button.fillColor = Color{0.95f, 0.8f, 0.3f, 1};
        button.setOnTouch([this](const TouchEvent&) {
            ++seen_.touches;
            return true;
        });
        button.setOnTap([this](const TapEvent&) {
            ++seen_.taps;
            return true;
        });
        auto& text = view().add<Text>(label_, TextStyle{FONT, 22, Color{0.2f, 0.15f, 0.1f, 1}});
        text.setPosition(160, 240);
    }

  private:
    Beneath& seen_;
    Color background_;
    std::string label_;
};

inline void showPlainScene(Harness& harness, Beneath& seen, const std::string& name = "plain",
                           Color background = Color{0.2f, 0.45f, 0.6f, 1},
                           const std::string& label = "Beneath") {
    harness.app().scenes().add(
        name, [&seen, background, label] { return std::make_unique<PlainScene>(seen, background, label); });
    harness.app().scenes().goTo(name);
    harness.frame();
}

inline std::string shotPath(const std::string& name) {
    std::filesystem::create_directories(SPECTRA_WIDGET_SHOT_DIR);
    return std::string(SPECTRA_WIDGET_SHOT_DIR) + "/" + name + ".png";
}

inline Vec2 centreOf(const DisplayObject& object) {
    return Harness::boundsOf(object).center();
}

}  // namespace spectra::engine::testing
