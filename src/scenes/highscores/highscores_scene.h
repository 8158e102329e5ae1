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
// Columns, from the centre of the screen.
inline constexpr float POSITION_LEFT = -144;
inline constexpr float NAME_LEFT = -110;
inline constexpr float TIME_CENTER = 56;
inline constexpr float SCORE_RIGHT = 144;
inline constexpr double BACK_FADE_MS = 200;

inline constexpr const char* NO_SCORES_MESSAGE = "No scores are available at this time.";

struct HighscoresParams {
    // The game just submitted: the Local tab opens with its row marked.
    std::optional<services::RankRecord> submitted;
};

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
    // The local row marked as the game just submitted (1-based; 0 none).
    int markedRow() const { return markedRow_; }
    // The request number of the latest load (sixteen digits 1..9).
    const std::string& requestNumber() const { return requestNumber_; }

  private:
    void buildTitle();
    void buildTabs();
    void buildHeadings();
    void onTab(int tabIndex);
    void setActiveTab(int tabIndex);
    void load(int tabIndex);
    void onReply(std::uint64_t load, const engine::HttpResponse& response);
    void clearDisplayed();
    void showMessage();
    void buildList(const std::vector<ScoreRow>& rows, bool scrolling);
    void addRow(engine::Group& into, int position, const ScoreRow& row, float y, float left, bool marked = false);
    void showBusy();
    void hideBusy();
    void leave();

    GameContext& context_;
    std::array<engine::Image*, CATEGORIES.size()> tabs_{};
    engine::Group* listLayer_ = nullptr;
    engine::ObjectRef displayed_;  // the list or the message
    int activeTab_ = LOCAL_TAB;
    int markedRow_ = 0;
    bool leaving_ = false;
    bool ownsBusy_ = false;
    // Every load and every hide moves it on, so an answer knows whether it is still wanted.
    std::uint64_t loadCount_ = 0;
    std::string requestNumber_;
    engine::Lifeline life_;  // a reply may come after the screen has gone
};

}  // namespace spectra::scenes::highscores
