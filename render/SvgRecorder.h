// The frame's picture as an SVG document: a listener on the drawer (render/ShapeListener.h)
// that writes every shape, point and text line as it is told of it, in window pixels (y down)
// with the colours and transparency the drawer gives it, clipped to the viewport it was drawn
// in. Points are mapped through the GL matrices and viewport current at each call, so a GL
// context must be current while it listens.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "render/ShapeListener.h"

namespace render {

class SvgRecorder : public ShapeListener {
public:
    // A new picture of a window of this many pixels, cleared to black as a frame is.
    void Begin(int windowWidth, int windowHeight);

    // The whole document: header, background, what was told since Begin.
    void Write(std::ostream& out) const;

    int ShapeCount() const { return m_shapes; }

    void Polygon(const b2Vec2* vertices, int count, const b2Color& color, bool filled) override;
    void Circle(const b2Vec2& center, float radius, const b2Color& color,
                const b2Vec2* axis) override;
    void Segment(const b2Vec2& p1, const b2Color& colour1, const b2Vec2& p2, const b2Color& colour2,
                 float alpha) override;
    void Point(const b2Vec2& p, float size, const b2Color& color, bool round) override;
    void ScreenText(int x, int y, const char* text, const b2Color& color) override;
    void WorldText(const b2Vec2& p, const char* text, const b2Color& color) override;

private:
    // The world-to-window mapping of the call being told, read from GL, and the viewport's
    // clip group opened when it differs from the last one.
    void TakeProjection();
    b2Vec2 ToWindow(const b2Vec2& p) const;
    void Text(float x, float y, const char* text, const b2Color& color);

    int m_width = 0;
    int m_height = 0;
    double m_matrix[16] = {};  // projection times modelview, column-major
    int m_viewport[4] = {0, 0, 0, 0};
    int m_clipViewport[4] = {-1, -1, -1, -1};
    int m_clips = 0;
    int m_gradients = 0;
    int m_shapes = 0;
    std::ostringstream m_body;
};

}  // namespace render
