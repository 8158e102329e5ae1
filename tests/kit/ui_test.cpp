// The ui module on a headless app: shadowed texts, letter tile pictures, justified blocks and the
// busy spinner's states and log lines.
#include "kit/ui.h"

#include <gtest/gtest.h>

#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::Player;

// The face name the tests ask for. It is not a file name: the catalog turns it into the path of
// the shipped font, which is what the text styles then hold.
constexpr const char* FACE = "BerlinSansFBDemi-Bold";

// The theme is built from the player's parts, so the player is declared first. A failed assertion
// in SetUp keeps the test body from running, so the tests can use ui without testing it.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness = testing::makeHarness(320, 480);
        ASSERT_NE(harness, nullptr);
        ui = std::make_unique<Ui>(harness->app(), theme, FontCatalog(player.files, player.log), player.log);
    }
    // The ui was built on the harness's app, so it goes first, while that app still exists.
    void TearDown() override {
        ui.reset();
        harness.reset();
    }

    Player player;
    ThemeManager theme{player.files, player.settings, player.log};
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<Ui> ui;
};

// The group carries the position and the opacity, and the two texts sit inside it at (0, 0) and
// (2, 2). Text and anchor changes reach both of them, while a fill colour reaches only the main
// text and leaves the shadow black.
TEST_F(UiTest, NewTextPutsABlackShadowTwoUnitsRightAndBelow) {
    auto text = ui->newText("Score", 10, 20, {.font = FACE, .fontSize = 19, .shadow = true});
    EXPECT_EQ(text->x, 10);
    EXPECT_EQ(text->y, 20);
    EXPECT_EQ(text->alpha, 1);
    ASSERT_EQ(text->numChildren(), 2u);
    engine::Text* shadow = text->shadowText();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(&text->child(0), shadow);  // beneath the main text
    EXPECT_EQ(shadow->x, 2);
    EXPECT_EQ(shadow->y, 2);
    EXPECT_EQ(shadow->style().color, engine::BLACK);
    EXPECT_EQ(text->mainText().x, 0);
    EXPECT_EQ(text->mainText().style().color, engine::WHITE);
    EXPECT_EQ(text->mainText().anchorX, 0.5f);
    EXPECT_EQ(shadow->anchorY, 0.5f);
    // The face name maps to the shipped font file.
    EXPECT_EQ(text->mainText().style().font, "fonts/Comfortaa-Bold.ttf");
    EXPECT_EQ(shadow->style().font, "fonts/Comfortaa-Bold.ttf");

    text->setText("Total");
    EXPECT_EQ(text->mainText().text(), "Total");
    EXPECT_EQ(shadow->text(), "Total");

    // 255 is read as full, so the blue channel is stored as 1. The opacity that is not given
    // becomes 1.
    text->setFillColor(0.2f, 0.4f, 255);
    EXPECT_EQ(text->mainText().style().color, (engine::Color{0.2f, 0.4f, 1, 1}));
    EXPECT_EQ(shadow->style().color, engine::BLACK);
    text->setFillColor(1, 1, 1, 0.5f);
    EXPECT_EQ(text->mainText().style().color.a, 0.5f);

    text->setAnchor(0, 1);
    EXPECT_EQ(text->mainText().anchorX, 0);
    EXPECT_EQ(shadow->anchorY, 1);
}

// Without a shadow there is no second child, and shadowText() is null, so callers have to test it.
// A wrap width of 0 means no box.
TEST_F(UiTest, NewTextWithoutShadowHasOneTextAndWrapsInAGivenBox) {
    auto plain = ui->newText("BONUS: 15 x 6", 0, 0, {.font = FACE, .fontSize = 9.25f});
    EXPECT_EQ(plain->numChildren(), 1u);
    EXPECT_EQ(plain->shadowText(), nullptr);
    plain->setText("BONUS: 2 x 4");
    EXPECT_EQ(plain->text(), "BONUS: 2 x 4");
    EXPECT_EQ(plain->mainText().style().wrapWidth, 0);

    auto boxed = ui->newText("0", 5, 6,
                             {.font = FACE, .fontSize = 19, .shadow = true, .wrapWidth = 100, .alpha = 0.5f});
    EXPECT_EQ(boxed->mainText().style().wrapWidth, 100);
    EXPECT_EQ(boxed->mainText().style().align, engine::TextAlign::Left);
    EXPECT_EQ(boxed->shadowText()->style().wrapWidth, 100);
    EXPECT_EQ(boxed->alpha, 0.5f);
    // The single digit is far narrower than 100, so this shows that a boxed text reports the width
    // of its box and not that of its letters.
    EXPECT_FLOAT_EQ(boxed->mainText().width(), 100);
}

TEST_F(UiTest, NewTextTakesEveryFieldOfItsLook) {
    // A stray 255 counts as full, and the colour's own opacity gives way to the group's alpha.
    auto t = ui->newText("High Score", 30, 40,
                         {.font = FACE,
                          .fontSize = 12,
                          .color = {0.5f, 255, 0, 0.2f},
                          .shadow = true,
                          .wrapWidth = 120,
                          .alpha = 0.75f,
                          .align = engine::TextAlign::Center});
    EXPECT_EQ(t->x, 30);
    EXPECT_EQ(t->y, 40);
    EXPECT_EQ(t->alpha, 0.75f);
    ASSERT_EQ(t->numChildren(), 2u);
    const engine::TextStyle& main = t->mainText().style();
    EXPECT_EQ(main.color, (engine::Color{0.5f, 1, 0, 1}));
    EXPECT_EQ(main.fontSize, 12);
    EXPECT_EQ(main.font, "fonts/Comfortaa-Bold.ttf");
    for (engine::Text* text : {&t->mainText(), t->shadowText()}) {
        EXPECT_EQ(text->style().align, engine::TextAlign::Center);
        EXPECT_EQ(text->style().wrapWidth, 120);
    }
    // An empty face is the platform's.
    EXPECT_EQ(ui->newText("x", 0, 0, {})->mainText().style().font, harness->app().resources().defaultFont());
}

// The children are in drawing order, with the shadow at the bottom. The face is a picture of its
// own for each colour, while the letter is a frame of the text sheet: Q is the 17th letter and
// frame 17. Leaving out the shadow moves the face to child 0.
TEST_F(UiTest, NewTileStacksShadowFaceAndLetterAt32Units) {
    auto tile = ui->newTile(TileColor::Yellow, "Q", true);
    ASSERT_EQ(tile->numChildren(), 3u);
    auto& shadow = dynamic_cast<engine::Image&>(tile->child(0));
    auto& face = dynamic_cast<engine::Image&>(tile->child(1));
    auto& letter = dynamic_cast<engine::Image&>(tile->child(2));
    EXPECT_EQ(shadow.imageName(), *theme.GetThemeImage("tile.shadow"));
    EXPECT_EQ(face.imageName(), *theme.GetThemeImage("tile.yellow"));
    EXPECT_EQ(letter.imageName(), *theme.GetThemeImage("spritesheet.text"));
    EXPECT_EQ(letter.frame(), 17);
    for (auto* image : {&shadow, &face, &letter}) {
        EXPECT_EQ(image->width, 32);
        EXPECT_EQ(image->height, 32);
        EXPECT_EQ(image->x, 0);
        EXPECT_TRUE(image->isLoaded());
    }
    EXPECT_EQ(ui->newTile(TileColor::Red, "A", false)->numChildren(), 2u);
}

TEST_F(UiTest, JustifiedBlockCentresItsLinesAndPutsTheShadowBeneath) {
    // Ten units a character, so the layout is known: "aaa bbb " is 80 wide and fits in 85.
    const TextMeasurer fixed = [](std::string_view line) { return 10.0f * static_cast<float>(line.size()); };
    auto block = ui->newJustifiedText("aaa bbb ccc ddd", FACE, 12.0f, {1, 0.5f, 0}, 85.0f, 1.5f, true, fixed);
    ASSERT_EQ(block->numChildren(), 2u);
    ASSERT_NE(block->shadowLines(), nullptr);
    EXPECT_EQ(&block->child(0), block->shadowLines());
    EXPECT_EQ(block->shadowLines()->x, 2);
    EXPECT_EQ(block->shadowLines()->y, 2);
    engine::Group& lines = block->lines();
    ASSERT_EQ(lines.numChildren(), 2u);
    auto& first = dynamic_cast<engine::Text&>(lines.child(0));
    auto& second = dynamic_cast<engine::Text&>(lines.child(1));
    // "aaa bbb" is 70 wide, one more space gives 80, and a second gives 90, the first width to
    // reach 85. The last line is not widened and keeps its trailing space.
    EXPECT_EQ(first.text(), "aaa   bbb");  // widened: the first version at least 85 wide
    EXPECT_EQ(second.text(), "ccc ddd ");
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.anchorX, 0.5f);
    // The step between lines is font size times spacing, 12 * 1.5 = 18, and the first line is
    // already one step down, so the second is at 36.
    EXPECT_FLOAT_EQ(first.y, 18);
    EXPECT_FLOAT_EQ(second.y, 36);
    EXPECT_EQ(first.style().color, (engine::Color{1, 0.5f, 0, 1}));
    // The offset of 2 sits on the shadow group, so its lines have the same y as the lines they
    // belong to.
    auto& shadowSecond = dynamic_cast<engine::Text&>(block->shadowLines()->child(1));
    EXPECT_EQ(shadowSecond.text(), "ccc ddd ");
    EXPECT_EQ(shadowSecond.style().color, engine::BLACK);
    EXPECT_FLOAT_EQ(shadowSecond.y, 36);

    // An empty string gives a block without lines, not one with an empty line. The shadow is off
    // unless asked for.
    auto bare = ui->newJustifiedText("", FACE);
    EXPECT_EQ(bare->lines().numChildren(), 0u);
    EXPECT_EQ(bare->shadowLines(), nullptr);
}

TEST_F(UiTest, JustifiedTextWithTheRealFontFillsItsWidth) {
    auto block = ui->newJustifiedText(
        "Every line but the last is widened with spaces until it reaches the width of the block.", FACE,
        14.0f, {1, 1, 1}, 200.0f);
    engine::Group& lines = block->lines();
    // At least three lines guarantee that the loop below sees two widened ones; with a single line
    // it would check nothing.
    ASSERT_GE(lines.numChildren(), 3u);
    const std::string file = ui->fonts().file(FACE);
    for (std::size_t i = 0; i + 1 < lines.numChildren(); ++i) {
        const auto& line = dynamic_cast<engine::Text&>(lines.child(i));
        // Measured with the font file and size the block was made with, since other values would
        // give widths that say nothing about it. A line grows by whole spaces, so it may pass 200
        // a little; 215 is the bound that catches one widened too far.
        const float width = engine::Text::measure(line.text(), file, 14);
        EXPECT_GE(width, 200) << line.text();
        EXPECT_LT(width, 215) << line.text();
    }
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Text&>(lines.child(0)).style().fontSize, 14);
    // The defaults: size 14 and the content area's width.
    auto defaults = ui->newJustifiedText("one two", FACE);
    EXPECT_EQ(defaults->lines().numChildren(), 1u);
    // The first line is one step down, so 14 also shows a default spacing of 1.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Text&>(defaults->lines().child(0)).y, 14);
}

// Each show or hide call writes one log line, whether it takes effect or is refused. The six calls
// below therefore account for the six expected lines, in the same order.
TEST_F(UiTest, BusyIconKeepsAtMostOneSpinnerAndLogsEveryMisuse) {
    engine::Group& overlay = harness->app().overlay();
    const std::size_t before = overlay.numChildren();
    // Lines logged during the set-up would otherwise stand before the expected ones.
    player.log.clearLines();

    ui->hideBusy();
    EXPECT_FALSE(ui->isBusy());
    ui->showBusy();
    // Refused because a spinner is up. The new position is ignored as well, which is why the
    // spinner is later found at the centre and not at (50, 60).
    ui->showBusy(50, 60);
    EXPECT_TRUE(ui->isBusy());
    // A frame is run before the children are counted, here and after each later change, so that
    // the overlay is looked at in its settled state.
    harness->frame();
    EXPECT_EQ(overlay.numChildren(), before + 1);
    auto& spinner = dynamic_cast<engine::Spinner&>(overlay.child(overlay.numChildren() - 1));
    EXPECT_TRUE(spinner.isSpinning());
    EXPECT_EQ(spinner.x, 160);  // the first show's default place, the centre
    EXPECT_EQ(spinner.y, 240);
    ui->hideBusy();
    EXPECT_FALSE(ui->isBusy());
    harness->frame();
    EXPECT_EQ(overlay.numChildren(), before);
    ui->hideBusy();
    ui->showBusy(50, 60);
    harness->frame();
    // The spinner is looked up anew because the earlier one has left the overlay. This show was
    // accepted, so its position counts.
    EXPECT_EQ(dynamic_cast<engine::Spinner&>(overlay.child(overlay.numChildren() - 1)).x, 50);

    const std::vector<std::string> expected = {
        "Error: Call to remove Busy Icon before creation.",   "Spinner Started",
        "Error: Call to create Busy Icon while it is shown.", "Spinner Stopped",
        "Error: Call to remove Busy Icon before creation.",   "Spinner Started",
    };
    EXPECT_EQ(player.log.lines(), expected);

    // A theme change drops the ui module: its spinner goes with it.
    ui.reset();
    harness->frame();
    EXPECT_EQ(overlay.numChildren(), before);
}

// A name the catalog does not know comes back unchanged, so a caller can also pass a path. With no
// files to read, even the mapped face names fall through in this way.
TEST(FontCatalog, MapsFaceNamesAndLeavesOtherNamesAlone) {
    Player player;
    const FontCatalog fonts(player.files, player.log);
    EXPECT_EQ(fonts.file("BerlinSansFBDemi-Bold"), "fonts/Comfortaa-Bold.ttf");
    EXPECT_EQ(fonts.file("Berlin Sans FB Demi"), "fonts/Comfortaa-Bold.ttf");
    EXPECT_EQ(fonts.file("/usr/share/fonts/x.ttf"), "/usr/share/fonts/x.ttf");

    // The directory is declared before the player that uses its path, so it outlives that player.
    testing::TempDir empty;
    Player nowhere(empty.path());
    const FontCatalog none(nowhere.files, nowhere.log);
    EXPECT_EQ(none.file("BerlinSansFBDemi-Bold"), "BerlinSansFBDemi-Bold");
}

TEST(FontCatalog, FacesFollowThePlatform) {
    struct Case {
        Platform platform;
        bool simulator;
        const char* font;
    };
    // The simulator flag outweighs the platform: Android gives the first name when simulated and
    // the second on a device. Both names are ones the catalog maps to the same font file.
    for (const Case& c : {Case{Platform::IOS, false, "BerlinSansFBDemi-Bold"},
                          Case{Platform::IPad, false, "BerlinSansFBDemi-Bold"},
                          Case{Platform::Android, true, "BerlinSansFBDemi-Bold"},
                          Case{Platform::Android, false, "Berlin Sans FB Demi"},
                          Case{Platform::KindleFire, false, "Berlin Sans FB Demi"},
                          Case{Platform::Nook, false, "Berlin Sans FB Demi"}}) {
        const FontFaces faces = fontFacesFor(c.platform, c.simulator);
        EXPECT_EQ(faces.BonusText, c.font);
        EXPECT_EQ(faces.StandardFont, c.font);
    }
}

}  // namespace
}  // namespace spectra::kit
