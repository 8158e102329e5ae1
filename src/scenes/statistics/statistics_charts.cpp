// Each section of the statistics: the summary figures, the scores over time with their running
// average, the calendar of today's deals with the streaks, the spread of the scores, the patterns,
// the longest and the best word.
#include "scenes/statistics/statistics_charts.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/daily_deal.h"
#include "core/utility.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::scenes::statistics {
namespace {

// Turns the history figures into shapes and texts stacked from the top down. buildCharts makes one
// Builder for the length of the call and runs the sections in order; they share the cursor y,
// drawing from it and then moving it past what they drew, and its final value is the height
// returned. Later objects lie over earlier ones, so a chart's backing box goes in before its bars
// and labels. Figures with no games take a separate path that places a single text and draws no
// section.
constexpr engine::Color ON_FILLED{0.05f, 0.05f, 0.12f, 1};
constexpr float BOX_RADIUS = 6;
constexpr float BOX_PADDING = 6;
constexpr float SUMMARY_ROW = 36;
constexpr float WORD_TILE_STEP = 21;
constexpr const char* WEEKDAY_INITIALS[] = {"M", "T", "W", "T", "F", "S", "S"};

// Holds references to the group, look, ui and tiles, so these must outlive it; buildCharts keeps
// it as a local for that reason. The position y is public because buildCharts adds some of the
// gaps between sections itself.
class Builder {
  public:
    Builder(engine::Group& into, const ChartLook& look, const kit::Ui& ui, const kit::Tile& tiles, float width)
        : into_(into), look_(look), ui_(ui), tiles_(tiles), width_(width) {}

    float y = 0;

    // What x means depends on anchorX: the left edge at 0, the middle at 0.5, the right edge at 1.
    // The value top is the upper edge in each case. The returned reference lets a caller adjust
    // the text after it is placed.
    kit::TextGroup& text(const std::string& words, float x, float top, float size, engine::Color color,
                         float anchorX = 0, const std::string& name = {}) {
        auto& t = into_.insert(ui_.newText(words, x, top, {.font = look_.font, .fontSize = size, .color = color,
                                                            .shadow = true}));
        t.setAnchor(anchorX, 0);
        if (!name.empty()) t.name = name;
        return t;
    }
    // Placed by its top left corner, unlike the calendar's cells and bands, which are placed by
    // their centre. Bars growing up from a base line therefore pass base minus their height as
    // top.
    engine::Rectangle& box(float left, float top, float w, float h, engine::Color fill, float radius = 0) {
        auto& r = into_.add<engine::Rectangle>(w, h, radius);
        r.setAnchor(0, 0);
        r.setPosition(left, top);
        r.fillColor = fill;
        r.strokeWidth = 0;
        return r;
    }
    // Where a right-aligned text ends so that its shadow stays inside the width too.
    float right() const { return width_ - kit::TextGroup::SHADOW_OFFSET; }
    // Moves y down by 23, the text size plus 8, so what follows starts below the heading.
    void heading(const std::string& words, const std::string& name) {
        text(words, 0, y, HEADING_SIZE, look_.heading, 0, "statistics.heading." + name);
        y += HEADING_SIZE + 8;
    }
    // The dark box a chart stands on.
    void backing(float h, const std::string& name) {
        // Leaves y where it is, so the caller lays out the chart inside the box from the same y
        // and adds the height itself afterwards. Call it before drawing the contents, or it covers
        // them.
        box(0, y, width_, h, look_.fill, BOX_RADIUS).name = "statistics.box." + name;
    }

    void summary(const HistoryFigures& f);
    void scores(const HistoryFigures& f);
    void calendar(const HistoryFigures& f, std::string_view today);
    void distribution(const HistoryFigures& f);
    void patterns(const HistoryFigures& f);
    void word(const char* label, const std::optional<WordRecord>& w, const std::string& name);

  private:
    engine::Group& into_;
    const ChartLook& look_;
    const kit::Ui& ui_;
    const kit::Tile& tiles_;
    float width_;
};

void Builder::summary(const HistoryFigures& f) {
    struct Cell {
        const char* label;
        std::string value;
        const char* name;
    };
    // The order here is the reading order, three to a row. Adding 0.5 before the cast rounds the
    // average to the nearest whole number, as the cast alone cuts the fraction off: 1234.6 gives
    // 1235.
    const Cell cells[] = {
        {"Games", utility::CommaValue(std::int64_t{f.games}), "games"},
        {"Average", utility::CommaValue(static_cast<std::int64_t>(f.averageScore + 0.5)), "average"},
        {"Best Score", utility::CommaValue(f.bestScore), "best"},
        {"Streak", std::to_string(f.streak), "streak"},
        {"Best Streak", std::to_string(f.bestStreak), "bestStreak"},
        {"Deals Played", std::to_string(f.countedDays), "days"},
    };
    const float column = width_ / 3;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        // The remainder picks the column and the quotient the row. With a width of 292, cell 4 is
        // in column 1 of row 1: its centre is at 97.33 * 1.5 = 146 and its top one SUMMARY_ROW
        // below y.
        const float cx = column * (static_cast<float>(i % 3) + 0.5f);
        const float top = y + SUMMARY_ROW * static_cast<float>(i / 3);
        auto& value = text(cells[i].value, cx, top, FIGURE_SIZE, look_.text, 0.5f,
                           std::string("statistics.figure.") + cells[i].name);
        value.fitTo(column - 4, LABEL_SIZE);
        text(cells[i].label, cx, top + FIGURE_SIZE + 2, LABEL_SIZE, look_.heading, 0.5f);
    }
    // Two rows because six cells fill them in threes. A seventh cell would start a third row, and
    // the next section would overlap it unless this grows too.
    y += 2 * SUMMARY_ROW;
}

// One bar per game of the newest CHART_GAMES, the running average drawn across them.
void Builder::scores(const HistoryFigures& f) {
    heading("Scores", "scores");
    const std::size_t count = std::min(f.scores.size(), CHART_GAMES);
    // Counts back from the end, so the scores must be ordered oldest first. With 45 scores the
    // first bar is index 15; with 12 it is index 0.
    const auto first = f.scores.end() - static_cast<std::ptrdiff_t>(count);
    // Starts at 1 so that the division in height has a divisor above zero even when the scores are
    // all 0. The scale is set by the games drawn, not by older ones.
    std::int64_t top = 1;
    for (auto it = first; it != f.scores.end(); ++it) top = std::max(top, it->score);
    const float labelWidth = 34;
    const float plotLeft = labelWidth;
    const float plotWidth = width_ - labelWidth - BOX_PADDING;
    const float plotTop = y + BOX_PADDING;
    const float base = plotTop + CHART_HEIGHT;
    backing(CHART_HEIGHT + 2 * BOX_PADDING, "scores");
    text(shortNumber(top), labelWidth - 4, plotTop - 2, SMALL_SIZE, look_.text, 1, "statistics.scores.top");
    text("0", labelWidth - 4, base - SMALL_SIZE, SMALL_SIZE, look_.text, 1);
    auto& axis = into_.add<engine::Line>(engine::Vec2{plotLeft, plotTop}, engine::Vec2{plotLeft, base});
    axis.append({plotLeft + plotWidth, base});
    axis.color = look_.outline;
    // Divides by the full CHART_GAMES, not by count, so bars keep their width and a short history
    // leaves the right side empty. At width 292 the plot is 252 wide and the pitch 8.4.
    const float pitch = plotWidth / static_cast<float>(CHART_GAMES);
    // Scales a score so that the best one drawn fills the chart: with a top of 2000, a score of
    // 500 gives 84 / 4 = 21.
    const auto height = [&](double score) { return static_cast<float>(score / static_cast<double>(top)) * CHART_HEIGHT; };
    std::vector<engine::Vec2> averages;
    for (std::size_t i = 0; i < count; ++i) {
        const ScorePoint& p = *(first + static_cast<std::ptrdiff_t>(i));
        const float cx = plotLeft + pitch * (static_cast<float>(i) + 0.5f);
        // A score of 0 still gets a bar one unit high, so the game can be seen. The average point
        // below uses the plain height without this minimum.
        const float h = std::max(1.0f, height(static_cast<double>(p.score)));
        // A game of today's deal stands out in the heading's colour.
        auto& bar = box(cx - pitch * 0.35f, base - h, pitch * 0.7f, h, p.daily ? look_.heading : look_.second);
        bar.name = "statistics.scores.bar." + std::to_string(i + 1);
        averages.push_back({cx, base - height(p.average)});
    }
    // The line is created from two points and extended from the third on, so a single game has
    // bars but no average line.
    if (averages.size() > 1) {
        auto& average = into_.add<engine::Line>(averages[0], averages[1]);
        for (std::size_t i = 2; i < averages.size(); ++i) average.append(averages[i]);
        average.color = look_.text;
        average.width = 2;
        average.name = "statistics.scores.average";
    }
    y += CHART_HEIGHT + 2 * BOX_PADDING + 3;
    text("Bars: the last " + std::to_string(count) + (count == 1 ? " game" : " games") +
             ". Line: the average of " + std::to_string(RUNNING_AVERAGE_GAMES) + ".",
         0, y, SMALL_SIZE, look_.text, 0, "statistics.scores.legend");
    y += SMALL_SIZE + 4;
}

// Whole weeks up to today: a counted day filled, the current streak in the heading's colour and
// joined by a band, so the run reads without the colour too; today outlined.
void Builder::calendar(const HistoryFigures& f, std::string_view today) {
    heading("Today's Deal", "calendar");
    const std::vector<std::string> days = calendarDays(today);
    std::map<std::string, const CountedDay*> counted;
    // The map keeps pointers into f.days, which stay valid because the figures are not changed
    // during the call. If a day occurred twice, the later entry would win.
    for (const CountedDay& d : f.days) counted[d.day] = &d;
    // An unreadable today gives 0 here, but calendarDays then returns no days, so the loop below
    // draws no cells from it.
    const auto todayNumber = dayNumber(today).value_or(0);
    // The current streak's days: back from its end while each day counted.
    std::map<std::string, bool> inStreak;
    if (f.streak > 0) {
        // A streak still stands while today's deal is unplayed, so it then ends yesterday. With
        // today as day 20000, not counted, and a streak of 3, the marked days are 19999, 19998 and
        // 19997.
        std::int64_t end = counted.count(std::string(today)) ? todayNumber : todayNumber - 1;
        for (int i = 0; i < f.streak; ++i) inStreak[dayOfNumber(end - i)] = true;
    }
    const float gridWidth = 7 * CALENDAR_PITCH;
    const float left = (width_ - gridWidth) / 2;
    // The box holds one line of weekday initials, the weeks and the padding: 9 + 6 + 5 * 24 + 12 =
    // 147.
    const float h = SMALL_SIZE + 6 + CALENDAR_WEEKS * CALENDAR_PITCH + 2 * BOX_PADDING;
    backing(h, "calendar");
    float top = y + BOX_PADDING;
    for (int d = 0; d < 7; ++d) {
        text(WEEKDAY_INITIALS[d], left + CALENDAR_PITCH * (static_cast<float>(d) + 0.5f), top, SMALL_SIZE,
             look_.heading, 0.5f);
    }
    top += SMALL_SIZE + 6;
    // Under the days, so a band never covers a day's number.
    auto& bands = into_.add<engine::Group>();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::string& day = days[i];
        const float cx = left + CALENDAR_PITCH * (static_cast<float>(i % 7) + 0.5f);
        const float cy = top + CALENDAR_PITCH * (static_cast<float>(i / 7) + 0.5f);
        const auto number = dayNumber(day).value_or(0);
        const bool played = counted.count(day) > 0;
        const bool streak = inStreak.count(day) > 0;
        // The band to yesterday, within the week's row.
        if (streak && i % 7 != 0 && inStreak.count(dayOfNumber(number - 1))) {
            // Centred half a pitch to the left and one pitch wide, so it runs from the middle of
            // yesterday's cell to the middle of this one. A Monday has none, since its yesterday
            // ends the row above.
            auto& band = bands.add<engine::Rectangle>(CALENDAR_PITCH, CALENDAR_CELL / 2);
            band.setPosition(cx - CALENDAR_PITCH / 2, cy);
            band.fillColor = look_.heading;
            band.strokeWidth = 0;
            band.name = "statistics.calendar.band." + day;
        }
        auto& cell = into_.add<engine::Rectangle>(CALENDAR_CELL, CALENDAR_CELL, 4.0f);
        cell.setPosition(cx, cy);
        cell.name = "statistics.calendar." + day;
        // The streak is tested first because its days are counted days too; the other order would
        // hide the streak's colour.
        cell.fillColor = streak ? look_.heading : played ? look_.second : engine::Color{0, 0, 0, 0};
        cell.strokeColor = number == todayNumber ? look_.text : look_.outline;
        // Today keeps its thick outline even when its cell is filled. Other counted days need
        // none, and uncounted days show only a thin one.
        cell.strokeWidth = number == todayNumber ? 2.0f : played ? 0.0f : 1.0f;
        // The last week runs on to Sunday, so days after today can appear; they are faded, cell
        // and number alike.
        if (number > todayNumber) cell.alpha = 0.35f;
        // Relies on the day of the month standing at characters 8 and 9 of the day string. Going
        // through a number drops the leading zero, so "07" shows as 7.
        const std::string dayOfMonth = std::to_string(std::stoi(day.substr(8, 2)));
        auto& label = into_.add<engine::Text>(dayOfMonth, engine::TextStyle{.font = look_.font,
                                                                            .fontSize = SMALL_SIZE,
                                                                            .color = played ? ON_FILLED : look_.text});
        label.setPosition(cx, cy);
        if (number > todayNumber) label.alpha = 0.35f;
    }
    y += h + 3;
    std::string line = "Streak " + std::to_string(f.streak) + ", best " + std::to_string(f.bestStreak);
    // Looks up with find so that an uncounted today adds nothing to the map. The rank is added
    // only when the record has one, and the number of players only after a rank.
    if (const auto it = counted.find(std::string(today)); it != counted.end() && it->second->rank) {
        line += ". Today: " + utility::Ordinal(*it->second->rank);
        if (it->second->players) line += " of " + std::to_string(*it->second->players);
    }
    text(line + ".", 0, y, SMALL_SIZE, look_.text, 0, "statistics.calendar.legend");
    y += SMALL_SIZE + 4;
}

void Builder::distribution(const HistoryFigures& f) {
    heading("Your Scores", "distribution");
    const float h = DISTRIBUTION_HEIGHT + 2 * BOX_PADDING + 2 * SMALL_SIZE + 6;
    backing(h, "distribution");
    // Starts at 1 so the bar height below never divides by zero. The fullest range gets the whole
    // DISTRIBUTION_HEIGHT; with a most of 8, a range of 2 games gets 60 * 2 / 8 = 15.
    int most = 1;
    for (const DistributionBar& b : f.distribution) most = std::max(most, b.games);
    const float pitch = (width_ - 2 * BOX_PADDING) / static_cast<float>(std::max<std::size_t>(f.distribution.size(), 1));
    // Leaves room above the tallest bar for its count: base is y + 77, that bar starts at y + 17
    // and its count at y + 6, just inside the padding. The range labels go under base, in the rest
    // of h.
    const float base = y + BOX_PADDING + SMALL_SIZE + 2 + DISTRIBUTION_HEIGHT;
    for (std::size_t i = 0; i < f.distribution.size(); ++i) {
        const DistributionBar& b = f.distribution[i];
        const float cx = BOX_PADDING + pitch * (static_cast<float>(i) + 0.5f);
        const float barHeight = DISTRIBUTION_HEIGHT * static_cast<float>(b.games) / static_cast<float>(most);
        // A range without games gets no bar, but its 0 and its lower bound are still written, so
        // the scale has no holes.
        if (b.games > 0) {
            box(cx - pitch * 0.35f, base - barHeight, pitch * 0.7f, barHeight, look_.second, 2)
                .name = "statistics.distribution.bar." + std::to_string(i + 1);
        }
        text(std::to_string(b.games), cx, base - barHeight - SMALL_SIZE - 2, SMALL_SIZE, look_.text, 0.5f);
        text(shortNumber(b.from), cx, base + 3, SMALL_SIZE, look_.text, 0.5f);
    }
    y += h + SECTION_GAP - 6;
}

void Builder::patterns(const HistoryFigures& f) {
    heading("Patterns", "patterns");
    const float h = HISTORY_PATTERN_COUNT * PATTERN_ROW + 2 * BOX_PADDING;
    backing(h, "patterns");
    int most = 1;
    for (const int n : f.patterns) most = std::max(most, n);
    const float nameWidth = 86;
    const float countWidth = 44;
    // What is left between the name and the count columns: 292 - 86 - 44 - 12 = 150. The most
    // frequent pattern fills it, and one found a quarter as often gets 37.5.
    const float barWidth = width_ - nameWidth - countWidth - 2 * BOX_PADDING;
    for (std::size_t p = 0; p < HISTORY_PATTERN_COUNT; ++p) {
        const float top = y + BOX_PADDING + PATTERN_ROW * static_cast<float>(p);
        // The same index picks the name, the colour and the count, so look_.patterns must follow
        // the order of HistoryPattern.
        const std::string name(historyPatternName(static_cast<HistoryPattern>(p)));
        text(name, BOX_PADDING, top + 3, LABEL_SIZE, look_.patterns[p], 0);
        const float w = barWidth * static_cast<float>(f.patterns[p]) / static_cast<float>(most);
        if (f.patterns[p] > 0) {
            box(BOX_PADDING + nameWidth, top + 4, w, PATTERN_ROW - 8, look_.patterns[p], 3).name =
                "statistics.patterns.bar." + std::to_string(p + 1);
        }
        text(utility::CommaValue(std::int64_t{f.patterns[p]}), right() - BOX_PADDING, top + 3, LABEL_SIZE,
             look_.text, 1, "statistics.patterns.count." + std::to_string(p + 1));
    }
    y += h + SECTION_GAP;
}

// The word as the game-over screen shows its best word: its tiles with their bonus marks, and its value.
void Builder::word(const char* label, const std::optional<WordRecord>& w, const std::string& name) {
    // A missing record draws nothing and leaves y alone, so no gap remains in its place.
    if (!w) return;
    text(label, 0, y, LABEL_SIZE, look_.heading, 0);
    text(utility::CommaValue(w->Value) + " points", right(), y, LABEL_SIZE, look_.text, 1,
         "statistics.word." + name + ".value");
    y += LABEL_SIZE + 6;
    auto& row = into_.add<engine::Group>();
    row.name = "statistics.word." + name;
    for (std::size_t i = 0; i < w->Word.size(); ++i) {
        auto options = std::make_shared<kit::TileOptions>();
        options->type = kit::TileKind::Tile;
        options->character = std::string(1, w->Word[i]);
        // Pattern and TileModifiers may be shorter than the word: a letter without a pattern entry
        // keeps the default colour, and one without a readable modifier digit stands on a normal
        // site.
        if (i < w->Pattern.size()) options->color = colorFromInitial(w->Pattern[i]);
        const char digit = i < w->TileModifiers.size() ? w->TileModifiers[i] : '0';
        options->siteState = siteFromDigit(digit).value_or(SiteType::Normal);
        options->tileState = kit::TileState::Rest;
        auto& tile = row.insert(tiles_.New(options));
        tile.setScale(WORD_TILE_SCALE);
        // Tiles are placed by their centre, so half the scaled size brings the first one's left
        // edge to x 0 and its top to y.
        tile.setPosition(kit::TileView::SIZE * WORD_TILE_SCALE / 2 + WORD_TILE_STEP * static_cast<float>(i),
                         y + kit::TileView::SIZE * WORD_TILE_SCALE / 2);
    }
    y += kit::TileView::SIZE * WORD_TILE_SCALE + 10;
}

}  // namespace

std::string shortNumber(std::int64_t value) {
    // The lower limit keeps 0 from becoming "0k". So 12000 becomes "12k", while 1500 is written in
    // full.
    if (value >= 1000 && value % 1000 == 0) return utility::CommaValue(value / 1000) + "k";
    return utility::CommaValue(value);
}

std::vector<std::string> calendarDays(std::string_view today) {
    const auto now = dayNumber(today);
    if (!now) return {};
    // 1970-01-01 was a Thursday: Monday is the day whose number plus 3 divides by 7.
    const std::int64_t weekday = ((*now + 3) % 7 + 7) % 7;
    // Back to this week's Monday, then four whole weeks more. Day 20000 has weekday 4, so the
    // first day is 19968 and the last of the 35 is 20002, a Sunday.
    const std::int64_t first = *now - weekday - 7 * (CALENDAR_WEEKS - 1);
    std::vector<std::string> days;
    for (std::int64_t d = first; d < first + 7 * CALENDAR_WEEKS; ++d) days.push_back(dayOfNumber(d));
    return days;
}

float buildCharts(engine::Group& into, const HistoryFigures& figures, std::string_view today, const ChartLook& look,
                  const kit::Ui& ui, const kit::Tile& tiles, float width) {
    Builder b(into, look, ui, tiles, width);
    if (figures.games == 0) {
        auto& empty = into.insert(ui.newText(EMPTY_TEXT, width / 2, 0,
                                             {.font = look.font,
                                              .fontSize = 14,
                                              .color = look.text,
                                              .shadow = true,
                                              .wrapWidth = width - 16,
                                              .align = engine::TextAlign::Center}));
        empty.setAnchor(0.5f, 0);
        empty.name = "statistics.empty";
        // The builder's y was never moved on this path, so the height comes from the text itself,
        // after wrapping.
        return empty.mainText().height();
    }
    b.summary(figures);
    b.y += SECTION_GAP - 8;
    if (!figures.scores.empty()) {
        b.scores(figures);
        b.y += SECTION_GAP - 4;
    }
    b.calendar(figures, today);
    b.y += SECTION_GAP - 4;
    // distribution and patterns add the gap after themselves, while the gaps after the summary,
    // scores and calendar are added here. A section moved or left out must take its gap along.
    if (!figures.distribution.empty()) b.distribution(figures);
    b.patterns(figures);
    b.word("Longest Word", figures.longestWord, "longest");
    b.word("Best Word", figures.bestWord, "best");
    return b.y;
}

}  // namespace spectra::scenes::statistics
