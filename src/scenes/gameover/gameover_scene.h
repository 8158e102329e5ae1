// The game-over screen: the finished game's score, time, best word and statistics, the player's name
// and Submit, which stores the game and sends it to the leaderboard before the high scores follow.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_record.h"
#include "core/share_text.h"
#include "engine/image.h"
#include "engine/timers.h"
#include "engine/widgets/text_field.h"
#include "kit/definition_card.h"
#include "kit/enabled_control.h"
#include "kit/text_group.h"
#include "kit/tile_view.h"
#include "scenes/game_context.h"
#include "scenes/gameover/gameover_params.h"
#include "scenes/highscores/highscores_params.h"
#include "scenes/menu_button.h"
#include "services/score_manager.h"
#include "services/score_table.h"
#include "scenes/screen.h"

namespace spectra::scenes::gameover {

inline constexpr float TITLE_ABOVE_CENTER = 205;
inline constexpr float TITLE_SPACING = 24.5f;
inline constexpr float TITLE_WORD_GAP = 32;
inline constexpr float LABEL_SIZE = 20;
inline constexpr float SUMMARY_LEFT = -140;       // labels, from the centre
inline constexpr float SUMMARY_VALUE_LEFT = -25;  // score and time values
inline constexpr float SCORE_ABOVE_CENTER = 160;
inline constexpr float TIME_ABOVE_CENTER = 134;
inline constexpr float BEST_WORD_ABOVE_CENTER = 108;
inline constexpr float BEST_TILES_ABOVE_CENTER = 80;
inline constexpr float BEST_TILES_FIRST = -126;  // the first tile's centre, from the centre
inline constexpr float BEST_TILE_SCALE = 0.755f;
inline constexpr float BEST_TILE_STEP = 23;
inline constexpr double BEST_TILE_MS = 50;
inline constexpr float PLAYER_ABOVE_CENTER = 44;
inline constexpr float NAME_FRAME_CENTER = -2;
inline constexpr float NAME_FRAME_WIDTH = 112;
inline constexpr float NAME_FRAME_HEIGHT = 28;
inline constexpr float NAME_TEXT_SIZE = 12;
inline constexpr float SUBMIT_CENTER = 100;
inline constexpr float SUBMIT_WIDTH = 80;
inline constexpr float SUBMIT_HEIGHT = 32;
inline constexpr float PANEL_WIDTH = 290;
inline constexpr float PANEL_TOP_BELOW_CENTER = -18;
inline constexpr float PANEL_BOTTOM_BELOW_CENTER = 200;
inline constexpr float HEADING_SIZE = 22;
inline constexpr float HEADING_BELOW_TOP = 18;
inline constexpr float ROWS_TOP_BELOW_HEADING = 16;
inline constexpr float ROWS_INSET = 12;
inline constexpr float ROW_SIZE = 14;
inline constexpr float ROW_SPACING = 18;
inline constexpr float ROW_LEAST_SIZE = 11;
inline constexpr float STATISTIC_VALUE_SHARE = 0.4f;  // the most of a row a value may take
inline constexpr float STATISTIC_GAP = 6;
inline constexpr float ROWS_FRICTION = 0.5f;
inline constexpr float ROWS_BOTTOM_PADDING = 50;
// Right of the score and the time: what kind of game it was and the way to its look back.
inline constexpr float SIDE_CENTER = 108;
inline constexpr float KIND_ABOVE_CENTER = 168;
inline constexpr float KIND_SIZE = 12;
inline constexpr float LOOK_BACK_ABOVE_CENTER = 140;
inline constexpr float LOOK_BACK_WIDTH = 92;
inline constexpr float LOOK_BACK_HEIGHT = 26;
inline constexpr float LOOK_BACK_LABEL_SIZE = 15;
inline constexpr const char* LOOK_BACK_LABEL = "Look Back";
// Under it, for a game of today's deal: the result as text to pass on (the share sheet or the
// clipboard), and again beside OK once the service has given its place.
inline constexpr float SHARE_ABOVE_CENTER = 108;
inline constexpr const char* SHARE_LABEL = "Share";
inline constexpr const char* SHARE_TITLE = "Share";
inline constexpr const char* SHARE_COPIED_TEXT = "Your result is on the clipboard, ready to paste.";
inline constexpr const char* SHARE_FAILED_TEXT = "Your result could not be shared on this device.";
// In its place for a game of a deal the service issued: the deal's code, for a friend to play.
inline constexpr const char* CHALLENGE_LABEL = "Challenge";
inline constexpr const char* CHALLENGE_LIST_TITLE = "Challenge List";
inline constexpr const char* CHALLENGE_COPIED_TEXT = "The challenge is on the clipboard, ready to paste.";
inline constexpr const char* DAILY_KIND = "Today's Deal";
inline constexpr const char* PRACTICE_KIND = "Practice";
inline constexpr const char* LOCAL_KIND = "Local only";
inline constexpr const char* ONLINE_TITLE = "Online Lists";
inline constexpr const char* NOT_RANKED_TEXT =
    "This game was dealt on this device, so it is kept in your local scores but is not on the online lists.";
inline constexpr const char* KEPT_TEXT =
    "The service could not be reached, so this game is kept on this device and sent to the online lists as soon "
    "as the service answers.";

inline constexpr const char* MISSING_NAME_TITLE = "Missing Name";
inline constexpr const char* MISSING_NAME_TEXT = "Please enter the player name before pressing submit.";
inline constexpr const char* MISSING_NAME_BUTTON = "Ok";
inline constexpr const char* BAD_NAME_TITLE = "Name";
// Leaving without Submit asks first, so a finished game is not lost to one key press.
inline constexpr const char* LEAVE_TITLE = "Leave without saving your score?";
inline constexpr const char* LEAVE_TEXT = "The score of this game is kept only when it is submitted.";
inline constexpr const char* LEAVE_SAVE_BUTTON = "Save Score";  // first: Enter takes it
inline constexpr const char* LEAVE_BUTTON = "Leave";
inline constexpr const char* LEAVE_STAY_BUTTON = "Cancel";
// The development simulator submits under this name, whatever was typed.
inline constexpr const char* SIMULATOR_PLAYER_NAME = "Simulator";

class GameoverScene : public Screen<GameoverParams> {
  public:
    static constexpr const char* NAME = "gameover";
    explicit GameoverScene(GameContext& context);
    ~GameoverScene() override;

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // The record on screen (a copy: the game it came from may be discarded while this screen is kept).
    const PublicRecord& record() const { return shown_; }
    bool submitEnabled() const;
    // "Today's Deal", "Practice" or "" for a game of a random deal.
    std::string kindText() const;
    bool isSubmitting() const { return submitting_; }
    // The game has been handed to the score table on this visit.
    bool isSaved() const { return saved_; }

  private:
    // How far the title and the summary under it stand below their places to clear the advert band;
    // the statistics panel is shorter by as much.
    float drop_ = 0;
    float summaryCenterY() const { return context_.centerY() + drop_; }
    enum class Exit { Menu, HighScores };
    void buildTitle();
    void leave(Exit exit);
    void confirmLeave(Exit exit);
    bool onKey(const engine::KeyEvent& event);
    void buildSummary();
    void buildPanel();
    void buildBackControl();
    void buildSide();
    void refreshSide();
    void openLookBack();
    // The share text of the game shown, with its place when the service gave one.
    std::string shareText() const;
    void share(std::function<void()> then = {});
    // The challenge of the game's deal, with its place on the challenge's list when known.
    void passChallenge(std::function<void()> then = {});
    void pass(const std::string& text, const char* copied, std::function<void()> then);
    // The page of the site the game sends to, "" for none.
    std::string site() const;
    void buildStatistics();
    void startBestWord();
    void addBestTile(int letter);
    void buildNameInput();
    void removeShowContent();
    void onSubmit();
    void submitted(const services::SubmitAnswer& answer);
    // The place the service gave, with the way to pass the game on, before the lists follow.
    void tellPlace(const char* title, const std::string& place, const char* passLabel,
                   void (GameoverScene::*passOn)(std::function<void()>), const highscores::HighscoresParams& next);
    void showBusy();
    void hideBusy();

    GameContext& context_;
    PublicRecord shown_;
    kit::TextGroup* scoreText_ = nullptr;
    kit::TextGroup* timeText_ = nullptr;
    engine::Image* submit_ = nullptr;
    kit::TextGroup* kindText_ = nullptr;
    MenuButton* lookBack_ = nullptr;
    kit::EnabledControl submitControl_;
    MenuButton* share_ = nullptr;
    MenuButton* challenge_ = nullptr;
    std::optional<DailyPlace> place_;
    std::optional<DailyPlace> challengePlace_;
    engine::Group* bestWord_ = nullptr;
    engine::Group* panel_ = nullptr;
    engine::TextField* nameInput_ = nullptr;
    // A name typed but not yet submitted outlives the field while the look back of the same game shows.
    std::optional<std::string> typedName_;
    engine::DisplayObject* statistics_ = nullptr;
    std::vector<kit::TileOptions> bestTiles_;
    engine::Subscription bestTimer_;
    bool visible_ = false;
    bool submitting_ = false;
    bool saved_ = false;
    std::optional<services::RankRecord> submittedRank_;  // as the score table holds it
    bool asking_ = false;                                // the leave question is open
    bool backDown_ = false;                              // the back key went down on this screen
    engine::Subscription keyListener_;
    kit::BusyClaim busy_;
    // Heard only while the screen is shown: the leave question, the submission, the day's place.
    engine::Subscription leaveAnswer_;
    engine::Subscription submission_;
    engine::Subscription placeAnswer_;
    // What the best word means, on a tap on its tiles.
    std::unique_ptr<kit::DefinitionCard> card_;
    engine::Subscription shareAnswer_;
};

}  // namespace spectra::scenes::gameover
