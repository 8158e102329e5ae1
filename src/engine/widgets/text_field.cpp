// The text field: editing by whole code points, the caret kept in view, focus tied to SDL text input.
#include "engine/widgets/text_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

#ifdef __EMSCRIPTEN__
namespace {

// clang-format off
// A browser draws no keyboard of its own for a canvas, so on a touch screen a transparent input over the
// field takes the typing: focusing it is what brings up the phone's keyboard, and its whole value becomes
// the field's text on every change (which keeps composing and autocorrecting keyboards right). While it
// has the focus it is the only way in: its keys do not reach the game, so nothing arrives twice.
EM_JS(void, webKeyboardPrepare, (), {
    if (Module.spectraKeyboard) return;
    let lastPointer = "";
    document.addEventListener("pointerdown", (e) => { lastPointer = e.pointerType; }, true);
    document.addEventListener("touchstart", () => { lastPointer = "touch"; }, true);
    const form = document.createElement("form");
    form.action = "#";
    form.style.cssText = "position:absolute;left:0;top:0;width:1px;height:1px;margin:0;padding:0;" +
        "display:none;opacity:0;pointer-events:none;overflow:hidden;z-index:1;";
    const input = document.createElement("input");
    input.type = "text";
    input.id = "keyboard";
    input.setAttribute("autocomplete", "off");
    input.setAttribute("autocapitalize", "words");
    input.setAttribute("enterkeyhint", "done");
    input.setAttribute("aria-label", "Text");
    input.spellcheck = false;
    // 16 px keeps a phone from zooming in on it.
    input.style.cssText = "width:100%;height:100%;box-sizing:border-box;margin:0;padding:0;border:0;" +
        "outline:none;font-size:16px;background:transparent;color:transparent;caret-color:transparent;" +
        "-webkit-user-select:text;user-select:text;";
    form.appendChild(input);
    document.body.appendChild(form);

    const k = {active: false, closing: false};
    const ended = (submit) => { if (k.active) _spectraKeyboardEnded(submit); };
    k.touchLike = () => lastPointer === "touch" ||
        (lastPointer === "" && !!window.matchMedia && matchMedia("(pointer: coarse)").matches);
    // The caret counts characters; the input's counts UTF-16 units.
    k.open = (text, selectAll, caret) => {
        if (!k.active) {
            k.active = true;
            input.value = text;
            form.style.display = "block";
        }
        if (document.activeElement !== input) input.focus({preventScroll: true});
        const at = Array.from(input.value).slice(0, caret).join("").length;
        if (selectAll) input.select(); else input.setSelectionRange(at, at);
    };
    k.close = () => {
        if (!k.active) return;
        k.active = false;
        k.closing = true;
        input.blur();
        k.closing = false;
        form.style.display = "none";
    };
    // The field's box in the canvas's pixels.
    k.place = (x, y, w, h) => {
        const canvas = Module.canvas, box = canvas.getBoundingClientRect();
        const sx = canvas.width > 0 ? box.width / canvas.width : 1;
        const sy = canvas.height > 0 ? box.height / canvas.height : 1;
        form.style.left = (box.left + x * sx) + "px";
        form.style.top = (box.top + y * sy) + "px";
        form.style.width = Math.max(1, w * sx) + "px";
        form.style.height = Math.max(1, h * sy) + "px";
    };
    input.addEventListener("input", (e) => {
        if (!k.active) return;
        const size = lengthBytesUTF8(input.value) + 1;
        const ptr = _malloc(size);
        stringToUTF8(input.value, ptr, size);
        const caret = Array.from(input.value.slice(0, input.selectionStart || 0)).length;
        const kept = UTF8ToString(_spectraKeyboardTyped(ptr, caret));
        _free(ptr);
        // Past the field's limit the input is cut back too, but not under a word still being composed.
        if (kept !== input.value && !e.isComposing) input.value = kept;
    });
    input.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Enter" || e.keyCode === 13) {
            e.preventDefault();
            ended(1);
        } else if (e.key === "Escape") {
            e.preventDefault();
            ended(0);
        }
    });
    input.addEventListener("keyup", (e) => e.stopPropagation());
    input.addEventListener("keypress", (e) => e.stopPropagation());
    // A keyboard's Go that sends no Enter key still submits the form.
    form.addEventListener("submit", (e) => { e.preventDefault(); ended(1); });
    // The keyboard put away, or the page left.
    input.addEventListener("blur", () => { if (!k.closing) ended(0); });
    // A phone shows its keyboard only for a focus given while the finger is on the screen: the field took
    // the focus during this touch, so the input takes it again as the touch ends.
    document.addEventListener("touchend", () => {
        if (k.active && document.activeElement !== input) input.focus({preventScroll: true});
    }, true);
    Module.spectraKeyboard = k;
});

EM_JS(void, webKeyboardOpen, (const char* text, int selectAll, int caret), {
    const k = Module.spectraKeyboard;
    if (k && k.touchLike()) k.open(UTF8ToString(text), selectAll, caret);
});

EM_JS(void, webKeyboardClose, (), {
    if (Module.spectraKeyboard) Module.spectraKeyboard.close();
});

EM_JS(void, webKeyboardPlace, (int x, int y, int w, int h), {
    if (Module.spectraKeyboard) Module.spectraKeyboard.place(x, y, w, h);
});
// clang-format on

}  // namespace

struct WebKeyboard {
    static const char* typed(const char* value, std::size_t caret) {
        static std::string kept;
        kept.clear();
        TextField* field = focusedField;
        if (field == nullptr) return kept.c_str();
        const std::string before = field->text_;
        field->allSelected_ = false;
        field->setText(value);
        field->caret_ = std::min(caret, utf8::length(field->text_));
        field->refresh();
        field->lastActivity_ = field->app_.now();
        kept = field->text_;
        if (field->text_ != before) field->changed();
        return kept.c_str();
    }

    static void ended(bool submit) {
        TextField* field = focusedField;
        if (field == nullptr) return;
        field->setFocus(false);
        if (submit && field->onSubmit_) field->onSubmit_();
    }
};
#else
namespace {
void webKeyboardPrepare() {}
void webKeyboardOpen(const char*, int, int) {}
void webKeyboardClose() {}
void webKeyboardPlace(int, int, int, int) {}
}  // namespace
#endif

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
            // A finger on a field that a mouse focused still wants the on-screen keyboard.
            if (wasFocused) webKeyboardOpen(text_.c_str(), 0, static_cast<int>(caret_));
        }
        return true;
    });

    textListener_ = app_.addTextInputListener([this](const TextInputEvent& event) { onText(event); });
    frameListener_ = app_.addFrameListener([this](double now) {
        const double phase = std::fmod(now - lastActivity_, 2 * BLINK_MS);
        caretBar_->isVisible = focused_ && phase < BLINK_MS;
        if (focused_) app_.requestFrame((phase < BLINK_MS ? BLINK_MS : 2 * BLINK_MS) - phase);
    });
    webKeyboardPrepare();
    refresh();
}

TextField::~TextField() {
    if (focused_) {
        focused_ = false;
        if (focusedField == this) focusedField = nullptr;
        webKeyboardClose();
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
        webKeyboardOpen(text_.c_str(), allSelected_ ? 1 : 0, static_cast<int>(caret_));
    } else {
        focused_ = false;
        allSelected_ = false;
        if (focusedField == this) focusedField = nullptr;
        if (swallowRelease_.empty()) keyListener_.reset();
        composition_.clear();
        webKeyboardClose();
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
    webKeyboardPlace(rect.x, rect.y, rect.w, rect.h);
}

}  // namespace spectra::engine

#ifdef __EMSCRIPTEN__
extern "C" {
// Called from the hidden input's script: its whole value with its caret (in characters), and the end of
// the typing (1 with Enter).
EMSCRIPTEN_KEEPALIVE const char* spectraKeyboardTyped(const char* value, int caret) {
    return spectra::engine::WebKeyboard::typed(value, caret > 0 ? static_cast<std::size_t>(caret) : 0);
}
EMSCRIPTEN_KEEPALIVE void spectraKeyboardEnded(int submit) {
    spectra::engine::WebKeyboard::ended(submit != 0);
}
}
#endif
