// Transformed quads and triangles through SDL_RenderGeometry, and nested clipping.
#include "engine/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace spectra::engine {

namespace {

// Channels outside 0 to 1 are clamped before scaling, so the cast to a byte can't wrap; 0.5 gives
// 127.5, which rounds to 128. The extra alpha scales the colour's own alpha and leaves red, green
// and blue alone.
SDL_Color toSdl(Color c, float alpha) {
    auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

SDL_Vertex vertex(Vec2 p, SDL_Color color, float u, float v) {
    return {{p.x, p.y}, color, {u, v}};
}

// Unrotated and unflipped: SDL's rectangle paths are several times faster than its triangles in the
// software renderer (a full-screen fill by triangles costs milliseconds).
bool isUpright(const Affine& t) {
    // The zero tests are exact: a transform off by the smallest rounding error takes the triangle
    // path instead.
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

// Two opposite corners describe the whole box only when isUpright holds; a mirrored transform
// would give a negative width or height.
SDL_FRect uprightRect(const Affine& t, const Bounds& box) {
    const Vec2 p0 = t.apply(Vec2{box.xMin, box.yMin});
    const Vec2 p1 = t.apply(Vec2{box.xMax, box.yMax});
    return {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
}

// Textures carry a serial number in their user data: a new texture at a freed one's address, or a
// render target drawn again, gets a new one, so a recorded command never looks unchanged by mistake.
std::uint64_t nextSerial = 1;

// The serial is stored in the pointer itself and is not an address to follow. Counting from 1
// leaves null free to mean "no serial yet".
void renewSerial(SDL_Texture* texture) {
    if (texture != nullptr) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(nextSerial++));
}

// A texture met for the first time gets its serial here; 0 stands for no texture. The value is
// read back from the texture, so this call and later ones agree.
std::uint64_t serialOf(SDL_Texture* texture) {
    if (texture == nullptr) return 0;
    if (void* data = SDL_GetTextureUserData(texture)) return reinterpret_cast<std::uint64_t>(data);
    renewSerial(texture);
    return reinterpret_cast<std::uint64_t>(SDL_GetTextureUserData(texture));
}

// Running hash behind DrawCommand::key. The order of the add calls matters: the same values added
// in another order give another key.
class Hash {
  public:
    // Multiplying carries a difference only towards the higher bits; adding the shifted old value
    // brings the high bits back down.
    void add(std::uint64_t v) { value_ = (value_ ^ v) * 0x100000001b3ULL + (value_ >> 29); }
    // Hashes the bit pattern, not the numeric value, so 0.0 and -0.0 count as different; at worst
    // that redraws something unchanged.
    void add(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    void add(int i) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i))); }
    void add(const SDL_Color& c) {
        // Each channel is widened before its shift, so an alpha above 127 can't run into the sign
        // bit of an int.
        add(static_cast<std::uint64_t>(c.r) | static_cast<std::uint64_t>(c.g) << 8 |
            static_cast<std::uint64_t>(c.b) << 16 | static_cast<std::uint64_t>(c.a) << 24);
    }
    void add(const SDL_Rect& r) {
        for (const int v : {r.x, r.y, r.w, r.h}) add(v);
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Rectangles that don't meet give a zero-sized result, which isEmpty recognises.
SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// The smallest rectangle around both, including any gap between them.
SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Widened before multiplying: 50000 by 50000 is 2,500,000,000, too large for a 32-bit int.
long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

}  // namespace

// The key and the pixels a command may touch: a pixel of margin beyond its edges for the smoothing
// of scaled and rotated textures.
void finishCommand(DrawCommand& c) {
    // The serial is taken at recording time. If the texture is drawn into again later, this
    // command keeps the old serial and so won't match the next frame's.
    c.textureSerial = serialOf(c.texture);
    float x0 = c.dest.x, y0 = c.dest.y, x1 = c.dest.x + c.dest.w, y1 = c.dest.y + c.dest.h;
    if (c.kind == DrawCommand::Kind::Geometry) {
        if (c.vertices.empty()) {
            x0 = y0 = x1 = y1 = 0;
        } else {
            x0 = x1 = c.vertices[0].position.x;
            y0 = y1 = c.vertices[0].position.y;
            for (const SDL_Vertex& v : c.vertices) {
                x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
                y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
            }
        }
    }
    // Rounded outwards, then widened by the margin: edges at 10.2 and 20.5 become 9 and 22, a
    // width of 13.
    const int px0 = static_cast<int>(std::floor(x0)) - 1, py0 = static_cast<int>(std::floor(y0)) - 1;
    const int px1 = static_cast<int>(std::ceil(x1)) + 1, py1 = static_cast<int>(std::ceil(y1)) + 1;
    c.pixels = {px0, py0, px1 - px0, py1 - py0};
    // A command clipped away entirely ends up with an empty box, which changedPixels leaves out.
    if (c.clip) c.pixels = intersection(c.pixels, *c.clip);

    // Whatever affects the drawn result must go into the key. A new DrawCommand field that changes
    // the look but is missing here would let a changed command pass as unchanged. The pixel box is
    // left out because it follows from the values hashed.
    Hash h;
    h.add(static_cast<int>(c.kind));
    h.add(c.textureSerial);
    h.add(c.source);
    for (const float f : {c.dest.x, c.dest.y, c.dest.w, c.dest.h}) h.add(f);
    for (const SDL_Vertex& v : c.vertices) {
        for (const float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y}) h.add(f);
        h.add(v.color);
    }
    for (const int i : c.indices) h.add(i);
    h.add(c.color);
    h.add(static_cast<int>(c.copy));
    h.add(static_cast<int>(c.clip.has_value()));
    if (c.clip) h.add(*c.clip);
    c.key = h.value();
}

namespace {}  // namespace

// A source 64 wide drawn 64.7 wide counts as unscaled, since 64.7 is cut to 64; drawn 65 wide it
// counts as scaled.
bool isScaledCopy(const DrawCommand& c) {
    // SDL cuts the box's size to whole pixels before it decides to scale.
    return c.kind == DrawCommand::Kind::Copy &&
           (static_cast<int>(c.dest.w) != c.source.w || static_cast<int>(c.dest.h) != c.source.h);
}

namespace {

// Starts over after each merge, because the larger box may now reach one already passed. Each
// merge removes a box, so this ends, and on return no two boxes share a pixel.
void mergeOverlapping(std::vector<SDL_Rect>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (SDL_HasIntersection(&boxes[i], &boxes[j])) {
                    boxes[i] = unionOf(boxes[i], boxes[j]);
                    // j is above i, so box i keeps its place; the flag then leaves both loops
                    // before a stale index is used.
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
}

void execute(SDL_Renderer* renderer, const DrawCommand& c) {
    switch (c.kind) {
        case DrawCommand::Kind::Copy:
            // Colour and alpha modulation stay on the texture between draws, so they are set anew
            // for this command.
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            // Blending is switched off for this copy alone and then set back to BLEND, which the
            // other draws of this texture rely on.
            if (c.copy) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(renderer, c.texture, &c.source, &c.dest);
            if (c.copy) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            break;
        case DrawCommand::Kind::Geometry:
            // Here the tint is in the vertex colours. A tint left on the texture by an earlier
            // Copy would multiply with it, so it is reset to white.
            if (c.texture != nullptr) {
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
            }
            SDL_RenderGeometry(renderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                               c.indices.empty() ? nullptr : c.indices.data(),
                               static_cast<int>(c.indices.size()));
            break;
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_SetRenderDrawBlendMode(renderer, c.copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderFillRectF(renderer, &c.dest);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            break;
    }
}

}  // namespace

// Returns the boxes to redraw to turn the old frame into the new one. A command found in both in
// the same order adds nothing; a moved one adds its old and new place. With A, B, C before and B,
// A, C after, B and C match, while A is redrawn because its stacking changed.
std::vector<SDL_Rect> changedPixels(const std::vector<DrawCommand>& before,
                                    const std::vector<DrawCommand>& after, std::size_t maxBoxes) {
    // Commands of both frames matched in order: each of the new frame takes the earliest unused
    // command of the old one with its key that comes after the last one taken.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byKey;
    // Equal commands share a key, so their positions are kept as a list, in ascending order.
    for (std::size_t i = 0; i < before.size(); ++i) byKey[before[i].key].push_back(i);
    std::unordered_map<std::uint64_t, std::size_t> cursor;
    std::vector<bool> kept(before.size(), false);
    std::vector<SDL_Rect> boxes;
    // Means nothing until any is set; 0 alone would look like a match with the first old command.
    std::size_t last = 0;
    bool any = false;
    for (const DrawCommand& c : after) {
        bool matched = false;
        if (const auto found = byKey.find(c.key); found != byKey.end()) {
            const auto& indices = found->second;
            // Moves only forward: last keeps growing, so a position once skipped can't be used
            // later, and repeated commands don't rescan their list.
            std::size_t& at = cursor[c.key];
            while (at < indices.size() && any && indices[at] <= last) ++at;
            if (at < indices.size()) {
                last = indices[at++];
                any = true;
                kept[last] = true;
                matched = true;
            }
        }
        if (!matched && !isEmpty(c.pixels)) boxes.push_back(c.pixels);
    }
    // Old commands without a partner have left pixels behind that must be painted over.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!kept[i] && !isEmpty(before[i].pixels)) boxes.push_back(before[i].pixels);

    // SDL's software renderer samples a scaled copy from where the clip lets it start, so a scaled
    // copy is drawn whole or not at all: a box that reaches one grows over it. Overlapping boxes become
    // one; then the pair whose union adds least, until few enough remain.
    for (;;) {
        // Growing and merging feed each other: a grown box may overlap another, and a merged one
        // may reach a further scaled copy. Repeats until neither changes anything.
        for (bool grown = true; grown;) {
            mergeOverlapping(boxes);
            grown = false;
            for (const DrawCommand& c : after) {
                if (!isScaledCopy(c) || isEmpty(c.pixels)) continue;
                for (SDL_Rect& box : boxes) {
                    if (!SDL_HasIntersection(&box, &c.pixels)) continue;
                    const SDL_Rect both = unionOf(box, c.pixels);
                    // The box already covers the copy. Counting this as growth would keep the loop
                    // running forever.
                    if (both.x == box.x && both.y == box.y && both.w == box.w && both.h == box.h) continue;
                    box = both;
                    grown = true;
                }
            }
        }
        // A limit of 0 is treated as 1, so the search below has at least two boxes to pair.
        if (boxes.size() <= std::max<std::size_t>(1, maxBoxes)) break;
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                // The pixels redrawn without need if the two were joined. Two 10 by 10 boxes at x
                // 0 and x 30 in the same row: 400 - 100 - 100 = 200. The boxes don't overlap here,
                // so this isn't negative and -1 can mean "no pair yet".
                const long long added = area(unionOf(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        // The joined box may now overlap others or cut into a scaled copy, so the outer loop
        // settles the boxes again.
        boxes[bi] = unionOf(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return boxes;
}

// Draws the commands in recorded order, since later ones blend over earlier ones. With a box, only
// what touches it is drawn, clipped to it; without one, the whole frame. The commands need their
// pixel boxes from finishCommand.
void replay(SDL_Renderer* renderer, const std::vector<DrawCommand>& commands,
            const std::optional<SDL_Rect>& box) {
    for (const DrawCommand& c : commands) {
        if (box) {
            if (!SDL_HasIntersection(&c.pixels, &*box)) continue;
            SDL_Rect clip = c.clip ? intersection(*c.clip, *box) : *box;
            if (isEmpty(clip)) continue;
            SDL_RenderSetClipRect(renderer, &clip);
        } else {
            SDL_RenderSetClipRect(renderer, c.clip ? &*c.clip : nullptr);
        }
        execute(renderer, c);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

RenderContext::RenderContext(SDL_Renderer* renderer, Resources& resources, float pixelScale)
    : renderer_(renderer), resources_(resources), pixelScale_(pixelScale) {}

// Upright quads become a rectangle copy, others two textured triangles. The opaque flag has an
// effect only on the copy.
void RenderContext::drawTexture(SDL_Texture* texture, PixelRect source, int textureWidth, int textureHeight,
                                const Bounds& dest, const Affine& toPixels, Color tint, bool opaque) {
    if (texture == nullptr || textureWidth <= 0 || textureHeight <= 0) return;
    const SDL_Color color = toSdl(tint, 1);
    // Tested after rounding, so an alpha of 0.001 is dropped too: it comes to 0.255, which rounds
    // to 0.
    if (color.a == 0) return;
    DrawCommand command;
    command.texture = texture;
    command.color = color;
    if (isUpright(toPixels)) {
        command.kind = DrawCommand::Kind::Copy;
        command.source = {source.x, source.y, source.w, source.h};
        command.dest = uprightRect(toPixels, dest);
        // A full-screen background blended pixel by pixel costs milliseconds in software.
        command.copy = opaque && color.a == 255;
        submit(std::move(command));
        return;
    }
    command.kind = DrawCommand::Kind::Geometry;
    // Texture coordinates are fractions of the whole texture: a source at x 64, 32 wide, in a
    // texture 256 wide runs from 0.25 to 0.375.
    const float u0 = static_cast<float>(source.x) / static_cast<float>(textureWidth);
    const float v0 = static_cast<float>(source.y) / static_cast<float>(textureHeight);
    const float u1 = static_cast<float>(source.x + source.w) / static_cast<float>(textureWidth);
    const float v1 = static_cast<float>(source.y + source.h) / static_cast<float>(textureHeight);
    command.vertices = {
        vertex(toPixels.apply(Vec2{dest.xMin, dest.yMin}), color, u0, v0),
        vertex(toPixels.apply(Vec2{dest.xMax, dest.yMin}), color, u1, v0),
        vertex(toPixels.apply(Vec2{dest.xMax, dest.yMax}), color, u1, v1),
        vertex(toPixels.apply(Vec2{dest.xMin, dest.yMax}), color, u0, v1),
    };
    // The corners go round the quad, and both triangles share the diagonal from corner 0 to corner
    // 2.
    command.indices = {0, 1, 2, 0, 2, 3};
    submit(std::move(command));
}

void RenderContext::fillBox(const Bounds& box, const Affine& toPixels, Color color) {
    const SDL_Color c = toSdl(color, 1);
    if (c.a == 0) return;
    DrawCommand command;
    command.color = c;
    if (isUpright(toPixels)) {
        command.kind = DrawCommand::Kind::Fill;
        command.dest = uprightRect(toPixels, box);
        // An opaque fill is a plain copy; blending it would cost per pixel what a copy does per row.
        command.copy = c.a == 255;
        submit(std::move(command));
        return;
    }
    command.kind = DrawCommand::Kind::Geometry;
    command.vertices = {
        vertex(toPixels.apply(Vec2{box.xMin, box.yMin}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMax, box.yMin}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMax, box.yMax}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMin, box.yMax}), c, 0, 0),
    };
    command.indices = {0, 1, 2, 0, 2, 3};
    submit(std::move(command));
}

void RenderContext::fillTriangles(const std::vector<Vec2>& corners, const Affine& toPixels, Color color) {
    const SDL_Color c = toSdl(color, 1);
    if (c.a == 0 || corners.size() < 3) return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Geometry;
    command.color = c;
    // Corners left over after the last whole triangle are dropped: 8 corners draw 2 triangles. No
    // indices are set, so SDL takes the vertices three at a time.
    const std::size_t whole = corners.size() - corners.size() % 3;
    command.vertices.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i)
        command.vertices.push_back(vertex(toPixels.apply(corners[i]), c, 0, 0));
    submit(std::move(command));
}

// Each entry is stored already cut to the one below it, so the top alone is the clip in force and
// popping needs no recalculation.
void RenderContext::pushClip(const Bounds& pixels) {
    clips_.push_back(clips_.empty() ? pixels : clips_.back().intersected(pixels));
    applyClip();
}

void RenderContext::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

std::optional<SDL_Rect> RenderContext::currentClip() const {
    if (clips_.empty()) return std::nullopt;
    const Bounds& b = clips_.back();
    // Rounded outwards, so a partly covered edge pixel is still drawn: 10.3 to 20.2 becomes 10 to
    // 21.
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    const int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    // An empty clip must still clip everything; SDL takes a 0-sized rectangle as "no clip" in places.
    if (x1 > x0 && y1 > y0) return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return SDL_Rect{-10, -10, 1, 1};
}

void RenderContext::applyClip() {
    if (recording_ && targets_.empty()) return;  // each recorded command carries its clip
    const auto clip = currentClip();
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
}

// Drawing goes into the texture until the matching endTarget. The outer clips are set aside, since
// they are in the outer target's pixels. Both stacks grow together, so calls can nest and
// endTarget need check only one.
void RenderContext::beginTarget(SDL_Texture* target) {
    savedClips_.push_back(std::move(clips_));
    clips_.clear();
    targets_.push_back(SDL_GetRenderTarget(renderer_));
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The pixels drawn into it are new: a recorded frame that shows it must count as changed.
    renewSerial(target);
}

void RenderContext::endTarget() {
    if (targets_.empty()) return;
    SDL_SetRenderTarget(renderer_, targets_.back());
    targets_.pop_back();
    clips_ = std::move(savedClips_.back());
    savedClips_.pop_back();
    // Comes after the target and clips are restored, as applyClip looks at both.
    applyClip();
}

void RenderContext::submit(DrawCommand&& command) {
    ++drawCalls_;
    // The clip is captured now; by the time a recorded command is replayed, the clip stack will
    // have moved on.
    command.clip = currentClip();
    // Even while recording, drawing into a target runs at once, so the texture has its pixels
    // before the recorded frame that shows it is replayed.
    if (recording_ && targets_.empty()) {
        finishCommand(command);
        recorded_.push_back(std::move(command));
        return;
    }
    // Sent at once: the renderer's clip is already the context's.
    execute(renderer_, command);
}

}  // namespace spectra::engine
