// The main menu's contents, its roads to the other screens and its visit life cycle.
#include "scenes/menu/menu.h"

#include <algorithm>

#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/daily_progress.h"
#include "core/game_record.h"
#include "engine/mask.h"
#include "engine/shapes.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes {
namespace {

constexpr const char* TITLE_WORDS[] = {"SPECTRA", "TILES"};
// From each word's first letter, again from red after blue.
const std::vector<TileColor> TITLE_COLOURS = {TileColor::Red, TileColor::Yellow, TileColor::Green,
                                              TileColor::Purple, TileColor::Blue};

}  // namespace

void MenuScene::create() {
    auto& group = view();
    const float cx = context_.centerX();
    const float cy = context_.centerY();

    if (const auto background = context_.theme().GetThemeImage("background.default")) {
        group.add<engine::Image>(*background, 360.0f, 570.0f).setPosition(cx, cy);
    }

    rainLayer_ = &group.add<engine::Group>();
    rainLayer_->name = "rain";
    rainLayer_->setPosition(cx, cy);
    if (const auto mask = context_.theme().GetThemeImage("mask.rain")) {
        rainLayer_->clip = engine::maskClip(context_.app().resources(), *mask);
        // Tiles come in under the title and fall out at the window's foot, never cut short above it.
        if (rainLayer_->clip) rainLayer_->clip->yMax = TileRain::END_BELOW_CENTER + TileRain::TILE_REACH;
    }
    rain_ = std::make_unique<TileRain>(context_, *rainLayer_,
                                       static_cast<std::uint32_t>(context_.core().clock().unixSeconds()));

    buildTitle();
    buildButtons();

    context_.showAd();

    if (const auto rate = context_.theme().GetThemeImage("button.rate")) {
        rate_ = &group.add<engine::Image>(*rate, RATE_SIZE, RATE_SIZE);
    } else {
        rate_ = &group.add<engine::Image>("", RATE_SIZE, RATE_SIZE);
    }
    rate_->name = "rateButton";
    rate_->setPosition(cx - RATE_LEFT_OF_CENTER, cy + RATE_BELOW_CENTER);
    rate_->setOnTap([this](const engine::TapEvent& event) {
        if (event.numTaps != 1) return false;
        openRatePage();
        return true;
    });
    // A page in a browser has no store to be rated in: the star could only fail there.
    rate_->isVisible = !context_.device().isBrowser();

    buildDailyButton();
    buildStatisticsButton();

    // From the next launch on the intro leads here.
    context_.settings().setFirstLaunch(false);
}

void MenuScene::buildTitle() {
    title_ = &view().add<engine::Group>();
    title_->name = "title";
    const float lineY = context_.centerY() - TITLE_LINE_ABOVE_CENTER;
    // Centres run from the first word's first letter to the last word's last; the row is centred.
    float span = 0;
    for (std::size_t w = 0; w < std::size(TITLE_WORDS); ++w) {
        span += static_cast<float>(std::string_view(TITLE_WORDS[w]).size() - 1) * TITLE_TILE_SPACING;
        if (w > 0) span += TITLE_WORD_GAP;
    }
    // The row as laid out is wider than a phone: on a narrow screen it is drawn smaller about its
    // centre, so the tilted end tiles keep a margin inside the content area and the band above stays
    // clear. The tiles keep their places inside the row.
    const float reach = span / 2 + TITLE_HALF_HEIGHT;
    const float scale = std::min(1.0f, (context_.contentWidth() / 2 - TITLE_SIDE_MARGIN) / reach);
    const float line = titleLineBelowAdvert(context_, TITLE_LINE_ABOVE_CENTER);
    title_->setScale(scale);
    title_->setPosition(context_.centerX() * (1 - scale), line - lineY * scale);
    float x = context_.centerX() - span / 2;
    std::size_t letter = 0;  // the tilt runs on across both words
    for (const std::string_view word : TITLE_WORDS) {
        for (std::size_t i = 0; i < word.size(); ++i, ++letter) {
            auto& tile = title_->insert(context_.ui().newTile(TITLE_COLOURS[i % TITLE_COLOURS.size()],
                                                              std::string(1, word[i]), true));
            tile.setPosition(x, lineY);
            tile.rotation = letter % 2 == 0 ? -TITLE_TILT : TITLE_TILT;
            tile.name = std::string("title.") + word[i];
            x += i + 1 < word.size() ? TITLE_TILE_SPACING : TITLE_WORD_GAP;
        }
    }
}

void MenuScene::buildButtons() {
    MenuButtonLook look;
    look.text = context_.theme().color("text");
    look.fill = context_.theme().color("option.fill");
    look.touch = context_.theme().color("option.touch");
    look.font = context_.standardFont();

    struct Row {
        MenuChoice choice;
        const char* label;
        std::function<void()> action;
    };
    std::vector<Row> table = {
        {MenuChoice::NewGame, "New Game", [this] { newGameRoad(); }},
        {MenuChoice::Continue, "Continue",
         [this] {
             if (!offerWaitingResult()) finishScreen(context_, Outcome::ContinueGame);
         }},
        {MenuChoice::HighScore, "High Score", [this] { finishScreen(context_, Outcome::OpenHighScores); }},
        {MenuChoice::Instructions, "Instructions", [this] { finishScreen(context_, Outcome::OpenInstructions); }},
        {MenuChoice::Settings, "Settings", [this] { finishScreen(context_, Outcome::OpenSettings); }},
        {MenuChoice::Feedback, "Feedback", [this] { sendFeedback(); }},
        {MenuChoice::About, "About", [this] { finishScreen(context_, Outcome::OpenAbout); }},
    };
    if (context_.device().isAndroidFamily())
        table.push_back({MenuChoice::Exit, "Exit", [] { engine::Links::closeApp(); }});

    float y = context_.centerY() - FIRST_BUTTON_ABOVE_CENTER;
    for (auto& row : table) {
        auto& button = view().add<MenuButton>(context_, row.label, look, std::move(row.action));
        button.setPosition(context_.centerX(), y);
        buttons_.push_back(&button);
        choices_.push_back(row.choice);
        y += BUTTON_SPACING;
    }
}

MenuButton* MenuScene::button(MenuChoice choice) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (choices_[i] == choice) return buttons_[i];
    }
    return nullptr;
}

void MenuScene::newGameRoad() {
    if (offerWaitingResult()) return;
    continueOr(NEW_GAME_TITLE, NEW_GAME_LOSES_TEXT, START_NEW_GAME, [this] { startNewGame(); });
}

void MenuScene::continueOr(const char* title, const char* text, const char* freshLabel,
                           std::function<void()> fresh) {
    if (!button(MenuChoice::Continue)->isEnabled()) {
        fresh();
        return;
    }
    // Enter takes the first answer, the one that loses nothing.
    question_ = context_.alerts().show(title, text, {KEEP_PLAYING, freshLabel},
                                       [this, fresh = std::move(fresh)](const engine::AlertResult& result) {
                                           if (result.index == 1) {
                                               finishScreen(context_, Outcome::ContinueGame);
                                           } else if (result.index == 2) {
                                               fresh();
                                           }
                                       });
}

// A finished game nobody has submitted or let go comes first: no new game takes its place unasked.
bool MenuScene::offerWaitingResult() {
    PublicRecord* waiting = context_.core().pendingResult().Waiting();
    if (waiting == nullptr) return false;
    // Stored by a run that ended before it could let the copy go.
    if (context_.scoreManager().Holds(*waiting)) {
        context_.core().pendingResult().Settle();
        return false;
    }
    finishScreen(context_, Outcome::OpenWaitingResult, gameover::GameoverParams{.record = *waiting});
    return true;
}

void MenuScene::startNewGame() {
    finishScreen(context_, Outcome::NewGame);
}

void MenuScene::buildDailyButton() {
    auto& group = view();
    const float x = context_.centerX() + DAILY_RIGHT_OF_CENTER;
    const float y = context_.centerY() + RATE_BELOW_CENTER;
    daily_ = &group.add<engine::Image>(context_.theme().GetThemeImage("button.daily").value_or(""), RATE_SIZE,
                                       RATE_SIZE);
    daily_->name = "dailyButton";
    daily_->setPosition(x, y);
    daily_->setOnTap([this](const engine::TapEvent& event) {
        if (event.numTaps != 1) return false;
        context_.playSound("click");
        dailyRoad();
        return true;
    });
    // Ink on the white page; the texts take no touches, so a tap on them reaches the button.
    dailyDay_ = &group.insert(context_.ui().newText(
        "", x, y + DAILY_DAY_BELOW_BUTTON,
        {.font = context_.standardFont(), .fontSize = DAILY_DAY_SIZE, .color = {0.16f, 0.16f, 0.22f}}));
    dailyDay_->name = "dailyButton.day";
    const auto text = context_.theme().color("text");
    auto& caption = group.insert(context_.ui().newText(
        DAILY_CAPTION, x, y + DAILY_CAPTION_BELOW_BUTTON,
        {.font = context_.standardFont(), .fontSize = DAILY_CAPTION_SIZE, .color = text, .shadow = true}));
    caption.name = "dailyButton.caption";
    refreshDailyButton();
}

void MenuScene::buildStatisticsButton() {
    const float x = context_.centerX() + DAILY_RIGHT_OF_CENTER;
    const float y = context_.centerY() + STATISTICS_BELOW_CENTER;
    auto& theme = context_.theme();
    statistics_ = &view().add<engine::Group>();
    statistics_->name = "statisticsButton";
    statistics_->setPosition(x, y);
    auto& box = statistics_->add<engine::Rectangle>(RATE_SIZE - 2, RATE_SIZE - 2, 6.0f);
    box.fillColor = theme.color("option.fill");
    box.strokeColor = theme.color("text");
    box.strokeWidth = 2;
    box.isHitTestable = true;
    const engine::Color bars[] = {theme.color("heading2"), theme.color("heading1"), theme.color("heading3")};
    const float heights[] = {9, 17, 13};
    for (int i = 0; i < 3; ++i) {
        auto& bar = statistics_->add<engine::Rectangle>(5.0f, heights[i], 1.0f);
        bar.setAnchor(0.5f, 1);
        bar.setPosition(static_cast<float>(i - 1) * 7, 9);
        bar.fillColor = bars[i];
    }
    box.setOnTap([this](const engine::TapEvent& event) {
        if (event.numTaps != 1) return false;
        context_.playSound("click");
        finishScreen(context_, Outcome::OpenStatistics);
        return true;
    });
    auto& caption = view().insert(context_.ui().newText(
        STATISTICS_CAPTION, x, y + DAILY_CAPTION_BELOW_BUTTON,
        {.font = context_.standardFont(), .fontSize = DAILY_CAPTION_SIZE, .color = theme.color("text"), .shadow = true}));
    caption.name = "statisticsButton.caption";
}

void MenuScene::refreshDailyButton() {
    // The deal changes at midnight UTC, so the page does too; "2026-12-04" shows 4.
    const std::string today = utcDay(context_.core().clock().unixSeconds());
    dailyDay_->setText(isValidDay(today) ? std::to_string(std::stoi(today.substr(8, 2))) : "?");
}

std::string MenuScene::savedGameDay() const {
    const auto saved = context_.files().LoadJson(SAVED_GAME);
    if (!saved) return "";
    const auto game = parseGameRecord(*saved);
    if (!game || !game->Public.Day) return "";
    return *game->Public.Day;
}

void MenuScene::dailyRoad() {
    if (offerWaitingResult()) return;
    const std::string today = utcDay(context_.core().clock().unixSeconds());
    // Only a day the game can read back is dealt: a game saved under another would be lost.
    if (!isValidDay(today)) {
        context_.alerts().tell(DAILY_PRACTICE_TITLE, DAILY_CLOCK_WRONG_TEXT);
        return;
    }
    auto start = [this, today] {
        if (countedDailyDay(context_.files()) != today) {
            startDailyGame(today);
            return;
        }
        question_ = context_.alerts().show(DAILY_PRACTICE_TITLE, DAILY_PRACTICE_TEXT, {"Practice", "Cancel"},
                                           [this, today](const engine::AlertResult& result) {
                                               if (result.index == 1) startDailyGame(today);
                                           });
    };
    // Today's deal under way is simply taken up again.
    if (button(MenuChoice::Continue)->isEnabled() && savedGameDay() == today) {
        finishScreen(context_, Outcome::ContinueGame);
        return;
    }
    continueOr(DAILY_PRACTICE_TITLE, DAILY_LOSES_TEXT, START_DAILY, std::move(start));
}

void MenuScene::startDailyGame(const std::string& day) {
    finishScreen(context_, Outcome::NewGame, LoadingParams{.isNewGame = true, .dailyDay = day});
}

void MenuScene::challengeRoad(const std::string& typed) {
    const DecodedChallenge code = decodeChallengeCode(typed);
    if (!code.seed) {
        context_.alerts().tell(CHALLENGE_TITLE, code.problem);
        return;
    }
    const std::uint64_t seed = *code.seed;
    // Offline the deal plays all the same: the code alone deals it.
    challengeCheck_ = context_.scoreManager().CheckChallenge(seed, [this, seed](services::ChallengeCheck check) {
        if (check == services::ChallengeCheck::Unknown) {
            context_.alerts().tell(CHALLENGE_TITLE, NO_CHALLENGE_TEXT);
            return;
        }
        continueOr(CHALLENGE_TITLE, CHALLENGE_LOSES_TEXT, START_CHALLENGE, [this, seed] {
            finishScreen(context_, Outcome::NewGame, LoadingParams{.isNewGame = true, .challengeSeed = seed});
        });
    });
}

void MenuScene::sendFeedback() {
    // The context owns the links, so the later answer cannot outlive what it shows the alert on.
    const auto noMail = [&context = context_] { context.alerts().tell(NO_MAIL_TITLE, NO_MAIL_TEXT); };
    if (!context_.links().openEmail(context_.feedbackAddress(), FEEDBACK_SUBJECT, "", noMail)) noMail();
}

void MenuScene::openRatePage() {
    const auto noStore = [&context = context_] { context.alerts().tell(NO_STORE_TITLE, NO_STORE_TEXT); };
    if (!context_.links().openRatePage(noStore)) noStore();
    context_.settings().SetRateClicked();
}

void MenuScene::ratePrompt() {
    ratePrompt_ = context_.alerts().show(
        "Rate", "You have been playing the game for awhile now, please take the time to rate the app.",
        {"Rate", "Not now"}, [this](const engine::AlertResult& result) {
            if (result.index == 1) {
                openRatePage();
            } else {
                context_.settings().SetRateClicked();
            }
        });
}

void MenuScene::show(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::Did) return;
    button(MenuChoice::Continue)->setEnabled(context_.files().FileExists(SAVED_GAME));
    refreshDailyButton();
    if (!rain_->isRunning() && context_.settings().getAnimateMenu()) rain_->start();
    context_.navigator().arrived();
    // A game that ended as the app closed is brought back to its game-over screen.
    if (offerWaitingResult()) return;
    if (auto challenge = context_.takeChallenge()) {
        challengeRoad(*challenge);
        return;
    }
    if (rate_->isVisible && context_.scoreManager().Count() >= RATE_PROMPT_SCORES &&
        !context_.settings().getRateClicked()) {
        ratePrompt();
    }
}

void MenuScene::hide(engine::ScenePhase phase) {
    // A challenge asked of the service as the player went elsewhere is let go.
    challengeCheck_.reset();
    if (phase == engine::ScenePhase::Did) rain_->stop();
}

void MenuScene::destroy() {
    rain_->stop();
}

}  // namespace spectra::scenes
