// The look back: worked out in steps on the game's own thread, then drawn as one scrolling list.
#include "scenes/hindsight/hindsight_scene.h"

#include <chrono>

#include "engine/shapes.h"
#include "scenes/back_control.h"
#include "scenes/screen_flow.h"
#include "scenes/hindsight/hindsight_lines.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes::hindsight {

// Replays a finished game a little at a time and shows, turn by turn, the word played beside the
// best one found. The Will phase of show() starts a repeating timer whose callback, work(),
// advances steps_ within a time budget, so input and drawing go on meanwhile. When the steps run
// out, finish() turns the result into a scrolling list; a record that cannot be worked through
// gets a message instead. List and message share displayed_, so clear() removes whichever is up.
// hide() and destroy() drop the timer and the steps, which ends unfinished work.
HindsightScene::HindsightScene(GameContext& context) : context_(context) {}

HindsightScene::~HindsightScene() = default;

void HindsightScene::create() {
    auto& group = view();
    addBackArrowBackground(context_, group);
    // Comes before the title and headings are built, since both add drop_ to their y; buildList()
    // passes it on as well.
    drop_ = titleDropBelowAdvert(context_, TITLE_ABOVE_CENTER);
    buildTitle();
    buildHeadings();
    // The list is made much later, from the timer. A layer added here keeps its place among the
    // view's children, ahead of the back control.
    listLayer_ = &group.add<engine::Group>();
    listLayer_->name = "hindsight.list";
    card_ = std::make_unique<kit::DefinitionCard>(context_.app(), context_.theme(), context_.ui(),
                                                  context_.standardFont());
    addBackControl(context_, group, [this] { leave(); });
}

void HindsightScene::buildTitle() {
    auto& title = view().insert(makeTwoWordTitle(context_.ui(), "LOOK", TileColor::Green, "BACK", TileColor::Purple,
                                                 context_.centerX(), context_.centerY() - TITLE_ABOVE_CENTER + drop_,
                                                 TITLE_SPACING, TITLE_WORD_GAP));
    title.name = "hindsight.title";
}

void HindsightScene::buildHeadings() {
    const auto color = context_.theme().color("heading1");
    const std::string font = context_.standardFont();
    const float left = context_.centerX() - LIST_WIDTH / 2;
    const float y = context_.centerY() - HEADINGS_ABOVE_CENTER + drop_;
    // x counts from the list's left edge. Anchor 0 puts the text's left end there and 1 its right
    // end, so "Value" ends where the right-aligned numbers below it end.
    auto heading = [&](const char* text, float x, float anchorX) {
        auto& t = view().insert(context_.ui().newText(
            text, left + x, y, {.font = font, .fontSize = HEADING_SIZE, .color = color, .shadow = true}));
        t.setAnchor(anchorX, 0.5f);
        t.name = std::string("hindsight.heading.") + text;
    };
    heading("Word", WORD_LEFT, 0);
    heading("Value", VALUE_RIGHT, 1);
    const float ruleY = context_.centerY() - RULE_ABOVE_CENTER + drop_;
    // The two strokes are 1.5 wide with centres 1.5 apart (-1 and +0.5), so they meet with neither
    // gap nor overlap and read as one engraved rule.
    auto& light = view().add<engine::Line>(engine::Vec2{left, ruleY - 1}, engine::Vec2{left + LIST_WIDTH, ruleY - 1});
    light.color = color;
    light.width = 1.5f;
    auto& dark =
        view().add<engine::Line>(engine::Vec2{left, ruleY + 0.5f}, engine::Vec2{left + LIST_WIDTH, ruleY + 0.5f});
    dark.color = engine::BLACK;
    dark.width = 1.5f;
}

void HindsightScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        backDown_ = false;
        start();
        return;
    }
    // Ahead of the game's own back-key rule: back goes where the look back came from, so a game not
    // yet submitted is not left behind on the way to the menu.
    keyListener_ = context_.app().addKeyListener([this](const engine::KeyEvent& event) { return onKey(event); });
    context_.navigator().arrived();
}

// Leaves on release, not on press, and only if the press was seen here too: the release of a press
// that began on another screen is passed on. During navigation or a transition both are left
// unclaimed, so leave() cannot start a second change of screen.
bool HindsightScene::onKey(const engine::KeyEvent& event) {
    if (event.keyName != "back" || context_.navigator().isNavigating() || context_.scenes().isTransitioning())
        return false;
    if (event.phase == engine::KeyPhase::Down) {
        backDown_ = true;
        return true;
    }
    if (!backDown_) return false;
    backDown_ = false;
    leave();
    return true;
}

void HindsightScene::hide(engine::ScenePhase phase) {
    keyListener_.reset();
    if (card_) card_->close();
    // Keys and the card go as soon as leaving begins, but the list and the timer stay until Did,
    // so the screen does not empty while it is still in view.
    if (phase != engine::ScenePhase::Did) return;
    stepTimer_.reset();
    steps_.reset();
    hideBusy();
    clear();
}

void HindsightScene::destroy() {
    keyListener_.reset();
    card_.reset();
    stepTimer_.reset();
    steps_.reset();
    hideBusy();
}

// Counts on steps_ being empty, as hide() leaves it: work() makes new steps only when there are
// none, and leftovers would carry on with the previous record.
void HindsightScene::start() {
    clear();
    result_.reset();
    stepTimer_.reset();
    // The first frame shows the screen; the computer player's word list is read on the first step.
    showBusy();
    stepTimer_ = context_.timers().start(
        0, [this](const engine::TimerEvent&) { work(); }, engine::Timers::FOREVER);
}

void HindsightScene::work() {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    // Made on the first tick and kept between ticks, so each later call resumes where the last one
    // stopped.
    if (!steps_) {
        steps_ = std::make_unique<HindsightSteps>(context_.autoPlayer(), context_.dictionary(), params().record);
        if (!steps_->valid()) {
            steps_.reset();
            stepTimer_.reset();
            hideBusy();
            showMessage(NO_LOG_MESSAGE);
            return;
        }
    }
    // The clock is read after a step, so every call makes at least one and may overrun by the
    // length of one. With a budget of 8 ms and steps of 3 ms, a call would return after the third,
    // at 9 ms.
    while (steps_->step()) {
        if (std::chrono::duration<double, std::milli>(Clock::now() - began).count() >= STEP_BUDGET_MS) return;
    }
    finish();
}

void HindsightScene::finish() {
    // Taken before steps_ is dropped, since the steps are what hold it.
    result_ = steps_->result();
    steps_.reset();
    stepTimer_.reset();
    hideBusy();
    buildList(*result_);
}

void HindsightScene::clear() {
    // The reference yields null when nothing is shown, so this can be called at any time, even
    // twice running.
    if (engine::DisplayObject* shown = displayed_.get()) shown->removeSelf();
    displayed_ = {};
}

void HindsightScene::showMessage(const char* text) {
    clear();
    const auto color = context_.theme().color("text");
    auto& message = listLayer_->insert(context_.ui().newText(text, context_.centerX(), context_.centerY(),
                                                             {.font = context_.standardFont(),
                                                              .fontSize = WORD_SIZE,
                                                              .color = color,
                                                              .shadow = true,
                                                              .wrapWidth = LIST_WIDTH - 20,
                                                              .align = engine::TextAlign::Center}));
    message.name = "hindsight.message";
    displayed_ = message.ref();
}

void HindsightScene::buildList(const Hindsight& look) {
    clear();
    const LookBackTexts texts = lookBackTexts(look);
    // Below an advert band the list starts lower and is shorter by as much.
    auto& scroll = addScreenList(context_, *listLayer_, LIST_BOX, drop_, "hindsight.scroll");
    engine::Group& content = scroll.content();

    const std::string font = context_.standardFont();
    const auto text = context_.theme().color("text");
    const auto best = context_.theme().color("heading1");
    const auto label = context_.theme().color("heading3");
    auto cell = [&](engine::Group& into, const std::string& value, float x, float y, float size,
                    engine::Color c, float anchorX, const std::string& name) {
        auto& t = into.insert(
            context_.ui().newText(value, x, y, {.font = font, .fontSize = size, .color = c, .shadow = true}));
        t.setAnchor(anchorX, 0.5f);
        t.name = name;
        return &t;
    };
    // A word, the player's or the computer's, says what it means when tapped.
    auto defined = [&](kit::TextGroup* t, const std::string& word) {
        // The word is captured by value: the texts are local to buildList() and gone by the time
        // of a tap.
        t->setOnTap([this, word](const engine::TapEvent&) {
            card_->show(word, context_.core().definitions());
            return true;
        });
    };
    // y is the centre line of the next row, hence the half line at the start. turnRows moves it on
    // by reference, so each section begins where the one before ended.
    float y = LINE_SPACING / 2;
    auto turnRows = [&](const std::vector<TurnLine>& lines, const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TurnLine& line = lines[i];
            auto& row = content.add<engine::Group>();
            row.name = prefix + std::to_string(i + 1);
            cell(row, line.position, POSITION_LEFT, y, WORD_SIZE, text, 0, "position");
            defined(cell(row, line.word, WORD_LEFT, y, WORD_SIZE, engine::WHITE, 0, "word"), line.word);
            cell(row, line.value, VALUE_RIGHT, y, WORD_SIZE, text, 1, "value");
            // Only the computer player's own words come without a best word; they take a single
            // line and so the smaller spacing.
            if (line.bestWord.empty()) {
                y += LINE_SPACING;
                continue;
            }
            const float by = y + BEST_LINE_DOWN;
            cell(row, BEST_LABEL, WORD_LEFT, by, LABEL_SIZE, label, 0, "bestLabel");
            auto* bestWord =
                cell(row, line.bestWord, BEST_WORD_LEFT, by, BEST_SIZE, line.wasBest ? label : best, 0, "bestWord");
            // When the played word was the best, bestWord holds a phrase rather than a word, so it
            // gets the label colour and no definition.
            if (!line.wasBest) defined(bestWord, line.bestWord);
            if (!line.bestValue.empty()) cell(row, line.bestValue, VALUE_RIGHT, by, BEST_SIZE, best, 1, "bestValue");
            y += TURN_SPACING;
        }
    };
    turnRows(texts.turns, "hindsight.turn.");

    y += SECTION_GAP;
    // Rows are centred on y, so half a line above it is the top edge of the first summary row.
    auto& rule = content.add<engine::Line>(engine::Vec2{0, y - LINE_SPACING / 2}, engine::Vec2{LIST_WIDTH, y - LINE_SPACING / 2});
    rule.color = best;
    rule.width = 1;
    for (std::size_t i = 0; i < texts.summary.size(); ++i) {
        auto& row = content.add<engine::Group>();
        row.name = "hindsight.summary." + std::to_string(i + 1);
        cell(row, texts.summary[i].label, POSITION_LEFT, y, WORD_SIZE, engine::WHITE, 0, "label");
        cell(row, texts.summary[i].value, VALUE_RIGHT, y, WORD_SIZE, best, 1, "value");
        y += LINE_SPACING;
    }
    if (!texts.computerTitle.empty()) {
        y += SECTION_GAP;
        auto& heading = content.add<engine::Group>();
        heading.name = "hindsight.computerTitle";
        cell(heading, texts.computerTitle, LIST_WIDTH / 2, y, HEADING_SIZE, best, 0.5f, "title");
        y += LINE_SPACING + 4;
        turnRows(texts.computerWords, "hindsight.computer.");
    }
    // The rows live inside the scroll, so this one reference is enough for clear() to remove them
    // all.
    displayed_ = scroll.ref();
}

void HindsightScene::leave() {
    // The game-over screen gets back the parameters it was opened with, so it can be shown again
    // for the same game.
    if (const auto& gameover = params().gameover) {
        finishScreen(context_, Outcome::LookBackDone, *gameover);
        return;
    }
    finishScreen(context_, Outcome::LookBackDone);
}

void HindsightScene::showBusy() {
    busy_.show(context_.ui());
}

void HindsightScene::hideBusy() {
    busy_.hide(context_.ui());
}

}  // namespace spectra::scenes::hindsight
