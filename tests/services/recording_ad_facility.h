// Stands for the platform's ad SDK, which the desktop does not have: records every call in order and
// keeps the listener so a test can report events through it.
#pragma once

#include <string>
#include <vector>

#include "services/ad_facility.h"

namespace spectra::services::testing {

class RecordingAdFacility final : public AdFacility {
  public:
    void initialise(std::string_view network, const std::string& unitId, Listener events) override {
        calls.push_back("initialise " + std::string(network) + " " + unitId);
        listener = std::move(events);
    }
    void showBanner(float x, float y, const std::string& unitId) override {
        calls.push_back("show " + number(x) + " " + number(y) + " " + unitId);
    }
    void hide() override { calls.push_back("hide"); }

    std::vector<std::string> calls;
    Listener listener;

  private:
    static std::string number(float value) { return std::to_string(static_cast<int>(value)); }
};

}  // namespace spectra::services::testing
