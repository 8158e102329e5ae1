// A control that is on or off. Off, it is drawn at the theme's disabled opacity and its action is
// out of play; on, at full opacity. The owner asks isEnabled() before acting.
#pragma once

#include "engine/display.h"

namespace spectra::kit {

// The opacities of a control that is off: the word buttons are dimmed less than the others.
inline constexpr float DISABLED_ALPHA = 0.3f;
inline constexpr float DISABLED_WORD_BUTTON_ALPHA = 0.4f;

class EnabledControl {
  public:
    EnabledControl() = default;
    explicit EnabledControl(engine::DisplayObject& object, float disabledAlpha = DISABLED_ALPHA, bool enabled = true)
        : object_(&object), disabledAlpha_(disabledAlpha) {
        setEnabled(enabled);
    }

    void setEnabled(bool enabled) {
        enabled_ = enabled;
        if (object_ != nullptr) object_->alpha = enabled ? 1.0f : disabledAlpha_;
    }
    bool isEnabled() const { return enabled_; }

  private:
    engine::DisplayObject* object_ = nullptr;
    float disabledAlpha_ = DISABLED_ALPHA;
    bool enabled_ = true;
};

}  // namespace spectra::kit
