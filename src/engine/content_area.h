// The logical content area chosen once at launch from the device, and the letterbox that shows it
// scaled uniformly and centred in the window.
#pragma once

#include <string_view>

#include "engine/geometry.h"

namespace spectra::engine {

struct ContentSize {
    int width = 320;
    int height = 480;
    friend bool operator==(const ContentSize&, const ContentSize&) = default;
};

// The first rule that matches: an "iPad" model; an "iP" model on a screen over 960 pixels high; any
// other "iP" model; a screen more than 1.72 times as high as wide; everything else.
ContentSize chooseContentArea(std::string_view model, int screenPixelWidth, int screenPixelHeight);

struct Letterbox {
    float scale = 1;    // output pixels per content unit
    float offsetX = 0;  // output pixel of content x = 0
    float offsetY = 0;

    static Letterbox fit(ContentSize content, int outputWidth, int outputHeight);
    Vec2 toContent(Vec2 pixel) const { return {(pixel.x - offsetX) / scale, (pixel.y - offsetY) / scale}; }
    Vec2 toPixels(Vec2 content) const { return {content.x * scale + offsetX, content.y * scale + offsetY}; }
    Affine contentToPixels() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
};

}  // namespace spectra::engine
