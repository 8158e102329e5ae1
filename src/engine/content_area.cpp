// The launch rules of the content area, and the letterbox.
#include "engine/content_area.h"

#include <algorithm>

namespace spectra::engine {

ContentSize chooseContentArea(std::string_view model, int screenPixelWidth, int screenPixelHeight) {
    if (model.starts_with("iPad")) return {360, 480};
    if (model.starts_with("iP"))
        return screenPixelHeight > 960 ? ContentSize{320, 568} : ContentSize{320, 480};
    // Compared as whole numbers, so a screen of exactly 1.72 (say 1000 by 1720) is not taller than it.
    if (screenPixelWidth > 0 && 100LL * screenPixelHeight > 172LL * screenPixelWidth) return {320, 570};
    return {320, 512};
}

Letterbox Letterbox::fit(ContentSize content, int outputWidth, int outputHeight) {
    Letterbox box;
    if (content.width <= 0 || content.height <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
    const float cw = static_cast<float>(content.width), ch = static_cast<float>(content.height);
    const float ow = static_cast<float>(outputWidth), oh = static_cast<float>(outputHeight);
    box.scale = std::min(ow / cw, oh / ch);
    box.offsetX = (ow - cw * box.scale) / 2;
    box.offsetY = (oh - ch * box.scale) / 2;
    return box;
}

}  // namespace spectra::engine
