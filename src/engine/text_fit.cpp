// Cutting a line to its column.
#include "engine/text_fit.h"

#include <cmath>

#include "engine/text.h"
#include "engine/widgets/utf8.h"

namespace spectra::engine {

std::string fitToWidth(std::string_view text, std::string_view font, float fontSize, float width) {
    if (Text::measure(text, font, fontSize) <= width) return std::string(text);
    auto cut = [&](std::size_t characters) {
        std::string_view start = utf8::prefix(text, characters);
        while (!start.empty() && start.back() == ' ') start.remove_suffix(1);
        return std::string(start) + std::string(ELLIPSIS);
    };
    if (Text::measure(ELLIPSIS, font, fontSize) > width) return {};
    // Widths grow with every character added, so the longest start that fits is found by halving.
    std::size_t low = 0, high = utf8::length(text);
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (Text::measure(cut(mid), font, fontSize) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return cut(low);
}

FittedLine fitLine(std::string_view text, std::string_view font, float fontSize, float minFontSize,
                   float width) {
    constexpr float STEP = 0.25f;
    const float natural = Text::measure(text, font, fontSize);
    if (natural <= width) return {std::string(text), fontSize};
    // Widths scale about with the size; hinting makes it inexact, so the guess is checked downwards.
    float size = std::floor(fontSize * width / natural / STEP) * STEP;
    for (size = std::min(size, fontSize - STEP); size >= minFontSize; size -= STEP) {
        if (Text::measure(text, font, size) <= width) return {std::string(text), size};
    }
    return {fitToWidth(text, font, minFontSize, width), minFontSize};
}

}  // namespace spectra::engine
