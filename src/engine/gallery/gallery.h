// The gallery: one screen showing every kind of display object, for looking at the engine by eye and
// for the golden-image tests.
#pragma once

#include <memory>
#include <string>

#include "engine/app.h"

namespace spectra::engine {

// Writes the gallery's sample pictures (a tile with "@2x" and "@4x" variants, an image sheet with its
// "@2x" file, a mask)
// into dir; false with a message when it cannot.
bool writeGalleryImages(const std::string& dir, std::string* error = nullptr);

// The gallery scene; its pictures are read from imageDir (see writeGalleryImages).
std::unique_ptr<Scene> makeGalleryScene(App& app, const std::string& imageDir);

// Writes the pictures into a temporary folder, shows the gallery and runs the loop until the window
// closes. Returns the process exit code.
int runGallery(App& app);

}  // namespace spectra::engine
