// The loading screen's two roads.
#include "scenes/loading/loading.h"

#include "engine/image.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes {

// Shows one of two messages and, after a short timer, takes one of two roads chosen by the visit's
// parameters. After a theme change it drops the settings screen, goes back to a fresh one and
// marks itself for removal once hidden. Otherwise it makes sure the word list is read, then opens
// the play screen, or the menu if there is no list.
void LoadingScene::create() {
    auto& group = view();
    const float cx = context_.centerX();
    const float cy = context_.centerY();
    if (const auto background = context_.theme().GetThemeImage("background.default")) {
        group.add<engine::Image>(*background, 360.0f, 570.0f).setPosition(cx, cy);
    }
    auto& title = group.insert(
        makeScreenTitle(context_.ui(), "LOADING", {TileColor::Purple, TileColor::Yellow}, cx, cy));
    title.name = "title";

    const auto text = context_.theme().color("text");
    const std::string font = context_.standardFont();
    loading_ = &group.insert(context_.ui().newText(
        LOADING_TEXT, cx, cy, {.font = font, .fontSize = MESSAGE_SIZE, .color = text, .shadow = true}));
    // Both messages stand on the same spot; show() makes exactly one of them visible.
    theme_ = &group.insert(context_.ui().newText(
        THEME_TEXT, cx, cy, {.font = font, .fontSize = MESSAGE_SIZE, .color = text, .shadow = true}));
}

void LoadingScene::show(engine::ScenePhase phase) {
    const bool themeChange = params().isThemeChange;
    // The message of this visit shows from the start of the fade-in.
    loading_->isVisible = !themeChange;
    theme_->isVisible = themeChange;
    if (phase != engine::ScenePhase::Did) return;
    inputHold_ = context_.app().holdInput();

    if (themeChange) {
        timer_ = context_.timers().start(THEME_DELAY_MS, [this](const engine::TimerEvent&) {
            timer_.reset();
            afterThemeChange();
        });
        return;
    }
    const bool isNewGame = params().isNewGame;
    std::string dailyDay = params().dailyDay;
    // A challenge's deal is one the service issued already.
    issuedSeed_ = params().challengeSeed;
    delayOver_ = false;
    // A new game of no day is dealt by the service when one answers, so that it can rank.
    waitingForDeal_ = isNewGame && dailyDay.empty() && !issuedSeed_ && context_.scoreManager().online();
    if (waitingForDeal_) {
        deal_ =
            context_.scoreManager().RequestDeal([this](std::optional<std::uint64_t> seed) { dealt(seed); });
        if (waitingForDeal_)
            dealWait_ = context_.timers().start(DEAL_WAIT_MS,
                                                [this](const engine::TimerEvent&) { dealt(std::nullopt); });
    }
    timer_ = context_.timers().start(GAME_DELAY_MS, [this, isNewGame, dailyDay](const engine::TimerEvent&) {
        timer_.reset();
        delayOver_ = true;
        if (!waitingForDeal_) toGame(isNewGame, dailyDay);
    });
}

void LoadingScene::dealt(std::optional<std::uint64_t> seed) {
    if (!waitingForDeal_) return;
    waitingForDeal_ = false;
    dealWait_.reset();
    deal_.reset();
    issuedSeed_ = seed;
    if (delayOver_) toGame(true, "");
}

void LoadingScene::afterThemeChange() {
    // Built again, in the new theme; this screen too, once it is off the screen.
    discardWhenHidden_ = true;
    finishScreen(context_, Outcome::ThemeChanged);
}

void LoadingScene::toGame(bool isNewGame, const std::string& dailyDay) {
    // Read once per run; the screen stands still while it is read.
    if (!context_.hasDictionary()) context_.dictionary();
    if (!context_.dictionaryLoaded()) {
        context_.log().write("Word list missing or empty: no game");
        inputHold_.reset();  // the alert takes them
        answer_ = context_.alerts().show(
            WORD_LIST_TITLE, WORD_LIST_TEXT, {"OK"},
            [this](const engine::AlertResult&) { finishScreen(context_, Outcome::NoWordList); });
        return;
    }
    finishScreen(
        context_, Outcome::GameReady,
        gameplay::GameplayParams{.isNewGame = isNewGame, .dailyDay = dailyDay, .issuedSeed = issuedSeed_});
}

void LoadingScene::hide(engine::ScenePhase phase) {
    // Held through the fade: what came meanwhile goes to the screen that has come.
    if (phase == engine::ScenePhase::Did) inputHold_.reset();
    if (phase != engine::ScenePhase::Did || !discardWhenHidden_) return;
    // Not from inside the screen manager's own change: on the next frame (the screen manager keeps
    // the screen shown by then, if it came back).
    auto& context = context_;
    discard_ =
        context.timers().start(0, [&context](const engine::TimerEvent&) { context.scenes().remove(NAME); });
}

void LoadingScene::destroy() {
    timer_.reset();
    deal_.reset();
    dealWait_.reset();
    inputHold_.reset();
}

}  // namespace spectra::scenes
