// kit_contact_sheet: writes docs/contact-sheet-<theme>.png and docs/contact-sheet-<theme>@2x.png for
// every theme of the theme list (or the themes named on the command line).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "kit/tools/contact_sheet.h"

namespace {

// Renders contact sheets from the command line, each theme at scales 1 and 2. main reads the
// options, takes the keys of the theme list when no theme is named, makes the output folder and
// calls writeContactSheet for every theme and scale. Written paths go to standard output, messages
// to standard error. The exit code is 0 when every picture was written, 1 when one failed or no
// theme was found, and 2 for wrong usage.
int usage() {
    std::fprintf(stderr, "usage: kit_contact_sheet [--assets DIR] [--out DIR] [THEME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = SPECTRA_SOURCE_ASSETS;
    std::string out = "docs";
    std::vector<std::string> themes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, with no value after it, fails the bounds test and drops to the
        // dash branch, which ends in the usage message.
        if ((arg == "--assets" || arg == "--out") && i + 1 < argc) {
            (arg == "--assets" ? assets : out) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            themes.push_back(arg);
        }
    }
    if (themes.empty()) {
        // The list is read through the catalogue's own reader, as the settings screen sees it.
        spectra::DebugLog log;
        const spectra::FileManager files(std::filesystem::temp_directory_path(), assets, log);
        const auto list = files.LoadJson("graphics/theme/themeList.json", spectra::Store::Resource);
        if (list && list->is_object() && list->contains("themes") && (*list)["themes"].is_array()) {
            for (const auto& entry : (*list)["themes"]) {
                // An entry without a string key is passed over, so the usable entries around it
                // still count.
                if (entry.is_object() && entry.contains("key") && entry["key"].is_string()) {
                    themes.push_back(entry["key"].get<std::string>());
                }
            }
        }
        if (themes.empty()) {
            std::fprintf(stderr, "kit_contact_sheet: no themes listed in %s/graphics/theme/themeList.json\n",
                         assets.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failures = 0;
    for (const std::string& theme : themes) {
        for (const float scale : {1.0f, 2.0f}) {
            const std::string path = out + "/contact-sheet-" + theme + (scale > 1 ? "@2x" : "") + ".png";
            std::string error;
            if (spectra::kit::writeContactSheet(assets, theme, scale, path, &error)) {
                std::printf("%s\n", path.c_str());
            } else {
                std::fprintf(stderr, "kit_contact_sheet: %s: %s\n", path.c_str(), error.c_str());
                // A failure does not stop the run: the remaining scales and themes are still
                // tried, and the count decides the exit code.
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
