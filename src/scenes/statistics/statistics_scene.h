// The statistics: the figures of every finished game, drawn from the game history each time the
// screen is shown (scores over time, the calendar of today's deals with the streak, the spread of
// the scores, the patterns, the longest and the best word), in one scrolling list.
#pragma once

#include "engine/display.h"
#include "scenes/game_context.h"
#include "scenes/screen.h"
#include "scenes/screen_list.h"
#include "scenes/statistics/statistics_charts.h"

namespace spectra::scenes::statistics {

inline constexpr float LIST_WIDTH = 292;
inline constexpr ScreenListBox LIST_BOX{.width = LIST_WIDTH,
                                        .topAboveCenter = 136,
                                        .bottomBelowCenter = 203,
                                        .friction = 0.8f,
                                        .bottomPadding = 30};

class StatisticsScene : public Screen<> {
  public:
    static constexpr const char* NAME = "statistics";
    explicit StatisticsScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;

    // What the list shows now, for tests and the harness.
    const HistoryFigures& figures() const { return figures_; }

  private:
    void build();
    ChartLook look();

    GameContext& context_;
    float drop_ = 0;
    engine::Group* listLayer_ = nullptr;
    engine::ObjectRef shown_;
    HistoryFigures figures_;
};

}  // namespace spectra::scenes::statistics
