// The play screen's life: building it for a new or a saved game, the clock and the autosave,
// showing, hiding, suspend and resume; and the drawing the turn logic asks for.
#include "scenes/gameplay/gameplay_scene.h"

#include "core/daily_progress.h"
#include "core/utility.h"
#include "engine/image.h"
#include "scenes/screen_flow.h"

namespace spectra::scenes::gameplay {

namespace {

constexpr std::string_view AUTOSAVE_LOG = "20 seconds elapsed from last save.  Forcing a save game state.";

bool isWholeGame(const GameData& game) {
    return game.Data.TileStacks.size() == static_cast<std::size_t>(STACK_COUNT) &&
           game.Data.DropSiteTypes.size() == static_cast<std::size_t>(SITE_COUNT) &&
           game.SiteString.size() == static_cast<std::size_t>(SITE_COUNT);
}

}  // namespace

GameplayScene::GameplayScene(GameContext& context) : context_(context) {}

GameplayScene::~GameplayScene() = default;

void GameplayScene::create() {
    layout_ =
        PlayLayout{context_.centerX(), context_.centerY(), handFrom(context_.settings().getHandPosition())};

    auto& background =
        view().add<engine::Image>(context_.theme().GetThemeImage("background.default").value_or(""),
                                  BACKGROUND_WIDTH, BACKGROUND_HEIGHT);
    background.setPosition(layout_.cx, layout_.cy);
    background.name = "background";

    startGame(params().isNewGame, params().dailyDay, params().issuedSeed);
    buildParts();
    buildDailyCaption();
}

void GameplayScene::startGame(bool isNewGame, const std::string& dailyDay, std::optional<std::uint64_t> issuedSeed) {
    if (isNewGame) {
        // A new game always starts from a fresh record; the menu normally has dropped the old one.
        if (!context_.gameData().Data.TileStacks.empty()) context_.discardGameData();
        if (!dailyDay.empty()) {
            context_.gameData().NewDailyGame(dailyDay);
        } else if (issuedSeed) {
            context_.gameData().NewIssuedGame(*issuedSeed);
        } else {
            context_.gameData().NewGame();
        }
    } else {
        context_.gameData().Load();
    }
    if (!isWholeGame(context_.gameData())) {
        // Nothing to continue (no save file, or one that could not be read): a fresh deal instead
        // of a board with nothing on it.
        context_.log().write("No game to continue: dealing a new one");
        context_.discardGameData();
        context_.gameData().NewGame();
    }
    game_ = &context_.gameData();
    turn_ = std::make_unique<TurnLogic>(
        *game_, context_.dictionary(), context_.core().patternEngine(),
        [this](const TurnEvent& event) { onTurn(event); }, &context_.core().pendingResult());
    turn_->startTurn();
}

void GameplayScene::buildParts() {
    engine::Group& screen = view();
    kit::ThemeManager& theme = context_.theme();
    auto layer = [&screen](const char* name) {
        auto& group = screen.add<engine::Group>();
        group.name = name;
        return &group;
    };
    boardGroup_ = layer("board");
    wordPanelGroup_ = layer("wordPanel");
    gamePanelGroup_ = layer("gamePanel");
    markerGroup_ = layer("markers");
    columnGroup_ = layer("column");
    dragLayer_ = layer("dragLayer");
    feedbackLayer_ = layer("feedback");

    board_ = std::make_unique<BoardView>(*boardGroup_, context_.tile());
    BuildBoard();

    const PublicRecord& pub = game_->Data.Public;
    const PanelTexts texts{"0", std::to_string(pub.Words.size()), utility::CommaValue(pub.TotalScore),
                           utility::FormatTime(pub.TotalGameTime)};
    PanelActions actions{
        [this] { turn_->AcceptWord(); },
        [this] {
            if (game_->WordLength > 0) refuse();
        },
        [this] { turn_->ResetWord(); },
        [this] { pauseButton(); },
        [this] { endButton(); },
    };
    panels_ = std::make_unique<PlayPanels>(*wordPanelGroup_, *gamePanelGroup_, theme, context_.ui(),
                                           context_.fonts().StandardFont, theme.color("text"), texts,
                                           std::move(actions));

    MarkerStyle markerStyle{theme.color("border"), theme.color("fill"), context_.fonts().BonusText,
                            MARKER_STROKE_WIDTH};
    markers_ = std::make_unique<BonusMarkers>(*markerGroup_, context_.ui(), std::move(markerStyle));
    blinkColor_ = theme.color("blink");

    column_ = std::make_unique<WordColumn>(*columnGroup_, context_.tile(), game_->Data.DropSiteTypes);

    board_->setTopLeft(layout_.board());
    panels_->setWordPanelTopLeft(layout_.wordPanel());
    panels_->setGamePanelTopLeft(layout_.gamePanel());
    markers_->setTopLeft(layout_.markerLayer());
    column_->setTopLeft(layout_.column());

    touch_ = std::make_unique<TouchHandler>(TouchHandler::Parts{
        *game_, *turn_, *board_, *column_, *dragLayer_, context_.tweens(), context_.tile(),
        theme.GetThemeImage("spritesheet.dragbox").value_or(""), [this] { return hand(); }});
    keys_ = std::make_unique<PlayKeys>(
        *game_, *turn_, [this] { return takesKeys(); }, [this] { refuse(); });
    feedback_ = std::make_unique<PlayFeedback>(
        *feedbackLayer_, context_.tweens(), context_.timers(), context_.ui(),
        FeedbackStyle{context_.fonts().StandardFont, theme.color("heading1"), theme.color("text"),
                      theme.color("option.fill"), theme.color("border")},
        engine::Bounds{0, 0, context_.contentWidth(), context_.contentHeight()});
}

void GameplayScene::BuildBoard() {
    board_->build(game_->Data.TileStacks);
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        if (turn_->isDimmed(stack)) board_->setDimmed(stack, true);
    }
}

void GameplayScene::ApplyHandPosition() {
    layout_.hand = handFrom(context_.settings().getHandPosition());
    board_->setTopLeft(layout_.board());
    panels_->setGamePanelTopLeft(layout_.gamePanel());
    column_->setTopLeft(layout_.column());
    markers_->setTopLeft(layout_.markerLayer());
    panels_->setWordPanelTopLeft({layout_.gamePanel().x, layout_.wordPanel().y});
    RefreshMarkers();
}

// ---- life ----

void GameplayScene::show(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::Did) return;
    engine::App& app = context_.app();
    app.setIdleTimer(false);
    turn_->clearGameEnded();
    lastTick_ = app.now();
    clockPaused_ = false;
    clock_ = context_.timers().start(
        CLOCK_MS, [this](const engine::TimerEvent&) { tick(); }, engine::Timers::FOREVER);
    if (handFrom(context_.settings().getHandPosition()) != layout_.hand) ApplyHandPosition();
    if (!board_->isBuilt()) BuildBoard();
    suspended_ = false;
    attach();
    context_.navigator().arrived();
}

void GameplayScene::hide(engine::ScenePhase phase) {
    // An answer to the quit question that comes once the screen is on its way out changes nothing.
    quitAnswer_.reset();
    if (phase != engine::ScenePhase::Did) return;
    stopClock();
    context_.app().setIdleTimer(true);
    // A press that the screen change cut short is undone, so the next visit starts idle.
    touch_->cancel();
    feedback_->cancel();
    if (!turn_->gameEnded()) game_->Save();
    detach();
}

void GameplayScene::destroy() {
    stopClock();
    cancelBlinks();
    if (feedback_) feedback_->cancel();
    detach();
    if (board_) board_->discard();
}

void GameplayScene::attach() {
    engine::App& app = context_.app();
    if (!touchListener_) {
        touchListener_ = app.addTouchListener([this](const engine::TouchEvent& event) {
            // The end notice's veil takes the touches while it is up.
            return !suspended_ && !feedback_->endNoticeShown() && touch_->onTouch(event);
        });
    }
    if (!keyListener_) {
        keyListener_ = app.addKeyListener([this](const engine::KeyEvent& event) {
            // Any key skips the end notice, the back key too: the result is not left behind.
            if (feedback_->endNoticeShown()) {
                if (event.phase == engine::KeyPhase::Down && !event.isRepeat) feedback_->skipEndNotice();
                return true;
            }
            return keys_->onKey(event);
        });
    }
    if (!systemListener_) {
        systemListener_ =
            app.addSystemListener([this](const engine::SystemEvent& event) { onSystem(event); });
    }
}

void GameplayScene::detach() {
    touchListener_.reset();
    keyListener_.reset();
    systemListener_.reset();
}

void GameplayScene::tick() {
    const double now = context_.app().now();
    const double sinceSave = now - lastSave_.value_or(0);
    PublicRecord& pub = game_->Data.Public;
    pub.TotalGameTime += now - lastTick_;
    if (sinceSave >= AUTOSAVE_MS) {
        context_.log().write(AUTOSAVE_LOG);
        if (!turn_->gameEnded()) game_->Save();
        lastSave_ = now;
    }
    panels_->showPlayTime(utility::FormatTime(pub.TotalGameTime));
    lastTick_ = now;
}

void GameplayScene::onSystem(const engine::SystemEvent& event) {
    switch (event.type) {
        case engine::SystemEventType::Suspend:
            suspend();
            break;
        case engine::SystemEventType::Resume:
            resume();
            break;
        case engine::SystemEventType::Exit:
            // Closing the window on the desktop: keep the game, as a suspend would.
            if (!turn_->gameEnded()) game_->Save();
            break;
    }
}

void GameplayScene::suspend() {
    if (suspended_) return;
    suspended_ = true;
    context_.app().setIdleTimer(true);
    touch_->cancel();
    board_->discard();
    context_.log().write("Application suspended");
    pauseClock();
    feedback_->pauseEndNotice();
    if (!turn_->gameEnded()) game_->Save();
}

void GameplayScene::resume() {
    if (!suspended_) return;
    suspended_ = false;
    context_.app().setIdleTimer(false);
    context_.log().write("Application resume");
    BuildBoard();
    feedback_->resumeEndNotice();
    // The quit question keeps the time stopped until it is answered.
    if (!context_.alerts().isShowing()) resumeClock();
}

bool GameplayScene::takesKeys() const {
    GameContext& context = context_;
    return !suspended_ && touch_->isIdle() && !turn_->gameEnded() && !context.alerts().isShowing() &&
           !context.scenes().isTransitioning() && context.scenes().currentScene() == this;
}

void GameplayScene::cancelBlinks() {
    blinks_.clear();
}

// ---- what the turn logic reports ----

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void GameplayScene::onTurn(const TurnEvent& event) {
    std::visit(Overloaded{
                   [this](const StackDimmed& e) { board_->setDimmed(e.stack, e.dimmed); },
                   [](const TileTaken&) {},
                   [this](const LetterRemoved&) { context_.playSound("click"); },
                   [](const LetterMoved&) {},
                   [](const BoardLocked&) {},
                   [this](const WordChanged& e) { showWord(e); },
                   [this](const WordAccepted& e) { showAccepted(e); },
                   [this](const StackPopped& e) { showPopped(e); },
                   [this](const WordCleared& e) {
                       if (!e.accepted) context_.playSound("reset");
                       column_->resetSites(game_->Data.DropSiteTypes);
                   },
                   [this](const GameEnded& e) { leaveEndedGame(e); },
               },
               event);
}

void GameplayScene::showWord(const WordChanged& word) {
    column_->showWord(word.word);
    panels_->setUseEnabled(word.valid);
    panels_->setResetEnabled(word.length > 0);
    panels_->showWordValue(utility::CommaValue(word.value));
    markers_->refresh(word.records, hand());
}

void GameplayScene::showAccepted(const WordAccepted& accepted) {
    context_.playSound("add");
    panels_->showTotalScore(utility::CommaValue(accepted.totalScore));
    panels_->showWordCount(std::to_string(accepted.totalWords));
    // From the middle of the letters that earned it.
    const engine::Vec2 column = layout_.column();
    const auto letters = static_cast<float>(std::max<std::size_t>(accepted.record.Word.size(), 1));
    feedback_->riseValue(accepted.record.Value, {column.x + SITE_SIZE / 2,
                                                 column.y + SITE_SIZE / 2 + SITE_PITCH * (letters - 1) / 2});
}

void GameplayScene::refuse() {
    if (turn_->gameEnded()) return;
    context_.playSound("reset");
    feedback_->shake({{*columnGroup_, layout_.column().x}, {*markerGroup_, layout_.markerLayer().x}});
}

void GameplayScene::showPopped(const StackPopped& popped) {
    board_->PopStackPicture(popped.stack);
    // Read at every accept, so a change in the settings shows at once.
    if (!popped.emptied() && context_.settings().getBlinkAnimation()) BlinkStack(popped.stack);
}

void GameplayScene::RefreshMarkers() {
    markers_->refresh(context_.core().patternEngine().CurrentPattern(), hand());
}

void GameplayScene::BlinkStack(int stack) {
    if (board_->picture(stack) == nullptr) return;
    auto& outline = dragLayer_->add<engine::Rectangle>(BLINK_SIZE, BLINK_SIZE, BLINK_RADIUS);
    outline.fillColor = engine::CLEAR;
    outline.strokeColor = blinkColor_;
    outline.strokeWidth = 1;
    const engine::Vec2 centre = board_->stackCentre(stack);
    outline.setPosition(centre.x, centre.y);
    outline.isVisible = false;
    outline.name = "blink" + std::to_string(stack);
    // Hidden, shown, hidden, shown, a quarter second each, then gone.
    const engine::ObjectRef ref = outline.ref();
    engine::Subscription blink = context_.timers().start(
        BLINK_STEP_MS,
        [this, ref](const engine::TimerEvent& event) {
            engine::DisplayObject* object = ref.get();
            if (object == nullptr) return;
            if (event.count < 4) {
                object->isVisible = event.count % 2 == 1;
                return;
            }
            object->removeSelf();
            blinks_.erase(event.id);
        },
        4);
    const engine::TimerId id = blink.id();
    blinks_.emplace(id, std::move(blink));
}

void GameplayScene::stopClock() {
    clock_.reset();
    clockPaused_ = false;
}

// The game's time counts only while the clock runs: what ran since the last tick is kept at the
// pause, and the next tick counts from the moment it runs again, never across the pause.
void GameplayScene::pauseClock() {
    if (!clock_ || clockPaused_) return;
    clockPaused_ = true;
    context_.timers().pause(clock_.id());
    const double now = context_.app().now();
    game_->Data.Public.TotalGameTime += now - lastTick_;
    lastTick_ = now;
}

void GameplayScene::resumeClock() {
    if (!clock_ || !clockPaused_) return;
    clockPaused_ = false;
    lastTick_ = context_.app().now();
    context_.timers().resume(clock_.id());
}

// The rules ended the game, its result already on disk, so closing the window meanwhile loses
// nothing: the player is told so over the board before the screen changes; the player's own "Yes"
// needs no notice.
void GameplayScene::leaveEndedGame(const GameEnded& ended) {
    stopClock();
    PublicRecord* record = ended.record;
    if (endingByPlayer_) {
        goToNextScreen(record);
        return;
    }
    feedback_->showEndNotice(board_->stackCentre(MIDDLE_STACK), [this, record] { goToNextScreen(record); });
}

// A game that scored shows its statistics; one that scored nothing has nothing to show.
void GameplayScene::goToNextScreen(PublicRecord* record) {
    if (record != nullptr && record->TotalScore > 0) {
        finishScreen(context_, Outcome::GameScored, gameover::GameoverParams{.record = *record});
    } else {
        finishScreen(context_, Outcome::EndedAtZero);
    }
}

void GameplayScene::buildDailyCaption() {
    const auto& day = game_->Data.Public.Day;
    if (!day) return;
    // Above the word panel, below where a phone's banner goes.
    const bool practice = countedDailyDay(context_.files()) == *day;
    const auto color = context_.theme().color(practice ? "text" : "heading1");
    auto& caption = view().insert(context_.ui().newText(
        practice ? PRACTICE_CAPTION : DAILY_CAPTION, layout_.cx, layout_.cy - DAILY_CAPTION_ABOVE_CENTER,
        {.font = context_.standardFont(), .fontSize = DAILY_CAPTION_SIZE, .color = color, .shadow = true}));
    caption.name = "gameplay.dailyCaption";
}

void GameplayScene::endButton() {
    context_.playSound("click");
    // The game's time does not run while the player thinks it over.
    pauseClock();
    // Enter takes the last answer ("No"): ending the game is never a slip of the key.
    quitAnswer_ = context_.alerts().show(
        QUIT_TITLE, QUIT_MESSAGE, {"Yes", "No"},
        [this](const engine::AlertResult& result) {
            // Only "Yes" ends the game.
            if (!suspended_) resumeClock();
            if (result.index != 1) return;
            endingByPlayer_ = true;
            turn_->EndGame();
            endingByPlayer_ = false;
        },
        2);
}

void GameplayScene::pauseButton() {
    finishScreen(context_, Outcome::Paused);
}

}  // namespace spectra::scenes::gameplay
