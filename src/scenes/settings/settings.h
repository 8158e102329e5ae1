// The settings screen: the four switches of the player settings, the theme swatches and the data
// reset. Every choice is stored at once; a new theme goes through the loading screen, which brings
// this screen back built anew.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/color.h"
#include "engine/shapes.h"
#include "kit/text_group.h"
#include "scenes/game_context.h"
#include "scenes/screen.h"

namespace spectra::scenes {

class SettingsScene : public Screen<> {
  public:
    static constexpr const char* NAME = "settings";
    static constexpr float ROW_FIRST_ABOVE_CENTER = 130;
    static constexpr float ROW_SPACING = 45;
    static constexpr float LABEL_LEFT_OF_CENTER = 135;
    static constexpr float LABEL_SIZE = 22;
    static constexpr float CHOICE_SIZE = 15;
    static constexpr float CHOICE_RIGHT_MARGIN = 25;
    static constexpr float CHOICE_RIGHT_MARGIN_IPAD = 45;
    static constexpr float CHOICE_GAP = 5;
    static constexpr float CHOICE_PADDING = 8;
    static constexpr float BOX_RADIUS = 8;
    static constexpr float BOX_STROKE = 2;

    static constexpr float SWATCH_SIZE = 60;
    static constexpr float SWATCH_SPACING = 70;
    static constexpr float SWATCH_ROW_LEFT_OF_CENTER = 135;
    static constexpr float SWATCH_ROW_BELOW_CENTER = 100;
    static constexpr float SWATCH_BORDER = 2;
    static constexpr float SWATCH_NAME_SIZE = 12;
    static constexpr engine::Color CURRENT_THEME_BORDER{1, 1, 0, 1};
    static constexpr engine::Color OTHER_THEME_BORDER{0.35f, 0.35f, 0.35f, 1};

    static constexpr float RESET_BELOW_CENTER = 200;
    static constexpr float RESET_PADDING_X = 12;
    static constexpr float RESET_PADDING_Y = 8;
    // The box in which lifting the finger still counts as pressing the button.
    static constexpr float RESET_HALF_WIDTH = 60;
    static constexpr float RESET_HALF_HEIGHT = 15;
    // Outline and label while pressed: 255, 0, 250 on a scale where anything above 1 is full.
    static constexpr engine::Color RESET_PRESSED{1, 0, 1, 1};
    static constexpr const char* RESET_TITLE = "Reset Data?";
    static constexpr const char* RESET_MESSAGE =
        "Resetting data will cause all local highscores and any current game state to be removed.  "
        "Are you sure you want to reset the data?";
    static constexpr const char* RESET_DONE_TITLE = "Data Reset";
    static constexpr const char* RESET_DONE_MESSAGE = "The local high scores and the saved game have been removed.";


    using OptionValue = std::variant<bool, std::string>;

    struct Choice {
        std::string label;
        OptionValue value;
        bool selected = false;
        engine::Rectangle* box = nullptr;
        kit::TextGroup* text = nullptr;
    };
    struct OptionRow {
        std::string label;
        std::vector<Choice> choices;
        std::function<void(const OptionValue&)> change;
    };

    explicit SettingsScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;

    const std::vector<OptionRow>& rows() const { return rows_; }
    // The swatches in list order; empty when there is only one theme to choose.
    const std::vector<engine::Rectangle*>& swatches() const { return swatches_; }
    engine::Rectangle& resetButton() { return *resetBox_; }

  private:
    struct Colors {
        engine::Color text, textNotSelected, borderNotSelected, fillSelected, fillNotSelected;
    };

    void buildRows();
    void buildRow(OptionRow& row, float y);
    void styleRow(OptionRow& row);
    void choose(OptionRow& row, Choice& choice);
    void buildThemeRow();
    void changeTheme(const std::string& key);
    void buildResetButton();
    bool onResetTouch(const engine::TouchEvent& event);
    void setResetColor(const engine::Color& color);
    bool insideResetBox(float x, float y) const;
    void confirmReset();

    GameContext& context_;
    Colors colors_;
    std::vector<OptionRow> rows_;
    std::vector<engine::Rectangle*> swatches_;
    engine::Rectangle* resetBox_ = nullptr;
    kit::TextGroup* resetText_ = nullptr;
    bool resetFocused_ = false;
    engine::Subscription resetAnswer_;
};

}  // namespace spectra::scenes
