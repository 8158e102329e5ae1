// What the app loop delivers from the player and the system: touches, taps, keys, typed text, app events.
#pragma once

#include <cstdint>
#include <string>

namespace spectra::engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The mouse is touch 0; fingers get ids from 1 upwards.
using TouchId = std::int64_t;

// Points in content units, through the letterbox; they may lie outside the content area (in the bars).
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    TouchId id = 0;
    float x = 0;
    float y = 0;
    float xStart = 0;  // where this touch began
    float yStart = 0;
    double time = 0;  // loop clock, ms
    // The object whose handler is being called; null for global touch listeners.
    DisplayObject* target = nullptr;
    // On an ended touch: whether it was a tap, by the same measure that sends the TapEvent, so a
    // screen that follows touches itself never judges taps by a rule of its own.
    bool tap = false;
};

// A short touch released without moving far; numTaps counts quick successive taps at one place.
struct TapEvent {
    float x = 0;
    float y = 0;
    int numTaps = 1;
    double time = 0;
    DisplayObject* target = nullptr;
};

enum class KeyPhase { Down, Up };

// keyName is SDL's key name in lower case ("a", "return", "backspace", "left"); the Android back key
// and Escape on the desktop are both "back".
struct KeyEvent {
    std::string keyName;
    KeyPhase phase = KeyPhase::Down;
    bool isRepeat = false;
    bool shift = false;
    bool ctrl = false;
};

// Typed text for a text field while text input is started (committed UTF-8, or the composition in progress).
struct TextInputEvent {
    std::string text;
    bool isEditing = false;  // true: an uncommitted composition from an input method
};

// The mouse wheel or a touchpad's two-finger scroll at the pointer (content units). dy is how far the
// player asks the content to move up, in content units: positive towards its end.
struct WheelEvent {
    float x = 0;
    float y = 0;
    float dy = 0;
};

enum class SystemEventType { Suspend, Resume, Exit };

struct SystemEvent {
    SystemEventType type = SystemEventType::Suspend;
};

}  // namespace spectra::engine
