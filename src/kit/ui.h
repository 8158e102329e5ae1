// The screens' shared building blocks: shadowed texts, letter tile pictures, justified text blocks and
// the one busy spinner of the process.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/constants.h"
#include "core/debug_log.h"
#include "engine/app.h"
#include "engine/color.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widgets/spinner.h"
#include "kit/font_catalog.h"
#include "kit/justified_text.h"
#include "kit/text_group.h"
#include "kit/theme_manager.h"

namespace spectra::kit {

// How a text looks. The face is a catalogue name (empty: the platform's); the colour's own opacity is
// not used: a text's opacity is the group's alpha. wrapWidth 0 is one line of natural width,
// otherwise the text wraps in a box that wide, its lines aligned in it.
struct TextLook {
    std::string font;
    float fontSize = 14;
    engine::Color color = engine::WHITE;
    bool shadow = false;
    float wrapWidth = 0;
    float alpha = 1;
    engine::TextAlign align = engine::TextAlign::Left;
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

    // Both texts are centred on their positions; the group stands at (x, y).
    std::unique_ptr<TextGroup> newText(const std::string& text, float x, float y, const TextLook& look) const;

    // Shadow (when asked), the theme's face image "tile." + colour name and the letter, 32 by 32, centred.
    std::unique_ptr<engine::Group> newTile(TileColor color, std::string_view character,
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

    // The process's one spinner, by default at the centre of the content area. A second show or a
    // hide with none shown is only logged.
    void showBusy(std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt);
    void hideBusy();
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

// A screen's hold on the one spinner: shown only when no other screen holds it, and hidden only by
// the screen that showed it.
class BusyClaim {
  public:
    void show(Ui& ui) {
        if (held_ || ui.isBusy()) return;
        ui.showBusy();
        held_ = true;
    }
    void hide(Ui& ui) {
        if (!held_) return;
        held_ = false;
        if (ui.isBusy()) ui.hideBusy();
    }

  private:
    bool held_ = false;
};

}  // namespace spectra::kit
