// The text field through the harness: focus and the keyboard, typing, input-method composition,
// backspace by whole characters, paste, the limit, the caret, and how it looks.
#include "engine/widgets/text_field.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/widgets/utf8.h"
#include "widget_fixture.h"

namespace spectra::engine {
namespace {

using testing::centreOf;

// Raw SDL events carry modifiers, which combinations such as Ctrl+A need. The same event serves
// for press and release: only its type changes, so key and modifiers are equal in both.
void sendKey(App& app, SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    app.handleEvent(event);
    event.type = SDL_KEYUP;
    app.handleEvent(event);
}

// Plays the input method: each call replaces the unfinished text, and an empty string ends it. The
// event starts zeroed and at most size minus one bytes are copied, so the text keeps its
// terminating zero.
void compose(App& app, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, text, SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1);
    app.handleEvent(event);
}

class TextFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_ = testing::makeWidgetHarness();
        ASSERT_TRUE(harness_);
        testing::showPlainScene(*harness_, beneath_);
    }

    // Font and size are set here whatever the style passed in says; its other settings stay. Every
    // field lands on the same spot, so a test with two must move one.
    TextField& addField(TextFieldStyle style = {}, float width = 200) {
        style.font = testing::FONT;
        style.fontSize = 16;
        auto& field = harness_->app().overlay().add<TextField>(harness_->app(), width, 30, style);
        field.setPosition(160, 120);
        return field;
    }
    void focusByTouch(TextField& field) {
        const Vec2 centre = centreOf(field);
        harness_->tap(centre.x, centre.y);
    }

    std::unique_ptr<Harness> harness_;
    testing::Beneath beneath_;
};

TEST_F(TextFieldTest, TouchGivesFocusAndTheKeyboardTakingItAwayClosesIt) {
    TextField& field = addField();
    EXPECT_FALSE(harness_->app().isTextInputActive());
    harness_->app().injectText("ignored");  // no focus, no typing
    EXPECT_EQ(field.text(), "");
    focusByTouch(field);
    EXPECT_TRUE(field.hasFocus());
    EXPECT_TRUE(harness_->app().isTextInputActive());
    EXPECT_EQ(beneath_.touches, 0);
    harness_->app().injectText("Ada");
    EXPECT_EQ(field.text(), "Ada");
    field.setFocus(false);
    EXPECT_FALSE(harness_->app().isTextInputActive());
    harness_->app().injectText("x");
    EXPECT_EQ(field.text(), "Ada");
}

TEST_F(TextFieldTest, OnlyOneFieldTypesAtATime) {
    TextField& first = addField();
    TextField& second = addField();
    second.setPosition(160, 200);
    first.setFocus(true);
    // Nobody calls setFocus(false) on the first field: focus moving to the second takes it away,
    // and text input is still on after the handover.
    second.setFocus(true);
    EXPECT_FALSE(first.hasFocus());
    harness_->app().injectText("b");
    EXPECT_EQ(first.text(), "");
    EXPECT_EQ(second.text(), "b");
    EXPECT_TRUE(harness_->app().isTextInputActive());
}

TEST_F(TextFieldTest, BackspaceTakesWholeCharacters) {
    TextField& field = addField();
    field.setFocus(true);
    harness_->app().injectText("Zoë");
    harness_->app().injectText("😀");
    harness_->app().injectText("中");
    // Z, o, ë, 😀 and 中 are five characters but 1 + 1 + 2 + 4 + 3 = 11 bytes, so deleting by bytes
    // would show at once.
    EXPECT_EQ(utf8::length(field.text()), 5u);
    // Six presses for five characters: the last one finds the field empty and must do nothing.
    const char* expected[] = {"Zoë😀", "Zoë", "Zo", "Z", "", ""};
    for (const char* after : expected) {
        harness_->key("backspace");
        EXPECT_EQ(field.text(), after);
    }
}

TEST_F(TextFieldTest, CaretMovesByCharactersAndTypingGoesThere) {
    TextField& field = addField();
    field.setFocus(true);
    harness_->app().injectText("Zoë");
    // The caret goes from 3 to 2, so the é lands between o and ë.
    harness_->key("left");
    harness_->app().injectText("é");
    EXPECT_EQ(field.text(), "Zoéë");
    harness_->key("home");
    harness_->app().injectText(">");
    harness_->key("end");
    harness_->app().injectText("<");
    harness_->key("left");
    harness_->key("delete");
    EXPECT_EQ(field.text(), ">Zoéë");
    // Counted in characters: >, Z, o, é and ë make 5, while their bytes make 7.
    EXPECT_EQ(field.caret(), 5u);
}

TEST_F(TextFieldTest, LimitCountsCharactersNotBytes) {
    TextFieldStyle style;
    style.maxLength = 5;
    TextField& field = addField(style);
    field.setFocus(true);
    harness_->app().injectText("éèêë");
    // Four characters are in and one more fits, so the à is taken and the â dropped; input that is
    // too long is cut, not refused whole.
    harness_->app().injectText("àâ");
    EXPECT_EQ(field.text(), "éèêëà");
    harness_->app().injectText("x");
    EXPECT_EQ(field.text(), "éèêëà");
    field.setText("abcdefgh");
    EXPECT_EQ(field.text(), "abcde");
}

TEST_F(TextFieldTest, ByteLimitCutsOnAWholeCharacter) {
    TextFieldStyle style;
    style.maxBytes = 5;
    TextField& field = addField(style);
    field.setFocus(true);
    harness_->app().injectText("ab");
    harness_->app().injectText("éè");  // four bytes, room for three: only the é
    EXPECT_EQ(field.text(), "abé");
    harness_->app().injectText("xy");
    EXPECT_EQ(field.text(), "abéx");
    // Each 😀 is four bytes: one fits in five, two would need eight.
    field.setText("😀😀");
    EXPECT_EQ(field.text(), "😀");
}

// A suggested text is selected when the focus comes, so typing replaces it; moving the caret or a
// second touch gives the selection up; Ctrl+A selects everything again.
TEST_F(TextFieldTest, SelectOnFocusAndSelectAll) {
    TextFieldStyle style;
    style.selectOnFocus = true;
    TextField& field = addField(style);
    field.setText("Old name");
    focusByTouch(field);
    EXPECT_TRUE(field.allSelected());
    harness_->app().injectText("N");
    EXPECT_EQ(field.text(), "N");
    EXPECT_FALSE(field.allSelected());
    harness_->app().injectText("ew");
    sendKey(harness_->app(), SDLK_a, KMOD_CTRL);
    EXPECT_TRUE(field.allSelected());
    harness_->key("home");
    EXPECT_FALSE(field.allSelected());
    EXPECT_EQ(field.caret(), 0u);
    harness_->app().injectText(">");
    EXPECT_EQ(field.text(), ">New");
    sendKey(harness_->app(), SDLK_a, KMOD_CTRL);
    // With everything selected, backspace clears the whole text instead of one character.
    harness_->key("backspace");
    EXPECT_EQ(field.text(), "");
    // Focus again: selected; a touch on the focused field puts the caret where it lands.
    field.setText("Another");
    // Focus has to go first, because a touch selects all only when it brings the focus.
    field.setFocus(false);
    focusByTouch(field);
    EXPECT_TRUE(field.allSelected());
    const Bounds box = field.contentBounds();
    harness_->tap(box.xMin + 8, (box.yMin + box.yMax) / 2);
    EXPECT_FALSE(field.allSelected());
    EXPECT_EQ(field.caret(), 0u);
}

TEST_F(TextFieldTest, CompositionShowsButIsNotTextUntilCommitted) {
    TextField& field = addField();
    field.setFocus(true);
    harness_->app().injectText("名");
    compose(harness_->app(), "ま");
    // Each editing event carries the whole unfinished text, so まえ replaces ま and is not added to
    // it.
    compose(harness_->app(), "まえ");
    EXPECT_EQ(field.text(), "名");
    EXPECT_EQ(field.composition(), "まえ");
    ASSERT_NE(harness_->findText("名まえ"), nullptr);
    harness_->key("backspace");  // the input method's own key while it composes
    EXPECT_EQ(field.text(), "名");
    // The unfinished text is cleared before the committed one arrives; text() then grows by 前
    // alone.
    compose(harness_->app(), "");
    harness_->app().injectText("前");
    EXPECT_EQ(field.text(), "名前");
    EXPECT_EQ(field.composition(), "");
}

TEST_F(TextFieldTest, PasteMakesOneCleanLine) {
    // The clipboard lives in SDL's video layer; the dummy driver keeps it in memory.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The 0 passed to setenv lets a driver already set in the environment stand. The subsystem
    // must stay up until the last paste.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        const char* clipboard;
        const char* typed;
    };
    // A line break, \r\n included, or a tab becomes one space; other control characters vanish,
    // and dropping the escape leaves the spaces on both its sides. In the last case C3 lacks its
    // second byte and goes while the ( stays, and the emoji cut short at three bytes goes
    // entirely.
    const Case cases[] = {
        {"Ada Lovelace", "Ada Lovelace"},
        {"first\r\nlast\tname", "first last name"},
        {"bell\x07 and \x1b escape", "bell and  escape"},
        {"bad \xC3\x28 bytes \xF0\x9F\x98", "bad ( bytes "},
    };
    TextField& field = addField();
    for (const Case& c : cases) {
        field.setText("");
        field.setFocus(true);
        ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0);
        // Left Ctrl alone is enough; the select-all test sends KMOD_CTRL, which has the bits of
        // both sides.
        sendKey(harness_->app(), SDLK_v, KMOD_LCTRL);
        EXPECT_EQ(field.text(), c.typed) << c.clipboard;
    }
    sendKey(harness_->app(), SDLK_v);  // a plain "v" key is no paste (its letter comes as text)
    EXPECT_EQ(field.text(), "bad ( bytes ");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TextFieldTest, ReturnSubmitsAndBackPutsTheKeyboardAway) {
    TextField& field = addField();
    int submitted = 0;
    std::string changes;
    field.setOnSubmit([&] { ++submitted; });
    field.setOnChange([&](const std::string& text) { changes += text + ";"; });
    int sceneKeys = 0;
    // Returning false lets the key go on, so this listener only counts. It hears presses and
    // releases alike, which is why one key makes 2 at the end.
    const Subscription screenListener = harness_->app().addKeyListener([&](const KeyEvent&) {
        ++sceneKeys;
        return false;
    });
    field.setFocus(true);  // the focused field hears keys before the screen does
    harness_->app().injectText("A");
    harness_->app().injectText("b");
    harness_->key("backspace");
    EXPECT_EQ(changes, "A;Ab;A;");
    harness_->key("return");
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(field.hasFocus());
    EXPECT_FALSE(harness_->app().isTextInputActive());
    field.setFocus(true);
    harness_->key("back");
    EXPECT_FALSE(field.hasFocus());
    // Not even the releases of the keys that ended the typing reached the screen.
    EXPECT_EQ(sceneKeys, 0);
    harness_->key("backspace");  // unfocused: the screen hears it, press and release
    EXPECT_EQ(field.text(), "A");
    EXPECT_EQ(sceneKeys, 2);
}

TEST_F(TextFieldTest, RemovingAFocusedFieldClosesTheKeyboard) {
    TextField& field = addField();
    field.setFocus(true);
    // The field is not told to give up focus first: its removal alone has to stop text input. The
    // reference is not used after this.
    field.removeSelf();
    harness_->frame();
    EXPECT_FALSE(harness_->app().isTextInputActive());
    harness_->app().injectText("late");  // reaches no one, crashes nothing
    harness_->frame();
}

TEST_F(TextFieldTest, CaretStaysInViewAndATouchPlacesIt) {
    TextField& field = addField({}, 120);
    field.setFocus(true);
    harness_->app().injectText("A rather long player name");
    harness_->frame();
    const Bounds box = Harness::boundsOf(field);
    const DisplayObject* text = harness_->findText("A rather long player name");
    ASSERT_NE(text, nullptr);
    // The text has moved left so that its end, where the caret is, shows.
    EXPECT_LT(Harness::boundsOf(*text).xMin, box.xMin);
    EXPECT_NEAR(Harness::boundsOf(*text).xMax, box.xMax - 6 - 1.5, 2.0);
    harness_->key("home");
    harness_->frame();
    // The same Text object is measured again: home slides it right until its start is 6 units
    // inside the box.
    EXPECT_NEAR(Harness::boundsOf(*text).xMin, box.xMin + 6, 0.5);
    // A touch near the left edge puts the caret before the first letters.
    harness_->tap(box.xMin + 8, centreOf(field).y);
    EXPECT_LE(field.caret(), 1u);
}

TEST_F(TextFieldTest, Screenshot) {
    TextFieldStyle plain;
    TextField& field = addField(plain, 220);
    field.setText("Ada Lovelace");
    field.setFocus(true);
    compose(harness_->app(), " Byrön");
    TextFieldStyle bare;
    bare.hasBackground = false;
    TextField& inFrame = addField(bare, 220);
    inFrame.setPosition(160, 180);
    inFrame.setText("No background of its own");
    harness_->frame();
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("text_field")));
    // The caret blinks: shown, then hidden half a second later.
    const DisplayObject* caret = nullptr;
    for (std::size_t i = 0; i < field.numChildren(); ++i) {
        // The caret is found by its place, the last child of the field's inner Group. Adding a
        // child after it there would make this test watch the wrong object.
        if (auto* inner = dynamic_cast<Group*>(&field.child(i)))
            caret = &inner->child(inner->numChildren() - 1);
    }
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->isVisible);
    // The sleeping loop test counts four blinks in 4 * 530 ms; 600 ms is past the first and short
    // of the second at 1060.
    harness_->advance(600);
    EXPECT_FALSE(caret->isVisible);
}

TEST(Utf8, Helpers) {
    EXPECT_EQ(utf8::length("aé😀"), 3u);
    // The characters take 1, 2 and 4 bytes, so the third starts at byte 3; an index past the end
    // gives the full size, 7.
    EXPECT_EQ(utf8::offsetOf("aé😀", 2), 3u);
    EXPECT_EQ(utf8::offsetOf("aé😀", 9), 7u);
    EXPECT_EQ(utf8::prefix("aé😀", 2), "aé");
    // Two bytes would split the é and six would split the 😀, so both cuts step back to the last
    // whole character.
    EXPECT_EQ(utf8::prefixBytes("aé😀", 2), "a");
    EXPECT_EQ(utf8::prefixBytes("aé😀", 6), "aé");
    EXPECT_EQ(utf8::prefixBytes("aé😀", 7), "aé😀");
    struct Case {
        std::string in, out;
    };
    // Malformed sequences and control characters are dropped with no replacement character. C1
    // controls end at U+009F, so the no-break space, U+00A0, is kept.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC0\xAF", ""},          // overlong "/"
        {"\xED\xA0\x80", ""},      // a lone surrogate
        {"\xF4\x90\x80\x80", ""},  // past U+10FFFF
        {"a\xC2\x85z", "az"},      // a C1 control
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"tab\there", "tab here"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::sanitizeLine(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace spectra::engine
