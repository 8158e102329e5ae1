// The screens' shared building blocks: shadowed texts, letter tile pictures, justified text blocks and
// the one busy spinner of the process.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/debug_log.h"
#include "engine/app.h"
#include "engine/image.h"
#include "engine/widgets/spinner.h"
#include "kit/font_catalog.h"
#include "kit/justified_text.h"
#include "kit/text_group.h"
#include "kit/theme_manager.h"

namespace spectra::kit {

// The fields of newText2, named as the screens write them.
struct TextOptions {
    std::string text;
    float x = 0;
    float y = 0;
    std::string font;
    float size = 14;
    float r = 1;
    float g = 1;
    float b = 1;
    bool shadow = false;
    float width = 0;
    float height = 0;
    float alpha = 1;
    std::string textAlign = "left";
};

class Ui {
  public:
    static constexpr double SPINNER_SPIN_MS = 1000;
    static constexpr float DEFAULT_JUSTIFIED_SIZE = 14;

    // Cuts the letter sheet from the theme now: a theme change makes a new Ui.
    // A spinner still up when the Ui goes is taken down with it.
    Ui(engine::App& app, const ThemeManager& theme, FontCatalog fonts, DebugLog& log);
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // Width 0: one line of natural width; otherwise the text wraps in a box of that width, aligned
    // "left", "center" or "right" in it. Both texts are centred on their positions; the group
    // stands at (x, y) with opacity alpha. height is accepted and not applied: texts take their
    // natural height.
    std::unique_ptr<TextGroup> newText(const std::string& text, float x, float y, std::string_view font,
                                       float fontSize, float r, float g, float b, bool shadow = false,
                                       float width = 0, float height = 0, float alpha = 1,
                                       std::string_view align = "left") const;
    std::unique_ptr<TextGroup> newText2(const TextOptions& options) const;

    // Shadow (when asked), the theme's face image "tile." + colour and the letter, 32 by 32, centred.
    std::unique_ptr<engine::Group> newTile(std::string_view color, std::string_view character,
                                           bool showShadow = false) const;

    // Lines centred on the block's origin, line k's centre fontSize * lineSpacing * k below it.
    // Absent: fontSize 14, width the content area's, the platform font; colour is r, g, b.
    std::unique_ptr<JustifiedText> newJustifiedText(std::string_view text, std::string_view font = {},
                                                    std::optional<float> fontSize = std::nullopt,
                                                    std::array<float, 3> color = {0, 0, 0},
                                                    std::optional<float> width = std::nullopt,
                                                    float lineSpacing = 1, bool shadow = false) const;
    // The same with a measurer of one's own (a test's fixed-width one).
    std::unique_ptr<JustifiedText> newJustifiedText(std::string_view text, std::string_view font,
                                                    std::optional<float> fontSize, std::array<float, 3> color,
                                                    std::optional<float> width, float lineSpacing,
                                                    bool shadow, const TextMeasurer& measure) const;

    // "Create" (the default) or "Remove" the process's one spinner; the default place is the centre
    // of the content area. Misuse is only logged.
    void busyIcon(std::string_view action = "Create", std::optional<float> x = std::nullopt,
                  std::optional<float> y = std::nullopt);
    bool isBusy() const { return busy_.isShown(); }

    const FontCatalog& fonts() const { return fonts_; }

  private:
    engine::TextStyle style(std::string_view font, float fontSize, engine::Color color) const;

    engine::App& app_;
    const ThemeManager& theme_;
    FontCatalog fonts_;
    DebugLog& log_;
    std::shared_ptr<const engine::ImageSheet> letters_;
    engine::BusyIndicator busy_;
};

}  // namespace spectra::kit
