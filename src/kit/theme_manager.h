// The theme catalogue: the current theme's image paths and colours, and the list of themes the
// settings screen offers. Loaded once, again on Reset after the theme setting changed.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_settings.h"
#include "engine/color.h"

namespace spectra::kit {

// One theme colour. Loaded as 0..255 and turned into fractions the first time a screen asks for it;
// the record is then shared and only read.
struct ThemeColor {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;
    bool converted = false;

    engine::Color color() const { return {R, G, B, A}; }
};

struct ThemeListEntry {
    std::string key;   // folder under "graphics/theme/" and the value of the theme setting
    std::string name;  // shown under the swatch
    engine::Color color;
};

class ThemeManager {
  public:
    static constexpr std::string_view THEME_ROOT = "graphics/theme/";
    static constexpr std::string_view LIST_FILE = "graphics/theme/themeList.json";
    // Loaded when the stored theme cannot be.
    static constexpr std::string_view FALLBACK_THEME = "blue";
    // Given for a colour key that no theme supplies, so that a screen always has something to draw.
    static constexpr ThemeColor NEUTRAL_COLOR{0.5f, 0.5f, 0.5f, 1.0f, true};

    // Loads the theme that the settings name.
    ThemeManager(const FileManager& files, const GameSettings& settings, DebugLog& log);

    // Loads the theme named by the theme setting as it is now; every colour record is fresh.
    void Reset();
    // "graphics/theme/" + location + "/" + file; absent for a key the theme does not map.
    std::optional<std::string> GetThemeImage(std::string_view key) const;
    // The shared record of the key, in fractions 0..1. Records handed out before a Reset keep their
    // old values.
    std::shared_ptr<const ThemeColor> GetThemeColor(std::string_view key);
    engine::Color color(std::string_view key) { return GetThemeColor(key)->color(); }
    // The theme list file as it is at the moment of the call; empty when it cannot be read.
    std::vector<ThemeListEntry> List() const;
    // The description's "type", unchanged (null when it has none).
    const nlohmann::json& GetType() const { return type_; }

    // The theme actually loaded: the stored key, the fallback, or "" when none could be.
    const std::string& loadedTheme() const { return loaded_; }

  private:
    bool load(const std::string& key);

    const FileManager& files_;
    const GameSettings& settings_;
    DebugLog& log_;
    std::string loaded_;
    std::map<std::string, std::string, std::less<>> images_;
    std::map<std::string, std::shared_ptr<ThemeColor>, std::less<>> colors_;
    nlohmann::json type_;
};

}  // namespace spectra::kit
