// Fallback fonts through fontconfig.
#include "engine/font_finder.h"

#include <unordered_map>

#if SPECTRA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace spectra::engine {

std::optional<std::string> findFontFor(char32_t codePoint) {
    static std::unordered_map<char32_t, std::optional<std::string>> known;
    if (auto it = known.find(codePoint); it != known.end()) return it->second;
    std::optional<std::string> found;
#if SPECTRA_HAVE_FONTCONFIG
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, static_cast<FcChar32>(codePoint));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        // Scalable outlines only: a bitmap emoji face has a single size that the text cannot take.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcPatternAddBool(pattern, FC_COLOR, FcFalse);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            // The best match by name may still lack the character: only one that has it will do.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, static_cast<FcChar32>(codePoint)) &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
                found = std::string(reinterpret_cast<const char*>(file));
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
    }
#endif
    known.emplace(codePoint, found);
    return found;
}

}  // namespace spectra::engine
