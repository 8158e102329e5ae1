// Alert dialogs: layout in the proportions of a phone's alert, touch and key handling, and the queue.
#include "engine/widgets/alert.h"

#include <algorithm>

#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::engine {

namespace {

constexpr float PANEL_WIDTH = 270;
constexpr float SIDE_MARGIN = 25;
constexpr float CORNER_RADIUS = 13;
constexpr float PAD_X = 16;
constexpr float PAD_TOP = 20;
constexpr float PAD_BOTTOM = 20;
constexpr float TITLE_GAP = 4;
constexpr float BUTTON_HEIGHT = 44;
constexpr float TITLE_SIZE = 17;
constexpr float MESSAGE_SIZE = 13;
constexpr float BUTTON_SIZE = 17;
constexpr float HAIRLINE = 0.75f;
constexpr double POP_IN_MS = 180;

constexpr Color BACKDROP{0, 0, 0, 0.4f};
constexpr Color PANEL_FILL{0.96f, 0.96f, 0.97f, 1};
constexpr Color TITLE_COLOR{0.05f, 0.05f, 0.06f, 1};
constexpr Color MESSAGE_COLOR{0.15f, 0.15f, 0.17f, 1};
constexpr Color BUTTON_COLOR{0.0f, 0.46f, 0.98f, 1};
constexpr Color SEPARATOR{0.24f, 0.24f, 0.27f, 0.3f};
constexpr Color PRESSED{0.84f, 0.84f, 0.86f, 1};

}  // namespace

// Answers are handed out from the frame listener rather than from touch or key handling, so a
// callback runs after the event that closed the alert has been dealt with.
Alerts::Alerts(App& app, WidgetFonts fonts) : app_(app), fonts_(std::move(fonts)) {
    frameListener_ = app_.addFrameListener([this](double) { deliver(); });
}

Alerts::~Alerts() {
    if (open_) {
        // The panel may outlive this object until the event being handled returns.
        if (DisplayObject* backdrop = open_->backdrop.get()) backdrop->setOnTouch(nullptr);
        if (DisplayObject* root = open_->root.get()) root->removeSelf();
    }
}

// Ids start at 1, while tell() queues its requests with id 0, so a subscription let go can only
// clear the answer of its own alert.
Subscription Alerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                          Callback onResult, int enterButton) {
    const std::uint64_t id = nextId_++;
    enqueue({id, std::move(title), std::move(message), std::move(buttons), std::move(onResult), enterButton});
    return Subscription(life_, id, [this](std::uint64_t answer) { dropAnswer(answer); });
}

void Alerts::tell(std::string title, std::string message, std::vector<std::string> buttons) {
    enqueue({0, std::move(title), std::move(message), std::move(buttons), nullptr, 1});
}

// The default "OK" goes in before the range check, so the list has at least one entry and
// enterButton ends up naming a real one: 3 with two buttons becomes 1. An alert opens here only
// when none is open and no answer is waiting; otherwise deliver() opens it later, in the order
// asked.
void Alerts::enqueue(Request request) {
    if (request.buttons.empty()) request.buttons.emplace_back("OK");
    if (request.enterButton < 1 || request.enterButton > static_cast<int>(request.buttons.size()))
        request.enterButton = 1;
    queue_.push_back(std::move(request));
    if (!open_ && answers_.empty()) showNext();
}

// An answer can sit in three places: in a queued request, in the open alert, or in answers_ once
// close() has moved it there. Only the callback is emptied. The request stays, so its alert is
// still shown and the queue keeps its order.
void Alerts::dropAnswer(std::uint64_t id) {
    for (auto& waiting : queue_) {
        if (waiting.id == id) waiting.onResult = nullptr;
    }
    if (open_ && open_->request.id == id) open_->request.onResult = nullptr;
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        if (answerIds_[i] == id) answers_[i].first = nullptr;
    }
}

bool Alerts::dismiss() {
    if (!open_ || open_->closing) return false;
    close(0);
    return true;
}

void Alerts::showNext() {
    if (open_ || queue_.empty()) return;
    Request next = std::move(queue_.front());
    queue_.pop_front();
    build(std::move(next));
}

// Lays everything out around the root, which sits at the centre of the content area, so local y
// runs from -height / 2 to height / 2. The boxes kept in Open for hit testing are moved into
// content units, because touch events are compared with them directly.
void Alerts::build(Request request) {
    // PANEL_WIDTH is an upper bound: content 300 wide gives min(270, 300 - 50) = 250.
    const float width = std::min(PANEL_WIDTH, app_.contentWidth() - 2 * SIDE_MARGIN);
    const float textWidth = width - 2 * PAD_X;
    const std::size_t count = request.buttons.size();

    // The backdrop must be the root's first child and the panel come after it: close() hides the
    // children from 1 on and treats child 0 as the shield.
    auto root = std::make_unique<Group>();
    root->name = "alert";
    root->setPosition(app_.centerX(), app_.centerY());

    // Far larger than the content area, so the letterbox bars are dimmed and shielded too.
    auto& backdrop = root->add<Rectangle>(app_.contentWidth() * 4, app_.contentHeight() * 4);
    backdrop.name = "alert.backdrop";
    backdrop.fillColor = BACKDROP;
    backdrop.isHitTestable = true;
    backdrop.setOnTouch([this](const TouchEvent& event) { return onTouch(event); });
    // Buttons are chosen when a touch ends, so a tap has nothing to do here but be consumed.
    backdrop.setOnTap([](const TapEvent&) { return true; });

    auto& panel = root->add<Group>();
    panel.name = "alert.panel";

    // Both texts are made before the panel because their wrapped heights decide its size. One that
    // is empty counts as height 0 and is never inserted.
    auto title = std::make_unique<Text>(
        request.title, TextStyle{fonts_.bold, TITLE_SIZE, TITLE_COLOR, textWidth, TextAlign::Center});
    auto message = std::make_unique<Text>(
        request.message,
        TextStyle{fonts_.regular, MESSAGE_SIZE, MESSAGE_COLOR, textWidth, TextAlign::Center});
    const bool hasTitle = !request.title.empty();
    const bool hasMessage = !request.message.empty();
    const float titleHeight = hasTitle ? title->height() : 0;
    const float messageHeight = hasMessage ? message->height() : 0;
    // With a title 20 high and a message 32 high this is 20 + 20 + 4 + 32 + 20 = 96. One row of
    // buttons makes the panel 140 high, with its top at -70.
    const float textBlock =
        PAD_TOP + titleHeight + (hasTitle && hasMessage ? TITLE_GAP : 0) + messageHeight + PAD_BOTTOM;

    // Two short answers sit side by side; longer ones, and three or more, stack.
    bool sideBySide = count == 2;
    for (std::size_t i = 0; sideBySide && i < count; ++i) {
        const std::string& font = static_cast<int>(i) + 1 == request.enterButton ? fonts_.bold : fonts_.regular;
        // Measured in the font the label will be drawn in, as bold runs wider. In a panel 270 wide
        // a label may take 135 - 16 = 119, which leaves 8 free on either side; one label over that
        // stacks both.
        if (Text::measure(request.buttons[i], font, BUTTON_SIZE) > width / 2 - 2 * PAD_X / 2)
            sideBySide = false;
    }
    const std::size_t rows = sideBySide ? 1 : count;
    const float height = textBlock + static_cast<float>(rows) * BUTTON_HEIGHT;
    const float top = -height / 2;

    auto& face = panel.add<Rectangle>(width, height, CORNER_RADIUS);
    face.fillColor = PANEL_FILL;
    face.name = "alert.face";

    float y = top + PAD_TOP;
    if (hasTitle) {
        title->setAnchor(0.5f, 0);
        title->setPosition(0, y);
        title->name = "alert.title";
        panel.insert(std::move(title));
        y += titleHeight + (hasMessage ? TITLE_GAP : 0);
    }
    if (hasMessage) {
        message->setAnchor(0.5f, 0);
        message->setPosition(0, y);
        message->name = "alert.message";
        panel.insert(std::move(message));
    }

    Open open;
    const float buttonsTop = top + textBlock;
    const float cellWidth = sideBySide ? width / 2 : width;
    for (std::size_t i = 0; i < count; ++i) {
        // Side by side in a width of 270, the cells start at -135 and 0. Stacked, each starts at
        // -135 and lies 44 below the one before.
        const float cellLeft = -width / 2 + (sideBySide ? static_cast<float>(i) * cellWidth : 0);
        const float cellTop = buttonsTop + (sideBySide ? 0 : static_cast<float>(i) * BUTTON_HEIGHT);
        const Bounds cell{cellLeft, cellTop, cellLeft + cellWidth, cellTop + BUTTON_HEIGHT};
        const bool lastRow = sideBySide || i + 1 == count;

        // The pressed shade follows the panel's rounded corners in the bottom row: a rounded box
        // reaching past the cell's inner sides, cut back to the cell.
        auto& shade = panel.add<Group>();
        shade.clip = cell;
        shade.isVisible = false;
        // The fill is made larger on the sides whose corners must look square, and the clip
        // removes the excess. The left of two buttons spans -135 to 13 and is 57 high; cut to its
        // 135 by 44 cell, only its bottom left corner stays round.
        const float reachUp = lastRow ? CORNER_RADIUS : 0;
        const float reachLeft = lastRow && sideBySide && i == 1 ? CORNER_RADIUS : 0;
        const float reachRight = lastRow && sideBySide && i == 0 ? CORNER_RADIUS : 0;
        auto& fill = shade.add<Rectangle>(cellWidth + reachLeft + reachRight, BUTTON_HEIGHT + reachUp,
                                          lastRow ? CORNER_RADIUS : 0);
        fill.fillColor = PRESSED;
        fill.setAnchor(0, 0);
        fill.setPosition(cell.xMin - reachLeft, cell.yMin - reachUp);
        // The shade is owned by the panel and only pointed to here, so these pointers are good
        // only as long as the root exists.
        open.buttons.push_back(
            {Bounds{cell.xMin + root->x, cell.yMin + root->y, cell.xMax + root->x, cell.yMax + root->y},
             &shade});
    }
    // One line along the top of each row; the first parts the text from the buttons.
    for (std::size_t r = 0; r < rows; ++r) {
        auto& line = panel.add<Rectangle>(width, HAIRLINE);
        line.fillColor = SEPARATOR;
        line.setAnchor(0.5f, 0.5f);
        line.setPosition(0, buttonsTop + static_cast<float>(r) * BUTTON_HEIGHT);
    }
    if (sideBySide) {
        auto& line = panel.add<Rectangle>(HAIRLINE, BUTTON_HEIGHT);
        line.fillColor = SEPARATOR;
        line.setPosition(0, buttonsTop + BUTTON_HEIGHT / 2);
    }
    // Labels are added after the shades so that a pressed shade lies behind its text. The boxes
    // are already in content units, so the root's position is taken off again.
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds& box = open.buttons[i].box;
        auto& label = panel.add<Text>(
            request.buttons[i], TextStyle{static_cast<int>(i) + 1 == request.enterButton ? fonts_.bold : fonts_.regular, BUTTON_SIZE, BUTTON_COLOR});
        label.name = "alert.button." + std::to_string(i + 1);
        label.setPosition(box.center().x - root->x, box.center().y - root->y);
    }

    // This is the panel at its resting size, so touches during the pop-in are judged by the final
    // layout and not by the enlarged one.
    open.panel = Bounds{root->x - width / 2, root->y + top, root->x + width / 2, root->y + top + height};
    // The references must be taken before root is moved into the overlay, and the request moved
    // only now that the labels have read its button texts.
    open.root = root->ref();
    open.backdrop = root->child(0).ref();
    open.request = std::move(request);

    // Pops in as a phone's alert does: from slightly larger, fading up.
    root->alpha = 0;
    panel.setScale(1.12f);
    TweenOptions popIn;
    popIn.time = POP_IN_MS;
    popIn.easing = easing::outQuad;
    TweenTo fadeUp;
    fadeUp.alpha = 1.0f;
    TweenTo settle;
    settle.xScale = 1.0f;
    settle.yScale = 1.0f;
    // A tween reads its start values when it starts, so the alpha of 0 and the scale of 1.12 have
    // to be set before this.
    app_.tweens().to(*root, fadeUp, popIn);
    app_.tweens().to(panel, settle, popIn);

    app_.overlay().insert(std::move(root));
    open_ = std::move(open);
    listenToKeys();
}

// Tests whole cells, not just the labels, and returns a 1-based index, with 0 for no button. An
// alert must be open.
int Alerts::buttonAt(float x, float y) const {
    for (std::size_t i = 0; i < open_->buttons.size(); ++i) {
        if (open_->buttons[i].box.contains({x, y})) return static_cast<int>(i) + 1;
    }
    return 0;
}

void Alerts::setPressed(int index) {
    open_->pressed = index;
    for (std::size_t i = 0; i < open_->buttons.size(); ++i) {
        open_->buttons[i].highlight->isVisible = static_cast<int>(i) + 1 == index;
    }
}

// Follows one touch from beginning to end. One that began in the panel may slide between buttons,
// and the one under it on release is chosen; released elsewhere, it leaves the alert open. One
// that began outside never presses a button, and dismisses only if it also ends outside.
bool Alerts::onTouch(const TouchEvent& event) {
    // Whatever happens, nothing beneath an alert is touched.
    if (!open_ || open_->closing) return true;
    Open& open = *open_;
    const bool inPanel = open.panel.contains({event.x, event.y});
    switch (event.phase) {
        case TouchPhase::Began:
            // A second finger is ignored while the first is followed, so it can neither move the
            // highlight nor answer.
            if (open.tracking) return true;
            open.tracking = true;
            open.touch = event.id;
            open.beganOutside = !inPanel;
            // Focus keeps the later phases of this touch coming to the backdrop until it is given
            // back on release.
            if (event.target != nullptr) app_.setFocus(event.target, event.id);
            setPressed(open.beganOutside ? 0 : buttonAt(event.x, event.y));
            break;
        case TouchPhase::Moved:
            if (!open.tracking || event.id != open.touch) return true;
            setPressed(open.beganOutside ? 0 : buttonAt(event.x, event.y));
            break;
        case TouchPhase::Ended: {
            if (!open.tracking || event.id != open.touch) return true;
            open.tracking = false;
            app_.setFocus(nullptr, event.id);
            const int chosen = open.beganOutside ? 0 : buttonAt(event.x, event.y);
            if (chosen != 0) {
                close(chosen);
            } else if (open.beganOutside && !inPanel) {
                close(0);
            } else {
                setPressed(0);
            }
            break;
        }
        case TouchPhase::Cancelled:
            if (!open.tracking || event.id != open.touch) return true;
            open.tracking = false;
            setPressed(0);
            break;
    }
    return true;
}

void Alerts::listenToKeys() {
    // Listening anew from each alert on puts it ahead of every screen's key listener.
    keyListener_.reset();
    keyListener_ = app_.addKeyListener([this](const KeyEvent& event) { return onKey(event); });
}

bool Alerts::onKey(const KeyEvent& event) {
    // The release may arrive after the alert has gone or when the next one is already up, so this
    // comes before the isShowing() test. The listener is dropped only if no new alert needs it.
    if (!swallowRelease_.empty() && event.phase == KeyPhase::Up && event.keyName == swallowRelease_) {
        swallowRelease_.clear();
        if (!isShowing()) keyListener_.reset();
        return true;
    }
    // Between an answer by key and that key's release the listener is still in place; other keys
    // pass through to the screen.
    if (!isShowing()) return false;
    // Repeats are ignored, so holding Enter on one alert does not answer the next.
    if (event.phase == KeyPhase::Down && !event.isRepeat) {
        if (event.keyName == "return" || event.keyName == "keypad enter") {
            close(open_->request.enterButton, event.keyName);
        } else if (event.keyName == "back") {
            close(0, event.keyName);
        }
    }
    return true;  // the screen beneath hears no keys while an alert is up
}

// Needs an open alert that is not yet closing. It only records the answer and hides the panel;
// deliver() removes the root and calls back. open_ stays set until then, which keeps another alert
// from opening in between.
void Alerts::close(int index, const std::string& byKey) {
    Open& open = *open_;
    answers_.emplace_back(std::move(open.request.onResult), AlertResult{index});
    answerIds_.push_back(open.request.id);
    // deliver() runs from the frame listener, so a frame is asked for to bring the answer out.
    app_.requestFrame();
    open.closing = true;
    swallowRelease_ = byKey;
    // Closed by touch or by dismiss(), there is no release to wait for. After a key the listener
    // must stay to catch it.
    if (byKey.empty()) keyListener_.reset();
    // The panel goes at once, but a clear shield stays for this frame so that the tap of the same
    // release cannot reach the screen beneath.
    if (DisplayObject* root = open.root.get()) {
        auto& group = static_cast<Group&>(*root);
        // Cancelled first, or a fade still running within its 180 ms would overwrite the alpha set
        // next.
        app_.tweens().cancel(group);
        group.alpha = 1;
        for (std::size_t i = 1; i < group.numChildren(); ++i) group.child(i).isVisible = false;
        auto& backdrop = static_cast<Rectangle&>(group.child(0));
        backdrop.fillColor = CLEAR;
    }
}

// The closed alert is cleared away before the callbacks run, so one that calls show() finds no
// alert open and the next in the queue can appear at once.
void Alerts::deliver() {
    if (answers_.empty()) return;
    if (open_ && open_->closing) {
        if (DisplayObject* root = open_->root.get()) root->removeSelf();
        open_.reset();
    }
    // At most one: no alert opens between an answer and its delivery.
    std::vector<std::pair<Callback, AlertResult>> ready;
    // Swapped out because a callback may open and dismiss another alert, which adds to answers_
    // during the loop. That answer goes out on a later frame.
    ready.swap(answers_);
    answerIds_.clear();
    for (auto& [callback, result] : ready) {
        if (callback) callback(result);
    }
    // Does nothing if a callback has already caused an alert to open.
    showNext();
}

}  // namespace spectra::engine
