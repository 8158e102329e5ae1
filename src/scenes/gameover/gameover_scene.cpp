// The game-over screen: built once, refreshed for every game it is shown for.
#include "scenes/gameover/gameover_scene.h"

#include "core/player_name.h"

#include <algorithm>
#include <string>

#include "core/record_verifier.h"
#include "core/utility.h"
#include "engine/platform/share.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/back_control.h"
#include "scenes/gameover/game_over_content.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes::gameover {

// Only stores the context. The widgets are made in create(), so the pointers to them hold nothing
// useful before that. Each visit then runs through show(Will), show(Did), hide(Will) and
// hide(Did), and the statistics list, name field and best-word tiles live only within one visit.
GameoverScene::GameoverScene(GameContext& context) : context_(context) {}

GameoverScene::~GameoverScene() = default;

// The one gate shared by the Submit button, Enter in the name field and the save answer of the
// leave question. It is false before buildSummary() has made the image, and again from an accepted
// name in onSubmit() until the next show(Will), so one visit submits a game at most once.
bool GameoverScene::submitEnabled() const {
    return submit_ != nullptr && submitControl_.isEnabled();
}

// The order matters: shown_ is set before buildSummary() prints its score and time, and drop_
// before buildPanel() takes it off the panel's height. Because shown_ already equals the received
// record, the first show(Will) finds nothing new and leaves the texts made here untouched.
void GameoverScene::create() {
    if (const auto& record = params().record) shown_ = *record;
    auto& group = view();
    addBackArrowBackground(context_, group);
    drop_ = titleDropBelowAdvert(context_, TITLE_ABOVE_CENTER);
    card_ = std::make_unique<kit::DefinitionCard>(context_.app(), context_.theme(), context_.ui(),
                                                  context_.standardFont());
    buildTitle();
    buildSummary();
    buildSide();
    buildPanel();
    bestWord_ = &group.add<engine::Group>();
    bestWord_->name = "gameover.bestWord";
    buildBackControl();
}

void GameoverScene::buildTitle() {
    auto& title = view().insert(makeTwoWordTitle(
        context_.ui(), "GAME", TileColor::Yellow, "OVER", TileColor::Blue, context_.centerX(),
        summaryCenterY() - TITLE_ABOVE_CENTER, TITLE_SPACING, TITLE_WORD_GAP));
    title.name = "gameover.title";
}

// Builds the part that stays for the scene's whole life. Only the score and time texts are kept by
// pointer, since show() rewrites them for a later game. The name field is not made here but laid
// over the frame at each visit.
void GameoverScene::buildSummary() {
    auto& group = view();
    const auto& ui = context_.ui();
    const std::string font = context_.standardFont();
    const auto value = context_.theme().color("text");
    const auto heading3 = context_.theme().color("heading3");
    const float cx = context_.centerX();
    const float cy = summaryCenterY();
    // The y argument counts upwards from the summary's centre, hence cy - y.
    auto label = [&](const char* text, float y, engine::Color color) {
        auto& t =
            group.insert(ui.newText(text, cx + SUMMARY_LEFT, cy - y,
                                    {.font = font, .fontSize = LABEL_SIZE, .color = color, .shadow = true}));
        t.setAnchor(0, 0.5f);
        t.name = std::string("gameover.label.") + text;
    };
    label("Score", SCORE_ABOVE_CENTER, engine::WHITE);
    label("Time", TIME_ABOVE_CENTER, engine::WHITE);
    label("Best Word", BEST_WORD_ABOVE_CENTER, engine::WHITE);
    label("Player", PLAYER_ABOVE_CENTER, heading3);

    // Plain digits the first time; commas once the screen shows a later game.
    scoreText_ = &group.insert(
        ui.newText(std::to_string(shown_.TotalScore), cx + SUMMARY_VALUE_LEFT, cy - SCORE_ABOVE_CENTER,
                   {.font = font, .fontSize = LABEL_SIZE, .color = value, .shadow = true}));
    // Anchored at the left edge, so a longer score set later grows to the right and its start
    // stays in line with the time below it.
    scoreText_->setAnchor(0, 0.5f);
    scoreText_->name = "gameover.score";
    timeText_ = &group.insert(
        ui.newText(utility::FormatTime(shown_.TotalGameTime), cx + SUMMARY_VALUE_LEFT, cy - TIME_ABOVE_CENTER,
                   {.font = font, .fontSize = LABEL_SIZE, .color = value, .shadow = true}));
    timeText_->setAnchor(0, 0.5f);
    timeText_->name = "gameover.time";

    auto& frame = group.add<engine::Rectangle>(NAME_FRAME_WIDTH, NAME_FRAME_HEIGHT, 4.0f);
    frame.name = "gameover.nameFrame";
    frame.setPosition(cx + NAME_FRAME_CENTER, cy - PLAYER_ABOVE_CENTER);
    frame.fillColor = {0, 0, 0, 0.25f};
    frame.strokeColor = value;
    frame.strokeWidth = 1;

    submit_ = &group.add<engine::Image>(context_.theme().GetThemeImage("button.submit").value_or(""),
                                        SUBMIT_WIDTH, SUBMIT_HEIGHT);
    submit_->name = "gameover.submit";
    // The control wraps the image, so it can only be made once submit_ points to it.
    submitControl_ = kit::EnabledControl(*submit_);
    submit_->setPosition(cx + SUBMIT_CENTER, cy - PLAYER_ABOVE_CENTER);
    // Returns true for every touch, so a touch on a disabled button is consumed as well and does
    // not reach what lies behind it.
    submit_->setOnTouch([this](const engine::TouchEvent& event) {
        // Acts on release only. The visible_ test matters because the button is still on the
        // screen while the scene is leaving, after hide(Will) has cleared the flag.
        if (event.phase == engine::TouchPhase::Ended && submitEnabled() && visible_) onSubmit();
        return true;
    });
}

// The kind text starts empty and both lower buttons start in place; refreshSide() sets what they
// show for the current game at each show(Will).
void GameoverScene::buildSide() {
    const float x = context_.centerX() + SIDE_CENTER;
    const auto heading = context_.theme().color("heading3");
    kindText_ = &view().insert(context_.ui().newText(
        "", x, summaryCenterY() - KIND_ABOVE_CENTER,
        {.font = context_.standardFont(), .fontSize = KIND_SIZE, .color = heading, .shadow = true}));
    kindText_->name = "gameover.kind";
    MenuButtonLook look;
    look.text = context_.theme().color("text");
    look.fill = context_.theme().color("option.fill");
    look.touch = context_.theme().color("option.touch");
    look.font = context_.standardFont();
    look.width = LOOK_BACK_WIDTH;
    look.height = LOOK_BACK_HEIGHT;
    look.labelSize = LOOK_BACK_LABEL_SIZE;
    lookBack_ = &view().add<MenuButton>(context_, LOOK_BACK_LABEL, look, [this] { openLookBack(); });
    lookBack_->name = "gameover.lookBack";
    lookBack_->setPosition(x, summaryCenterY() - LOOK_BACK_ABOVE_CENTER);
    share_ = &view().add<MenuButton>(context_, SHARE_LABEL, look, [this] { share(); });
    share_->name = "gameover.share";
    share_->setPosition(x, summaryCenterY() - SHARE_ABOVE_CENTER);
    challenge_ = &view().add<MenuButton>(context_, CHALLENGE_LABEL, look, [this] { passChallenge(); });
    challenge_->name = "gameover.challenge";
    challenge_->setPosition(x, summaryCenterY() - SHARE_ABOVE_CENTER);
}

std::string GameoverScene::site() const {
    // The service's address without the services' part.
    std::string site = context_.serviceBaseUrl();
    constexpr std::string_view SERVICES = "services/";
    // A base address that does not end in "services/" is returned unchanged; one that does loses
    // exactly those nine characters, so the slash before them stays.
    if (site.size() >= SERVICES.size() && site.ends_with(SERVICES))
        site.resize(site.size() - SERVICES.size());
    return site;
}

// place_ is filled in by submitted() only when the service gives a rank above 0. Sharing from the
// side button before that passes the game on without a place.
std::string GameoverScene::shareText() const {
    return spectra::shareText(shown_, place_, site());
}

void GameoverScene::share(std::function<void()> then) {
    pass(shareText(), SHARE_COPIED_TEXT, std::move(then));
}

void GameoverScene::passChallenge(std::function<void()> then) {
    pass(challengeText(shown_, challengePlace_, site()), CHALLENGE_COPIED_TEXT, std::move(then));
}

// Hands the text to the platform and calls then exactly when the player is done with it: at once
// after a share sheet, otherwise after the alert is answered. The alert's text tells a copy on the
// clipboard from a failure, and then is called after a failure too, so a caller waiting to move on
// is not left hanging.
void GameoverScene::pass(const std::string& text, const char* copied, std::function<void()> then) {
    const engine::Shared shared = engine::shareText(text);
    // The share sheet speaks for itself; the clipboard gives no sign of its own.
    if (shared == engine::Shared::Sheet) {
        // The side buttons pass no continuation, so then may be empty; calling an empty
        // std::function would throw.
        if (then) then();
        return;
    }
    shareAnswer_ = context_.alerts().show(
        SHARE_TITLE, shared == engine::Shared::Clipboard ? copied : SHARE_FAILED_TEXT, {"OK"},
        [then = std::move(then)](const engine::AlertResult&) {
            if (then) then();
        });
}

void GameoverScene::openLookBack() {
    // Not while the game is on its way to the service: its completion moves the screen on.
    if (!visible_ || submitting_ || context_.scenes().isTransitioning()) return;
    // The record travels twice: once for the look back itself and once inside the game-over
    // parameters. If those come back here, show() finds the record equal to shown_ and keeps the
    // typed name and the known places.
    finishScreen(context_, Outcome::LookBack,
                 hindsight::HindsightParams{.record = shown_, .gameover = GameoverParams{.record = shown_}});
}

// A game with a Day is either practice or the daily one. Without a Day the text is empty unless
// the game has a Deal and the score manager is online, since only then is the missing online rank
// worth a word.
std::string GameoverScene::kindText() const {
    // Dealt on the device (no service answered New Game): it cannot rank online, said before Submit.
    if (!shown_.Day) return shown_.Deal && context_.scoreManager().online() ? LOCAL_KIND : "";
    return shown_.Practice ? PRACTICE_KIND : DAILY_KIND;
}

// Both buttons stand on the same spot: a Day brings up the one for sharing, a Seed the one for the
// challenge, and a game with neither leaves the spot empty.
void GameoverScene::refreshSide() {
    kindText_->setText(kindText());
    share_->isVisible = shown_.Day.has_value();
    challenge_->isVisible = shown_.Seed.has_value();
}

void GameoverScene::buildPanel() {
    const float cx = context_.centerX();
    const float top = summaryCenterY() + PANEL_TOP_BELOW_CENTER;
    // buildStatistics() works out the same height again for the list inside, so a change to this
    // formula has to be made in both places.
    const float height = PANEL_BOTTOM_BELOW_CENTER - PANEL_TOP_BELOW_CENTER - drop_;
    panel_ = &view().add<engine::Group>();
    panel_->name = "gameover.statisticsPanel";
    // The panel's origin is the middle of its top edge. Children count y downwards from there,
    // which is why the frame, placed by its centre, sits at height / 2.
    panel_->setPosition(cx, top);
    auto& frame = panel_->add<engine::Rectangle>(PANEL_WIDTH, height, 8.0f);
    frame.setPosition(0, height / 2);
    frame.fillColor = {0, 0, 0, 0.3f};
    frame.strokeColor = context_.theme().color("border");
    frame.strokeWidth = 2;
    const auto heading1 = context_.theme().color("heading1");
    auto& heading = panel_->insert(context_.ui().newText(
        "Statistics", 0, HEADING_BELOW_TOP,
        {.font = context_.standardFont(), .fontSize = HEADING_SIZE, .color = heading1, .shadow = true}));
    heading.name = "gameover.statisticsHeading";
}

void GameoverScene::buildBackControl() {
    // The arrow of the background leads on to the high scores here, not to the menu.
    addBackControl(context_, view(), [this] {
        if (visible_) confirmLeave(Exit::HighScores);
    });
}

// Every way off the screen that could lose the game passes through here. A saved game leaves at
// once; otherwise the player is asked, and the exit is remembered in the answer's callback until
// then.
void GameoverScene::confirmLeave(Exit exit) {
    if (saved_) {
        leave(exit);
        return;
    }
    // Neither a second question nor one on top of another alert is put up, so a repeated back key
    // does nothing while the first waits.
    if (asking_ || context_.alerts().isShowing()) return;
    asking_ = true;
    if (nameInput_) nameInput_->setFocus(false);
    leaveAnswer_ =
        context_.alerts().show(LEAVE_TITLE, LEAVE_TEXT, {LEAVE_SAVE_BUTTON, LEAVE_BUTTON, LEAVE_STAY_BUTTON},
                               [this, exit](const engine::AlertResult& result) {
                                   // Answers count from 1 in the order of the buttons: 1 saves, 2
                                   // leaves, and anything else stays. Saving goes through
                                   // onSubmit(), so a name it refuses keeps the player here with
                                   // the game still unsaved.
                                   asking_ = false;
                                   if (result.index == 1 && submitEnabled()) onSubmit();
                                   if (result.index == 2) {
                                       // The player has given the game up, so the pending copy is
                                       // settled before the screen goes.
                                       context_.core().pendingResult().Settle();
                                       leave(exit);
                                   }
                               });
}

void GameoverScene::leave(Exit exit) {
    if (exit == Exit::Menu) {
        hideBusy();
        goBackToMenu(context_);
        return;
    }
    finishScreen(context_, Outcome::LeftUnsubmitted,
                 highscores::HighscoresParams{.submitted = submittedRank_});
}

// Returns true when the key is used up here and false to let other listeners have it. Acting on
// the release, and only after a press seen here, means that a back key pressed on the previous
// screen and released on this one asks nothing.
bool GameoverScene::onKey(const engine::KeyEvent& event) {
    // Once the game is saved the back key leads to the menu as on every screen.
    if (event.keyName != "back" || !visible_ || saved_) return false;
    if (context_.navigator().isNavigating() || context_.scenes().isTransitioning()) return false;
    if (event.phase == engine::KeyPhase::Down) {
        backDown_ = true;
        return true;
    }
    if (!backDown_) return false;
    backDown_ = false;
    confirmLeave(Exit::Menu);
    return true;
}

// Will prepares everything the player sees during the transition; Did starts what should wait for
// its end: the tiles, the keyboard focus and the key listener.
void GameoverScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        visible_ = true;
        submitting_ = false;
        saved_ = false;
        submittedRank_.reset();
        asking_ = false;
        backDown_ = false;
        const auto& received = params().record;
        // A visit without a record, or with the same one, keeps the typed name and the places.
        // Only a different game clears them, since they belong to the game they were given for.
        if (received && *received != shown_) {
            shown_ = *received;
            place_.reset();
            challengePlace_.reset();
            typedName_.reset();
            scoreText_->setText(utility::CommaValue(shown_.TotalScore));
            timeText_->setText(utility::FormatTime(shown_.TotalGameTime));
        }
        // These come after the comparison above because the rows are read from shown_ and the
        // field from typedName_.
        buildStatistics();
        buildNameInput();
        submitControl_.setEnabled(true);
        refreshSide();
        return;
    }
    startBestWord();
    // A keyboard types the name at once and Enter sends it. The field listens first, so the
    // screen's back key, added after, still asks to leave rather than only ending the typing.
    if (!saved_ && !context_.device().isSimulator) nameInput_->setFocus(true);
    // Listening from here on puts this screen ahead of the game's own back-key rule.
    keyListener_ =
        context_.app().addKeyListener([this](const engine::KeyEvent& event) { return onKey(event); });
    context_.navigator().arrived();
}

// Will cuts everything that could still act on the screen: input, listeners and pending answers.
// The list, the name field and the tiles stay until Did, so they do not vanish while the screen is
// still moving out.
void GameoverScene::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Will) {
        visible_ = false;
        keyListener_.reset();
        // The player may have gone on by the back control or the back key meanwhile; the game is
        // stored either way, and a screen shown since is not pulled away.
        leaveAnswer_.reset();
        submission_.reset();
        placeAnswer_.reset();
        if (card_) card_->close();
        shareAnswer_.reset();
        // Before the next screen can put up a spinner of its own.
        hideBusy();
        if (nameInput_) nameInput_->setFocus(false);
        return;
    }
    removeShowContent();
}

// Repeats the releases of hide(), each of which does nothing when already done, so the order in
// which the scene is hidden and destroyed need not be known here.
void GameoverScene::destroy() {
    keyListener_.reset();
    leaveAnswer_.reset();
    submission_.reset();
    placeAnswer_.reset();
    card_.reset();
    shareAnswer_.reset();
    hideBusy();
    removeShowContent();
}

// Also called from destroy(), possibly a second time, hence the null tests and the pointers set
// back to null.
void GameoverScene::removeShowContent() {
    bestTimer_.reset();
    if (bestWord_) bestWord_->clear();
    if (nameInput_) {
        nameInput_->setFocus(false);
        if (saved_) {
            typedName_.reset();
        } else {
            // Read before the field is removed. An unsaved game keeps its half-typed name for the
            // next visit, while a saved one drops it, so the field then starts from the name in
            // the settings.
            typedName_ = nameInput_->text();
        }
        nameInput_->removeSelf();
        nameInput_ = nullptr;
    }
    if (statistics_) statistics_->removeSelf();
    statistics_ = nullptr;
}

// Makes the list anew from shown_, removing any earlier one first, so it never has to be updated
// in place.
void GameoverScene::buildStatistics() {
    if (statistics_) statistics_->removeSelf();
    const float panelHeight = PANEL_BOTTOM_BELOW_CENTER - PANEL_TOP_BELOW_CENTER - drop_;
    const float top = HEADING_BELOW_TOP + ROWS_TOP_BELOW_HEADING;
    const float width = PANEL_WIDTH - 2 * ROWS_INSET;
    const float height = panelHeight - top - 6;
    engine::ScrollViewOptions options;
    options.friction = ROWS_FRICTION;
    options.bottomPadding = ROWS_BOTTOM_PADDING;
    options.scrollBar = false;
    auto& rows = panel_->add<engine::ScrollView>(context_.app(), width, height, options);
    rows.name = "gameover.statistics";
    rows.setPosition(0, top + height / 2);
    const std::string font = context_.standardFont();
    const auto value = context_.theme().color("text");
    float y = ROW_SPACING / 2;
    int index = 0;
    for (const auto& row : statisticsRows(shown_)) {
        if (row) {
            ++index;
            auto& line = rows.content().add<engine::Group>();
            line.name = "gameover.statistic." + std::to_string(index);
            auto& label = line.insert(context_.ui().newText(
                row->label, 0, y, {.font = font, .fontSize = ROW_SIZE, .shadow = true}));
            label.setAnchor(0, 0.5f);
            // Right-aligned, and moved in by the shadow's offset so that the shadow too ends
            // inside the row.
            auto& number = line.insert(
                context_.ui().newText(row->value, width - kit::TextGroup::SHADOW_OFFSET, y,
                                      {.font = font, .fontSize = ROW_SIZE, .color = value, .shadow = true}));
            number.setAnchor(1, 0.5f);
            // A value too long for the row shares it with its label: each keeps to its own part.
            const float numberWidth = std::min(number.mainText().width() + kit::TextGroup::SHADOW_OFFSET,
                                               width * STATISTIC_VALUE_SHARE);
            // The value is fitted first and the label gets the rest. In a row 300 wide, a value of
            // 40 with its shadow, if within its share, leaves the label 260 less the gap.
            number.fitTo(numberWidth, ROW_LEAST_SIZE);
            label.fitTo(width - numberWidth - STATISTIC_GAP, ROW_LEAST_SIZE);
        }
        // Outside the test, so an empty entry takes up a line but no number. The third text row,
        // after two rows and a gap, is gameover.statistic.3 and stands at 3.5 times ROW_SPACING.
        y += ROW_SPACING;
    }
    statistics_ = &rows;
}

void GameoverScene::startBestWord() {
    bestTimer_.reset();
    bestWord_->clear();
    // Kept in a member because the timer's callback reads it on later ticks, long after this
    // method has returned.
    bestTiles_ = bestWordTiles(shown_);
    if (bestTiles_.empty()) return;
    bestTimer_ = context_.timers().start(
        BEST_TILE_MS,
        [this](const engine::TimerEvent& event) {
            // The count starts at 1, so a five-letter word gets its tiles on counts 1 to 5, and
            // the fifth also lets go of the timer.
            addBestTile(event.count);
            if (static_cast<std::size_t>(event.count) >= bestTiles_.size()) bestTimer_.reset();
        },
        static_cast<int>(bestTiles_.size()));
}

// Takes the letter's place counted from 1 and ignores one outside the word. The third letter uses
// bestTiles_[2] and stands two steps to the right of the first.
void GameoverScene::addBestTile(int letter) {
    if (letter < 1 || static_cast<std::size_t>(letter) > bestTiles_.size()) return;
    auto options = std::make_shared<kit::TileOptions>(bestTiles_[static_cast<std::size_t>(letter - 1)]);
    auto& tile = bestWord_->insert(context_.tile().New(options));
    tile.name = "gameover.bestTile." + std::to_string(letter);
    tile.setScale(BEST_TILE_SCALE);
    tile.setPosition(context_.centerX() + BEST_TILES_FIRST + BEST_TILE_STEP * static_cast<float>(letter - 1),
                     summaryCenterY() - BEST_TILES_ABOVE_CENTER);
    tile.setOnTap([this](const engine::TapEvent&) {
        // Looked up at the tap rather than captured, so the card shows the word of the game now in
        // shown_.
        const auto& best = shown_.Statistics.BestWord;
        if (!best) return true;
        // The name field types no more while the card is up.
        if (nameInput_) nameInput_->setFocus(false);
        card_->show(best->Word, context_.core().definitions());
        return true;
    });
}

void GameoverScene::buildNameInput() {
    if (nameInput_) nameInput_->removeSelf();
    engine::TextFieldStyle style;
    style.font = context_.standardFont();
    style.fontSize = NAME_TEXT_SIZE;
    style.textColor = context_.theme().color("text");
    style.caretColor = style.textColor;
    style.hasBackground = false;
    style.maxBytes = MAX_PLAYER_NAME_BYTES;  // the service refuses longer names
    style.selectOnFocus = true;              // typing replaces the name of last time
    nameInput_ =
        &view().add<engine::TextField>(context_.app(), NAME_FRAME_WIDTH - 2, NAME_FRAME_HEIGHT - 2, style);
    nameInput_->name = "gameover.name";
    nameInput_->setPosition(context_.centerX() + NAME_FRAME_CENTER, summaryCenterY() - PLAYER_ABOVE_CENTER);
    // A name left over from an unsaved visit to the same game goes before the one in the settings.
    nameInput_->setText(typedName_.value_or(context_.settings().getPlayerName()));
    nameInput_->setOnSubmit([this] {
        if (submitEnabled() && visible_ && !submitting_) onSubmit();
    });
}

// Checks the name, marks the game as saved, hands it to the score manager and waits under a
// spinner for submitted(). Nothing is changed before the name has passed, so after a refusal the
// player can correct it and submit again.
void GameoverScene::onSubmit() {
    nameInput_->setFocus(false);
    const bool simulator = context_.device().isSimulator;
    // The service's own rule for names, so the lists show what the player sees here.
    const NameCheck checked =
        checkPlayerName(simulator ? std::string(SIMULATOR_PLAYER_NAME) : nameInput_->text());
    if (!checked.problem.empty()) {
        if (checked.blank) {
            context_.alerts().tell(MISSING_NAME_TITLE, MISSING_NAME_TEXT, {MISSING_NAME_BUTTON});
        } else {
            context_.alerts().tell(BAD_NAME_TITLE, "This name cannot be used: " + checked.problem + ".",
                                   {MISSING_NAME_BUTTON});
        }
        return;
    }
    const std::string& name = checked.name;
    submitControl_.setEnabled(false);
    submitting_ = true;
    // Set before the service answers: from here on leaving asks no question, and the back key is
    // passed on to other listeners.
    saved_ = true;
    // Stamped before the rank record and the score are made, so both are built from the same
    // record.
    shown_.ApplicationVersion = context_.device().appVersion;
    if (!simulator) context_.settings().incrementGuestGames();
    submittedRank_ = services::makeRankRecord(name, shown_);
    auto added = context_.scoreManager().AddScore(
        name, shown_, services::ScoreManager::Answered([this](const services::SubmitAnswer& answer) {
            submitted(answer);
        }));
    // Holding the answer keeps the callback wanted; hide() and destroy() let go of it, so that
    // submitted() does not run on a screen the player has left.
    submission_ = std::move(added.answer);
    // Once the local table on disk holds it, the copy kept for a closed app can go.
    if (added.stored) {
        context_.core().pendingResult().Settle();
    } else {
        context_.core().pendingResult().SettleForThisRun();
    }
    if (simulator) context_.settings().incrementGuestGames();
    showBusy();
}

// Picks the one thing to say about the answer. A challenge place comes first, then the day's
// place, a refusal by the online lists, and last the note that the game was kept. With nothing to
// say the high scores follow directly.
void GameoverScene::submitted(const services::SubmitAnswer& answer) {
    submitting_ = false;
    hideBusy();
    // A game of an issued deal hears its place on the deal's challenge list, and may pass it on.
    if (const std::string challenge = challengePlaceText(shown_, answer); !challenge.empty()) {
        // The rank is present here, because challengePlaceText() gives a text only for a rank
        // other than 0.
        challengePlace_ = DailyPlace{*answer.challengeRank, answer.challengePlayers};
        tellPlace(CHALLENGE_LIST_TITLE, challenge, CHALLENGE_LABEL, &GameoverScene::passChallenge,
                  highscores::HighscoresParams{.submitted = submittedRank_});
        return;
    }
    // The refusal that may follow needs ranked to be present and false; an answer that leaves it
    // out says nothing. A game with neither Day nor Deal and the reason "too old" reads "Not on
    // the online lists: too old."
    auto place = dailyPlaceText(shown_, answer);
    if (place.empty() && !shown_.Day && answer.ranked == false)
        place = shown_.Deal || answer.rankReason.empty()
                    ? NOT_RANKED_TEXT
                    : "Not on the online lists: " + answer.rankReason + ".";
    // A daily game that was kept has its own text by now, so this one is left for practice games
    // and those without a Day.
    if (place.empty() && answer.kept) place = KEPT_TEXT;
    if (place.empty()) {
        finishScreen(context_, Outcome::Submitted, highscores::HighscoresParams{.submitted = submittedRank_});
        return;
    }
    // The day's list follows, the player's row marked.
    highscores::HighscoresParams next{.submitted = submittedRank_};
    // A rank of 0 means the game has no place, so no row is marked and there is nothing to share.
    // With rank 4 of 30, row 4 is marked and place_ holds both numbers.
    if (answer.dailyRank && *answer.dailyRank > 0) {
        next.day = *shown_.Day;
        next.dailyRank = *answer.dailyRank;
        place_ = DailyPlace{*answer.dailyRank, answer.dailyPlayers};
    }
    if (!shown_.Day) {
        // An ordinary game's place: nothing to share.
        placeAnswer_ = context_.alerts().show(
            ONLINE_TITLE, place, {"OK"},
            [this, next](const engine::AlertResult&) { finishScreen(context_, Outcome::Submitted, next); });
        return;
    }
    // Share, with the place now known, before the list.
    tellPlace(DAILY_KIND, place, SHARE_LABEL, &GameoverScene::share, next);
}

// Shows the place with OK and a second button, then moves on to next whichever is chosen. The
// second button runs passOn first and gives it the move as its continuation, so the screen changes
// only when sharing is over. Both lambdas copy next, since the caller's own is gone by the time
// the alert is answered.
void GameoverScene::tellPlace(const char* title, const std::string& place, const char* passLabel,
                              void (GameoverScene::*passOn)(std::function<void()>),
                              const highscores::HighscoresParams& next) {
    placeAnswer_ = context_.alerts().show(
        title, place, {"OK", passLabel}, [this, passOn, next](const engine::AlertResult& result) {
            const auto onward = [this, next] { finishScreen(context_, Outcome::Submitted, next); };
            // Button 2 is the one labelled passLabel; OK and any other result go straight on.
            if (result.index == 2) {
                (this->*passOn)(onward);
            } else {
                onward();
            }
        });
}

void GameoverScene::showBusy() {
    busy_.show(context_.ui());
}

// Called on leaving, hiding and destroying whether or not the spinner is up, so it has to work
// without a showBusy() before it.
void GameoverScene::hideBusy() {
    busy_.hide(context_.ui());
}

}  // namespace spectra::scenes::gameover
