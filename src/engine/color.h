// Colours as the game writes them: red, green, blue and opacity as fractions 0..1.
#pragma once

namespace spectra::engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

template <class Hash>
void addColor(Hash& h, const Color& c) {
    for (const float v : {c.r, c.g, c.b, c.a}) h.add(v);
}

inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};
inline constexpr Color CLEAR{0, 0, 0, 0};

}  // namespace spectra::engine
