// The statistics drawn: the figures of the game history as the engine's own shapes and texts in the
// theme's colours, section under section, for the statistics screen's scrolling list.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/history_figures.h"
#include "engine/color.h"
#include "engine/display.h"
#include "kit/tile_view.h"
#include "kit/ui.h"

namespace spectra::scenes::statistics {

inline constexpr float HEADING_SIZE = 15;
inline constexpr float FIGURE_SIZE = 17;
inline constexpr float LABEL_SIZE = 11;
inline constexpr float SMALL_SIZE = 9;
inline constexpr float SECTION_GAP = 16;
// The score chart: the newest games, one bar each.
inline constexpr std::size_t CHART_GAMES = 30;
inline constexpr float CHART_HEIGHT = 84;
// The calendar: whole weeks, Monday first, the last one holding today.
inline constexpr int CALENDAR_WEEKS = 5;
inline constexpr float CALENDAR_CELL = 18;
inline constexpr float CALENDAR_PITCH = 24;
inline constexpr float DISTRIBUTION_HEIGHT = 60;
inline constexpr float PATTERN_ROW = 20;
inline constexpr float WORD_TILE_SCALE = 0.62f;

inline constexpr const char* EMPTY_TEXT =
    "Finish a game and its figures show here: your scores over time, your streak of today's deals, "
    "the patterns you find and your longest and best words.";

// The theme's colours the charts are drawn in, taken once per theme.
struct ChartLook {
    std::string font;
    engine::Color text;      // figures, labels, the average line
    engine::Color heading;   // headings, the current streak
    engine::Color second;    // bars, counted days before the streak
    engine::Color fill;      // boxes behind the charts
    engine::Color outline;   // empty calendar days
    std::array<engine::Color, HISTORY_PATTERN_COUNT> patterns;  // Match, Alternating, Two By Two, Unique
};

// "2k" for round thousands, else the number with commas: the charts' axis labels.
std::string shortNumber(std::int64_t value);

// The days the calendar shows, Monday of the first week to Sunday of the week of today.
std::vector<std::string> calendarDays(std::string_view today);

// Lays every section out from y 0 down, x 0 to width; returns the height used. Without games, the
// empty text alone. Objects carry names "statistics.*" for tests and the harness.
float buildCharts(engine::Group& into, const HistoryFigures& figures, std::string_view today, const ChartLook& look,
                  const kit::Ui& ui, const kit::Tile& tiles, float width);

}  // namespace spectra::scenes::statistics
