// The definition card on a headless app and the shipped definitions: what it says for a word, an
// inflected form and a word the dictionary lacks; that it stands inside the content area in the
// theme's colours; and that the tap or key that closes it reaches nothing beneath.
#include "kit/definition_card.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/image.h"
#include "engine/shapes.h"
#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::Player;

constexpr const char* FACE = "BerlinSansFBDemi-Bold";

class DefinitionCardTest : public ::testing::TestWithParam<engine::ContentSize> {
  protected:
    void SetUp() override {
        const auto size = GetParam();
        harness = testing::makeHarness(size.width, size.height);
        ui = std::make_unique<Ui>(harness->app(), theme, FontCatalog(player.files, player.log), player.log);
        card = std::make_unique<DefinitionCard>(harness->app(), theme, *ui, FACE);
        engine::App& app = harness->app();
        auto& background = app.sceneLayer().add<engine::Image>(*theme.GetThemeImage("background.default"), 360, 570);
        background.setPosition(app.centerX(), app.centerY());
        // Something beneath that counts the taps and keys that reach it.
        auto& below = app.sceneLayer().add<engine::Rectangle>(app.contentWidth(), app.contentHeight());
        below.setPosition(app.centerX(), app.centerY());
        below.fillColor = engine::CLEAR;
        below.isHitTestable = true;
        below.setOnTap([this](const engine::TapEvent&) { return ++tapsBelow, true; });
        keysBelow_ = app.addKeyListener([this](const engine::KeyEvent&) { return ++keysBelow, true; });
    }
    void TearDown() override {
        keysBelow_.reset();
        card.reset();
        ui.reset();
        harness.reset();
    }
    std::string textOf(std::string_view name) {
        auto* group = dynamic_cast<TextGroup*>(harness->findByName(name));
        return group ? group->text() : std::string("(none)");
    }
    void settle() {
        for (int i = 0; i < 20; ++i) harness->frame();
    }

    Player player;
    ThemeManager theme{player.files, player.settings, player.log};
    WordDefinitions definitions{std::filesystem::path(spectra::test::ASSETS) / WordDefinitions::FileName};
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<Ui> ui;
    std::unique_ptr<DefinitionCard> card;
    int tapsBelow = 0;
    int keysBelow = 0;
    engine::Subscription keysBelow_;
};

TEST_P(DefinitionCardTest, ShowsTheSensesInsideTheContentAreaAndLooksItsPart) {
    engine::App& app = harness->app();
    const auto before = testing::renderAndRead(*harness);
    card->show("played", definitions);
    settle();
    ASSERT_TRUE(card->isShowing());
    EXPECT_EQ(textOf("definition.word"), "PLAYED");
    EXPECT_EQ(textOf("definition.heading.1"), "1. adjective");
    EXPECT_EQ(textOf("definition.gloss.1"), "(of games) engaged in");
    EXPECT_EQ(textOf("definition.heading.2"), "2. verb (PLAY)");
    EXPECT_EQ(textOf("definition.gloss.2"), "participate in games or sport");
    EXPECT_EQ(textOf("definition.heading.3"), "3. verb (PLAY)");
    EXPECT_EQ(textOf("definition.credit"), DEFINITION_CREDIT);

    // The panel and everything on it stand inside the content area, each text inside the panel.
    const auto panel = engine::Harness::boundsOf(*harness->findByName("definition.face"));
    EXPECT_GE(panel.xMin, 0);
    EXPECT_GE(panel.yMin, 0);
    EXPECT_LE(panel.xMax, app.contentWidth());
    EXPECT_LE(panel.yMax, app.contentHeight());
    for (const char* name : {"definition.word", "definition.heading.3", "definition.gloss.3", "definition.credit"}) {
        const auto box = engine::Harness::boundsOf(*harness->findByName(name));
        EXPECT_GE(box.xMin, panel.xMin) << name;
        EXPECT_LE(box.xMax, panel.xMax + 2) << name;  // the shadow's 2 units may touch the border
        EXPECT_GE(box.yMin, panel.yMin) << name;
        EXPECT_LE(box.yMax, panel.yMax) << name;
    }

    // Drawn: the panel's dark face inside it, the dimmed screen outside it.
    const auto shown = testing::renderAndRead(*harness);
    const int inX = static_cast<int>(panel.xMin + 6), inY = static_cast<int>((panel.yMin + panel.yMax) / 2);
    const auto face = shown.at(inX, inY);
    EXPECT_LT(face.r + face.g + face.b, 3 * 60) << face.r << "," << face.g << "," << face.b;
    const auto outside = shown.at(2, 2), was = before.at(2, 2);
    EXPECT_LT(outside.r + outside.g + outside.b, was.r + was.g + was.b);

    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    if (update != nullptr && std::string(update) == "1" && GetParam().height == 480) {
        ASSERT_TRUE(harness->screenshot(std::string(SPECTRA_DOCS_DIR) + "/card-definition.png"));
    }

    // A tap closes it, and reaches nothing beneath; the screen is as it was after.
    harness->tap(app.centerX(), app.centerY());
    settle();
    EXPECT_FALSE(card->isShowing());
    EXPECT_EQ(harness->findByName("definition"), nullptr);
    EXPECT_EQ(tapsBelow, 0);
    const auto after = testing::renderAndRead(*harness);
    EXPECT_EQ(after.data, before.data);
    harness->tap(app.centerX(), app.centerY());
    EXPECT_EQ(tapsBelow, 1);
}

TEST_P(DefinitionCardTest, SaysPlainlyWhatItCannotDefine) {
    card->show("ZZXQ", definitions);
    settle();
    EXPECT_EQ(textOf("definition.word"), "ZZXQ");
    EXPECT_EQ(textOf("definition.none"), NO_DEFINITION);
    EXPECT_EQ(harness->findByName("definition.heading.1"), nullptr);

    WordDefinitions missing{std::filesystem::path("/nonexistent/definitions.txt")};
    card->show("QI", missing);  // replaces the card up
    settle();
    EXPECT_EQ(textOf("definition.none"), NO_DEFINITIONS);
    EXPECT_EQ(harness->texts().size(), 5u);  // word and message, each with its shadow, and the credit
}

TEST_P(DefinitionCardTest, TheKeyThatClosesItIsTheCardsAlone) {
    for (const char* key : {"back", "return", "space"}) {
        card->show("ADIEUS", definitions);
        settle();
        EXPECT_EQ(textOf("definition.heading.1"), "1. noun (ADIEU)");
        harness->key("a");  // any other key is kept from the screen too, the card stays
        EXPECT_TRUE(card->isShowing()) << key;
        harness->key(key);
        settle();
        EXPECT_FALSE(card->isShowing()) << key;
        EXPECT_EQ(keysBelow, 0) << key;
    }
    harness->key("a");
    EXPECT_EQ(keysBelow, 2);  // the press and the release
}

INSTANTIATE_TEST_SUITE_P(Sizes, DefinitionCardTest,
                         ::testing::Values(engine::ContentSize{320, 480}, engine::ContentSize{360, 570}),
                         [](const auto& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
}  // namespace spectra::kit
