// Resource lookup with image variants, and the texture and font caches.
#include "engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

#include "core/file_access.h"
#include "engine/font_finder.h"
#include "engine/image_file.h"

namespace spectra::engine {

namespace {
// Turns resource names into files, and files into SDL textures and fonts that are cached under
// their names, with failed loads remembered too. Pictures loaded by name belong to the store,
// while textures of display objects sit in shared slots that the store sees only through weak
// references. Whichever side goes first destroys such a texture and nulls the slot, so the other
// side finds nothing left to free. Pictures need an attached renderer; fonts do not, and stay open
// until the store is destroyed.
Resources* activeResources = nullptr;

bool isOpaque(SDL_Surface* surface) {
    // A palette's colours can carry alpha even though the mask is 0, so paletted surfaces go on to
    // the pixel scan.
    if (surface->format->Amask == 0 && surface->format->palette == nullptr) return true;
    // RGBA32 puts the bytes in the order R, G, B, A on either endianness, so alpha is byte 3 of
    // each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Unknown counts as not opaque, since blending draws an opaque picture correctly too.
    if (rgba == nullptr) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}

bool isFile(const std::string& path) {
    return isReadableRegularFile(path);
}
}  // namespace

Resources::Resources(std::string root, float contentScale)
    : root_(std::move(root)), contentScale_(contentScale) {}

Resources::~Resources() {
    releaseTextures();
    // Fonts that failed to open are stored as null. Pointers handed out by font() and
    // fallbackFont() end here.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // Another store may have been made active since; it must stay so.
    if (activeResources == this) activeResources = nullptr;
}

std::string Resources::path(std::string_view name) const {
    const std::filesystem::path p(name);
    if (p.is_absolute() || root_.empty()) return std::string(name);
    return (std::filesystem::path(root_) / p).string();
}

std::string Resources::variantName(std::string_view name, std::string_view suffix) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash: "a.b/c" with "@2x" gives "a.b/c@2x", not a changed
    // folder name.
    const bool hasExtension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string out(name.substr(0, hasExtension ? dot : name.size()));
    out += suffix;
    if (hasExtension) out += name.substr(dot);
    return out;
}

std::optional<ImageFile> Resources::findImage(std::string_view name) const {
    // Scale 3 tries "@4x", "@2x", then the plain file; scale 2 starts at "@2x". The factor goes
    // along so that a 200 pixel wide "@2x" file still measures 100 units.
    if (contentScale_ >= 3) {
        const std::string p = path(variantName(name, "@4x"));
        if (isFile(p)) return ImageFile{p, 4};
    }
    if (contentScale_ >= 1.5f) {
        const std::string p = path(variantName(name, "@2x"));
        if (isFile(p)) return ImageFile{p, 2};
    }
    const std::string p = path(name);
    if (isFile(p)) return ImageFile{p, 1};
    return std::nullopt;
}

void Resources::warnOnce(const std::string& key, const std::string& message) {
    // The "%s" keeps percent signs in a file name from being read as a format.
    if (warned_.insert(key).second) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
}

const Texture* Resources::texture(std::string_view imageName) {
    const std::string key(imageName);
    // An entry without a value is an earlier failure, answered without touching the disk again.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second ? &*it->second : nullptr;
    if (renderer_ == nullptr) return nullptr;  // not cached: it may load once a renderer is attached
    std::optional<Texture> loaded;
    if (const auto file = findImage(imageName)) {
        std::string why;
        if (SDL_Surface* surface = loadImageFile(file->path, &why)) {
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
            if (t) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                loaded = Texture{t, surface->w, surface->h, file->factor, isOpaque(surface)};
                ++textureLoads_;
            } else {
                warnOnce(key, "cannot make a texture of " + file->path + ": " + SDL_GetError());
            }
            // The texture has its own copy of the pixels, but the size and the opacity scan above
            // still need the surface, so it is freed last.
            SDL_FreeSurface(surface);
        } else {
            warnOnce(key, "cannot read image " + file->path + ": " + why);
        }
    } else {
        warnOnce(key, "image not found: " + path(imageName));
    }
    // Failures are stored as well, so a file that turns up later is not seen until
    // releaseTextures() empties the cache.
    auto [it, inserted] = textures_.emplace(key, loaded);
    // Points into the map, whose elements stay put when it grows; valid until releaseTextures().
    return it->second ? &*it->second : nullptr;
}

namespace {
bool isBoldFaceName(std::string_view fontName) {
    const auto slash = fontName.find_last_of('/');
    // Only the file name is searched, so a folder called "Bold" does not count; the match is
    // case-sensitive.
    const std::string_view file = slash == std::string_view::npos ? fontName : fontName.substr(slash + 1);
    return file.find("Bold") != std::string_view::npos;
}
}  // namespace

_TTF_Font* Resources::font(std::string_view fontName, float pixelSize) {
    // SDL_ttf sizes are whole points; at 18 dpi a point is a quarter pixel, which keeps sizes like 9.25.
    const int quarterPixels = std::max(1, static_cast<int>(std::lround(pixelSize * 4)));
    // Sizes that round to the same quarter pixel share a font: 9.25 and 9.3 both give 37, and 37
    // points at 18 dpi are 37 * 18 / 72 = 9.25 pixels.
    const std::string key = std::string(fontName) + '\n' + std::to_string(quarterPixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Returns without caching, so a later call tries to start SDL_ttf again.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    // Only regular files reach SDL_ttf, which would wait for ever on a FIFO.
    TTF_Font* f =
        isFile(path(fontName)) ? TTF_OpenFontDPI(path(fontName).c_str(), quarterPixels, 18, 18) : nullptr;
    if (f == nullptr && !defaultFont_.empty() && std::string_view(defaultFont_) != fontName) {
        warnOnce("font:" + std::string(fontName),
                 "cannot open font " + path(fontName) + " (" + TTF_GetError() + "); using " + defaultFont_);
        if (isFile(defaultFont_)) f = TTF_OpenFontDPI(defaultFont_.c_str(), quarterPixels, 18, 18);
        // A bold face that is not there (the browser ships one face) is the default face emboldened,
        // so what is drawn bold to stand out (an alert's Enter default) still does.
        if (f != nullptr && isBoldFaceName(fontName)) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    if (f == nullptr) warnOnce("font:" + std::string(fontName), "cannot open font " + path(fontName));
    fonts_.emplace(key, f);
    return f;
}

_TTF_Font* Resources::fallbackFont(char32_t codePoint, float pixelSize) {
    const auto file = findFontFor(codePoint);
    if (!file) return nullptr;
    const int quarterPixels = std::max(1, static_cast<int>(std::lround(pixelSize * 4)));
    // Keyed by file rather than character, so characters found in one file share a font; the
    // prefix keeps these handles apart from those of font().
    const std::string key = "fallback\n" + *file + '\n' + std::to_string(quarterPixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = isFile(*file) ? TTF_OpenFontDPI(file->c_str(), quarterPixels, 18, 18) : nullptr;
    if (f == nullptr) warnOnce("font:" + *file, "cannot open fallback font " + *file);
    fonts_.emplace(key, f);
    return f;
}

void Resources::attachRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    // Must run while the old renderer still exists, because destroying an SDL renderer frees its
    // textures and these calls would then free them twice.
    releaseTextures();
    renderer_ = renderer;
}

void Resources::releaseTextures() {
    for (auto& [key, t] : textures_)
        if (t && t->texture) SDL_DestroyTexture(t->texture);
    textures_.clear();
    for (auto& weak : owned_)
        if (auto slot = weak.lock()) {
            if (slot->texture) SDL_DestroyTexture(slot->texture);
            // The owner may outlive this: get() then returns null and its reset() destroys
            // nothing.
            slot->texture = nullptr;
        }
    owned_.clear();
}

std::shared_ptr<Resources::OwnedSlot> Resources::adoptTexture(SDL_Texture* texture) {
    auto slot = std::make_shared<OwnedSlot>(OwnedSlot{texture});
    // Forget the slots of textures already freed now and then, so the list stays short.
    if (owned_.size() > 64 && owned_.size() % 64 == 0)
        std::erase_if(owned_, [](const std::weak_ptr<OwnedSlot>& w) { return w.expired(); });
    // Held weakly, so the list never keeps a slot alive after its owner has dropped it.
    owned_.push_back(slot);
    return slot;
}

Resources* Resources::active() {
    return activeResources;
}
void Resources::setActive(Resources* resources) {
    activeResources = resources;
}

OwnedTexture::OwnedTexture(Resources& resources, SDL_Texture* texture, int pixelWidth, int pixelHeight)
    : slot_(resources.adoptTexture(texture)), pixelWidth_(pixelWidth), pixelHeight_(pixelHeight) {}

OwnedTexture::~OwnedTexture() {
    reset();
}

OwnedTexture::OwnedTexture(OwnedTexture&& o) noexcept
    : slot_(std::move(o.slot_)), pixelWidth_(o.pixelWidth_), pixelHeight_(o.pixelHeight_) {}

OwnedTexture& OwnedTexture::operator=(OwnedTexture&& o) noexcept {
    // Without this check a self-move would destroy the texture it is meant to keep.
    if (this != &o) {
        reset();
        slot_ = std::move(o.slot_);
        pixelWidth_ = o.pixelWidth_;
        pixelHeight_ = o.pixelHeight_;
    }
    return *this;
}

void OwnedTexture::reset() {
    if (slot_ && slot_->texture) SDL_DestroyTexture(slot_->texture);
    // Nulled before letting go, so anyone else still holding the slot does not see a destroyed
    // texture.
    if (slot_) slot_->texture = nullptr;
    slot_.reset();
    pixelWidth_ = pixelHeight_ = 0;
}

}  // namespace spectra::engine
