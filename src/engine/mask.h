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

// The clip of a mask drawn for a box of another size: the mask's edges move with the box's edges (its
// fades keep their depth), and the result never leaves the box of width by height centred on the
// origin. For a scroll area made shorter than its mask.
std::optional<Bounds> maskClipForBox(const Resources& resources, std::string_view maskImage, float width,
                                     float height);

}  // namespace spectra::engine
