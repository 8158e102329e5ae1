// The high-score screen: tabs, lists and the leaderboard requests behind them.
#include "scenes/highscores/highscores_scene.h"

#include <algorithm>
#include <string_view>

#include "core/utility.h"
#include "engine/mask.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/back_control.h"

namespace spectra::scenes::highscores {
namespace {

struct TitleLetter {
    char letter;
    std::string_view color;
    float tilt;
};

constexpr TitleLetter HIGH[] = {{'H', "red", -15}, {'I', "green", 15}, {'G', "red", -15}, {'H', "green", 15}};
constexpr TitleLetter SCORE[] = {
    {'S', "red", 15}, {'C', "yellow", -15}, {'O', "green", 15}, {'R', "purple", -15}, {'E', "blue", 15}};

}  // namespace

HighscoresScene::HighscoresScene(GameContext& context) : context_(context) {}

HighscoresScene::~HighscoresScene() = default;

void HighscoresScene::create() {
    auto& group = view();
    if (const auto background = context_.theme().GetThemeImage("background.backbutton")) {
        auto& image = group.add<engine::Image>(*background, 360.0f, 570.0f);
        image.setPosition(context_.centerX(), context_.centerY());
    }
    buildTitle();
    buildTabs();
    buildHeadings();
    // Lists and the message go beneath the back control.
    listLayer_ = &group.add<engine::Group>();
    listLayer_->name = "highscores.list";
    auto& back = addBackControl(context_, group);
    back.setOnTouch([this](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::Ended) return false;
        if (!context_.scenes().isTransitioning()) leave();
        return true;
    });
}

void HighscoresScene::buildTitle() {
    const auto& ui = context_.ui();
    const float wordsWidth = 8 * TITLE_SPACING + TITLE_WORD_GAP;  // first to last of nine letters
    float x = context_.centerX() - wordsWidth / 2;
    const float y = context_.centerY() - TITLE_ABOVE_CENTER;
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
        tab.setPosition(left + category.tabWidth / 2, context_.centerY() - TABS_ABOVE_CENTER);
        left += category.tabWidth;
        tab.setOnTouch([this, index = category.tabIndex](const engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Ended) onTab(index);
            return true;
        });
        tabs_[i] = &tab;
    }
    setActiveTab(activeTab_);
}

void HighscoresScene::buildHeadings() {
    const auto color = context_.theme().color("heading1");
    const std::string font = context_.standardFont();
    const float cx = context_.centerX();
    const float y = context_.centerY() - HEADINGS_ABOVE_CENTER;
    auto heading = [&](const char* text, float x, float anchorX) {
        auto& t = view().insert(
            context_.ui().newText(text, cx + x, y, font, TEXT_SIZE, color.r, color.g, color.b, true));
        t.setAnchor(anchorX, 0.5f);
        t.name = std::string("highscores.heading.") + text;
    };
    heading("Name", NAME_LEFT, 0);
    heading("Time", TIME_CENTER, 0.5f);
    heading("Score", SCORE_RIGHT, 1);

    const float ruleY = context_.centerY() - RULE_ABOVE_CENTER;
    const float half = LIST_WIDTH / 2;
    auto& light =
        view().add<engine::Line>(engine::Vec2{cx - half, ruleY - 1}, engine::Vec2{cx + half, ruleY - 1});
    light.color = color;
    light.width = 1.5f;
    auto& dark = view().add<engine::Line>(engine::Vec2{cx - half, ruleY + 0.5f},
                                          engine::Vec2{cx + half, ruleY + 0.5f});
    dark.color = engine::BLACK;
    dark.width = 1.5f;
}

void HighscoresScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        leaving_ = false;
        markedRow_ = 0;
        // Straight after a submission the player sees the game just saved, whatever tab was last.
        setActiveTab(params().submitted ? LOCAL_TAB : context_.settings().getHighscoreTabIndex());
        load(activeTab_);
    } else {
        context_.navigator().arrived();
    }
}

void HighscoresScene::hide(engine::ScenePhase phase) {
    // Whatever answers from now on is for a screen that has gone; the back key leaves without the
    // back control, so it counts as leaving too.
    leaving_ = true;
    if (phase != engine::ScenePhase::Did) return;
    ++loadCount_;
    hideBusy();
    clearDisplayed();
}

void HighscoresScene::destroy() {
    ++loadCount_;
    hideBusy();
}

void HighscoresScene::leave() {
    leaving_ = true;
    goBackToMenu(context_);
}

void HighscoresScene::onTab(int tabIndex) {
    context_.settings().SetHighScoreTabIndex(tabIndex);
    if (tabIndex == activeTab_) return;
    setActiveTab(tabIndex);
    load(tabIndex);
}

void HighscoresScene::setActiveTab(int tabIndex) {
    activeTab_ = categoryOf(tabIndex).tabIndex;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i] == nullptr) continue;
        const bool active = CATEGORIES[i].tabIndex == activeTab_;
        tabs_[i]->setFrame(static_cast<int>(2 * i + (active ? 2 : 1)));
    }
}

void HighscoresScene::load(int tabIndex) {
    const auto& category = categoryOf(tabIndex);
    const std::uint64_t thisLoad = ++loadCount_;
    requestNumber_ = utility::RandomNumberGenerate(context_.core().random(), context_.core().clock());
    clearDisplayed();
    if (category.onlineNumber == 0) {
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
    showBusy();
    const std::string url = topListUrl(baseUrl, category.name, requestNumber_);
    context_.log().write("High scores: " + url);
    context_.http().get(url, {}, life_.guard([this, thisLoad](const engine::HttpResponse& response) {
        onReply(thisLoad, response);
    }));
}

void HighscoresScene::onReply(std::uint64_t load, const engine::HttpResponse& response) {
    // An answer to a load that was followed by another, or by leaving the screen, changes nothing: not
    // even an error, which would otherwise replace the list of the tab now shown.
    if (load != loadCount_) return;
    hideBusy();
    if (response.isError) {
        context_.log().write("High scores: no list: " + response.errorMessage);
        showMessage();
        return;
    }
    if (!response.succeeded()) {
        context_.log().write("High scores: no list: status " + std::to_string(response.status));
        showMessage();
        return;
    }
    const auto list = parseTopList(response.body);
    if (!list) {
        context_.log().write("High scores: the list could not be read");
        showMessage();
        return;
    }
    if (list->Category != categoryOf(context_.settings().getHighscoreTabIndex()).onlineNumber) return;
    buildList(list->Ranks, true);
}

void HighscoresScene::clearDisplayed() {
    if (engine::DisplayObject* shown = displayed_.get()) shown->removeSelf();
    displayed_ = {};
}

void HighscoresScene::showMessage() {
    clearDisplayed();
    const auto color = context_.theme().color("text");
    auto& message = listLayer_->insert(context_.ui().newText(NO_SCORES_MESSAGE, context_.centerX(),
                                                             context_.centerY(), context_.standardFont(),
                                                             TEXT_SIZE, color.r, color.g, color.b, true));
    message.name = "highscores.message";
    displayed_ = message.ref();
}

void HighscoresScene::buildList(const std::vector<ScoreRow>& rows, bool scrolling) {
    clearDisplayed();
    if (leaving_) return;
    const float top = context_.centerY() - LIST_TOP_ABOVE_CENTER;
    const float cx = context_.centerX();
    if (!scrolling) {
        auto& list = listLayer_->add<engine::Group>();
        list.name = "highscores.localList";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float y = top + LIST_FIRST_ROW_DOWN + ROW_SPACING * (static_cast<float>(i) + 0.5f);
            addRow(list, static_cast<int>(i + 1), rows[i], y, cx, markedRow_ == static_cast<int>(i + 1));
        }
        displayed_ = list.ref();
        return;
    }
    engine::ScrollViewOptions options;
    options.friction = LIST_FRICTION;
    options.bottomPadding = LIST_BOTTOM_PADDING;
    options.scrollBar = false;
    auto& scroll = listLayer_->add<engine::ScrollView>(context_.app(), LIST_WIDTH, LIST_HEIGHT, options);
    scroll.name = "highscores.onlineList";
    scroll.setPosition(cx, top + LIST_HEIGHT / 2);
    if (const auto mask = context_.theme().GetThemeImage("mask.highscores")) {
        if (const auto box = engine::maskClip(context_.app().resources(), *mask); box && scroll.clip) {
            scroll.clip = engine::Bounds{
                std::max(box->xMin, scroll.clip->xMin), std::max(box->yMin, scroll.clip->yMin),
                std::min(box->xMax, scroll.clip->xMax), std::min(box->yMax, scroll.clip->yMax)};
        }
    }
    // The content's (0, 0) is the view's top left.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = LIST_FIRST_ROW_DOWN + ROW_SPACING * (static_cast<float>(i) + 0.5f);
        addRow(scroll.content(), static_cast<int>(i + 1), rows[i], y, LIST_WIDTH / 2);
    }
    displayed_ = scroll.ref();
}

void HighscoresScene::addRow(engine::Group& into, int position, const ScoreRow& row, float y, float centerX,
                             bool marked) {
    const auto color = context_.theme().color(marked ? "heading1" : "text");
    const std::string font = context_.standardFont();
    const RowTexts texts = rowTexts(position, row);
    auto& line = into.add<engine::Group>();
    line.name = "highscores.row." + std::to_string(position);
    auto cell = [&](const std::string& text, float x, float anchorX, const char* name) {
        auto& t = line.insert(
            context_.ui().newText(text, centerX + x, y, font, TEXT_SIZE, color.r, color.g, color.b, true));
        t.setAnchor(anchorX, 0.5f);
        t.name = std::string("highscores.cell.") + name;
    };
    cell(texts.position, POSITION_LEFT, 0, "position");
    cell(texts.name, NAME_LEFT, 0, "name");
    cell(texts.time, TIME_CENTER, 0.5f, "time");
    cell(texts.score, SCORE_RIGHT, 1, "score");
}

void HighscoresScene::showBusy() {
    if (ownsBusy_) return;
    // The one spinner may be another screen's; that one is left alone.
    if (context_.ui().isBusy()) return;
    context_.ui().busyIcon("Create");
    ownsBusy_ = true;
}

void HighscoresScene::hideBusy() {
    if (!ownsBusy_) return;
    ownsBusy_ = false;
    if (context_.ui().isBusy()) context_.ui().busyIcon("Remove");
}

}  // namespace spectra::scenes::highscores
