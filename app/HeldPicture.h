// The scene's picture of the last stepped frame, kept to be shown again on the frames that take
// no step (slow motion between its steps, a frame gone back to), since a scene draws only
// inside its step.
#pragma once

#include <box2d/b2_math.h>

#include <vector>

#include "app/View.h"

class HeldPicture {
public:
    // Keeps the drawing area of the back buffer as drawn for this view.
    void Capture(const DrawingArea& area, const b2Vec2& viewCenter, float viewZoom);
    // Draws the kept picture into the drawing area and returns true, if one was kept for
    // this very area and view; otherwise draws nothing and returns false.
    bool Show(const DrawingArea& area, const b2Vec2& viewCenter, float viewZoom) const;
    void Forget() { m_pixels.clear(); }

private:
    std::vector<unsigned char> m_pixels;
    DrawingArea m_area;
    b2Vec2 m_viewCenter{0.0f, 0.0f};
    float m_viewZoom = 0.0f;
};
