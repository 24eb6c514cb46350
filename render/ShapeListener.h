// What a drawer draws, told shape by shape to whoever listens (the SVG recorder), in the
// terms of the drawing calls themselves: world points under the current GL matrices and
// viewport, screen text at window pixels. The drawer tells each call once, as the caller made
// it, whether it is drawn at once, batched, kept or shown from a kept picture.
#pragma once

#include "physics/physics.h"

namespace render {

class ShapeListener {
public:
    virtual ~ShapeListener() = default;

    // A closed outline in `color`; a filled one also has half the colour at half opacity
    // inside.
    virtual void Polygon(const b2Vec2* vertices, int count, const b2Color& color, bool filled) = 0;

    // A circle's outline; a filled one (`axis` not null) has the polygon's fill and a radius
    // drawn along the axis.
    virtual void Circle(const b2Vec2& center, float radius, const b2Color& color,
                        const b2Vec2* axis) = 0;

    // A one-pixel segment shaded from colour1 to colour2, blended by `alpha`.
    virtual void Segment(const b2Vec2& p1, const b2Color& colour1, const b2Vec2& p2,
                         const b2Color& colour2, float alpha) = 0;

    // A point of `size` pixels: square, or round.
    virtual void Point(const b2Vec2& p, float size, const b2Color& color, bool round) = 0;

    // Text at pixel (x, y) of a window-wide pixel projection (y the baseline, from the top),
    // seen through the current viewport; text whose baseline starts at a world point.
    virtual void ScreenText(int x, int y, const char* text, const b2Color& color) = 0;
    virtual void WorldText(const b2Vec2& p, const char* text, const b2Color& color) = 0;
};

}  // namespace render
