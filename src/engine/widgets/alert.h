// Modal alert dialogs on the overlay, drawn like a phone's: a dimmed backdrop, a rounded panel, a bold
// title, wrapped text and one to three buttons. The answer arrives on a later frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/widgets/widget_fonts.h"

namespace spectra::engine {

struct AlertResult {
    // 1-based index of the button chosen; 0 when the alert was dismissed without one (the back key,
    // Escape, or a tap outside the panel).
    int index = 0;
    bool dismissed() const { return index == 0; }
};

class Alerts {
  public:
    using Callback = std::function<void(const AlertResult&)>;

    Alerts(App& app, WidgetFonts fonts = {});
    // Alerts still open or waiting are dropped without an answer: the app is closing.
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    // One alert is shown at a time; one asked for while another is up waits its turn. No buttons
    // gives a single "OK". On the desktop Enter chooses enterButton (1-based, drawn bold; the first
    // unless a question's safe answer is another) and Escape dismisses. The answer reaches onResult
    // while the subscription is held; letting it go drops the answer, the alert stays.
    [[nodiscard]] Subscription show(std::string title, std::string message, std::vector<std::string> buttons,
                                    Callback onResult, int enterButton = 1);
    // An alert whose answer nobody waits for.
    void tell(std::string title, std::string message, std::vector<std::string> buttons = {});
    // Closes the alert on screen as if dismissed; false when none is shown.
    bool dismiss();

    bool isShowing() const { return open_.has_value() && !open_->closing; }
    std::size_t waiting() const { return queue_.size(); }

  private:
    struct Request {
        std::uint64_t id = 0;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        Callback onResult;
        int enterButton = 1;
    };
    struct ButtonBox {
        Bounds box;  // content units
        DisplayObject* highlight = nullptr;
    };
    struct Open {
        Request request;
        ObjectRef root;
        ObjectRef backdrop;  // its touch handler reaches this object
        Bounds panel;        // content units
        std::vector<ButtonBox> buttons;
        TouchId touch = 0;
        bool tracking = false;
        bool beganOutside = false;
        int pressed = 0;       // 1-based, 0 none
        bool closing = false;  // answered; gone from the screen at the next frame
    };

    void showNext();
    void build(Request request);
    bool onTouch(const TouchEvent& event);
    bool onKey(const KeyEvent& event);
    void setPressed(int index);
    int buttonAt(float x, float y) const;
    void close(int index, const std::string& byKey = {});
    void listenToKeys();
    void deliver();
    void enqueue(Request request);
    void dropAnswer(std::uint64_t id);

    App& app_;
    WidgetFonts fonts_;
    std::deque<Request> queue_;
    std::optional<Open> open_;
    std::vector<std::pair<Callback, AlertResult>> answers_;
    std::vector<std::uint64_t> answerIds_;  // beside answers_, so a dropped answer is found
    // The key whose press answered an alert: its release is the alert's too, not the screen's.
    std::string swallowRelease_;
    Subscription frameListener_;
    Subscription keyListener_;
    std::uint64_t nextId_ = 1;
    // Last, so it is gone first: an answer's subscription outliving the alerts does nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace spectra::engine
