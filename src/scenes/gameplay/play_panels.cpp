// Building the two panels and wiring their buttons.
#include "scenes/gameplay/play_panels.h"

#include "scenes/gameplay/play_layout.h"

namespace spectra::scenes::gameplay {

namespace {

// Builds two panels from a background image, two number texts with captions and two buttons each,
// then ties the buttons to the caller's actions. Children are placed in the panel's own
// coordinates, so moving a group later carries all its parts along. The enabled state of use and
// reset is held in two controls that the touch handlers ask at the moment of the touch, so
// enabling or dimming a button needs no new wiring. Pause and end have no such check.
engine::Image& addImage(engine::Group& group, const kit::ThemeManager& theme, std::string_view key, float w,
                        float h, engine::Vec2 topLeft) {
    // A key the theme has no image for still adds an object, so the returned reference, and a
    // button built on it, exists either way.
    auto& image = group.add<engine::Image>(theme.GetThemeImage(key).value_or(""), w, h);
    // With the anchor at the corner, positions are top-left corners; the texts, by contrast, are
    // placed by their centres.
    image.setAnchor(0, 0);
    image.setPosition(topLeft.x, topLeft.y);
    image.name = std::string(key);
    return image;
}

// A button acts when a touch ends on it; `consumes` stops that touch there. While `enabled` (when
// given) says no, it runs `whenDisabled` instead.
void wire(engine::Image& button, const std::function<void()>& action, const std::function<bool()>& enabled,
          bool consumes, const std::function<void()>& whenDisabled = nullptr) {
    // The functions are captured by value, because the references passed in may be temporaries
    // that end with the call to wire.
    button.setOnTouch([action, enabled, consumes, whenDisabled](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::Ended) return false;
        if (enabled && !enabled()) {
            if (whenDisabled) whenDisabled();
            // A disabled button lets the touch go on, whatever `consumes` says.
            return false;
        }
        if (action) action();
        return consumes;
    });
}

}  // namespace

PlayPanels::PlayPanels(engine::Group& wordPanel, engine::Group& gamePanel, const kit::ThemeManager& theme,
                       const kit::Ui& ui, const std::string& textFont, engine::Color textColor,
                       const PanelTexts& texts, PanelActions actions)
    : wordPanel_(wordPanel), gamePanel_(gamePanel), actions_(std::move(actions)) {
    // The panel takes over the text group; the returned pointer is only a view of it, so it must
    // not be used once the panel's children are gone.
    auto text = [&](engine::Group& panel, const std::string& value, engine::Vec2 centre, const char* name) {
        auto group = ui.newText(value, centre.x, centre.y,
                                {.font = textFont,
                                 .fontSize = PANEL_TEXT_SIZE,
                                 .color = textColor,
                                 .shadow = true,
                                 .wrapWidth = PANEL_TEXT_WIDTH});
        group->name = name;
        return &panel.insert(std::move(group));
    };
    // What each number is, for a player new to the screen.
    auto caption = [&](engine::Group& panel, const char* label, engine::Vec2 centre) {
        // The caption shares the number's centre x and wrap width, which lines up their left
        // edges: 62 - 100 / 2 = 12. Over the upper number it stands at y 25 - 15 = 10.
        auto group = ui.newText(label, centre.x, centre.y - PANEL_CAPTION_RISE,
                                {.font = textFont,
                                 .fontSize = PANEL_CAPTION_SIZE,
                                 .color = textColor,
                                 .wrapWidth = PANEL_TEXT_WIDTH,
                                 .alpha = PANEL_CAPTION_ALPHA});
        group->name = std::string("caption.") + label;
        panel.insert(std::move(group));
    };
    // The second button starts at x 124 + 45 = 169, leaving 5 units between the two 40-wide
    // buttons.
    const engine::Vec2 second{FIRST_BUTTON.x + BUTTON_SPACING, FIRST_BUTTON.y};

    // The background goes in first so that the texts and buttons added after it are drawn over it.
    addImage(wordPanel_, theme, "gameplay.section.word", PANEL_WIDTH, PANEL_HEIGHT, {0, 0});
    wordValue_ = text(wordPanel_, texts.wordValue, UPPER_TEXT, "wordValue");
    wordCount_ = text(wordPanel_, texts.wordCount, LOWER_TEXT, "wordCount");
    caption(wordPanel_, "WORD SCORE", UPPER_TEXT);
    caption(wordPanel_, "WORDS", LOWER_TEXT);
    useButton_ = &addImage(wordPanel_, theme, "button.use", BUTTON_WIDTH, BUTTON_HEIGHT, FIRST_BUTTON);
    resetButton_ = &addImage(wordPanel_, theme, "button.reset", BUTTON_WIDTH, BUTTON_HEIGHT, second);

    addImage(gamePanel_, theme, "gameplay.section.game", PANEL_WIDTH, PANEL_HEIGHT, {0, 0});
    totalScore_ = text(gamePanel_, texts.totalScore, UPPER_TEXT, "totalScore");
    playTime_ = text(gamePanel_, texts.playTime, LOWER_TEXT, "playTime");
    caption(gamePanel_, "TOTAL SCORE", UPPER_TEXT);
    caption(gamePanel_, "TIME", LOWER_TEXT);
    pauseButton_ = &addImage(gamePanel_, theme, "button.pause", BUTTON_WIDTH, BUTTON_HEIGHT, FIRST_BUTTON);
    endButton_ = &addImage(gamePanel_, theme, "button.end", BUTTON_WIDTH, BUTTON_HEIGHT, second);

    use_ = kit::EnabledControl(*useButton_, kit::DISABLED_WORD_BUTTON_ALPHA, false);
    reset_ = kit::EnabledControl(*resetButton_, kit::DISABLED_WORD_BUTTON_ALPHA, false);
    // The check captures `this`, so this object must stay at its address for as long as the button
    // can be touched.
    wire(
        *useButton_, actions_.use, [this] { return use_.isEnabled(); }, false, actions_.refusedUse);
    wire(
        *resetButton_, actions_.reset, [this] { return reset_.isEnabled(); }, false);
    // Only the pause button keeps its touch from the board's handler: the screen is about to go.
    wire(*pauseButton_, actions_.pause, nullptr, true);
    wire(*endButton_, actions_.end, nullptr, false);
}

// The corner comes from the layout: with the default centre of 160, 240 the word panel goes to 78,
// 72 for the left hand and 22, 72 for the right.
void PlayPanels::setWordPanelTopLeft(engine::Vec2 topLeft) {
    wordPanel_.setPosition(topLeft.x, topLeft.y);
}
void PlayPanels::setGamePanelTopLeft(engine::Vec2 topLeft) {
    gamePanel_.setPosition(topLeft.x, topLeft.y);
}

}  // namespace spectra::scenes::gameplay
