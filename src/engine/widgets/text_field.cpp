// The text field: editing by whole code points, the caret kept in view, focus tied to SDL text input.
#include "engine/widgets/text_field.h"

#include <SDL.h>

#include <cmath>

#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/widgets/utf8.h"

namespace spectra::engine {

namespace {

constexpr double BLINK_MS = 530;
constexpr float CARET_WIDTH = 1.5f;

// At most one field types at a time, as on a phone.
TextField* focusedField = nullptr;

}  // namespace

TextField::TextField(App& app, float width, float height, TextFieldStyle style)
    : app_(app), style_(std::move(style)), width_(width), height_(height) {
    if (style_.hasBackground) {
        auto& background = add<Rectangle>(width, height, style_.cornerRadius);
        background.fillColor = style_.backgroundColor;
        background.strokeColor = style_.borderColor;
        background.strokeWidth = 1;
    }
    auto& inner = add<Group>();
    inner.clip = Bounds{-width / 2 + style_.padding, -height / 2, width / 2 - style_.padding, height / 2};
    selection_ = &inner.add<Rectangle>(0, style_.fontSize * 1.3f);
    selection_->fillColor = style_.selectionColor;
    selection_->setAnchor(0, 0.5f);
    selection_->isVisible = false;
    label_ = &inner.add<Text>("", TextStyle{style_.font, style_.fontSize, style_.textColor});
    label_->setAnchor(0, 0.5f);
    label_->name = "textfield.text";
    underline_ = &inner.add<Rectangle>(0, 1);
    underline_->fillColor = style_.textColor;
    underline_->setAnchor(0, 0.5f);
    underline_->isVisible = false;
    caretBar_ = &inner.add<Rectangle>(CARET_WIDTH, style_.fontSize * 1.3f);
    caretBar_->fillColor = style_.caretColor;
    caretBar_->isVisible = false;

    auto& hitArea = add<Rectangle>(width, height);
    hitArea.alpha = 0;
    hitArea.isHitTestable = true;
    hitArea.setOnTouch([this](const TouchEvent& event) {
        if (event.phase == TouchPhase::Began) {
            const bool wasFocused = focused_;
            setFocus(true);
            if (wasFocused || !style_.selectOnFocus) {
                allSelected_ = false;
                placeCaretAt(event.x);
            }
        }
        return true;
    });

    textListener_ = app_.addTextInputListener([this](const TextInputEvent& event) { onText(event); });
    frameListener_ = app_.addFrameListener([this](double now) {
        const double phase = std::fmod(now - lastActivity_, 2 * BLINK_MS);
        caretBar_->isVisible = focused_ && phase < BLINK_MS;
        if (focused_) app_.requestFrame((phase < BLINK_MS ? BLINK_MS : 2 * BLINK_MS) - phase);
    });
    refresh();
}

TextField::~TextField() {
    if (focused_) {
        focused_ = false;
        if (focusedField == this) focusedField = nullptr;
        app_.stopTextInput();
    }
}

void TextField::setText(std::string_view text) {
    std::string clean = utf8::sanitizeLine(text);
    if (style_.maxLength > 0) clean = std::string(utf8::prefix(clean, style_.maxLength));
    if (style_.maxBytes > 0) clean = std::string(utf8::prefixBytes(clean, style_.maxBytes));
    text_ = std::move(clean);
    composition_.clear();
    caret_ = utf8::length(text_);
    refresh();
}

void TextField::setFocus(bool focus) {
    if (focus == focused_) return;
    if (focus) {
        if (focusedField != nullptr) focusedField->setFocus(false);
        focusedField = this;
        focused_ = true;
        // Listening from the moment of focus puts the field ahead of every screen's key listener.
        keyListener_.reset();
        swallowRelease_.clear();
        keyListener_ = app_.addKeyListener([this](const KeyEvent& event) { return onKey(event); });
        app_.startTextInput();
        allSelected_ = style_.selectOnFocus && !text_.empty();
        if (allSelected_) caret_ = utf8::length(text_);
        refresh();
    } else {
        focused_ = false;
        allSelected_ = false;
        if (focusedField == this) focusedField = nullptr;
        if (swallowRelease_.empty()) keyListener_.reset();
        composition_.clear();
        app_.stopTextInput();
    }
    lastActivity_ = app_.now();
    refresh();
}

bool TextField::eraseSelection() {
    if (!allSelected_) return false;
    allSelected_ = false;
    if (!text_.empty()) erase(0, utf8::length(text_));
    return true;
}

void TextField::insert(std::string_view typed) {
    std::string clean = utf8::sanitizeLine(typed);
    if (clean.empty()) return;
    eraseSelection();
    if (style_.maxLength > 0) {
        const std::size_t have = utf8::length(text_);
        const std::size_t room = have < style_.maxLength ? style_.maxLength - have : 0;
        clean = std::string(utf8::prefix(clean, room));
    }
    if (style_.maxBytes > 0) {
        const std::size_t room = text_.size() < style_.maxBytes ? style_.maxBytes - text_.size() : 0;
        clean = std::string(utf8::prefixBytes(clean, room));
    }
    if (clean.empty()) return;
    text_.insert(utf8::offsetOf(text_, caret_), clean);
    caret_ += utf8::length(clean);
    changed();
}

void TextField::erase(std::size_t from, std::size_t to) {
    const std::size_t begin = utf8::offsetOf(text_, from);
    const std::size_t end = utf8::offsetOf(text_, to);
    if (end <= begin) return;
    text_.erase(begin, end - begin);
    caret_ = from;
    changed();
}

void TextField::changed() {
    refresh();
    if (onChange_) onChange_(text_);
}

bool TextField::onKey(const KeyEvent& event) {
    if (!focused_) {
        if (event.phase != KeyPhase::Up || event.keyName != swallowRelease_) return false;
        swallowRelease_.clear();
        keyListener_.reset();
        return true;
    }
    if (event.phase != KeyPhase::Down) return true;
    lastActivity_ = app_.now();
    const std::string& key = event.keyName;
    // While an input method composes, its own keys edit the composition.
    if (!composition_.empty()) return true;
    const std::size_t count = utf8::length(text_);
    // Moving the caret gives up the selection; typing and pasting replace it.
    if (key == "left" || key == "right" || key == "home" || key == "end") allSelected_ = false;
    if ((key == "backspace" || key == "delete") && allSelected_) {
        eraseSelection();
    } else if (key == "backspace") {
        if (caret_ > 0) erase(caret_ - 1, caret_);
    } else if (key == "delete") {
        if (caret_ < count) erase(caret_, caret_ + 1);
    } else if (key == "a" && event.ctrl) {
        allSelected_ = !text_.empty();
        caret_ = count;
    } else if (key == "left") {
        if (caret_ > 0) --caret_;
    } else if (key == "right") {
        if (caret_ < count) ++caret_;
    } else if (key == "home") {
        caret_ = 0;
    } else if (key == "end") {
        caret_ = count;
    } else if (key == "v" && event.ctrl) {
        if (char* pasted = SDL_GetClipboardText()) {
            insert(pasted);
            SDL_free(pasted);
        }
    } else if (key == "return" || key == "keypad enter") {
        swallowRelease_ = key;
        setFocus(false);
        if (onSubmit_) onSubmit_();
        return true;
    } else if (key == "back") {
        swallowRelease_ = key;
        setFocus(false);  // as a phone's back key first puts the keyboard away
        return true;
    }
    refresh();
    return true;  // keys typed into the field are not the screen's shortcuts
}

void TextField::onText(const TextInputEvent& event) {
    if (!focused_) return;
    lastActivity_ = app_.now();
    if (event.isEditing) {
        if (!event.text.empty()) eraseSelection();
        composition_ = utf8::sanitizeLine(event.text);
        refresh();
        return;
    }
    composition_.clear();
    insert(event.text);
    refresh();
}

void TextField::placeCaretAt(float contentX) {
    // The nearest boundary between characters to the touch.
    const float localX = contentTransform().inverted().apply(Vec2{contentX, 0}).x;
    const float textX = localX - (-width_ / 2 + style_.padding) + scrollX_;
    const std::size_t count = utf8::length(text_);
    std::size_t best = 0;
    float bestDistance = std::abs(textX);
    for (std::size_t i = 1; i <= count; ++i) {
        const float edge = Text::measure(utf8::prefix(text_, i), style_.font, style_.fontSize);
        const float distance = std::abs(textX - edge);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    caret_ = best;
    refresh();
}

void TextField::refresh() {
    const std::size_t caretByte = utf8::offsetOf(text_, caret_);
    const std::string before = text_.substr(0, caretByte);
    label_->setText(before + composition_ + text_.substr(caretByte));

    const float composeStart = Text::measure(before, style_.font, style_.fontSize);
    const float caretX = composition_.empty()
                             ? composeStart
                             : Text::measure(before + composition_, style_.font, style_.fontSize);
    const float total = Text::measure(label_->text(), style_.font, style_.fontSize);
    const float room = width_ - 2 * style_.padding - CARET_WIDTH;
    // Keep the caret in view, and use the room on the right when text is taken away.
    if (caretX - scrollX_ > room) scrollX_ = caretX - room;
    if (caretX - scrollX_ < 0) scrollX_ = caretX;
    scrollX_ = std::max(0.0f, std::min(scrollX_, total - room));

    const float left = -width_ / 2 + style_.padding - scrollX_;
    label_->setPosition(left, 0);
    caretBar_->setPosition(left + caretX + CARET_WIDTH / 2, 0);
    caretBar_->isVisible = focused_;
    selection_->isVisible = allSelected_ && focused_;
    selection_->width = total;
    selection_->setPosition(left, 0);
    underline_->isVisible = !composition_.empty();
    underline_->width = caretX - composeStart;
    underline_->setPosition(left + composeStart, style_.fontSize * 0.62f);
    if (focused_) tellInputMethodWhere();
}

void TextField::tellInputMethodWhere() {
    // The candidate window of an input method opens beside the field rather than over it.
    const Bounds box = contentBounds();
    const Letterbox letterbox = app_.letterbox();
    const Vec2 topLeft = letterbox.toPixels({box.xMin, box.yMin});
    const Vec2 bottomRight = letterbox.toPixels({box.xMax, box.yMax});
    SDL_Rect rect{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                  static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
    SDL_SetTextInputRect(&rect);
}

}  // namespace spectra::engine
