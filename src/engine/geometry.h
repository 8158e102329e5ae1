// Points, boxes and the 2D affine transforms the display list composes.
#pragma once

#include <algorithm>
#include <cmath>

namespace spectra::engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// An axis-aligned box by its edges; y grows downwards as on the screen.
struct Bounds {
    float xMin = 0;
    float yMin = 0;
    float xMax = 0;
    float yMax = 0;

    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    Vec2 center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
    bool contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool isEmpty() const { return !(xMax > xMin && yMax > yMin); }
    Bounds united(const Bounds& o) const {
        return {std::min(xMin, o.xMin), std::min(yMin, o.yMin), std::max(xMax, o.xMax),
                std::max(yMax, o.yMax)};
    }
    Bounds intersected(const Bounds& o) const {
        return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax),
                std::min(yMax, o.yMax)};
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty). Rotation is in degrees, clockwise on the screen.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(float degrees) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        const auto cs = static_cast<float>(std::cos(r));
        const auto sn = static_cast<float>(std::sin(r));
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The composition "this after o": (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float determinant() const { return a * d - b * c; }
    // A transform that cannot be inverted (a scale of 0) gives the zero map, so nothing can hit the object.
    Affine inverted() const {
        const float det = determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The box around the transformed corners of a box.
    Bounds apply(const Bounds& r) const {
        const Vec2 p[4] = {apply(Vec2{r.xMin, r.yMin}), apply(Vec2{r.xMax, r.yMin}),
                           apply(Vec2{r.xMax, r.yMax}), apply(Vec2{r.xMin, r.yMax})};
        Bounds out{p[0].x, p[0].y, p[0].x, p[0].y};
        for (const Vec2& q : p) {
            out.xMin = std::min(out.xMin, q.x);
            out.yMin = std::min(out.yMin, q.y);
            out.xMax = std::max(out.xMax, q.x);
            out.yMax = std::max(out.yMax, q.y);
        }
        return out;
    }
};

}  // namespace spectra::engine
