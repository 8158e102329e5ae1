// Rectangles, rounded rectangles and lines.
#include "engine/shapes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render.h"

namespace spectra::engine {

namespace {

// Draws rectangles and polylines in local units, leaving the transform to pixels to the render
// context. Sharp rectangles become filled boxes and lines become triangles on each draw. Rounded
// rectangles are computed pixel by pixel into a texture, which is kept until their look or the
// pixel scale changes or the renderer's textures are freed. Opacity is applied at draw time in all
// three cases, so a fade does not rebuild that texture.
Color faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Signed distance from a point to a rounded box of size w by h whose top left is (0, 0).
float roundedBoxDistance(float px, float py, float w, float h, float r) {
    const float qx = std::abs(px - w / 2) - (w / 2 - r);
    const float qy = std::abs(py - h / 2) - (h / 2 - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Negative inside, zero on the edge, positive outside. For a box of 100 by 40 with radius 10,
    // the centre gives qx -40 and qy -10, hence -10 - 10 = -20, the distance to the nearest edge.
    // The corner point (0, 0) gives 10 and 10, hence about 14.1 - 10 = 4.1 outside the curve.
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

Uint8 toByte(float f) {
    // Clamped first, so out-of-range colours cannot wrap round in the byte; 0.5 becomes 128.
    return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void Rectangle::fingerprint(Fingerprint& f) const {
    SizedObject::fingerprint(f);
    addColor(f, fillColor);
    addColor(f, strokeColor);
    f.add(strokeWidth);
    f.add(cornerRadius);
}

void Line::fingerprint(Fingerprint& f) const {
    DisplayObject::fingerprint(f);
    addColor(f, color);
    f.add(width);
    // The number of points goes in ahead of their coordinates, so the length of the list is part
    // of the fingerprint.
    f.add(static_cast<std::uint64_t>(points.size()));
    for (const Vec2 p : points) {
        f.add(p.x);
        f.add(p.y);
    }
}

void Rectangle::draw(RenderContext& context, const Affine& toPixels, float opacity) {
    if (cornerRadius > 0) {
        drawRounded(context, toPixels, opacity);
        return;
    }
    const Bounds box = localBounds();
    context.fillBox(box, toPixels, faded(fillColor, opacity));
    if (strokeWidth <= 0) return;
    // The outline is centred on the edge: a width of 4 on a box from 0 to 100 reaches from -2 to 2
    // and from 98 to 102.
    const float h = strokeWidth / 2;
    const Bounds out{box.xMin - h, box.yMin - h, box.xMax + h, box.yMax + h};
    const Bounds in{box.xMin + h, box.yMin + h, box.xMax - h, box.yMax - h};
    const Color c = faded(strokeColor, opacity);
    // The top and bottom strips take the full outer width and the side strips only the height
    // between them. The corners are thus painted once, and a translucent outline does not darken
    // there.
    context.fillBox({out.xMin, out.yMin, out.xMax, in.yMin}, toPixels, c);
    context.fillBox({out.xMin, in.yMax, out.xMax, out.yMax}, toPixels, c);
    context.fillBox({out.xMin, in.yMin, in.xMin, in.yMax}, toPixels, c);
    context.fillBox({in.xMax, in.yMin, out.xMax, in.yMax}, toPixels, c);
}

void Rectangle::drawRounded(RenderContext& context, const Affine& toPixels, float opacity) {
    const float ps = context.pixelScale();
    const Look wanted{width, height, cornerRadius, strokeWidth, ps, fillColor, strokeColor};
    // The texture can also be null because the renderer was replaced or an earlier build failed,
    // and then it is rebuilt even for an unchanged look.
    if (!(wanted == look_) || rounded_.get() == nullptr) {
        look_ = wanted;
        rounded_.reset();
        // A radius beyond half the shorter side is cut to it, so 30 on a box of 100 by 40 becomes
        // 20 and the short ends are semicircles.
        const float r = std::min(cornerRadius, std::min(width, height) / 2);
        const float stroke = std::max(strokeWidth, 0.0f);
        // Room for the outer half of the outline plus one pixel for the soft edge. With stroke 2
        // and scale 2 the margin is 1.5, and a width of 100 needs (100 + 3) * 2 = 206 pixels. The
        // margin is kept with the texture because later draws place it by the same value.
        margin_ = stroke / 2 + 1 / ps;
        const int tw = std::max(1, static_cast<int>(std::ceil((width + 2 * margin_) * ps)));
        const int th = std::max(1, static_cast<int>(std::ceil((height + 2 * margin_) * ps)));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32);
        if (s == nullptr) return;
        for (int j = 0; j < th; ++j) {
            auto* row = static_cast<Uint8*>(s->pixels) + j * s->pitch;
            for (int i = 0; i < tw; ++i) {
                // Samples at the pixel's centre and moves the origin to the box's top left, so
                // pixels in the margin get negative coordinates.
                const float px = (static_cast<float>(i) + 0.5f) / ps - margin_;
                const float py = (static_cast<float>(j) + 0.5f) / ps - margin_;
                const float d = roundedBoxDistance(px, py, width, height, r) * ps;  // in pixels
                // Coverage falls from 1 to 0 across one pixel around the edge: half a pixel inside
                // gives 1, on the edge 0.5, half a pixel outside 0.
                const float fillA = std::clamp(0.5f - d, 0.0f, 1.0f) * fillColor.a;
                const float strokeA =
                    stroke > 0
                        ? std::clamp(0.5f - (std::abs(d) - stroke * ps / 2), 0.0f, 1.0f) * strokeColor.a
                        : 0;
                // The outline over the fill, then back to straight (not premultiplied) colour for SDL.
                const float a = strokeA + fillA * (1 - strokeA);
                Uint8* p = row + i * 4;
                // Fully clear pixels leave here, as the colours below are divided by this alpha.
                if (a <= 0) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                p[0] = toByte((strokeColor.r * strokeA + fillColor.r * fillA * (1 - strokeA)) / a);
                p[1] = toByte((strokeColor.g * strokeA + fillColor.g * fillA * (1 - strokeA)) / a);
                p[2] = toByte((strokeColor.b * strokeA + fillColor.b * fillA * (1 - strokeA)) / a);
                p[3] = toByte(a);
            }
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(context.renderer(), s);
        SDL_FreeSurface(s);
        if (t == nullptr) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        rounded_ = OwnedTexture(context.resources(), t, tw, th);
    }
    const Bounds box = localBounds();
    // Sized from the texture's pixels, which were rounded up, rather than from width and height,
    // so the picture is not squeezed to fit.
    const Bounds dest{box.xMin - margin_, box.yMin - margin_,
                      box.xMin - margin_ + static_cast<float>(rounded_.pixelWidth()) / ps,
                      box.yMin - margin_ + static_cast<float>(rounded_.pixelHeight()) / ps};
    // The colours are already in the texture; the white tint leaves them alone and carries only
    // the opacity.
    context.drawTexture(rounded_.get(), {0, 0, rounded_.pixelWidth(), rounded_.pixelHeight()},
                        rounded_.pixelWidth(), rounded_.pixelHeight(), dest, toPixels,
                        Color{1, 1, 1, opacity});
}

Line::Line(Vec2 from, Vec2 to) {
    // The object stands at the first point and its points are stored relative to it, so moving x
    // and y moves the whole line.
    x = from.x;
    y = from.y;
    points = {{0, 0}, {to.x - from.x, to.y - from.y}};
}

// Takes a point in the parent's coordinates and subtracts the line's present position, so set x
// and y before appending.
void Line::append(Vec2 parentPoint) {
    points.push_back({parentPoint.x - x, parentPoint.y - y});
}

Bounds Line::localBounds() const {
    if (points.empty()) return {};
    // Starts from the first point rather than from zero, so the local origin is not drawn into the
    // bounds when no point lies there.
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& p : points) b = b.united({p.x, p.y, p.x, p.y});
    const float h = width / 2;
    return {b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
}

void Line::draw(RenderContext& context, const Affine& toPixels, float opacity) {
    std::vector<Vec2> tri;
    const float h = width / 2;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 a = points[i - 1], b = points[i];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // Repeated points have no direction and would divide by zero. A line of one point draws
        // nothing.
        if (len <= 0) continue;
        // Square ends reaching half the width past each point, so joined segments leave no notch.
        const float ux = (b.x - a.x) / len * h, uy = (b.y - a.y) / len * h;
        // The corners of the segment's rectangle, split into two triangles. From (0, 0) to (10, 0)
        // with width 4, ux is 2 and uy is 0, giving (-2, 2), (12, 2), (12, -2) and (-2, -2).
        const Vec2 p0{a.x - ux - uy, a.y - uy + ux}, p1{b.x + ux - uy, b.y + uy + ux};
        const Vec2 p2{b.x + ux + uy, b.y + uy - ux}, p3{a.x - ux + uy, a.y - uy - ux};
        tri.insert(tri.end(), {p0, p1, p2, p0, p2, p3});
    }
    context.fillTriangles(tri, toPixels, faded(color, opacity));
}

}  // namespace spectra::engine
