// Handing a text to the system for the player to pass on: the browser's share sheet where it has
// one (the Web Share API), otherwise the clipboard (SDL's on the desktop, the page's in a browser).
#pragma once

#include <string>

namespace spectra::engine {

enum class Shared {
    Sheet,      // the system's share sheet took it; the player chooses where it goes
    Clipboard,  // on the clipboard, for the player to paste
    Failed,
};

Shared shareText(const std::string& text);

// The clipboard's text as SDL has it ("" for none): what a paste would give.
std::string clipboardText();

}  // namespace spectra::engine
