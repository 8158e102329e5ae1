// Text in a font with what the font lacks drawn glyph by glyph from fallback fonts: the runs of one
// font each, their width, and the lines rendered into one white surface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace spectra::engine {

class Resources;
enum class TextAlign;

struct FontRun {
    _TTF_Font* font = nullptr;
    std::string text;
};

// Whether the font draws every character itself (newlines aside), so SDL_ttf can take the text whole.
bool fontCovers(_TTF_Font* font, std::string_view text);
// The text cut where the font that draws it changes; characters no font has stay with the text's own
// font, and invisible format characters (joiners, variation selectors) no font has are left out.
std::vector<FontRun> fontRuns(Resources& resources, _TTF_Font* font, float pixelSize, std::string_view text);
// Pixels wide, one line.
int runsWidth(const std::vector<FontRun>& runs);
// White on transparent: lines broken at newlines and, when wrapPixels > 0, between words (inside a
// word too long for a line), aligned inside the widest line; line spacing and height are the font's.
// Null for an empty text.
SDL_Surface* renderRuns(Resources& resources, _TTF_Font* font, float pixelSize, std::string_view text,
                        int wrapPixels, TextAlign align);

}  // namespace spectra::engine
