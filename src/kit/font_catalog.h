// Font face names, as the game's texts ask for them, mapped to the font files the game ships.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/debug_log.h"
#include "core/file_manager.h"

namespace spectra::kit {

// What the device facts report; only the font names depend on it.
enum class Platform { Android, KindleFire, Nook, IOS, IPad };

// The faces the game's texts ask for.
struct FontFaces {
    std::string BonusText;
    std::string StandardFont;
};

// Apple's platforms (and the simulator) know the faces by their PostScript names.
FontFaces fontFacesFor(Platform platform, bool isSimulator);

class FontCatalog {
  public:
    static constexpr std::string_view MAP_FILE = "fonts/fonts.json";

    // Reads the map once; a missing or faulty map leaves every name as it is.
    FontCatalog(const FileManager& files, DebugLog& log);
    // An empty map, for texts that name their font files directly.
    FontCatalog() = default;

    // The font file (a resource name) of a face; a name the map lacks is taken as a file name
    // itself, and "" leaves the choice to the platform's default font.
    std::string file(std::string_view face) const;

  private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace spectra::kit
