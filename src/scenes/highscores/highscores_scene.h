// The high-score screen: four tabs (the local table and three leaderboard lists), the list or the
// message of the chosen one, a spinner while a list is on its way, and the back control.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/net/http_client.h"
#include "scenes/game_context.h"
#include "scenes/highscores/highscores_params.h"
#include "scenes/highscores/top_list.h"
#include "scenes/screen.h"

namespace spectra::scenes::highscores {

inline constexpr float TITLE_ABOVE_CENTER = 205;
inline constexpr float TITLE_SPACING = 24.5f;
inline constexpr float TITLE_WORD_GAP = 32;
inline constexpr float TABS_ABOVE_CENTER = 165;
inline constexpr float TAB_HEIGHT = 30;
inline constexpr float HEADINGS_ABOVE_CENTER = 135;
inline constexpr float RULE_ABOVE_CENTER = 124;
inline constexpr float LIST_WIDTH = 292;
inline constexpr float LIST_HEIGHT = 332;
inline constexpr float LIST_TOP_ABOVE_CENTER = 121;
inline constexpr float LIST_FIRST_ROW_DOWN = 10;
inline constexpr float TEXT_SIZE = 16;
inline constexpr float ROW_SPACING = TEXT_SIZE * 1.3f;
inline constexpr float LIST_FRICTION = 0.8f;
inline constexpr float LIST_BOTTOM_PADDING = 70;
// Columns, from the centre of the screen. The score column holds the best a game can score
// (308,880) and the time column a whole day; whatever is wider is fitted to its column.
struct Column {
    float left;
    float right;
    constexpr float center() const { return (left + right) / 2; }
    constexpr float width() const { return right - left; }
};
inline constexpr Column POSITION_COLUMN{-144, -112};
inline constexpr Column NAME_COLUMN{-110, -8};
// A row the service replayed move by move carries a check here, between its name and its time.
inline constexpr Column CHECK_COLUMN{-6, 6};
inline constexpr Column TIME_COLUMN{10, 76};
inline constexpr Column SCORE_COLUMN{80, 144};
inline constexpr float POSITION_LEFT = POSITION_COLUMN.left;
inline constexpr float NAME_LEFT = NAME_COLUMN.left;
inline constexpr float TIME_CENTER = TIME_COLUMN.center();
inline constexpr float SCORE_RIGHT = SCORE_COLUMN.right;
// A long name is set no smaller than this before it is cut; a number from the service may shrink
// further, since a cut number says less than a small one.
inline constexpr float LEAST_NAME_SIZE = 12;
inline constexpr float LEAST_NUMBER_SIZE = 8;
inline constexpr float VERIFIED_SIZE = 10;
// A list with replayed rows says once, under its last row, what the check means.
inline constexpr float VERIFIED_NOTE_SIZE = 12;
inline constexpr const char* VERIFIED_NOTE = "Replayed move by move by the service";

inline constexpr const char* CANNOT_WATCH_TITLE = "Not Replayed";
inline constexpr const char* CANNOT_WATCH_TEXT =
    "The service did not replay this game move by move, so it cannot be watched.";

inline constexpr const char* NO_SCORES_MESSAGE = "No scores are available at this time.";
inline constexpr float MESSAGE_WIDTH = LIST_WIDTH - 24;  // the longer message of the day's list wraps
// A service from before the day's lists answers their address with 404, like any failure.
inline constexpr const char* NO_DAY_LIST_MESSAGE = "The list of today's deal is not available at this time.";
// The switch under the Daily tab, beside the back arrow: all of today's games, or today's deal.
inline constexpr float SWITCH_BELOW_CENTER = 224;
inline constexpr float SWITCH_LEFT = -92;  // the left half's left edge, from the centre
inline constexpr float SWITCH_HALF_WIDTH = 116;
inline constexpr float SWITCH_HEIGHT = 24;

class HighscoresScene : public Screen<HighscoresParams> {
  public:
    static constexpr const char* NAME = "highscores";
    explicit HighscoresScene(GameContext& context);
    ~HighscoresScene() override;

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // The tab that looks active (1..4).
    int activeTab() const { return activeTab_; }
    // The Daily tab shows the list of today's deal rather than all of today's games.
    bool showsDayList() const { return dayList_; }
    // The local row marked as the game just submitted (1-based; 0 none).
    int markedRow() const { return markedRow_; }
    // The request number of the latest load (sixteen digits 1..9).
    const std::string& requestNumber() const { return requestNumber_; }

  private:
    // How far the title and everything under it stand below their places to clear the advert band.
    float drop_ = 0;
    void buildTitle();
    void buildTabs();
    void buildHeadings();
    void buildSwitch();
    void onSwitch(bool dayList);
    void refreshSwitch();
    void loadDay();
    void openLookBack(std::size_t localRow);
    // A replayed row with its game's id opens its replay; any other says it cannot be watched.
    void watch(const ScoreRow& row);
    void onDayReply(const std::string& day, const engine::HttpResponse& response);
    // The reply's fault for the log, or "" for a reply with a body to read.
    static std::string replyFault(const engine::HttpResponse& response);
    void onTab(int tabIndex);
    void setActiveTab(int tabIndex);
    void load(int tabIndex);
    void onReply(const engine::HttpResponse& response);
    void clearDisplayed();
    // wrapWidth 0: one line.
    void showMessage(const char* text = NO_SCORES_MESSAGE, float wrapWidth = 0);
    void buildList(const std::vector<ScoreRow>& rows, bool scrolling, int marked = 0);
    void addRow(engine::Group& into, int position, const ScoreRow& row, float y, float left, bool marked = false);
    void addCheck(engine::Group& into, float x, float y, const engine::Color& color, const char* name);
    void addVerifiedNote(engine::Group& into, float y, float centerX);
    void showBusy();
    void hideBusy();
    void leave();

    GameContext& context_;
    std::array<engine::Image*, CATEGORIES.size()> tabs_{};
    std::array<engine::Image*, 2> switch_{};
    bool dayList_ = false;
    int markedDayRow_ = 0;
    engine::Group* listLayer_ = nullptr;
    engine::ObjectRef displayed_;  // the list or the message
    int activeTab_ = LOCAL_TAB;
    int markedRow_ = 0;
    kit::BusyClaim busy_;
    std::string requestNumber_;
    // The list on its way: a later load or leaving the screen lets it go, so an answer that is no
    // longer wanted changes nothing, not even to an error over the list of the tab now shown.
    engine::Subscription request_;
};

}  // namespace spectra::scenes::highscores
