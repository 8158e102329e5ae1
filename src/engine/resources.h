// The resource store: where images and fonts are found (with the "@2x"/"@4x" image variants picked by
// the content scale) and the caches of what has been loaded from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace spectra::engine {

// An image file as found: its path and how many pixels of it make one content unit at scale 1.
struct ImageFile {
    std::string path;
    int factor = 1;  // 1 plain, 2 "@2x", 4 "@4x"
};

// A loaded picture. Its size in content units is its pixel size divided by factor.
struct Texture {
    SDL_Texture* texture = nullptr;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int factor = 1;
    bool opaque = false;  // no pixel lets anything show through
    float width() const { return static_cast<float>(pixelWidth) / static_cast<float>(factor); }
    float height() const { return static_cast<float>(pixelHeight) / static_cast<float>(factor); }
};

class Resources {
  public:
    // Names are relative to root unless absolute. contentScale (device pixels per content unit, fixed at
    // launch) picks the image variants.
    Resources(std::string root, float contentScale);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::string& root() const { return root_; }
    float contentScale() const { return contentScale_; }
    std::string path(std::string_view name) const;

    // "@2x" from a content scale of 1.5, "@4x" from 3, each falling back to the next smaller file that
    // exists; absent when not even the plain file exists.
    std::optional<ImageFile> findImage(std::string_view name) const;
    // "graphics/a.png" with "@2x" gives "graphics/a@2x.png".
    static std::string variantName(std::string_view name, std::string_view suffix);

    // Used when a text's font file cannot be opened (a message is logged once per font).
    void setDefaultFont(std::string fontPath) { defaultFont_ = std::move(fontPath); }
    const std::string& defaultFont() const { return defaultFont_; }

    // Output pixels per content unit at present (the window's scale); texts are rasterised at it.
    float pixelScale() const { return pixelScale_; }
    void setPixelScale(float scale) { pixelScale_ = scale; }

    // Loaded on first use and kept; null when missing or unreadable (logged once per name). Needs the
    // renderer, which the app attaches.
    const Texture* texture(std::string_view imageName);
    // A font at a size in output pixels (quarter-pixel steps); falls back to the default font.
    _TTF_Font* font(std::string_view fontName, float pixelSize);
    // Another font at the same size that has the character the text's font lacks; null when none has.
    _TTF_Font* fallbackFont(char32_t codePoint, float pixelSize);
    std::uint64_t textureLoads() const { return textureLoads_; }

    SDL_Renderer* renderer() const { return renderer_; }
    // Called by the app; dropping the renderer frees every texture made with it.
    void attachRenderer(SDL_Renderer* renderer);

    // The resources of the app that is running (null when none): texts measure and images size
    // themselves through it before they are first drawn. Process-wide, as one app runs at a time.
    static Resources* active();
    static void setActive(Resources* resources);

    // Textures owned by display objects (text, shapes, pictures) register here so that they die with
    // the renderer even if their object outlives the app.
    struct OwnedSlot {
        SDL_Texture* texture = nullptr;
    };
    std::shared_ptr<OwnedSlot> adoptTexture(SDL_Texture* texture);

    // Logs a problem once per key (a missing file must not flood the log every frame).
    void warnOnce(const std::string& key, const std::string& message);

  private:
    void releaseTextures();

    std::string root_;
    float contentScale_;
    float pixelScale_ = 1;
    std::string defaultFont_;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, std::optional<Texture>> textures_;
    std::unordered_map<std::string, _TTF_Font*> fonts_;
    std::vector<std::weak_ptr<OwnedSlot>> owned_;
    std::unordered_set<std::string> warned_;
    std::uint64_t textureLoads_ = 0;
};

// A texture that belongs to one display object; freed with the object, or with the renderer if that
// goes first.
class OwnedTexture {
  public:
    OwnedTexture() = default;
    OwnedTexture(Resources& resources, SDL_Texture* texture, int pixelWidth, int pixelHeight);
    ~OwnedTexture();
    OwnedTexture(OwnedTexture&&) noexcept;
    OwnedTexture& operator=(OwnedTexture&&) noexcept;
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    SDL_Texture* get() const { return slot_ ? slot_->texture : nullptr; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    void reset();

  private:
    std::shared_ptr<Resources::OwnedSlot> slot_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

}  // namespace spectra::engine
