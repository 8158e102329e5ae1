// Masks from a mask image. SDL's software renderer has no blend mode that multiplies the alpha of a
// render target, so a mask becomes a clip: the box of the image's light pixels, centred on the
// masked group's origin, assigned to Group::clip.
#pragma once

#include <optional>
#include <string_view>

#include "engine/geometry.h"
#include "engine/resources.h"

namespace spectra::engine {

// Absent when the mask cannot be read or has no light pixel. The box is in content units (the plain
// file's pixels), shifted by (maskX, maskY).
std::optional<Bounds> maskClip(const Resources& resources, std::string_view maskImage, float maskX = 0,
                               float maskY = 0);

}  // namespace spectra::engine
