// A headless app on SDL's software renderer and the virtual clock, sized the way a test asks.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/harness.h"

namespace spectra::test {

inline const std::string ASSETS = SPECTRA_SOURCE_ASSETS;

struct HeadlessOptions {
    int width = 320;  // content units
    int height = 480;
    float scale = 1;  // output pixels per content unit
    std::string profile = "desktop";
    std::string resources = ASSETS;
};

inline engine::AppConfig headlessConfig(const HeadlessOptions& options) {
    engine::AppConfig config;
    config.profile = options.profile;
    config.content = engine::ContentSize{options.width, options.height};
    config.contentScale = options.scale;
    config.windowWidth = static_cast<int>(static_cast<float>(options.width) * options.scale);
    config.windowHeight = static_cast<int>(static_cast<float>(options.height) * options.scale);
    config.resourceRoot = options.resources;
    return config;
}

// Throws when the app cannot be made, which fails the test with SDL's reason.
inline std::unique_ptr<engine::Harness> headlessApp(const engine::AppConfig& config) {
    std::string error;
    auto harness = engine::Harness::create(config, &error);
    if (!harness) throw std::runtime_error("no headless app: " + error);
    return harness;
}

inline std::unique_ptr<engine::Harness> headlessApp(const HeadlessOptions& options = {}) {
    return headlessApp(headlessConfig(options));
}

}  // namespace spectra::test
