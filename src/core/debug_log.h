// The developer's log: silent in a release build, printed with SPECTRA_DEBUG_LOG, and capturable
// by a test. Nothing written here ever reaches the player, and no secret is ever written to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

class DebugLog {
  public:
    using Sink = std::function<void(std::string_view line)>;

    DebugLog();

    void write(std::string_view line);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Where enabled lines go when not captured; an empty sink means standard error.
    void setSink(Sink sink) { sink_ = std::move(sink); }

    // From here on lines are kept in lines() instead of being printed.
    void startCapture();
    void stopCapture() { capturing_ = false; }
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    bool contains(std::string_view line) const;

  private:
    bool enabled_;
    bool capturing_ = false;
    Sink sink_;
    std::vector<std::string> lines_;
};

}  // namespace spectra
