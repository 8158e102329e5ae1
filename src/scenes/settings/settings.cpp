// The settings screen: option rows, theme swatches, the data reset and the way back to the menu.
#include "scenes/settings/settings.h"

#include <cmath>

#include "scenes/back_control.h"
#include "scenes/screen_flow.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes {
namespace {

// Builds the settings screen from option rows, theme swatches and a reset button, and applies a
// change as soon as it is tapped. create() reads the theme colours before it calls the builders,
// which draw with them. A tapped choice goes through its row's change callback into the settings,
// and the row is then restyled from its selected flags. A tapped swatch stores the theme, drops
// the hidden screens and leaves through finishScreen. The reset button tracks its touch phase by
// phase and asks before it deletes anything.
engine::Color opaque(engine::Color color) {
    color.a = 1;
    return color;
}

}  // namespace

void SettingsScene::create() {
    auto& theme = context_.theme();
    // Filled once per build, so a new theme shows here only after the screen is built again.
    colors_ = {theme.color("text"), theme.color("settings.text.notselected"),
               theme.color("settings.borders.notselected"), theme.color("settings.fills.selected"),
               theme.color("settings.fills.notselected")};

    auto& group = view();
    addBackArrowBackground(context_, group);
    auto& title = group.insert(
        makeScreenTitle(context_.ui(), "SETTINGS",
                        {TileColor::Purple, TileColor::Purple, TileColor::Green, TileColor::Green,
                         TileColor::Purple, TileColor::Purple, TileColor::Green, TileColor::Green},
                        context_.centerX(), context_.centerY()));
    title.name = "settingsTitle";

    buildRows();
    buildThemeRow();
    buildResetButton();
    addBackControl(context_, group);
}

void SettingsScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Did) context_.navigator().arrived();
}

void SettingsScene::buildRows() {
    GameSettings& settings = context_.settings();
    // Each callback reads the variant type that its own choices hold; a choice of another type
    // would make std::get throw when tapped.
    rows_ = {
        {"Sound",
         {{"On", true}, {"Off", false}},
         [&settings](const OptionValue& v) { settings.ToggleSound(std::get<bool>(v)); }},
        {"Word Position",
         {{"Left", std::string("left")}, {"Right", std::string("right")}},
         [&settings](const OptionValue& v) { settings.ToggleHandPosition(std::get<std::string>(v)); }},
        {"Menu Animation",
         {{"On", true}, {"Off", false}},
         [&settings](const OptionValue& v) { settings.SetAnimateMenu(std::get<bool>(v)); }},
        {"Blink Animation",
         {{"On", true}, {"Off", false}},
         [&settings](const OptionValue& v) { settings.SetBlinkAnimation(std::get<bool>(v)); }},
    };
    // Paired with rows_ by index, so current[1] is the hand position for row 1. A row added or
    // moved above needs the same change here, or its choices are compared with another row's
    // setting.
    const OptionValue current[] = {settings.getIsSoundOn(), settings.getHandPosition(),
                                   settings.getAnimateMenu(), settings.getBlinkAnimation()};
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // A stored value that equals none of the choices leaves the row with nothing selected.
        for (Choice& choice : rows_[r].choices) choice.selected = choice.value == current[r];
        buildRow(rows_[r], context_.centerY() - ROW_FIRST_ABOVE_CENTER + static_cast<float>(r) * ROW_SPACING);
    }
}

// Works in two passes: the first makes the choice texts to measure them and fix their centres, the
// second adds each box and then puts its text into the group.
void SettingsScene::buildRow(OptionRow& row, float y) {
    auto& group = view();
    auto& ui = context_.ui();
    const std::string font = context_.standardFont();

    auto& label = group.insert(
        ui.newText(row.label, context_.centerX() - LABEL_LEFT_OF_CENTER, y,
                   {.font = font, .fontSize = LABEL_SIZE, .color = colors_.text, .shadow = true}));
    label.setAnchor(0, 0.5f);
    label.name = "settings." + row.label;

    // Laid out from the right edge leftwards, the last choice first.
    const bool iPad = context_.device().platform == "iPad";
    float right = context_.contentWidth() - (iPad ? CHOICE_RIGHT_MARGIN_IPAD : CHOICE_RIGHT_MARGIN);
    std::vector<float> centres(row.choices.size());
    std::vector<std::unique_ptr<kit::TextGroup>> texts(row.choices.size());
    // Counting down with i-- > 0 ends at index 0 without an unsigned wrap, and skips a row with no
    // choices.
    for (std::size_t i = row.choices.size(); i-- > 0;) {
        texts[i] =
            ui.newText(row.choices[i].label, 0, y, {.font = font, .fontSize = CHOICE_SIZE, .shadow = true});
        const float width = texts[i]->mainText().width() + CHOICE_PADDING;
        centres[i] = right - width / 2;
        // For example, with right at 300, a box 50 wide and a gap of 10, the centre is 275 and the
        // next box ends at 240.
        right -= width + CHOICE_GAP;
    }
    // The index comes from the row's address, so row must be an element of rows_ itself, not a
    // copy.
    const std::size_t rowIndex = static_cast<std::size_t>(&row - rows_.data());
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        Choice& choice = row.choices[i];
        engine::Text& text = texts[i]->mainText();
        auto& box = group.add<engine::Rectangle>(text.width() + CHOICE_PADDING,
                                                 text.height() + CHOICE_PADDING, BOX_RADIUS);
        box.setPosition(centres[i], y);
        box.strokeWidth = BOX_STROKE;
        box.name = "settings." + row.label + "." + choice.label;
        // The handler keeps indices and looks up the row and choice at the tap, so rows_ must keep
        // its order while the boxes exist.
        box.setOnTap([this, rowIndex, i](const engine::TapEvent&) {
            choose(rows_[rowIndex], rows_[rowIndex].choices[i]);
            return true;
        });
        texts[i]->x = centres[i];
        choice.box = &box;
        // The group takes over the text, and the choice keeps plain pointers to box and text.
        // styleRow follows them, so it can run only after this loop.
        choice.text = &group.insert(std::move(texts[i]));
    }
    styleRow(row);
}

void SettingsScene::styleRow(OptionRow& row) {
    for (Choice& choice : row.choices) {
        const engine::Color& fill = choice.selected ? colors_.fillSelected : colors_.fillNotSelected;
        const engine::Color& outline = choice.selected ? colors_.text : colors_.borderNotSelected;
        const engine::Color& label = choice.selected ? colors_.text : colors_.textNotSelected;
        choice.box->fillColor = fill;
        choice.box->strokeColor = outline;
        choice.text->setFillColor(label.r, label.g, label.b, label.a);
    }
}

void SettingsScene::choose(OptionRow& row, Choice& choice) {
    context_.playSound("click");
    // Tapping the option already chosen still clicks, but the setting is not written again.
    if (choice.selected) return;
    row.change(choice.value);
    // Comparing addresses leaves exactly one choice selected, even if two held equal values;
    // choice must therefore belong to this row.
    for (Choice& other : row.choices) other.selected = &other == &choice;
    styleRow(row);
}

void SettingsScene::buildThemeRow() {
    const auto themes = context_.theme().List();
    // With one theme or none there is nothing to choose, so no swatches are made.
    if (themes.size() <= 1) return;
    auto& group = view();
    const std::string current = context_.settings().getTheme();
    const std::string font = context_.standardFont();
    const float y = context_.centerY() + SWATCH_ROW_BELOW_CENTER;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& entry = themes[i];
        // Half a swatch turns the row's left edge into a centre: at size 40 and spacing 60, the
        // centres lie 20, 80 and 140 from that edge.
        const float x = context_.centerX() - SWATCH_ROW_LEFT_OF_CENTER + SWATCH_SIZE / 2 +
                        static_cast<float>(i) * SWATCH_SPACING;
        auto& swatch = group.add<engine::Rectangle>(SWATCH_SIZE, SWATCH_SIZE);
        swatch.setPosition(x, y);
        swatch.fillColor = opaque(entry.color);
        swatch.strokeWidth = SWATCH_BORDER;
        swatch.strokeColor = entry.key == current ? CURRENT_THEME_BORDER : OTHER_THEME_BORDER;
        swatch.name = "theme." + entry.key;
        // The key is copied into the handler because themes is local and gone once this method
        // returns.
        swatch.setOnTap([this, key = entry.key](const engine::TapEvent& event) {
            // The later taps of a multiple tap are taken but do nothing, so one double tap does
            // not ask for the change twice.
            if (event.numTaps != 1) return true;
            changeTheme(key);
            return true;
        });
        swatches_.push_back(&swatch);

        auto& name = group.insert(context_.ui().newText(entry.name, x, 0,
                                                        {.font = font,
                                                         .fontSize = SWATCH_NAME_SIZE,
                                                         .color = colors_.text,
                                                         .shadow = true,
                                                         .wrapWidth = SWATCH_SIZE,
                                                         .align = engine::TextAlign::Center}));
        // The wrapped height is known only once the text exists, so y is set afterwards; adding
        // half the height puts the top of the name at the lower edge of the swatch border.
        name.y = y + SWATCH_SIZE / 2 + SWATCH_BORDER + name.mainText().height() / 2;
        name.name = "themeName." + entry.key;
    }
}

// The screens were built in the old theme, so all of them go; this one goes once it is hidden,
// when the loading screen brings it back.
void SettingsScene::changeTheme(const std::string& key) {
    // A tap during a transition is dropped before anything is stored or removed.
    if (context_.scenes().isTransitioning()) return;
    // Stored before the context changes theme, because that call is not handed the key.
    context_.settings().SetTheme(key);
    context_.scenes().removeHidden();
    context_.changeTheme();
    finishScreen(context_, Outcome::ChangeTheme);
}

void SettingsScene::buildResetButton() {
    auto& group = view();
    const float x = context_.centerX();
    const float y = context_.centerY() + RESET_BELOW_CENTER;
    // Made first so that the box can be sized to it, but inserted after the box.
    auto text = context_.ui().newText(
        "Reset Data", x, y,
        {.font = context_.standardFont(), .fontSize = LABEL_SIZE, .color = colors_.text, .shadow = true});
    auto& box = group.add<engine::Rectangle>(text->mainText().width() + RESET_PADDING_X,
                                             text->mainText().height() + RESET_PADDING_Y, BOX_RADIUS);
    box.setPosition(x, y);
    box.fillColor = colors_.fillSelected;
    box.strokeColor = colors_.text;
    box.strokeWidth = BOX_STROKE;
    box.name = "resetData";
    box.setOnTouch([this](const engine::TouchEvent& event) { return onResetTouch(event); });
    resetBox_ = &box;
    resetText_ = &group.insert(std::move(text));
}

// Measures from the box centre with fixed half sizes, not the drawn size; a point exactly on the
// edge counts as inside.
bool SettingsScene::insideResetBox(float x, float y) const {
    return std::abs(x - resetBox_->x) <= RESET_HALF_WIDTH && std::abs(y - resetBox_->y) <= RESET_HALF_HEIGHT;
}

void SettingsScene::setResetColor(const engine::Color& color) {
    resetBox_->strokeColor = color;
    resetText_->setFillColor(color.r, color.g, color.b, color.a);
}

bool SettingsScene::onResetTouch(const engine::TouchEvent& event) {
    switch (event.phase) {
        case engine::TouchPhase::Began:
            // Takes the focus for this touch id; Ended and Cancelled give it back. resetFocused_
            // records that the press began on the button.
            context_.app().setFocus(resetBox_, event.id);
            resetFocused_ = true;
            context_.playSound("click");
            setResetColor(RESET_PRESSED);
            return true;
        case engine::TouchPhase::Moved:
            // Sliding off restores the normal colour and sliding back shows the press again, while
            // the focus stays.
            if (resetFocused_) setResetColor(insideResetBox(event.x, event.y) ? RESET_PRESSED : colors_.text);
            return true;
        // A cancelled touch cleans up like a release but never asks for the reset.
        case engine::TouchPhase::Cancelled:
            context_.app().setFocus(nullptr, event.id);
            resetFocused_ = false;
            setResetColor(colors_.text);
            return true;
        case engine::TouchPhase::Ended:
            // A release without a press that began here is taken and ignored.
            if (!resetFocused_) return true;
            context_.app().setFocus(nullptr, event.id);
            resetFocused_ = false;
            setResetColor(colors_.text);
            // The place of release decides, so a player can back out by sliding off before lifting
            // the finger.
            if (insideResetBox(event.x, event.y)) confirmReset();
            return true;
    }
    return true;
}

// Only the scores, the saved game and a result still waiting go; the player's settings stay as they are.
void SettingsScene::confirmReset() {
    // Enter takes "No": a slip of the key removes nothing.
    resetAnswer_ = context_.alerts().show(
        RESET_TITLE, RESET_MESSAGE, {"Yes", "No"},
        [&context = context_](const engine::AlertResult& result) {
            // Answers count from 1, so 1 is "Yes"; "No" or any other index deletes nothing. The
            // handler captures the context rather than the scene.
            if (result.index != 1) return;
            context.scoreManager().Delete();
            context.gameData().RemoveSave();
            context.core().pendingResult().Settle();
            context.alerts().tell(RESET_DONE_TITLE, RESET_DONE_MESSAGE);
        },
        2);
}

}  // namespace spectra::scenes
