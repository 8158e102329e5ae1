// A challenge through the real game and the real service: the deal of one player's game passed
// on as its code, opened by another device, played on the same board, and placed on the deal's
// own list but on none of the online lists; a code that is none, or no issued deal's, is named.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/share_text.h"
#include "engine/platform/share.h"
#include "online_fixture.h"
#include "scenes/loading/loading.h"
#include "scenes/menu/menu.h"

namespace spectra::e2e::results {
namespace {

// SDL's clipboard belongs to its video part, which a window brings up; the headless harness has none.
struct VideoUp {
    VideoUp() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    ~VideoUp() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

bool says(ResultsApp& app, const std::string& text) {
    const auto texts = app.overlayTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(OnlineChallenge, AFriendPlaysTheSameDealFromItsCodeAndRanksOnTheChallengesListAlone) {
    const VideoUp video;
    Service service;
    std::uint64_t seed = 0;
    std::int64_t ownScore = 0;
    {
        // Ann's game of the deal the service issued, and its code passed on from the game-over screen.
        ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = service.site()});
        app.context().navigator().goTo<scenes::LoadingScene>({.fadeMs = 400}, {.isNewGame = true});
        ownScore = playOnToTheEnd(app);
        ASSERT_GT(ownScore, 0);
        ASSERT_TRUE(app.context().gameData().Data.Public.Seed);
        seed = *app.context().gameData().Data.Public.Seed;
        EXPECT_FALSE(app.find("gameover.share")->isVisible);
        ASSERT_TRUE(app.find("gameover.challenge")->isVisible);
        saveScreen(app, "screen-gameover-challenge.png");
        app.tap("gameover.challenge");
        ASSERT_TRUE(app.waitFor([&] { return says(app, scenes::gameover::CHALLENGE_COPIED_TEXT); }));
        EXPECT_EQ(engine::clipboardText(), challengeText(app.gameover().record(), std::nullopt, service.site()));
        EXPECT_NE(engine::clipboardText().find("/play/?deal=" + challengeCode(seed)), std::string::npos);
        app.answerAlert("OK");
        app.typeName("Ann");
        app.tap("gameover.submit");
        // Her own deal ranks as ever: the lists follow with no word of the challenge.
        ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
    }

    // Bea opens the code as she got it, grouped and in lower case.
    std::string typed = groupedChallengeCode(seed);
    std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char c) { return std::tolower(c); });
    ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = service.site(), .challenge = typed});
    // A first run shows the instructions first; the challenge waits for the menu.
    app.context().navigator().goTo<scenes::MenuScene>({.fadeMs = 10});
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::gameplay::GameplayScene::NAME; }, 3000))
        << "the menu played the challenge's deal";
    EXPECT_EQ(app.context().gameData().Data.Public.Seed, seed);
    app.run(500);
    EXPECT_EQ(app.context().gameData().Data.TileStacks, seededStacks(seed)) << "the same board";
    EXPECT_EQ(app.context().gameData().SiteString, seededSites(seed, 0)) << "the same drop sites";
    const std::int64_t score = playOnToTheEnd(app, 1);
    ASSERT_GT(score, 0);
    app.typeName("Bea");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }, 3000));
    const std::string place = score > ownScore ? "1st of 2" : "2nd of 2";
    EXPECT_TRUE(says(app, "Your game is " + place +
                              " on this challenge's list. A challenge's games rank on its own list only."))
        << ::testing::PrintToString(app.overlayTexts());
    app.run(300);  // the alert fades in
    saveScreen(app, "screen-gameover-challenge-place.png");
    // Passed on again, with her place.
    app.answerAlert(scenes::gameover::CHALLENGE_LABEL);
    ASSERT_TRUE(app.waitFor([&] { return says(app, scenes::gameover::CHALLENGE_COPIED_TEXT); }))
        << ::testing::PrintToString(app.overlayTexts()) << " " << app.current();
    EXPECT_NE(engine::clipboardText().find(", " + place + ". Can you beat it"), std::string::npos)
        << engine::clipboardText();
    app.answerAlert("OK");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
    // Her game is on no online list: Ann's alone is there.
    app.tap("highscores.tab.AllTime");
    ASSERT_TRUE(app.waitFor([&] { return app.find("highscores.onlineList") != nullptr; }, 2000));
    app.run(100);
    engine::DisplayObject* list = app.find("highscores.onlineList");
    ASSERT_NE(list->findByName("highscores.row.1"), nullptr);
    EXPECT_EQ(list->findByName("highscores.row.2"), nullptr);
    EXPECT_EQ(textsUnder(*list->findByName("highscores.row.1"))[1], "Ann");
}

TEST(OnlineChallenge, ACodeThatIsNoneOrOfNoIssuedDealIsNamedOnTheMenu) {
    Service service;
    const struct {
        std::string code;
        std::string says;
    } cases[] = {
        {"7MF4-Y2PS-D83V", "A challenge code has 14 letters and digits, like 7MF4-Y2PS-D83V-8B; this one has 12."},
        {"7MF4-Y2PS-D83V-8C", "This challenge code is mistyped: its characters do not agree. Check it against the "
                              "one you were sent."},
        // A code, but of no deal this service issued.
        {"7MF4-Y2PS-D83V-8B", scenes::MenuScene::NO_CHALLENGE_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ResultsApp app({.site = service.site(), .challenge = c.code});
        app.context().navigator().goTo<scenes::MenuScene>({.fadeMs = 10});
        ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }, 3000));
        EXPECT_TRUE(says(app, c.says)) << ::testing::PrintToString(app.overlayTexts());
        app.answerAlert("OK");
        app.run(500);
        EXPECT_EQ(app.current(), scenes::MenuScene::NAME) << "nothing is dealt";
    }
}

}  // namespace
}  // namespace spectra::e2e::results
