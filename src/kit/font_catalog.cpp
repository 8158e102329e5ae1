// Reading the face-to-file map of the shipped fonts.
#include "kit/font_catalog.h"

namespace spectra::kit {

// Picks the face name for a platform, and turns face names into font files through a map read in
// the constructor. A lookup that finds nothing returns the name it was given, so an empty map
// still works.
FontFaces fontFacesFor(Platform platform, bool isSimulator) {
    const bool apple = isSimulator || platform == Platform::IOS || platform == Platform::IPad;
    const std::string face = apple ? "BerlinSansFBDemi-Bold" : "Berlin Sans FB Demi";
    return FontFaces{face, face};
}

FontCatalog::FontCatalog(const FileManager& files, DebugLog& log) {
    const auto map = files.LoadJson(MAP_FILE, Store::Resource);
    if (!map || !map->is_object()) {
        log.write("The font map " + std::string(MAP_FILE) +
                  " could not be read; fonts are taken by file name");
        return;
    }
    for (const auto& [face, file] : map->items()) {
        // An entry whose value is not a string is skipped without a log line.
        if (file.is_string()) files_[face] = file.get<std::string>();
    }
}

std::string FontCatalog::file(std::string_view face) const {
    const auto it = files_.find(face);
    return it == files_.end() ? std::string(face) : it->second;
}

}  // namespace spectra::kit
