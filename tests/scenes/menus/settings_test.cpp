// The settings screen as the player uses it: choices stored at once (and only when they change),
// the theme swatches and the road through the loading screen, the data reset and its alert.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/image.h"
#include "menus_fixture.h"
#include "scenes/about/about.h"
#include "scenes/loading/loading.h"
#include "scenes/menu/menu.h"
#include "scenes/settings/settings.h"
#include "services/score_table.h"

namespace spectra::menus_test {
namespace {

using scenes::SettingsScene;

// Drives the settings screen through GameRun and checks each action in three places: the drawn
// objects, the settings file and the game's own state. Most tests start from this stored player,
// who has sound on and is past the first launch, so reach goes from the intro straight to the
// menu. The small helpers read a row's selected choice, a stroke colour or a JSON file afresh at
// each call, so they show the state at that moment. Anything held across a theme change is risky,
// because the screens are then destroyed and built again.
const std::string PLAYER = R"({"soundOn": true, "firstLaunch": false})";

SettingsScene& settingsScene(GameRun& run) {
    auto* scene = dynamic_cast<SettingsScene*>(run.app().scenes().find(scenes::SettingsScene::NAME));
    if (scene == nullptr) throw std::runtime_error("no settings screen");
    return *scene;
}

const SettingsScene::OptionRow& row(GameRun& run, const std::string& label) {
    for (const auto& r : settingsScene(run).rows()) {
        if (r.label == label) return r;
    }
    throw std::runtime_error("no row " + label);
}

std::string selectedOf(GameRun& run, const std::string& label) {
    std::string selected;
    for (const auto& choice : row(run, label).choices) {
        // All selected labels are joined, so a row with two shows as On+Off and a row with none as
        // an empty string; either fails a comparison with one label.
        if (choice.selected) selected += (selected.empty() ? "" : "+") + choice.label;
    }
    return selected;
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    // Parsing without exceptions turns a missing or broken file into a discarded value, so the
    // failure shows up in the comparison that follows.
    return nlohmann::json::parse(in, nullptr, false);
}

engine::Color strokeOf(GameRun& run, const std::string& name) {
    return dynamic_cast<engine::Rectangle&>(run.object(name)).strokeColor;
}

TEST(SettingsScreen, AFreshInstallShowsTheDefaultChoicesAndTakesTheBackKey) {
    GameRun run;
    run.reach("Settings");
    ASSERT_EQ(run.current(), scenes::SettingsScene::NAME);
    // The navigator must be idle once the screen is shown, or the back key pressed further down
    // would not be taken.
    EXPECT_FALSE(run.context().navigator().isNavigating());

    // Sound is off on a fresh install, unlike in PLAYER, which turns it on so that clicks can be
    // counted.
    EXPECT_EQ(selectedOf(run, "Sound"), "Off");
    EXPECT_EQ(selectedOf(run, "Word Position"), "Left");
    EXPECT_EQ(selectedOf(run, "Menu Animation"), "On");
    EXPECT_EQ(selectedOf(run, "Blink Animation"), "On");

    auto& theme = run.context().theme();
    for (const auto& r : settingsScene(run).rows()) {
        for (const auto& choice : r.choices) {
            SCOPED_TRACE(r.label + "/" + choice.label);
            EXPECT_EQ(choice.box->fillColor, theme.color(choice.selected ? "settings.fills.selected"
                                                                         : "settings.fills.notselected"));
            EXPECT_EQ(choice.box->strokeColor,
                      theme.color(choice.selected ? "text" : "settings.borders.notselected"));
            EXPECT_EQ(choice.text->mainText().style().color,
                      theme.color(choice.selected ? "text" : "settings.text.notselected"));
        }
    }
    // With nothing stored, blue is the theme in use, so it alone carries the border of the current
    // one.
    EXPECT_EQ(strokeOf(run, "theme.blue"), SettingsScene::CURRENT_THEME_BORDER);
    EXPECT_EQ(strokeOf(run, "theme.night"), SettingsScene::OTHER_THEME_BORDER);
    EXPECT_EQ(strokeOf(run, "theme.sunset"), SettingsScene::OTHER_THEME_BORDER);

    // Once shown, the back key leads to the menu.
    run.harness().key("back");
    // The fade is looked at twice: 100 ms after the key it is still running, and at 250 ms the
    // menu is current.
    run.wait(100);
    EXPECT_TRUE(run.app().scenes().isTransitioning());
    run.wait(150);
    EXPECT_EQ(run.current(), scenes::MenuScene::NAME);
}

struct ChoiceCase {
    std::string row;
    std::string selected;  // at the start, from PLAYER's defaults
    std::string other;
    std::string key;
    nlohmann::json otherValue;
};

TEST(SettingsScreen, TheSelectedChoiceOnlyClicksAndAnotherIsStoredAtOnce) {
    const ChoiceCase cases[] = {
        {"Word Position", "Left", "Right", "handPosition", "right"},
        {"Menu Animation", "On", "Off", "animateMenu", false},
        {"Blink Animation", "On", "Off", "blink", false},
        // Last, since turning it off silences the clicks of the rows after it.
        {"Sound", "On", "Off", "soundOn", false},
    };
    GameRun run({.settingsJson = PLAYER, .countClicks = true});
    run.reach("Settings");
    const fs::path file = run.document("settings.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(selectedOf(run, c.row), c.selected);

        const FileStamp before = stampOf(file);
        // Clicks are counted as the growth in playing sounds. That works only because countClicks
        // makes each sound last a minute, so none ends between the two readings.
        int clicks = run.sounding();
        run.tapObject("settings." + c.row + "." + c.selected);
        EXPECT_EQ(run.sounding(), clicks + 1) << "the click";
        // The stamp covers bytes, time and inode, so writing the same settings again would also be
        // noticed.
        EXPECT_EQ(stampOf(file), before) << "nothing is written";
        EXPECT_EQ(selectedOf(run, c.row), c.selected);

        clicks = run.sounding();
        run.tapObject("settings." + c.row + "." + c.other);
        // For Sound this settles the order of steps: the click has to start while sound is still
        // on, or the count would stay the same.
        EXPECT_EQ(run.sounding(), clicks + 1) << "the click comes before the change";
        // The file is read with no wait after the tap, so a choice saved later, such as on leaving
        // the screen, would fail.
        EXPECT_EQ(readJson(file)[c.key], c.otherValue);
        EXPECT_EQ(selectedOf(run, c.row), c.other);
        EXPECT_EQ(dynamic_cast<engine::Rectangle&>(run.object("settings." + c.row + "." + c.other)).fillColor,
                  run.context().theme().color("settings.fills.selected"));
    }

    // The kept screen shows the choices as they were left, and so does a new run on the same file.
    run.tapObject("backControl");
    run.wait(300);
    run.fromMenu("Settings");
    for (const auto& c : cases) EXPECT_EQ(selectedOf(run, c.row), c.other) << c.row;
}

struct LayoutCase {
    std::string profile;
    int width;
    int height;
    float rightMargin;
};

TEST(SettingsScreen, RowsChoicesSwatchesAndResetStandWhereTheyBelong) {
    const LayoutCase cases[] = {
        {"desktop", 320, 480, 25},
        {"desktop", 320, 570, 25},
        {"ipad", 360, 480, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile + " " + std::to_string(c.height));
        GameRun run({.width = c.width, .height = c.height, .profile = c.profile, .settingsJson = PLAYER});
        run.reach("Settings");
        const float cx = static_cast<float>(c.width) / 2, cy = static_cast<float>(c.height) / 2;
        int index = 0;
        for (const auto& r : settingsScene(run).rows()) {
            // Rows stand 45 units apart, the first 130 above the centre. At a height of 480 the
            // centre is 240 and the rows lie at 110, 155, 200 and 245.
            const float y = cy - 130 + 45 * static_cast<float>(index++);
            const auto label = run.object("settings." + r.label).contentBounds();
            EXPECT_NEAR(label.xMin, cx - 135, 1) << r.label;
            EXPECT_NEAR(label.center().y, y, 2) << r.label;
            const auto last = r.choices.back().box->contentBounds();
            // The choices are aligned to the right edge: 320 - 25 puts the last box's edge at 295,
            // and on the ipad profile 360 - 45 puts it at 315.
            EXPECT_NEAR(last.xMax, static_cast<float>(c.width) - c.rightMargin, 0.5f) << r.label;
            const auto first = r.choices.front().box->contentBounds();
            // The first and last boxes are taken as neighbours, which holds only while a row has
            // two choices.
            EXPECT_NEAR(last.xMin - first.xMax, 5, 0.5f) << r.label;
            const float labelWidth = r.choices.front().text->mainText().width();
            EXPECT_NEAR(first.width(), labelWidth + 8, 0.5f) << r.label;
        }
        const auto& swatches = settingsScene(run).swatches();
        ASSERT_EQ(swatches.size(), 3u);
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            EXPECT_EQ(swatches[i]->width, 60);
            // Swatch positions are centres, so half the width of 60 is added to the left edge that
            // the labels share. At a width of 320 the centres are 55, 125 and 195, which leaves
            // gaps of 10.
            EXPECT_NEAR(swatches[i]->x, cx - 135 + 30 + 70 * static_cast<float>(i), 0.01f);
            EXPECT_NEAR(swatches[i]->y, cy + 100, 0.01f);
        }
        EXPECT_NEAR(run.centreOf("resetData").y, cy + 200, 0.5f);
        EXPECT_NEAR(run.centreOf("backControl").x, cx - 130, 0.5f);
        EXPECT_NEAR(run.centreOf("backControl").y, cy + 224, 0.5f);
    }
}

TEST(SettingsScreen, AThemeListOfOneThemeShowsNoThemeRow) {
    // The copy is declared before the run that reads from it, so its folder is removed only after
    // that run has ended.
    const AssetsCopy single({.themes = std::vector<std::string>{"blue"}});
    GameRun run({.resources = single.path().string(), .settingsJson = PLAYER});
    run.reach("Settings");
    EXPECT_TRUE(settingsScene(run).swatches().empty());
    EXPECT_EQ(run.app().sceneLayer().findByName("theme.blue"), nullptr);

    const AssetsCopy two({.themes = std::vector<std::string>{"sunset", "blue"}});
    GameRun both({.resources = two.path().string(), .settingsJson = PLAYER});
    both.reach("Settings");
    ASSERT_EQ(settingsScene(both).swatches().size(), 2u);
    // Swatches follow the order of the theme list, and this list names sunset before blue.
    EXPECT_EQ(settingsScene(both).swatches()[0]->name, "theme.sunset");
}

TEST(SettingsScreen, ATapOnASwatchRebuildsEveryScreenInTheNewTheme) {
    GameRun run({.settingsJson = PLAYER});
    // The about screen is visited first so that it exists; otherwise finding it gone after the
    // theme change would prove nothing.
    run.reach("About");
    run.tapObject("backControl");
    run.wait(300);
    run.fromMenu("Settings");
    // The reference does not keep the view alive and turns false once the view is destroyed, which
    // is how the rebuild is detected below.
    const engine::ObjectRef before = settingsScene(run).view().ref();

    run.tapObject("theme.night");
    EXPECT_TRUE(run.context().navigator().isNavigating());
    // The choice is already stored while the screens are still changing, so it does not depend on
    // the loading screen finishing.
    EXPECT_EQ(readJson(run.document("settings.json"))["theme"], "night");
    // Every screen built in the old theme is gone; the one on screen goes once it is hidden.
    EXPECT_EQ(run.app().scenes().find(scenes::AboutScene::NAME), nullptr);
    EXPECT_EQ(run.app().scenes().find(scenes::MenuScene::NAME), nullptr);
    EXPECT_EQ(run.context().theme().loadedTheme(), "night");

    // Counted from the tap, the loading screen is current at 450 ms and still there at 1350 ms,
    // and the new settings screen is up by 1900 ms.
    run.wait(450);
    ASSERT_EQ(run.current(), scenes::LoadingScene::NAME);
    ASSERT_NE(run.harness().findText("Updating theme..."), nullptr);
    run.wait(900);
    EXPECT_EQ(run.current(), scenes::LoadingScene::NAME) << "the loading screen holds for 1000 ms";
    run.wait(550);
    ASSERT_EQ(run.current(), scenes::SettingsScene::NAME);
    EXPECT_FALSE(before) << "the screen was built anew";
    EXPECT_EQ(strokeOf(run, "theme.night"), SettingsScene::CURRENT_THEME_BORDER);
    EXPECT_EQ(strokeOf(run, "theme.blue"), SettingsScene::OTHER_THEME_BORDER);
    EXPECT_FALSE(run.context().navigator().isNavigating());

    // The menu, built anew, is drawn in the new theme too.
    run.tapObject("backControl");
    run.wait(300);
    ASSERT_EQ(run.current(), scenes::MenuScene::NAME);
    auto& menu = run.app().scenes().find(scenes::MenuScene::NAME)->view();
    // The background is expected as the menu's first child; an object placed before it would make
    // this cast or the name check fail.
    const auto* background = dynamic_cast<engine::Image*>(&menu.child(0));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->imageName(), run.context().theme().GetThemeImage("background.default"));
    // The check above would also pass if the theme service and the menu both kept the old theme;
    // looking for the night folder in the path rules that out.
    EXPECT_NE(background->imageName().find("/night/"), std::string::npos);
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file) << bytes;
}

TEST(SettingsScreen, ResetDataAsksFirstAndYesErasesOnlyScoresAndTheSavedGame) {
    const std::string player =
        R"({"soundOn": true, "firstLaunch": false, "theme": "sunset", "handPosition": "right",)"
        R"( "animateMenu": false, "blink": false, "rated": true, "playerName": "Ada"})";
    PublicRecord game;
    game.TotalGameTime = 61000;
    game.TotalScore = 50;
    const std::string scores =
        services::toJson(services::ScoreTable{{services::makeRankRecord("Ada", game)}}).dump();
    // Enter takes the safe answer.
    for (const std::string answer : {"No", "Yes", "return"}) {
        SCOPED_TRACE(answer);
        GameRun run({.settingsJson = player});
        // Both files are written after start-up but before the screens are opened. The count of 1
        // below relies on the scores being read after this point.
        writeFile(run.document("localScores.json"), scores);
        writeFile(run.document("gameData.json"), "{}");
        run.reach("Settings");
        // The copy is taken after the way to the settings screen, so that anything written during
        // start-up is already in it and only the reset itself is judged.
        const nlohmann::json settingsBefore = readJson(run.document("settings.json"));
        EXPECT_EQ(run.context().scoreManager().Count(), 1u);

        run.tapObject("resetData");
        run.wait(100);
        ASSERT_TRUE(run.alertShown());
        EXPECT_EQ(dynamic_cast<engine::Text&>(run.object("alert.title")).text(), "Reset Data?");
        EXPECT_EQ(dynamic_cast<engine::Text&>(run.object("alert.message")).text(),
                  "Resetting data will cause all local highscores and any current game state to be removed.  "
                  "Are you sure you want to reset the data?");
        if (answer == "return") {
            run.harness().key("return");
            run.wait(100);
        } else {
            run.answerAlert(answer);
        }
        const bool erased = answer == "Yes";
        // A reset says that it was done.
        ASSERT_EQ(run.alertShown(), erased);
        if (erased) {
            EXPECT_EQ(dynamic_cast<engine::Text&>(run.object("alert.message")).text(),
                      scenes::SettingsScene::RESET_DONE_MESSAGE);
            run.answerAlert("OK");
        }
        EXPECT_FALSE(run.alertShown());
        EXPECT_EQ(run.current(), scenes::SettingsScene::NAME);

        EXPECT_EQ(fs::exists(run.document("localScores.json")), !erased);
        EXPECT_EQ(fs::exists(run.document("gameData.json")), !erased);
        EXPECT_EQ(run.context().scoreManager().Count(), erased ? 0u : 1u);
        // The comparison is by JSON value, so it covers the theme, the name and every other stored
        // key without depending on how the file is laid out.
        EXPECT_EQ(readJson(run.document("settings.json")), settingsBefore);

        // The menu shows whether a game is left to continue.
        run.tapObject("backControl");
        run.wait(300);
        // Continue is dimmed to 0.3 when the saved game is gone and fully opaque while there is
        // one, so the menu must reflect the reset without a restart.
        EXPECT_EQ(run.object("Continue").alpha, erased ? 0.3f : 1.0f);
    }
}

// The touch always goes down on the button's centre; moves are followed in order, and end is where
// the finger lifts or the touch is cancelled.
struct ResetTouchCase {
    const char* what;
    std::vector<engine::Vec2> moves;  // offsets from the button's centre
    engine::Vec2 end;
    bool cancel;
    bool alert;
};

TEST(SettingsScreen, ResetDataActsOnlyWhenTheFingerLiftsInsideItsBox) {
    // Two cases lift at a point that was never moved to, so they show that the position of the
    // lift decides: (59, 14) is just inside the box and (0, -16) is one unit above it.
    const ResetTouchCase cases[] = {
        {"lifted on it", {}, {0, 0}, false, true},
        {"lifted at the box's edge", {{30, 5}}, {59, 14}, false, true},
        {"slid off and lifted outside", {{30, 0}, {70, 0}}, {70, 0}, false, false},
        {"lifted just above the box", {}, {0, -16}, false, false},
        {"slid off and back on", {{0, 40}, {10, 0}}, {10, 0}, false, true},
        {"cancelled", {}, {0, 0}, true, false},
    };
    GameRun run({.settingsJson = PLAYER});
    run.reach("Settings");
    auto& theme = run.context().theme();
    const engine::Vec2 centre = run.centreOf("resetData");
    auto& box = dynamic_cast<engine::Rectangle&>(run.object("resetData"));
    const engine::Color magenta{1, 0, 1, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run.harness().touchDown(centre.x, centre.y);
        EXPECT_EQ(box.strokeColor, magenta);
        for (const auto& m : c.moves) {
            run.harness().touchMove(centre.x + m.x, centre.y + m.y);
            // The box reaches 60 units to each side of its centre and 15 up and down. In the case
            // that slides off and back, (0, 40) must drop the highlight and (10, 0) must bring it
            // back.
            const bool inside = std::abs(m.x) <= 60 && std::abs(m.y) <= 15;
            EXPECT_EQ(box.strokeColor, inside ? magenta : theme.color("text"));
        }
        if (c.cancel) {
            run.harness().touchCancel(centre.x + c.end.x, centre.y + c.end.y);
        } else {
            run.harness().touchUp(centre.x + c.end.x, centre.y + c.end.y);
        }
        run.wait(100);
        // The highlight must be gone however the touch ended, also when it was cancelled over the
        // button.
        EXPECT_EQ(box.strokeColor, theme.color("text"));
        EXPECT_EQ(run.alertShown(), c.alert);
        // All cases share one run, so an open alert has to be closed before the next touch; No
        // does that without erasing data.
        if (run.alertShown()) run.answerAlert("No");
    }
}

}  // namespace
}  // namespace spectra::menus_test
