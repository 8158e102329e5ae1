// The replay: fetched once per visit, then every step redraws the board and the column from the
// replay's own boards, so stepping back is as cheap as stepping on.
#include "scenes/replay/replay_scene.h"

#include "core/constants.h"
#include "core/utility.h"
#include "scenes/back_control.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes::replay {

// Shows a listed game one turn at a time. Each visit fetches the game by its id, checks the reply,
// replays it and keeps both the record (game_) and the replay (replay_). turn_ counts the words
// played so far, 0 being the deal, and the buttons, the keys and the play timer all move it
// through stepTo(), which redraws the screen. Until a game has passed its checks replay_ is empty,
// and the handlers test for that before they read game_. Hiding the screen drops the request, the
// timer and the key listener, as their callbacks work on this object.
ReplayScene::ReplayScene(GameContext& context) : context_(context) {}

ReplayScene::~ReplayScene() = default;

void ReplayScene::create() {
    auto& group = view();
    addBackArrowBackground(context_, group);
    // Set before anything is placed: the title, board, column, info lines and buttons all add
    // drop_ to their heights, so they move down together.
    drop_ = titleDropBelowAdvert(context_, TITLE_ABOVE_CENTER);
    buildTitle();
    boardGroup_ = &group.add<engine::Group>();
    boardGroup_->name = "replay.board";
    board_ = std::make_unique<BoardView>(*boardGroup_, context_.tile());
    board_->setTopLeft({context_.centerX() - BOARD_LEFT_OF_CENTER, context_.centerY() - BOARD_ABOVE_CENTER + drop_});
    columnGroup_ = &group.add<engine::Group>();
    columnGroup_->name = "replay.column";
    column_ = std::make_unique<WordColumn>(*columnGroup_, context_.tile(), std::vector<SiteType>{});
    // The column is a play screen's 385 units tall; here it stands beside the board, a little smaller.
    columnGroup_->setScale(COLUMN_SCALE);
    // The left edge is worked out from the right one, a site's width back, and that width is taken
    // at the column's reduced scale.
    column_->setTopLeft({context_.centerX() + COLUMN_RIGHT_OF_CENTER - SITE_SIZE * COLUMN_SCALE,
                         context_.centerY() - BOARD_ABOVE_CENTER + drop_});
    buildInfo();
    buildButtons();
    card_ = std::make_unique<kit::DefinitionCard>(context_.app(), context_.theme(), context_.ui(),
                                                  context_.standardFont());
    addBackControl(context_, group, [this] { leave(); });
}

void ReplayScene::buildTitle() {
    const std::vector<TileColor> colours{TileColor::Red,  TileColor::Green, TileColor::Blue,
                                         TileColor::Yellow, TileColor::Purple, TileColor::Red};
    const float y = context_.centerY() - TITLE_ABOVE_CENTER + drop_;
    // Six tiles have five gaps between them, so the first stands 2.5 spacings left of the centre.
    auto& title = view().insert(makeTileRow(context_.ui(), "REPLAY", colours,
                                            context_.centerX() - 2.5f * TITLE_SPACING, y, TITLE_SPACING));
    title.name = "replay.title";
}

void ReplayScene::buildInfo() {
    const std::string font = context_.standardFont();
    const float left = context_.centerX() - INFO_LEFT_OF_CENTER;
    // The texts start empty and are filled turn by turn. An anchorX of 0 lets a text grow
    // rightwards from x and 1 leftwards, so the score stays flush with the right end of the line
    // however long it gets.
    auto text = [&](float y, float size, const char* role, engine::Color color, float anchorX, float x) {
        auto& t = view().insert(
            context_.ui().newText("", x, y, {.font = font, .fontSize = size, .color = color, .shadow = true}));
        t.setAnchor(anchorX, 0.5f);
        t.name = std::string("replay.") + role;
        return &t;
    };
    const float nameY = context_.centerY() - NAME_ABOVE_CENTER + drop_;
    name_ = text(nameY, INFO_SIZE, "name", context_.theme().color("heading1"), 0, left);
    score_ = text(nameY, INFO_SIZE, "score", context_.theme().color("text"), 1, left + INFO_WIDTH);
    turnText_ = text(context_.centerY() - TURN_ABOVE_CENTER + drop_, TURN_SIZE, "turn", engine::WHITE, 0, left);
    // The word of the turn says what it means when tapped.
    turnText_->setOnTap([this](const engine::TapEvent&) {
        // The deal has no word to explain. Turns count from 1 and Words from 0, so turn 3 looks up
        // Words[2].
        if (!replay_ || turn_ == 0) return false;
        card_->show(game_->Game.Words[turn_ - 1].Word, context_.core().definitions());
        return true;
    });
    message_ = &view().insert(context_.ui().newText("", context_.centerX(), context_.centerY(),
                                                    {.font = font,
                                                     .fontSize = TURN_SIZE,
                                                     .color = context_.theme().color("text"),
                                                     .shadow = true,
                                                     .wrapWidth = MESSAGE_WIDTH,
                                                     .align = engine::TextAlign::Center}));
    message_->name = "replay.message";
}

void ReplayScene::buildButtons() {
    MenuButtonLook look;
    look.text = context_.theme().color("text");
    look.fill = context_.theme().color("option.fill");
    look.touch = context_.theme().color("option.touch");
    look.font = context_.standardFont();
    look.width = BUTTON_WIDTH;
    look.height = BUTTON_HEIGHT;
    look.labelSize = BUTTON_LABEL_SIZE;
    const float y = context_.centerY() + BUTTONS_BELOW_CENTER + drop_;
    // The row of buttons is centred on a point 2.5 stack pitches in from the board's left edge, so
    // it follows the board if that is moved.
    const float middle = context_.centerX() - BOARD_LEFT_OF_CENTER + 2.5f * STACK_PITCH;
    auto button = [&](const char* label, const char* role, float dx, std::function<void()> action) {
        auto& b = view().add<MenuButton>(context_, label, look, std::move(action));
        b.name = std::string("replay.") + role;
        b.setPosition(middle + dx, y);
        return &b;
    };
    const float pitch = BUTTON_WIDTH + BUTTON_GAP;
    // Stepping by hand stops the timer first, or it would soon move on from the turn just chosen.
    // At turn 0 there is no step back: turn_ - 1 would wrap to a huge number, which stepTo() would
    // cut to the last turn.
    back_ = button("Back", "back", -pitch, [this] {
        pause();
        if (turn_ > 0) stepTo(turn_ - 1);
    });
    playButton_ = button("Play", "play", 0, [this] { isPlaying() ? pause() : play(); });
    next_ = button("Next", "next", pitch, [this] {
        pause();
        stepTo(turn_ + 1);
    });
}

void ReplayScene::show(engine::ScenePhase phase) {
    // The fetch starts before the screen is fully shown, the keys only after. backDown_ is cleared
    // so that a back press left over from an earlier visit cannot count in this one.
    if (phase == engine::ScenePhase::Will) {
        backDown_ = false;
        fetch();
        return;
    }
    keyListener_ = context_.app().addKeyListener([this](const engine::KeyEvent& event) { return onKey(event); });
    // Clears the navigation flag; while it stands, onKey() turns every key away.
    context_.navigator().arrived();
}

// Runs for both phases: input, request and timer stop as soon as the screen starts to go, but the
// drawn game stays until it is out of sight.
void ReplayScene::hide(engine::ScenePhase phase) {
    keyListener_.reset();
    request_.reset();
    playTimer_.reset();
    if (card_) card_->close();
    if (phase != engine::ScenePhase::Did) return;
    busy_.hide(context_.ui());
    clear();
}

void ReplayScene::destroy() {
    keyListener_.reset();
    request_.reset();
    playTimer_.reset();
    card_.reset();
    busy_.hide(context_.ui());
}

// Back to the state before any game. replay_ is emptied before setPlayLabel() runs, which would
// otherwise enable Play. The name is the one from the list's row until the record brings its own.
void ReplayScene::clear() {
    game_.reset();
    replay_.reset();
    turn_ = 0;
    board_->discard();
    column_->resetSites({});
    column_->showWord({});
    name_->setText(params().name);
    score_->setText("");
    turnText_->setText("");
    message_->setText("");
    setPlayLabel();
}

void ReplayScene::fetch() {
    clear();
    const std::string& baseUrl = context_.serviceBaseUrl();
    if (baseUrl.empty()) {
        showMessage(NO_SERVICE_MESSAGE);
        return;
    }
    // A row without a game has id 0, so it gets its message without a request.
    if (params().gameId <= 0) {
        showMessage(CANNOT_WATCH_MESSAGE);
        return;
    }
    busy_.show(context_.ui());
    const std::string url = listedGameUrl(baseUrl, params().gameId);
    context_.log().write("Replay: " + url);
    request_ = context_.http().get(url, {}, [this](const engine::HttpResponse& response) { onReply(response); });
}

void ReplayScene::onReply(const engine::HttpResponse& response) {
    busy_.hide(context_.ui());
    // A failed connection or a server error says nothing about the game itself, so it gets its own
    // message: a 503 stops here, while a 404 goes on to the test below.
    if (response.isError || response.status >= 500) {
        context_.log().write("Replay: no game: " +
                             (response.isError ? response.errorMessage : "status " + std::to_string(response.status)));
        showMessage(NOT_FETCHED_MESSAGE);
        return;
    }
    auto game = response.succeeded() ? parseListedGame(response.body) : std::nullopt;
    // A reply that carries another game's id is treated like no game at all.
    if (!game || game->Id != params().gameId) {
        context_.log().write("Replay: the service has no listed game " + std::to_string(params().gameId));
        showMessage(CANNOT_WATCH_MESSAGE);
        return;
    }
    // Replayed here as the service replayed it: a game that does not is not shown as if it did.
    GameReplay replay = replayTurns(context_.dictionary(), game->Game);
    // A game without turns is refused too, because showTurn() reads turns[0] even for the deal.
    if (!replay.verdict.verified || replay.turns.empty()) {
        context_.log().write("Replay: the game does not replay: " + replay.verdict.reason);
        showMessage(CANNOT_WATCH_MESSAGE);
        return;
    }
    // Both are set together and after the last check, so whoever finds replay_ filled may read
    // game_ as well.
    game_ = std::move(game);
    replay_ = std::move(replay);
    name_->setText(game_->Name);
    // Name and score share one line, so the name is fitted to three fifths of it.
    name_->fitTo(INFO_WIDTH * 0.6f, INFO_SIZE * 0.75f);
    stepTo(0);
}

// With no game to step through, all three buttons are disabled; showTurn() sets them again once
// there is one.
void ReplayScene::showMessage(const char* text) {
    message_->setText(text);
    for (MenuButton* b : {back_, playButton_, next_}) b->setEnabled(false);
}

std::int64_t ReplayScene::score() const {
    return replay_ && turn_ > 0 ? replay_->turns[turn_ - 1].scoreAfter : 0;
}

void ReplayScene::stepTo(std::size_t turn) {
    if (!replay_) return;
    // Callers may ask for one turn too many: in a game of 12 words, 13 becomes 12.
    turn_ = std::min(turn, replay_->turns.size());
    showTurn();
}

void ReplayScene::showTurn() {
    const std::vector<WordRecord>& words = game_->Game.Words;
    const WordRecord* word = turn_ == 0 ? nullptr : &words[turn_ - 1];
    // A turn's board is the one its word was taken from, so the deal and turn 1 both draw
    // turns[0], and turn 1 then dims the stacks its word used. Turn 5 draws turns[4].
    board_->build(replay_->turns[turn_ == 0 ? 0 : turn_ - 1].board);
    // The deal shows the first word's column still empty; a word lies on the sites it was played on.
    const std::string& sites = (word ? *word : words.front()).Sites.value_or(std::string(SITE_COUNT, '0'));
    // A record without Sites counts as a row of zeros, and a digit that names no site type becomes
    // Normal.
    std::vector<SiteType> types;
    for (const char digit : sites) types.push_back(siteFromDigit(digit).value_or(SiteType::Normal));
    column_->resetSites(types);
    std::vector<WordTile> tiles;
    if (word) {
        // Pattern, Stacks and sites run beside the letters of Word, so each must be at least as
        // long as the word: the second letter takes entry 1 of all three.
        for (std::size_t k = 0; k < word->Word.size(); ++k) {
            const char letter = word->Word[k];
            const int stack = (*word->Stacks)[k];
            tiles.push_back({colorFromInitial(word->Pattern[k]).value_or(TileColor::Red), letter,
                             Constants::CharacterValue(letter), stack, sites[k]});
            board_->setDimmed(stack, true);
        }
    }
    column_->showWord(tiles);
    score_->setText("Score " + utility::CommaValue(score()));
    turnText_->setText(word ? "Word " + std::to_string(turn_) + " of " + std::to_string(words.size()) + ": " +
                                  word->Word + "  " + utility::CommaValue(word->Value)
                            : std::string("The deal"));
    const std::size_t last = replay_->turns.size();
    back_->setEnabled(turn_ > 0);
    next_->setEnabled(turn_ < last);
    playButton_->setEnabled(turn_ < last || isPlaying());
    // Reaching the end stops the timer, often from within its own tick. pause() also leaves Play
    // enabled through setPlayLabel(), since play() can start over from here.
    if (turn_ == last) pause();
}

void ReplayScene::play() {
    if (!replay_) return;
    // From the end, Play starts again from the deal.
    if (turn_ == replay_->turns.size()) stepTo(0);
    // The timer has no end of its own; showTurn() stops it at the last turn. From the deal of a
    // 12-word game that is the twelfth tick.
    playTimer_ = context_.timers().start(
        TURN_MS, [this](const engine::TimerEvent&) { stepTo(turn_ + 1); }, engine::Timers::FOREVER);
    setPlayLabel();
}

void ReplayScene::pause() {
    playTimer_.reset();
    setPlayLabel();
}

// The label follows whether the timer runs, so this is called after each change to it. Without a
// replay the button is left as it was, which keeps it disabled under a message.
void ReplayScene::setPlayLabel() {
    if (playButton_) playButton_->label().setText(isPlaying() ? "Pause" : "Play");
    if (playButton_ && replay_) playButton_->setEnabled(true);
}

bool ReplayScene::onKey(const engine::KeyEvent& event) {
    // While a screen change is under way no key is taken, so a second back cannot ask for another.
    if (context_.navigator().isNavigating() || context_.scenes().isTransitioning()) return false;
    if (event.keyName == "back") {
        // Back goes to the lists the game was opened from, not to the menu.
        if (event.phase == engine::KeyPhase::Down) {
            backDown_ = true;
            return true;
        }
        // Back acts on release, and just when its press was seen here: a key pressed on the screen
        // before and let go on this one does not leave it.
        if (!backDown_) return false;
        backDown_ = false;
        leave();
        return true;
    }
    // The other keys act on the press and need a loaded game. Each one that moves to a turn pauses
    // first, as the buttons do.
    if (event.phase != engine::KeyPhase::Down || !replay_) return false;
    if (event.keyName == "left") {
        pause();
        if (turn_ > 0) stepTo(turn_ - 1);
    } else if (event.keyName == "right") {
        pause();
        stepTo(turn_ + 1);
    } else if (event.keyName == "home") {
        pause();
        stepTo(0);
    } else if (event.keyName == "end") {
        pause();
        stepTo(replay_->turns.size());
    } else if (event.keyName == "space") {
        isPlaying() ? pause() : play();
    } else {
        return false;
    }
    return true;
}

void ReplayScene::leave() {
    // Dropped before the change is asked for, so that no late reply or tick redraws the screen
    // while it fades.
    request_.reset();
    playTimer_.reset();
    finishScreen(context_, Outcome::ReplayDone);
}

}  // namespace spectra::scenes::replay
