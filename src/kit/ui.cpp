// Texts, letter tile pictures, justified blocks and the busy spinner.
#include "kit/ui.h"

#include "core/constants.h"
#include "engine/text.h"
#include "kit/tile_frames.h"

namespace spectra::kit {

// Builds the display groups that screens insert into their scenes, and guards the one spinner. The
// text builders all go through style, which turns a catalogue font name into a file, so measuring
// and drawing use the same face. The new... methods hand ownership of a finished group to the
// caller and keep no record of it. The theme, app and log are held by reference and must outlive
// the object, while the letter sheet is cut once, here.
Ui::Ui(engine::App& app, const ThemeManager& theme, FontCatalog fonts, DebugLog& log)
    : app_(app),
      theme_(theme),
      fonts_(std::move(fonts)),
      log_(log),
      letters_(std::make_shared<const engine::ImageSheet>(
          theme.GetThemeImage("spritesheet.text").value_or(""), 32.0f, 32.0f)),
      busy_(app, engine::SpinnerStyle{SPINNER_SPIN_MS}) {}

engine::TextStyle Ui::style(std::string_view font, float fontSize, engine::Color color) const {
    engine::TextStyle s;
    s.font = font.empty() ? app_.resources().defaultFont() : fonts_.file(font);
    s.fontSize = fontSize;
    s.color = color;
    return s;
}

std::unique_ptr<TextGroup> Ui::newText(const std::string& text, float x, float y,
                                       const TextLook& look) const {
    const engine::Color c = look.color;
    engine::TextStyle s =
        style(look.font, look.fontSize, {colorComponent(c.r), colorComponent(c.g), colorComponent(c.b), 1});
    // A negative width is treated like 0, which means a single unwrapped line.
    s.wrapWidth = look.wrapWidth > 0 ? look.wrapWidth : 0;
    s.align = look.align;
    auto group = std::make_unique<TextGroup>(text, std::move(s), look.shadow);
    group->setPosition(x, y);
    group->alpha = look.alpha;
    return group;
}

std::unique_ptr<engine::Group> Ui::newTile(TileColor color, std::string_view character,
                                           bool showShadow) const {
    constexpr float SIZE = 32;
    auto group = std::make_unique<engine::Group>();
    if (showShadow) {
        if (const auto shadow = theme_.GetThemeImage("tile.shadow"))
            group->add<engine::Image>(*shadow, SIZE, SIZE);
    }
    if (const auto face = theme_.GetThemeImage("tile." + std::string(colorName(color)))) {
        group->add<engine::Image>(*face, SIZE, SIZE);
    }
    // The letter is drawn only for a string of exactly one character that has a frame above 0. An
    // empty or longer string leaves a blank face, not an error.
    if (character.size() == 1) {
        if (const int frame = glyphFrame(character[0]); frame > 0) {
            group->add<engine::Image>(letters_, frame, SIZE, SIZE);
        }
    }
    return group;
}

std::unique_ptr<JustifiedText> Ui::newJustifiedText(std::string_view text, std::string_view font,
                                                    std::optional<float> fontSize, std::array<float, 3> color,
                                                    std::optional<float> width, float lineSpacing,
                                                    bool shadow) const {
    const float size = fontSize.value_or(DEFAULT_JUSTIFIED_SIZE);
    // Only the font file is taken from this style, so the colour is irrelevant. The measurer must
    // use the same file and size as the drawn lines, or the justified lines would miss the target
    // width.
    const std::string file = style(font, size, engine::BLACK).font;
    return newJustifiedText(
        text, font, fontSize, color, width, lineSpacing, shadow,
        [file, size](std::string_view line) { return engine::Text::measure(line, file, size); });
}

std::unique_ptr<JustifiedText> Ui::newJustifiedText(std::string_view text, std::string_view font,
                                                    std::optional<float> fontSize, std::array<float, 3> color,
                                                    std::optional<float> width, float lineSpacing,
                                                    bool shadow, const TextMeasurer& measure) const {
    const float size = fontSize.value_or(DEFAULT_JUSTIFIED_SIZE);
    const float target = width.value_or(app_.contentWidth());
    const engine::TextStyle lineStyle =
        style(font, size, {colorComponent(color[0]), colorComponent(color[1]), colorComponent(color[2]), 1});
    engine::TextStyle shadowStyle = lineStyle;
    shadowStyle.color = engine::BLACK;

    auto block = std::make_unique<JustifiedText>();
    if (shadow) {
        block->addShadowGroup();
        // The whole shadow group is shifted once, so each shadow line below can take the same y as
        // its text line. shadowLines is used only when shadow is set, as addShadowGroup runs only
        // then.
        block->shadowLines()->setPosition(TextGroup::SHADOW_OFFSET, TextGroup::SHADOW_OFFSET);
    }
    const auto lines = layoutJustified(text, target, measure);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // k counts from 0, so the first line's centre is already one full pitch below the origin:
        // size 11 with spacing 1.2 gives 13.2, then 26.4. Callers placing a block should allow for
        // that.
        const float y = size * lineSpacing * static_cast<float>(k + 1);
        block->lines().add<engine::Text>(lines[k], lineStyle).setPosition(0, y);
        if (shadow) block->shadowLines()->add<engine::Text>(lines[k], shadowStyle).setPosition(0, y);
    }
    return block;
}

void Ui::showBusy(std::optional<float> x, std::optional<float> y) {
    // There is never more than one spinner.
    if (busy_.isShown()) {
        // The spinner already up keeps its place; the position of the second call is dropped.
        log_.write("Error: Call to create Busy Icon while it is shown.");
        return;
    }
    busy_.show(x.value_or(app_.centerX()), y.value_or(app_.centerY()));
    log_.write("Spinner Started");
}

void Ui::hideBusy() {
    if (!busy_.isShown()) {
        log_.write("Error: Call to remove Busy Icon before creation.");
        return;
    }
    busy_.hide();
    log_.write("Spinner Stopped");
}

}  // namespace spectra::kit
