// A one-line text field with keyboard focus: typed and pasted UTF-8, input-method composition, a caret,
// a limit in characters. Taking the focus away closes the on-screen keyboard. In a browser on a touch
// screen the typing goes through a hidden input of the page, which is what brings up the phone's keyboard.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/color.h"
#include "engine/widgets/widget_fonts.h"

namespace spectra::engine {

class Rectangle;
class Text;

struct TextFieldStyle {
    std::string font = WidgetFonts{}.regular;
    float fontSize = 12;
    Color textColor = BLACK;
    Color caretColor{0.0f, 0.46f, 0.98f, 1};
    // Without a background the field is only its text and caret, inside a frame the screen draws.
    bool hasBackground = true;
    Color backgroundColor = WHITE;
    Color borderColor{0.72f, 0.72f, 0.75f, 1};
    float cornerRadius = 5;
    float padding = 6;          // between the box's sides and the text
    std::size_t maxLength = 0;  // in characters; 0 for no limit
    std::size_t maxBytes = 0;   // in UTF-8 bytes, cut on a whole character; 0 for no limit
    // Taking the focus selects the whole text, so that typing replaces a suggested one.
    bool selectOnFocus = false;
    Color selectionColor{0.0f, 0.46f, 0.98f, 0.35f};
};

// Its position is the centre of its box. Touching it gives it the focus.
class TextField : public Group {
  public:
    TextField(App& app, float width, float height, TextFieldStyle style = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    // Cleaned to one line and cut to the limit; the caret goes to the end.
    void setText(std::string_view text);
    // What an input method is composing, not yet part of the text.
    const std::string& composition() const { return composition_; }
    // Characters before the caret.
    std::size_t caret() const { return caret_; }

    // The whole text is selected (Ctrl+A, or the focus with selectOnFocus); typing replaces it.
    bool allSelected() const { return allSelected_; }

    bool hasFocus() const { return focused_; }
    void setFocus(bool focus);

    // After every change the player makes (typing, deleting, pasting).
    void setOnChange(std::function<void(const std::string&)> onChange) { onChange_ = std::move(onChange); }
    // Return (the keyboard's "Done"); the field gives up the focus first.
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }

    float width() const { return width_; }
    float height() const { return height_; }

  private:
    // The browser's hidden input hands over its whole text and the end of the typing.
    friend struct WebKeyboard;
    void insert(std::string_view typed);
    bool eraseSelection();
    void erase(std::size_t from, std::size_t to);  // characters [from, to)
    bool onKey(const KeyEvent& event);
    void onText(const TextInputEvent& event);
    void placeCaretAt(float contentX);
    void refresh();
    void changed();
    void tellInputMethodWhere();

    App& app_;
    TextFieldStyle style_;
    float width_;
    float height_;
    std::string text_;
    std::string composition_;
    std::size_t caret_ = 0;
    bool focused_ = false;
    bool allSelected_ = false;
    float scrollX_ = 0;
    double lastActivity_ = 0;
    Text* label_ = nullptr;
    Rectangle* caretBar_ = nullptr;
    Rectangle* selection_ = nullptr;
    Rectangle* underline_ = nullptr;
    // The key whose press ended the typing: its release belongs to the field too, not the screen.
    std::string swallowRelease_;
    std::function<void(const std::string&)> onChange_;
    std::function<void()> onSubmit_;
    Subscription keyListener_;
    Subscription textListener_;
    Subscription frameListener_;
};

}  // namespace spectra::engine
