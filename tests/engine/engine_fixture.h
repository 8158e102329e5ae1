// Shared set-up of the engine tests: a headless app of a given size and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/harness.h"
#include "support/headless_app.h"
#include "support/temp_dir.h"

namespace spectra::engine::test {

constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::unique_ptr<Harness> makeHarness(ContentSize content, int windowWidth, int windowHeight,
                                            float contentScale = 1, const std::string& root = {}) {
    AppConfig config;
    config.content = content;
    config.windowWidth = windowWidth;
    config.windowHeight = windowHeight;
    config.contentScale = contentScale;
    config.resourceRoot = root;
    return spectra::test::headlessApp(config);
}

using spectra::test::TempDir;

// Tolerance for colours that pass through 8-bit blending.
inline bool near(Harness::Rgba p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(Harness::Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

}  // namespace spectra::engine::test
