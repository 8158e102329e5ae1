// The developer's log.
#include "core/debug_log.h"

#include <algorithm>
#include <cstdio>

namespace spectra {

#ifdef SPECTRA_DEBUG_LOG
DebugLog::DebugLog() : enabled_(true) {}
#else
DebugLog::DebugLog() : enabled_(false) {}
#endif

void DebugLog::write(std::string_view line) {
    if (!enabled_) return;
    if (capturing_) {
        lines_.emplace_back(line);
    } else if (sink_) {
        sink_(line);
    } else {
        // A string_view need not end in a null byte, so its length is passed as the precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void DebugLog::startCapture() {
    // Capturing also switches the log on, so lines are kept even in a silent build; stopCapture
    // leaves it on.
    enabled_ = true;
    capturing_ = true;
}

bool DebugLog::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace spectra
