// The statistics screen: title, the list of charts, the back control.
#include "scenes/statistics/statistics_scene.h"

#include "core/daily_deal.h"
#include "core/game_history.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/back_control.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes::statistics {

// Builds the fixed parts of the screen once and the list of charts anew for each visit. create
// must run first: it works out how far the advert band pushes the content down and adds an empty
// layer for the list, both of which build uses. That layer goes in before the back control, so
// lists added later still lie under it. show fills the layer before the screen appears, and hide
// empties it once the screen has gone.
void StatisticsScene::create() {
    auto& group = view();
    addBackArrowBackground(context_, group);
    drop_ = titleDropBelowAdvert(context_, TITLE_LINE_ABOVE_CENTER);
    // Ten letters: the row is centred, where the screens' shorter titles start at the left.
    const std::string_view word = "STATISTICS";
    const float span = static_cast<float>(word.size() - 1) * SCREEN_TITLE_SPACING;
    auto& title = group.insert(makeTileRow(context_.ui(), word,
                                           {TileColor::Blue, TileColor::Yellow, TileColor::Red, TileColor::Green,
                                            TileColor::Purple, TileColor::Blue, TileColor::Yellow, TileColor::Red,
                                            TileColor::Green, TileColor::Purple},
                                           context_.centerX() - span / 2,
                                           context_.centerY() - TITLE_LINE_ABOVE_CENTER + drop_, SCREEN_TITLE_SPACING));
    title.name = "statistics.title";
    listLayer_ = &group.add<engine::Group>();
    listLayer_->name = "statistics.list";
    addBackControl(context_, group);
}

// The pattern colours are matched to the patterns by position, so their order here matters.
ChartLook StatisticsScene::look() {
    auto& theme = context_.theme();
    return ChartLook{.font = context_.standardFont(),
                     .text = theme.color("text"),
                     .heading = theme.color("heading1"),
                     .second = theme.color("heading2"),
                     .fill = theme.color("fill"),
                     .outline = theme.color("settings.borders.notselected"),
                     .patterns = {theme.color("help.text.matching"), theme.color("help.text.alternating"),
                                  theme.color("help.text.twoplustwo"), theme.color("help.text.unique")}};
}

// Drawn anew on every visit: a game may have ended, or a day passed, since the last one.
void StatisticsScene::build() {
    // Covers a second showing without a finished hide between, which would otherwise stack two
    // lists.
    if (engine::DisplayObject* old = shown_.get()) old->removeSelf();
    // The day is taken once, in UTC, and given to both the figures and the charts, so they agree
    // even if midnight passes meanwhile.
    const std::string today = utcDay(context_.core().clock().unixSeconds());
    figures_ = historyFigures(HistoryFile(context_.files()).Load(), today);
    auto& scroll = addScreenList(context_, *listLayer_, LIST_BOX, drop_, "statistics.scroll");
    // The temporary look lasts until this call returns, which is as long as the charts refer to
    // it.
    buildCharts(scroll.content(), figures_, today, look(), context_.ui(), context_.tile(), LIST_WIDTH);
    shown_ = scroll.ref();
}

void StatisticsScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        build();
        return;
    }
    context_.navigator().arrived();
}

void StatisticsScene::hide(engine::ScenePhase phase) {
    // Waits for the end of the hiding, so the list stays in place while the screen leaves.
    if (phase != engine::ScenePhase::Did) return;
    if (engine::DisplayObject* old = shown_.get()) old->removeSelf();
    shown_ = {};
}

}  // namespace spectra::scenes::statistics
