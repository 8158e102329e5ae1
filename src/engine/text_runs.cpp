// Fallback runs of text, measured and rendered with SDL_ttf one run at a time.
#include "engine/text_runs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/resources.h"
#include "engine/text.h"

namespace spectra::engine {

namespace {

// The next code point and its bytes; a malformed byte counts as one character of its own.
char32_t nextCodePoint(std::string_view text, std::size_t& at, std::size_t& length) {
    // The lead byte gives the length and its low bits start the value; each following byte adds
    // six bits. For E2 80 A6 the length is 3 and c goes 0x2, 0x80, 0x2026.
    const auto b = static_cast<unsigned char>(text[at]);
    length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as one byte, so no read goes past the end
    // and callers stepping by length stop exactly there.
    if (at + length > text.size()) length = 1;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // Only the lead byte is used up; the byte that broke the sequence is then read afresh as a
        // possible start.
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    return length == 1 && b >= 0x80 ? 0xFFFD : c;
}

// Zero-width spaces, joiners and direction marks, the word joiner group, variation selectors, and
// the tag and supplementary selector range. Both ends of each range count.
bool isInvisibleFormat(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0000 && c <= 0xE01EF);
}

bool provides(TTF_Font* font, char32_t c) {
    return TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Gives at least one line, and a final newline adds an empty one: "a\n" becomes "a" and "".
// renderRuns relies on this to have a line to count from.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

std::string trimmedEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

bool fontCovers(TTF_Font* font, std::string_view text) {
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = nextCodePoint(text, at, length);
        if (c != '\n' && !provides(font, c)) return false;
    }
    return true;
}

// The text's own font is tried first for every character, so the text returns to it as soon as it
// can.
std::vector<FontRun> fontRuns(Resources& resources, TTF_Font* font, float pixelSize, std::string_view text) {
    std::vector<FontRun> runs;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = nextCodePoint(text, at, length);
        TTF_Font* use = font;
        if (!provides(font, c)) {
            TTF_Font* other = resources.fallbackFont(c, pixelSize);
            if (other != nullptr && provides(other, c))
                use = other;
            else if (isInvisibleFormat(c))
                continue;
        }
        // A character left out above never gets here, so it does not split the run around it.
        if (runs.empty() || runs.back().font != use) runs.push_back({use, {}});
        runs.back().text.append(text.substr(at, length));
    }
    return runs;
}

int runsWidth(const std::vector<FontRun>& runs) {
    int w = 0;
    for (const FontRun& run : runs) w += textWidth(run.font, run.text);
    return w;
}

// The caller owns the surface and frees it, as Text does.
SDL_Surface* renderRuns(Resources& resources, TTF_Font* font, float pixelSize, std::string_view text,
                        int wrapPixels, TextAlign align) {
    if (text.empty()) return nullptr;
    // Measures through the same runs that are drawn below, so breaking and alignment agree with
    // the result.
    auto width = [&](const std::string& s) { return runsWidth(fontRuns(resources, font, pixelSize, s)); };
    // Greedy filling, word by word; a word wider than a line is cut between characters.
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitLines(text)) {
        if (wrapPixels <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            // A word keeps the blank after it: "ab cd" gives "ab " and "cd". Stepping past the
            // blank also moves on through repeated blanks, each being a word of its own.
            std::size_t end = paragraph.find(' ', at);
            end = end == std::string::npos ? paragraph.size() : end + 1;
            const std::string word = paragraph.substr(at, end - at);
            at = end;
            // Measured without trailing blanks, so a blank that would stick out at the edge does
            // not push its word to the next line.
            if (width(trimmedEnd(line + word)) <= wrapPixels) {
                line += word;
                continue;
            }
            if (!line.empty()) lines.push_back(trimmedEnd(line));
            line.clear();
            // The word starts on an empty line, character by character. One that fits a line goes
            // in whole, as the width test below never cuts it.
            for (std::size_t i = 0, length = 0; i < word.size(); i += length) {
                nextCodePoint(word, i, length);
                const std::string piece = word.substr(i, length);
                // A line takes at least one character, even one wider than wrapPixels, so no empty
                // lines arise from narrow columns.
                if (!line.empty() && width(trimmedEnd(line + piece)) > wrapPixels) {
                    lines.push_back(trimmedEnd(line));
                    line.clear();
                }
                line += piece;
            }
        }
        // Also reached for an empty paragraph, which keeps blank lines in the output.
        lines.push_back(trimmedEnd(line));
    }

    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, widths.emplace_back(width(line)));
    const int lineSkip = TTF_FontLineSkip(font);
    // The last line needs its full height, not the skip: three lines with a skip of 20 and a
    // height of 18 make 58.
    const int height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font);
    // At least one pixel each way, since lines may measure 0 wide.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, widest), std::max(1, height), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    const int ascent = TTF_FontAscent(font);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = align == TextAlign::Center  ? (widest - widths[i]) / 2
                : align == TextAlign::Right ? widest - widths[i]
                                            : 0;
        const int top = static_cast<int>(i) * lineSkip;
        for (const FontRun& run : fontRuns(resources, font, pixelSize, lines[i])) {
            SDL_Surface* piece =
                TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (piece == nullptr) continue;
            // Runs of different fonts share the line's baseline.
            SDL_Rect to{x, top + ascent - TTF_FontAscent(run.font), piece->w, piece->h};
            // Blending keeps what an earlier run drew where the transparent part of this piece
            // overlaps it.
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(piece, nullptr, out, &to);
            // Advances by the measured width rather than the piece's, because widths[i] was summed
            // from the same measure.
            x += textWidth(run.font, run.text);
            SDL_FreeSurface(piece);
        }
    }
    return out;
}

}  // namespace spectra::engine
