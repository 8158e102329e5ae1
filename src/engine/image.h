// Pictures from the resource store: whole images by name and size, and frames of image sheets.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/render.h"

namespace spectra::engine {

struct Texture;

// An image cut into equal frames, numbered from 1 left to right, then top to bottom. Frame sizes are in
// content units (the plain file's pixels), so the "@2x" file of a sheet has the same frames.
class ImageSheet {
  public:
    ImageSheet(std::string imageName, float frameWidth, float frameHeight);

    const std::string& imageName() const { return imageName_; }
    float frameWidth() const { return frameWidth_; }
    float frameHeight() const { return frameHeight_; }
    // Columns times rows of the loaded image; 0 when it cannot be loaded.
    int frameCount(const Texture& texture) const;
    // The frame's rectangle in the texture's pixels; absent for a frame that does not exist.
    std::optional<PixelRect> frameRect(const Texture& texture, int frame) const;

  private:
    std::string imageName_;
    float frameWidth_;
    float frameHeight_;
};

class Image : public SizedObject {
  public:
    // A size of 0 takes the picture's own size in content units (known once it is loaded: at once when
    // an app is running, else at the first draw).
    explicit Image(std::string imageName, float w = 0, float h = 0);
    Image(std::shared_ptr<const ImageSheet> sheet, int frame, float w = 0, float h = 0);

    // Multiplies the picture's colours (white leaves it as it is).
    Color tint = WHITE;

    const std::string& imageName() const { return imageName_; }
    const std::shared_ptr<const ImageSheet>& sheet() const { return sheet_; }
    int frame() const { return frame_; }
    void setFrame(int frame) { frame_ = frame; }
    // Whether the picture was found and loaded (false for a missing file, which draws nothing).
    bool isLoaded();

    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    void fingerprint(Fingerprint& f) const override;

  private:
    const Texture* load(Resources& resources);
    void takeNaturalSize(const Texture& texture);

    std::string imageName_;
    std::shared_ptr<const ImageSheet> sheet_;
    int frame_ = 1;
    bool wantsWidth_;
    bool wantsHeight_;
};

}  // namespace spectra::engine
