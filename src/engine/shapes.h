// Vector shapes: rectangles (rounded when given a corner radius) with fill and outline, and lines.
#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/resources.h"

namespace spectra::engine {

class Rectangle : public SizedObject {
  public:
    Rectangle(float w, float h, float radius = 0) : SizedObject(w, h), cornerRadius(radius) {}

    Color fillColor = WHITE;
    Color strokeColor = WHITE;
    float strokeWidth = 0;  // centred on the edge, so half of it lies outside the box
    float cornerRadius = 0;

    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    void fingerprint(Fingerprint& f) const override;

  private:
    // Rounded boxes are rasterised with smooth edges once per look and pixel scale.
    struct Look {
        float width = 0, height = 0, radius = 0, stroke = 0, pixelScale = 0;
        Color fill, outline;
        friend bool operator==(const Look&, const Look&) = default;
    };
    void drawRounded(RenderContext& context, const Affine& toPixels, float opacity);
    Look look_;
    OwnedTexture rounded_;
    float margin_ = 0;  // content units the texture reaches beyond the box on each side
};

// A polyline through points of its own coordinates; its position is its first point.
class Line : public DisplayObject {
  public:
    // Both points in the parent's coordinates.
    Line(Vec2 from, Vec2 to);
    void append(Vec2 parentPoint);

    std::vector<Vec2> points;  // own coordinates; the first is (0, 0)
    Color color = WHITE;
    float width = 1;

    Bounds localBounds() const override;
    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    void fingerprint(Fingerprint& f) const override;
};

}  // namespace spectra::engine
