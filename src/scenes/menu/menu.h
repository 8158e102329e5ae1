// The main menu: the title, the buttons to every other screen, feedback and rating, and the rain
// of letter tiles behind them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "scenes/game_context.h"
#include "scenes/menu_button.h"
#include "scenes/menu/tile_rain.h"
#include "scenes/screen.h"

namespace spectra::scenes {

// The menu's buttons, top to bottom (Exit only on Android).
enum class MenuChoice { NewGame, Continue, HighScore, Instructions, Settings, Feedback, About, Exit };

class MenuScene : public Screen<> {
  public:
    static constexpr const char* NAME = "menu";
    static constexpr float FIRST_BUTTON_ABOVE_CENTER = 116;
    static constexpr float BUTTON_SPACING = 44;
    static constexpr float TITLE_TILE_SPACING = 32 - 5;
    static constexpr float TITLE_WORD_GAP = 50;
    static constexpr float TITLE_SIDE_MARGIN = 4;
    static constexpr float RATE_LEFT_OF_CENTER = 120;
    static constexpr float RATE_BELOW_CENTER = 205;
    static constexpr float RATE_SIZE = 32;
    // Today's deal mirrors the rate button on the right, the day of the month on its calendar page.
    static constexpr float DAILY_RIGHT_OF_CENTER = 120;
    static constexpr float DAILY_DAY_BELOW_BUTTON = 3;
    static constexpr float DAILY_DAY_SIZE = 9;
    static constexpr float DAILY_CAPTION_BELOW_BUTTON = 23;
    static constexpr float DAILY_CAPTION_SIZE = 10;
    static constexpr const char* DAILY_CAPTION = "Today's Deal";
    static constexpr const char* DAILY_PRACTICE_TITLE = "Today's Deal";
    // A clock before any day the game can keep a deal of (a device that starts at 1970 until it
    // gets the time): no deal, and the player told why.
    static constexpr const char* DAILY_CLOCK_WRONG_TEXT =
        "This device's clock is wrong, so today's deal cannot be dealt. Set the date and time, then try "
        "again.";
    static constexpr const char* DAILY_PRACTICE_TEXT =
        "You have finished today's deal. Play it again for practice? Practice games do not count on "
        "today's list.";
    // The statistics stand above today's deal: a box of three bars drawn with shapes, its caption below.
    static constexpr float STATISTICS_BELOW_CENTER = 150;
    static constexpr const char* STATISTICS_CAPTION = "Statistics";
    // A fresh deal writes over the unfinished game: the question says so, each answer says what it
    // does, and Enter keeps the game.
    static constexpr const char* KEEP_PLAYING = "Keep Playing";
    static constexpr const char* NEW_GAME_TITLE = "New Game";
    static constexpr const char* NEW_GAME_LOSES_TEXT = "Start a new game?  Your unfinished game will be lost.";
    static constexpr const char* START_NEW_GAME = "Start New Game";
    static constexpr const char* DAILY_LOSES_TEXT = "Start today's deal?  Your unfinished game will be lost.";
    static constexpr const char* START_DAILY = "Start Today's Deal";
    static constexpr std::size_t RATE_PROMPT_SCORES = 5;
    static constexpr const char* FEEDBACK_SUBJECT = "Spectra Tiles Feedback";
    // Where the system has no mail program or the build no store page, the player is told so.
    static constexpr const char* NO_MAIL_TITLE = "Feedback";
    static constexpr const char* NO_MAIL_TEXT = "No mail program could be opened on this device.";
    static constexpr const char* NO_STORE_TITLE = "Rate";
    static constexpr const char* NO_STORE_TEXT = "The store page could not be opened on this device.";
    static constexpr const char* SAVED_GAME = "gameData.json";
    // A game opened with a challenge code plays its deal.
    static constexpr const char* CHALLENGE_TITLE = "Challenge";
    static constexpr const char* NO_CHALLENGE_TEXT =
        "No challenge has this code. Check it against the one you were sent.";
    static constexpr const char* CHALLENGE_LOSES_TEXT = "Play the challenge?  Your unfinished game will be lost.";
    static constexpr const char* START_CHALLENGE = "Play Challenge";

    explicit MenuScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    MenuButton* button(MenuChoice choice) const;
    const std::vector<MenuButton*>& buttons() const { return buttons_; }
    TileRain& rain() { return *rain_; }
    engine::Group& title() { return *title_; }
    engine::Image& rateButton() { return *rate_; }
    engine::Image& dailyButton() { return *daily_; }
    engine::Group& statisticsButton() { return *statistics_; }
    // The day of the month on the daily button, as it shows now.
    kit::TextGroup& dailyDay() { return *dailyDay_; }

  private:
    void buildTitle();
    void buildButtons();
    void newGameRoad();
    // With a saved game, asks (title, text, the fresh answer's label) whether it goes on or gives
    // way; without one, or on the fresh answer, runs fresh.
    void continueOr(const char* title, const char* text, const char* freshLabel, std::function<void()> fresh);
    // True when the game-over screen of a result still waiting was opened instead.
    bool offerWaitingResult();
    void startNewGame();
    void buildDailyButton();
    void buildStatisticsButton();
    void refreshDailyButton();
    void dailyRoad();
    void startDailyGame(const std::string& day);
    // The code as it came, from outside: decoded, asked of the service, then dealt.
    void challengeRoad(const std::string& typed);
    // The deal of the saved game ("" for one that is not today's deal, or none).
    std::string savedGameDay() const;
    void openRatePage();
    void sendFeedback();
    void ratePrompt();

    GameContext& context_;
    engine::Group* rainLayer_ = nullptr;
    std::unique_ptr<TileRain> rain_;
    engine::Group* title_ = nullptr;
    std::vector<MenuButton*> buttons_;
    std::vector<MenuChoice> choices_;  // beside buttons_
    engine::Image* rate_ = nullptr;
    engine::Image* daily_ = nullptr;
    engine::Group* statistics_ = nullptr;
    kit::TextGroup* dailyDay_ = nullptr;
    // The answers of the questions this screen asks reach it only while it lives.
    engine::Subscription question_;
    engine::Subscription ratePrompt_;
    engine::Subscription challengeCheck_;
};

}  // namespace spectra::scenes
