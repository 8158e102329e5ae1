// Cached pictures: children drawn once into an off-screen texture and shown as one image until the
// owner asks for a new rendering, so that a pile of many images costs one image per frame.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/resources.h"

namespace spectra::engine {

class CachedPicture : public SizedObject {
  public:
    // The content's (0, 0) is the picture's centre; what reaches beyond its box is cut off.
    CachedPicture(float w, float h);

    Group& content() { return content_; }
    // Renders the content again at the next draw; until then the old rendering shows.
    void invalidate() {
        dirty_ = true;
        ++invalidations_;
    }
    std::uint64_t renderCount() const { return renderCount_; }

    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    DisplayObject* findByName(std::string_view wanted) override;
    // Its content counts only through invalidate(): until then the old rendering is what shows.
    void fingerprint(Fingerprint& f) const override;

  private:
    void unpremultiply(RenderContext& context, int tw, int th);

    Group content_;
    OwnedTexture target_;
    bool dirty_ = true;
    float renderedScale_ = 0;
    std::uint64_t renderCount_ = 0;
    std::uint64_t invalidations_ = 0;
};

}  // namespace spectra::engine
