// Shared set-up of the engine tests: a headless app of a given size and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/harness.h"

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
    std::string error;
    auto h = Harness::create(config, &error);
    EXPECT_TRUE(h) << error;
    return h;
}

class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("spectra-engine-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Tolerance for colours that pass through 8-bit blending.
inline bool near(Harness::Rgba p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(Harness::Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

}  // namespace spectra::engine::test
