// The word panel (word value, word count, use and reset) and the game panel (total score, play
// time, pause and end). Buttons act on a touch that ends on them, use and reset only while enabled
// (dimmed otherwise); the disabled use button still answers, so the screen can show why nothing
// happened.
#pragma once

#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/image.h"
#include "kit/enabled_control.h"
#include "kit/text_group.h"
#include "kit/theme_manager.h"
#include "kit/ui.h"

namespace spectra::scenes::gameplay {

struct PanelTexts {
    std::string wordValue;
    std::string wordCount;
    std::string totalScore;
    std::string playTime;
};

struct PanelActions {
    std::function<void()> use;
    // A touch that ends on the use button while it is dimmed: the word is not one to use.
    std::function<void()> refusedUse;
    std::function<void()> reset;
    std::function<void()> pause;
    std::function<void()> end;
};

class PlayPanels {
  public:
    // Builds each panel into its own group; `textFont` is the face name of the panel texts.
    PlayPanels(engine::Group& wordPanel, engine::Group& gamePanel, const kit::ThemeManager& theme,
               const kit::Ui& ui, const std::string& textFont, engine::Color textColor,
               const PanelTexts& texts, PanelActions actions);

    void setWordPanelTopLeft(engine::Vec2 topLeft);
    void setGamePanelTopLeft(engine::Vec2 topLeft);

    void showWordValue(const std::string& text) { wordValue_->setText(text); }
    void showWordCount(const std::string& text) { wordCount_->setText(text); }
    void showTotalScore(const std::string& text) { totalScore_->setText(text); }
    void showPlayTime(const std::string& text) { playTime_->setText(text); }
    void setUseEnabled(bool enabled) { use_.setEnabled(enabled); }
    void setResetEnabled(bool enabled) { reset_.setEnabled(enabled); }
    bool useEnabled() const { return use_.isEnabled(); }
    bool resetEnabled() const { return reset_.isEnabled(); }

    engine::Image& useButton() const { return *useButton_; }
    engine::Image& resetButton() const { return *resetButton_; }
    engine::Image& pauseButton() const { return *pauseButton_; }
    engine::Image& endButton() const { return *endButton_; }
    kit::TextGroup& wordValue() const { return *wordValue_; }
    kit::TextGroup& wordCount() const { return *wordCount_; }
    kit::TextGroup& totalScore() const { return *totalScore_; }
    kit::TextGroup& playTime() const { return *playTime_; }

  private:
    engine::Group& wordPanel_;
    engine::Group& gamePanel_;
    PanelActions actions_;
    kit::TextGroup* wordValue_ = nullptr;
    kit::TextGroup* wordCount_ = nullptr;
    kit::TextGroup* totalScore_ = nullptr;
    kit::TextGroup* playTime_ = nullptr;
    engine::Image* useButton_ = nullptr;
    engine::Image* resetButton_ = nullptr;
    engine::Image* pauseButton_ = nullptr;
    engine::Image* endButton_ = nullptr;
    kit::EnabledControl use_;
    kit::EnabledControl reset_;
};

}  // namespace spectra::scenes::gameplay
