// The high-score screen: tabs, lists and the leaderboard requests behind them.
#include "scenes/highscores/highscores_scene.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/daily_deal.h"
#include "core/utility.h"
#include "engine/mask.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/back_control.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes::highscores {
namespace {

struct TitleLetter {
    char letter;
    TileColor color;
    float tilt;
};

constexpr TitleLetter HIGH[] = {{'H', TileColor::Red, -15},
                                {'I', TileColor::Green, 15},
                                {'G', TileColor::Red, -15},
                                {'H', TileColor::Green, 15}};
constexpr TitleLetter SCORE[] = {{'S', TileColor::Red, 15},
                                 {'C', TileColor::Yellow, -15},
                                 {'O', TileColor::Green, 15},
                                 {'R', TileColor::Purple, -15},
                                 {'E', TileColor::Blue, 15}};

// The sheet holds the inactive pair on its top row and the active pair below (art/ASSETS.md).
int switchFrame(int half, bool active) {
    // Frames count from 1: the inactive halves are 1 and 2, the active ones 3 and 4.
    return half + 1 + (active ? 2 : 0);
}

}  // namespace

HighscoresScene::HighscoresScene(GameContext& context) : context_(context) {}

HighscoresScene::~HighscoresScene() = default;

void HighscoresScene::create() {
    auto& group = view();
    addBackArrowBackground(context_, group);
    // Set before the build steps, since the title, tabs and headings all add drop_ to their
    // height, and buildList() later shortens the list by it.
    drop_ = titleDropBelowAdvert(context_, TITLE_ABOVE_CENTER);
    buildTitle();
    buildTabs();
    buildHeadings();
    buildSwitch();
    // Lists and the message go beneath the back control.
    listLayer_ = &group.add<engine::Group>();
    listLayer_->name = "highscores.list";
    addBackControl(context_, group, [this] { leave(); });
}

void HighscoresScene::buildTitle() {
    const auto& ui = context_.ui();
    // Nine letters have eight steps between them, plus the gap between the words. The S lands four
    // steps and the gap after the first H, and the last E exactly wordsWidth after it, so the
    // centres are balanced around the middle.
    const float wordsWidth = 8 * TITLE_SPACING + TITLE_WORD_GAP;  // first to last of nine letters
    float x = context_.centerX() - wordsWidth / 2;
    const float y = context_.centerY() - TITLE_ABOVE_CENTER + drop_;
    auto& title = view().add<engine::Group>();
    title.name = "highscores.title";
    auto place = [&](const TitleLetter& letter) {
        auto& tile = title.insert(ui.newTile(letter.color, std::string(1, letter.letter), true));
        tile.setPosition(x, y);
        tile.rotation = letter.tilt;
        x += TITLE_SPACING;
    };
    for (const auto& letter : HIGH) place(letter);
    x += TITLE_WORD_GAP;
    for (const auto& letter : SCORE) place(letter);
}

void HighscoresScene::buildTabs() {
    const auto path = context_.theme().GetThemeImage("spritesheet.highscore.tabs");
    float total = 0;
    // The tabs differ in width, so the whole row is added up first to find its left edge; each tab
    // is then placed by its centre and moves the edge on by its own width.
    for (const auto& category : CATEGORIES) total += category.tabWidth;
    float left = context_.centerX() - total / 2;
    activeTab_ = context_.settings().getHighscoreTabIndex();
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i) {
        const auto& category = CATEGORIES[i];
        // Each tab's two frames fill one row of the sheet at that tab's own frame width, so a sheet
        // cut at that width numbers them 2i+1 and 2i+2.
        auto sheet = std::make_shared<engine::ImageSheet>(path.value_or(""), category.tabWidth, TAB_HEIGHT);
        auto& tab =
            view().add<engine::Image>(sheet, static_cast<int>(2 * i + 1), category.tabWidth, TAB_HEIGHT);
        tab.name = std::string("highscores.tab.") + category.name;
        tab.setPosition(left + category.tabWidth / 2, context_.centerY() - TABS_ABOVE_CENTER + drop_);
        left += category.tabWidth;
        // The tab keeps its tabIndex, not its place in CATEGORIES, because onTab() and the
        // settings work with tabIndex. Every phase is answered with true, though only a release
        // changes the tab.
        tab.setOnTouch([this, index = category.tabIndex](const engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Ended) onTab(index);
            return true;
        });
        tabs_[i] = &tab;
    }
    // The switch is not built yet at this point, which is why setActiveTab() checks switch_[0]
    // before refreshing it.
    setActiveTab(activeTab_);
}

void HighscoresScene::buildHeadings() {
    const auto color = context_.theme().color("heading1");
    const std::string font = context_.standardFont();
    const float cx = context_.centerX();
    const float y = context_.centerY() - HEADINGS_ABOVE_CENTER + drop_;
    auto heading = [&](const char* text, float x, float anchorX) {
        auto& t = view().insert(context_.ui().newText(
            text, cx + x, y, {.font = font, .fontSize = TEXT_SIZE, .color = color, .shadow = true}));
        // The anchor decides which part of the text sits on x: its left edge for Name, its middle
        // for Time and its right edge for Score, the same alignment addRow() gives the cells
        // below.
        t.setAnchor(anchorX, 0.5f);
        t.name = std::string("highscores.heading.") + text;
    };
    heading("Name", NAME_LEFT, 0);
    heading("Time", TIME_CENTER, 0.5f);
    heading("Score", SCORE_RIGHT, 1);

    const float ruleY = context_.centerY() - RULE_ABOVE_CENTER + drop_;
    const float half = LIST_WIDTH / 2;
    // The rule is two strokes of 1.5 each: the light one covers -1.75 to -0.25 around ruleY and
    // the dark one -0.25 to 1.25, so they touch without overlapping.
    auto& light =
        view().add<engine::Line>(engine::Vec2{cx - half, ruleY - 1}, engine::Vec2{cx + half, ruleY - 1});
    light.color = color;
    light.width = 1.5f;
    auto& dark = view().add<engine::Line>(engine::Vec2{cx - half, ruleY + 0.5f},
                                          engine::Vec2{cx + half, ruleY + 0.5f});
    dark.color = engine::BLACK;
    dark.width = 1.5f;
}

void HighscoresScene::buildSwitch() {
    const auto path = context_.theme().GetThemeImage("spritesheet.highscore.daily");
    auto sheet = std::make_shared<engine::ImageSheet>(path.value_or(""), SWITCH_HALF_WIDTH, SWITCH_HEIGHT);
    const char* names[] = {"highscores.switch.all", "highscores.switch.deal"};
    for (int half = 0; half < 2; ++half) {
        auto& image =
            view().add<engine::Image>(sheet, switchFrame(half, false), SWITCH_HALF_WIDTH, SWITCH_HEIGHT);
        image.name = names[half];
        // Images are placed by their centre, so the halves sit 0.5 and 1.5 half widths right of
        // SWITCH_LEFT and meet edge to edge.
        image.setPosition(
            context_.centerX() + SWITCH_LEFT + SWITCH_HALF_WIDTH * (static_cast<float>(half) + 0.5f),
            context_.centerY() + SWITCH_BELOW_CENTER);
        image.setOnTouch([this, dayList = half == 1](const engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Ended) onSwitch(dayList);
            return true;
        });
        switch_[static_cast<std::size_t>(half)] = &image;
    }
}

void HighscoresScene::refreshSwitch() {
    // The switch shows only on the tab whose category is the daily one; on other tabs dayList_
    // keeps its value but has no effect in load().
    const bool daily = categoryOf(activeTab_).onlineNumber == DAILY_ONLINE_NUMBER;
    for (std::size_t half = 0; half < switch_.size(); ++half) {
        switch_[half]->isVisible = daily;
        // Half 1 stands for the day's list. With dayList_ false, half 0 gets frame 3 and half 1
        // gets frame 2.
        const bool active = (half == 1) == dayList_;
        switch_[half]->setFrame(switchFrame(static_cast<int>(half), active));
    }
}

void HighscoresScene::onSwitch(bool dayList) {
    if (categoryOf(activeTab_).onlineNumber != DAILY_ONLINE_NUMBER || dayList == dayList_) return;
    context_.playSound("click");
    dayList_ = dayList;
    // The mark belongs to the list the visit opened with, so switching away and back shows that
    // list unmarked.
    markedDayRow_ = 0;
    refreshSwitch();
    load(activeTab_);
}

// The list is requested before the screen comes in, and the navigator is told of the arrival only
// once it is there. Neither forced tab below is written to the settings, so the player's own
// choice returns on a later plain visit.
void HighscoresScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        markedRow_ = 0;
        markedDayRow_ = 0;
        // A daily rank wins over a submitted record when both are handed in.
        if (params().dailyRank > 0) {
            // Straight after a game of today's deal: the day's list, with the game's place in it.
            dayList_ = true;
            // dayList_ and the mark are set before setActiveTab() and load(), which read them to
            // draw the switch and to choose the request.
            markedDayRow_ = params().dailyRank;
            setActiveTab(DAILY_TAB);
        } else {
            // Straight after a submission the player sees the game just saved, whatever tab was last.
            setActiveTab(params().submitted ? LOCAL_TAB : context_.settings().getHighscoreTabIndex());
        }
        load(activeTab_);
    } else {
        context_.navigator().arrived();
    }
}

void HighscoresScene::hide(engine::ScenePhase phase) {
    // Whatever answers from now on is for a screen that has gone; the back key leaves without the
    // back control, so it counts as leaving too.
    request_.reset();
    // The list stays up while the screen moves out and is taken down only when it is gone.
    if (phase != engine::ScenePhase::Did) return;
    hideBusy();
    clearDisplayed();
}

void HighscoresScene::destroy() {
    request_.reset();
    hideBusy();
}

void HighscoresScene::leave() {
    request_.reset();
    goBackToMenu(context_);
}

void HighscoresScene::onTab(int tabIndex) {
    // Saved even when the tab is already active: show() may have opened it without saving, and a
    // tap on it then makes it the player's choice.
    context_.settings().SetHighScoreTabIndex(tabIndex);
    if (tabIndex == activeTab_) return;
    setActiveTab(tabIndex);
    load(tabIndex);
}

// Only changes the frames and the switch; callers follow it with load() to fill the list. The
// index goes through categoryOf(), so activeTab_ holds the tabIndex of a real category.
void HighscoresScene::setActiveTab(int tabIndex) {
    activeTab_ = categoryOf(tabIndex).tabIndex;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i] == nullptr) continue;
        const bool active = CATEGORIES[i].tabIndex == activeTab_;
        tabs_[i]->setFrame(static_cast<int>(2 * i + (active ? 2 : 1)));
    }
    if (switch_[0] != nullptr) refreshSwitch();
}

// Every change of list comes through here. The old request and the old list go first, then one of
// four ways follows: the local table, the message when there is no service, the day's list, or a
// category's top list, the last two filled in later by their reply.
void HighscoresScene::load(int tabIndex) {
    const auto& category = categoryOf(tabIndex);
    request_.reset();
    // A fresh number for each load, handed to the URL of whichever online list is asked for.
    requestNumber_ = utility::RandomNumberGenerate(context_.core().random(), context_.core().clock());
    clearDisplayed();
    if (category.onlineNumber == 0) {
        // An earlier online request may have left the busy sign up, and with that request dropped
        // its reply will not take it down.
        hideBusy();
        const auto& table = context_.scoreManager().scores();
        markedRow_ = 0;
        if (const auto& submitted = params().submitted) {
            // Of equal rows the newcomer is the lowest.
            for (std::size_t i = table.Ranks.size(); i-- > 0;) {
                if (table.Ranks[i] == *submitted) {
                    markedRow_ = static_cast<int>(i + 1);
                    break;
                }
            }
        }
        buildList(localRows(table), false);
        return;
    }
    const std::string& baseUrl = context_.serviceBaseUrl();
    if (baseUrl.empty()) {
        // A build without a service has no online lists to show.
        hideBusy();
        showMessage();
        return;
    }
    if (category.onlineNumber == DAILY_ONLINE_NUMBER && dayList_) {
        loadDay();
        return;
    }
    showBusy();
    const std::string url = topListUrl(baseUrl, category.name, requestNumber_);
    context_.log().write("High scores: " + url);
    // request_ holds the request in progress, and resetting it is how load(), hide() and leave()
    // give up on the answer. The callback captures this, so it must not outlive the scene.
    request_ = context_.http().get(url, {}, [this](const engine::HttpResponse& response) { onReply(response); });
}

std::string HighscoresScene::replyFault(const engine::HttpResponse& response) {
    // Callers test the result with empty(), so a transport error without a message of its own gets
    // a text here and cannot pass for a good reply. The error is tested before the status, since a
    // failed request may have no meaningful one.
    if (response.isError) return response.errorMessage.empty() ? "network error" : response.errorMessage;
    if (!response.succeeded()) return "status " + std::to_string(response.status);
    return "";
}

void HighscoresScene::loadDay() {
    showBusy();
    // The list of the deal being played now; it changes at midnight UTC as the deal does.
    const std::string day = params().dailyRank > 0 && !params().day.empty()
                                ? params().day
                                : utcDay(context_.core().clock().unixSeconds());
    const std::string url = dayListUrl(context_.serviceBaseUrl(), day, requestNumber_);
    context_.log().write("High scores: " + url);
    // The day is captured by value, so a reply that arrives after midnight is still compared with
    // the day that was asked for.
    request_ = context_.http().get(url, {}, [this, day](const engine::HttpResponse& response) {
        onDayReply(day, response);
    });
}

void HighscoresScene::onDayReply(const std::string& day, const engine::HttpResponse& response) {
    hideBusy();
    if (const std::string fault = replyFault(response); !fault.empty()) {
        context_.log().write("High scores: no list of the day's deal: " + fault);
        showMessage(NO_DAY_LIST_MESSAGE, MESSAGE_WIDTH);
        return;
    }
    const auto list = parseDayList(response.body);
    // A list that parses but names another day is treated like an unreadable one, so rows of a
    // different deal never appear under this one.
    if (!list || list->Day != day) {
        context_.log().write("High scores: the list of the day's deal could not be read");
        showMessage(NO_DAY_LIST_MESSAGE, MESSAGE_WIDTH);
        return;
    }
    // markedDayRow_ is 0 when there is nothing to mark, and positions start at 1, so 0 matches no
    // row.
    buildList(list->Ranks, true, markedDayRow_);
}

void HighscoresScene::onReply(const engine::HttpResponse& response) {
    hideBusy();
    if (const std::string fault = replyFault(response); !fault.empty()) {
        context_.log().write("High scores: no list: " + fault);
        showMessage();
        return;
    }
    const auto list = parseTopList(response.body);
    if (!list) {
        context_.log().write("High scores: the list could not be read");
        showMessage();
        return;
    }
    // The tab on screen: after a game of the day it is Daily though the player chose no tab.
    if (list->Category != categoryOf(activeTab_).onlineNumber) return;
    buildList(list->Ranks, true);
}

// displayed_ refers to whatever fills the list area, a message or a list, so removing it before
// each new one keeps the area to one thing at a time. A reference that is already empty is fine.
void HighscoresScene::clearDisplayed() {
    if (engine::DisplayObject* shown = displayed_.get()) shown->removeSelf();
    displayed_ = {};
}

void HighscoresScene::showMessage(const char* text, float wrapWidth) {
    clearDisplayed();
    const auto color = context_.theme().color("text");
    auto& message = listLayer_->insert(context_.ui().newText(
        text, context_.centerX(), context_.centerY(),
        {.font = context_.standardFont(),
         .fontSize = TEXT_SIZE,
         .color = color,
         .shadow = true,
         .wrapWidth = wrapWidth,
         .align = engine::TextAlign::Center}));
    message.name = "highscores.message";
    displayed_ = message.ref();
}

// Draws rows in one of two ways: a local table that fits goes straight onto the layer in screen
// coordinates, anything else into a scroll view with coordinates of its own. marked counts only
// for online lists; the local table uses markedRow_ from load().
void HighscoresScene::buildList(const std::vector<ScoreRow>& rows, bool scrolling, int marked) {
    clearDisplayed();
    // Below an advert band the list's box is shorter by what the title moved down; the local table
    // scrolls too when its rows do not all fit in it.
    const float top = context_.centerY() - LIST_TOP_ABOVE_CENTER + drop_;
    const float height = LIST_HEIGHT - drop_;
    const float cx = context_.centerX();
    const bool local = !scrolling;
    const float rowsBottom = LIST_FIRST_ROW_DOWN + ROW_SPACING * static_cast<float>(rows.size());
    // A game of the local table opens its look back; an online one, its replay.
    auto tapArea = [this](engine::Group& into, const std::string& name, float x, float y,
                          std::function<void()> action) {
        auto& area = into.add<engine::Rectangle>(LIST_WIDTH, ROW_SPACING);
        area.name = name;
        area.setPosition(x, y);
        area.alpha = 0;
        // With alpha 0 the area is invisible, so it has to be made hit-testable explicitly to
        // receive taps.
        area.isHitTestable = true;
        area.setOnTap([this, action = std::move(action)](const engine::TapEvent& event) {
            // The second tap of a double tap and taps during a scene change are refused, so one
            // visit to a row cannot start two screen changes.
            if (event.numTaps != 1 || context_.scenes().isTransitioning()) return false;
            action();
            return true;
        });
    };
    auto addLookBack = [&](engine::Group& into, std::size_t i, float x, float y) {
        tapArea(into, "highscores.lookBack." + std::to_string(i + 1), x, y, [this, i] { openLookBack(i); });
    };
    if (local && rowsBottom <= height) {
        auto& list = listLayer_->add<engine::Group>();
        list.name = "highscores.localList";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The half step puts y in the middle of a row: row 0 is centred half a ROW_SPACING
            // below the first row's upper edge, and the tap area of the same height then covers
            // exactly that row.
            const float y = top + LIST_FIRST_ROW_DOWN + ROW_SPACING * (static_cast<float>(i) + 0.5f);
            addRow(list, static_cast<int>(i + 1), rows[i], y, cx, markedRow_ == static_cast<int>(i + 1));
            addLookBack(list, i, cx, y);
        }
        displayed_ = list.ref();
        return;
    }
    engine::ScrollViewOptions options;
    options.friction = LIST_FRICTION;
    options.bottomPadding = LIST_BOTTOM_PADDING;
    options.scrollBar = false;
    auto& scroll = listLayer_->add<engine::ScrollView>(context_.app(), LIST_WIDTH, height, options);
    scroll.name = local ? "highscores.localList" : "highscores.onlineList";
    // The view is placed by its centre, hence half the height below the top.
    scroll.setPosition(cx, top + height / 2);
    // The clip is replaced only when the theme has a mask and a box can be worked out from it;
    // otherwise the view keeps its own.
    if (const auto mask = context_.theme().GetThemeImage("mask.highscores")) {
        if (const auto box = engine::maskClipForBox(context_.app().resources(), *mask, LIST_WIDTH, height))
            scroll.clip = *box;
    }
    // The content's (0, 0) is the view's top left.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = LIST_FIRST_ROW_DOWN + ROW_SPACING * (static_cast<float>(i) + 0.5f);
        const int position = static_cast<int>(i + 1);
        addRow(scroll.content(), position, rows[i], y, LIST_WIDTH / 2,
               (local ? markedRow_ : marked) == position);
        if (local) {
            addLookBack(scroll.content(), i, LIST_WIDTH / 2, y);
        } else {
            // The row is copied into the action, because rows belongs to the reply being handled
            // and is gone by the time of a tap.
            tapArea(scroll.content(), "highscores.watch." + std::to_string(position), LIST_WIDTH / 2, y,
                    [this, row = rows[i]] { watch(row); });
        }
    }
    // One note explains the check marks and appears only if some row has one. After ten rows it is
    // centred 10.75 row heights down, three quarters of a row below the last row's lower edge.
    if (std::any_of(rows.begin(), rows.end(), [](const ScoreRow& row) { return row.Verified; })) {
        addVerifiedNote(scroll.content(), LIST_FIRST_ROW_DOWN + ROW_SPACING * (static_cast<float>(rows.size()) + 0.75f),
                        LIST_WIDTH / 2);
    }
    displayed_ = scroll.ref();
}

// Builds one line of the list around centerX, which is the screen's centre in the fixed list and
// half of LIST_WIDTH in a scroll view; the column positions are offsets from it. A marked row
// differs only in its colour.
void HighscoresScene::addRow(engine::Group& into, int position, const ScoreRow& row, float y, float centerX,
                             bool marked) {
    const auto color = context_.theme().color(marked ? "heading1" : "text");
    const std::string font = context_.standardFont();
    const RowTexts texts = rowTexts(position, row);
    auto& line = into.add<engine::Group>();
    line.name = "highscores.row." + std::to_string(position);
    auto cell = [&](const std::string& text, const Column& column, float anchorX, const char* name,
                    float leastSize = LEAST_NUMBER_SIZE) {
        // The shadow hangs to the right; the main text and its shadow together keep to the column.
        const float x = column.left + (column.width() - kit::TextGroup::SHADOW_OFFSET) * anchorX;
        auto& t = line.insert(context_.ui().newText(
            text, centerX + x, y, {.font = font, .fontSize = TEXT_SIZE, .color = color, .shadow = true}));
        t.setAnchor(anchorX, 0.5f);
        // Long text is fitted to the column width with a least size as the limit; names have a
        // limit of their own, LEAST_NAME_SIZE.
        t.fitTo(column.width(), leastSize);
        t.name = std::string("highscores.cell.") + name;
    };
    cell(texts.position, POSITION_COLUMN, 0, "position");
    cell(texts.name, NAME_COLUMN, 0, "name", LEAST_NAME_SIZE);
    cell(texts.time, TIME_COLUMN, 0.5f, "time");
    cell(texts.score, SCORE_COLUMN, 1, "score");
    if (row.Verified) addCheck(line, centerX + CHECK_COLUMN.center(), y, color, "highscores.cell.verified");
}

void HighscoresScene::addCheck(engine::Group& into, float x, float y, const engine::Color& color, const char* name) {
    // The tick is one line through three points around (x, y). With a size of 10, s is 5: it
    // starts at (x - 5, y), dips to (x - 1.5, y + 3.5) and rises to (x + 5, y - 4), since y grows
    // downwards.
    const float s = VERIFIED_SIZE / 2;
    auto& check = into.add<engine::Line>(engine::Vec2{x - s, y}, engine::Vec2{x - s * 0.3f, y + s * 0.7f});
    check.append({x + s, y - s * 0.8f});
    check.color = color;
    check.width = 2;
    check.name = name;
}

void HighscoresScene::addVerifiedNote(engine::Group& into, float y, float centerX) {
    const auto color = context_.theme().color("text");
    auto& note = into.add<engine::Group>();
    note.name = "highscores.verifiedNote";
    // Half the size is added because addCheck() takes a centre, so the tick's left end falls on
    // POSITION_LEFT; the text starts at NAME_LEFT, in line with the names above.
    addCheck(note, centerX + POSITION_LEFT + VERIFIED_SIZE / 2, y, color, "highscores.verifiedNote.check");
    auto& text = note.insert(context_.ui().newText(
        VERIFIED_NOTE, centerX + NAME_LEFT, y,
        {.font = context_.standardFont(), .fontSize = VERIFIED_NOTE_SIZE, .color = color, .shadow = true}));
    text.setAnchor(0, 0.5f);
    text.name = "highscores.verifiedNote.text";
}

// Looks the record up again by index at the time of the tap, so the rows on screen must be in the
// order of Ranks. An index beyond the table's present end does nothing.
void HighscoresScene::openLookBack(std::size_t localRow) {
    const auto& ranks = context_.scoreManager().scores().Ranks;
    if (localRow >= ranks.size()) return;
    finishScreen(context_, Outcome::LookBackFromList, hindsight::HindsightParams{.record = ranks[localRow].Data});
}

void HighscoresScene::watch(const ScoreRow& row) {
    // A replay is fetched by game id, so a row needs both the verified flag and a positive id.
    // Otherwise the player is told so and the list stays open.
    if (!row.Verified || row.Id <= 0) {
        context_.alerts().tell(CANNOT_WATCH_TITLE, CANNOT_WATCH_TEXT);
        return;
    }
    // A pending answer is dropped before the screen is finished, as leave() does.
    request_.reset();
    finishScreen(context_, Outcome::WatchFromList, replay::ReplayParams{.gameId = row.Id, .name = row.Name});
}

void HighscoresScene::showBusy() {
    busy_.show(context_.ui());
}

void HighscoresScene::hideBusy() {
    busy_.hide(context_.ui());
}

}  // namespace spectra::scenes::highscores
