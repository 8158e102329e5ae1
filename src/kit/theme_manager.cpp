// Reading theme descriptions and the theme list, with a fallback theme and neutral colours so a
// faulty or missing theme never leaves a screen without a picture path or a colour.
#include "kit/theme_manager.h"

#include <algorithm>

#include "core/json_document.h"

namespace spectra::kit {
namespace {

using nlohmann::json;

// A component outside 0..255 is faulty theme data; the nearest valid value is used.
std::optional<float> component(const json& record, const char* key) {
    const auto value = readNumber(record, key);
    // An absent component makes readColor reject the whole colour, while one out of range is only
    // clamped: 300 becomes 255 and -5 becomes 0.
    if (!value) return std::nullopt;
    return static_cast<float>(std::clamp(*value, 0.0, 255.0));
}

std::optional<ThemeColor> readColor(const json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto r = component(record, "R"), g = component(record, "G"), b = component(record, "B"),
               a = component(record, "A");
    if (!r || !g || !b || !a) return std::nullopt;
    // The false marks the values as still on the 0..255 scale; GetThemeColor divides them on the
    // first request.
    return ThemeColor{*r, *g, *b, *a, false};
}

// Colours in the theme list are fractions already, unlike the 0..255 of a theme's own colours, so
// a 255 here clamps to 1. A component that cannot be read becomes 0.5 on its own, without
// rejecting the others.
float fraction(const json& record, const char* key) {
    const auto value = readNumber(record, key);
    return value ? static_cast<float>(std::clamp(*value, 0.0, 1.0)) : ThemeManager::NEUTRAL_COLOR.R;
}

}  // namespace

ThemeManager::ThemeManager(const FileManager& files, const GameSettings& settings, DebugLog& log)
    : files_(files), settings_(settings), log_(log) {
    Reset();
}

// Tries the theme setting, then the fallback unless that is the one that just failed. If nothing
// loads, the maps stay empty: GetThemeImage then returns nothing, and GetThemeColor supplies grey.
void ThemeManager::Reset() {
    const std::string wanted = settings_.getTheme();
    if (load(wanted)) return;
    if (wanted != FALLBACK_THEME) {
        log_.write("Theme \"" + wanted + "\" could not be loaded; using \"" + std::string(FALLBACK_THEME) +
                   "\"");
        if (load(std::string(FALLBACK_THEME))) return;
    }
    log_.write("No theme could be loaded; every colour is neutral grey and no image is mapped");
}

// Empties the catalogue before reading and returns false only before anything is filled in, so a
// failed load never leaves a mix of two themes. A faulty image or colour entry is left out without
// failing the load. Clearing releases only the map's share of each colour record, so a screen that
// holds one keeps it.
bool ThemeManager::load(const std::string& key) {
    images_.clear();
    colors_.clear();
    type_ = nullptr;
    loaded_.clear();

    const auto description = files_.LoadJson(std::string(THEME_ROOT) + key + "/theme.json", Store::Resource);
    if (!description || !description->is_object()) return false;
    const json* graphics = findField(*description, "graphics");
    const json* colors = findField(*description, "colors");
    // Both sections must be present as objects, though either may be empty.
    if (!graphics || !graphics->is_object() || !colors || !colors->is_object()) return false;

    for (const auto& [imageKey, record] : graphics->items()) {
        if (!record.is_object()) continue;
        const auto location = readString(record, "location");
        const auto file = readString(record, "file");
        if (!location || !file) {
            log_.write("Theme image \"" + imageKey + "\" has no location or file");
            continue;
        }
        // The path starts at the theme root, not at the folder of key, so location has to name the
        // folder itself: "blue" and "tile.png" give "graphics/theme/blue/tile.png".
        const std::string image = *location + "/" + *file;
        // A theme is data: its images must come from inside the theme folder, never from elsewhere.
        if (!FileManager::staysInStore(image)) {
            log_.write("Theme image \"" + imageKey + "\" points outside the assets; left out");
            continue;
        }
        images_[imageKey] = std::string(THEME_ROOT) + image;
    }
    for (const auto& [colorKey, record] : colors->items()) {
        if (auto color = readColor(record)) {
            // A new record for each load, so converting it later cannot alter one handed out under
            // an earlier theme.
            colors_[colorKey] = std::make_shared<ThemeColor>(*color);
        } else {
            log_.write("Theme colour \"" + colorKey + "\" is not an R, G, B, A record");
        }
    }
    if (const json* type = findField(*description, "type")) type_ = *type;
    loaded_ = key;
    return true;
}

std::optional<std::string> ThemeManager::GetThemeImage(std::string_view key) const {
    const auto it = images_.find(key);
    if (it == images_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const ThemeColor> ThemeManager::GetThemeColor(std::string_view key) {
    auto it = colors_.find(key);
    if (it == colors_.end()) {
        // Kept, so the same key gives the same record and is reported once per loaded theme.
        log_.write("Theme colour \"" + std::string(key) + "\" is missing; using neutral grey");
        it = colors_.emplace(std::string(key), std::make_shared<ThemeColor>(NEUTRAL_COLOR)).first;
    }
    ThemeColor& color = *it->second;
    // Without the flag a second request would divide again, turning 255 into 1 and then into
    // 1/255. The neutral record is born with the flag set, since its 0.5 is a fraction already.
    if (!color.converted) {
        color.R /= 255;
        color.G /= 255;
        color.B /= 255;
        color.A /= 255;
        color.converted = true;
    }
    return it->second;
}

std::vector<ThemeListEntry> ThemeManager::List() const {
    std::vector<ThemeListEntry> out;
    const auto document = files_.LoadJson(LIST_FILE, Store::Resource);
    if (!document || !document->is_object()) return out;
    const json* themes = findField(*document, "themes");
    if (!themes || !themes->is_array()) return out;
    for (const json& entry : *themes) {
        if (!entry.is_object()) continue;
        const auto key = readString(entry, "key");
        // An entry without a key is dropped, because the key is what the theme setting would
        // store.
        if (!key || key->empty()) continue;
        // A missing name falls back to the key. The swatch starts neutral grey and is replaced
        // only when the entry has a colour object, with alpha fixed at 1.
        ThemeListEntry item{*key, readString(entry, "name").value_or(*key), NEUTRAL_COLOR.color()};
        if (const json* color = findField(entry, "color"); color && color->is_object()) {
            item.color = {fraction(*color, "R"), fraction(*color, "G"), fraction(*color, "B"), 1};
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace spectra::kit
