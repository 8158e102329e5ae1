// The share sheet and the clipboard, on the desktop through SDL and in the browser through the page.
#include "engine/platform/share.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// 1: a share sheet opened; 2: put on the clipboard; 0: neither. The browser answers later; a player
// who closes the sheet has chosen not to share, which is no failure to report.
EM_JS(int, spectraShareText, (const char* text), {
    const words = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({text: words}).catch(function(e) { console.log("share: " + e.name); });
        return 1;
    }
    const byHand = function() {
        const area = document.createElement("textarea");
        area.value = words;
        area.setAttribute("readonly", "");
        area.style.position = "fixed";
        area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        let copied = false;
        try { copied = document.execCommand("copy"); } catch (e) { copied = false; }
        document.body.removeChild(area);
        return copied;
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(words).catch(function(e) { console.log("clipboard: " + e.name); byHand(); });
        return 2;
    }
    return byHand() ? 2 : 0;
});
#endif

namespace spectra::engine {

Shared shareText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    switch (spectraShareText(text.c_str())) {
        case 1: return Shared::Sheet;
        case 2: return Shared::Clipboard;
        default: return Shared::Failed;
    }
#else
    return SDL_SetClipboardText(text.c_str()) == 0 ? Shared::Clipboard : Shared::Failed;
#endif
}

std::string clipboardText() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return "";
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace spectra::engine
