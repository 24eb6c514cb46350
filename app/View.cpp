/*
 * Turns a window's size, a view centre and a zoom into the world rectangle on show, and maps
 * pixels back through that same rectangle. The area from ComputeDrawingArea feeds functions that
 * divide by its sides, so callers rule out an empty one first. Nothing is stored here: centre,
 * zoom and row stay with the caller.
 */
#include "app/View.h"

#include <algorithm>

#include "app/PanelLayout.h"

namespace {
// Half the height of the view at zoom 1, in world units.
constexpr float k_halfViewHeight = 25.0f;
}  // namespace

DrawingArea ComputeDrawingArea(int windowWidth, int windowHeight, int panelWidth) {
    DrawingArea area;
    // A folded panel leaves the scene the whole window.
    area.width = PanelFolds(windowWidth, windowHeight) ? std::max(0, windowWidth)
                                                       : std::max(0, windowWidth - panelWidth);
    area.height = std::max(0, windowHeight);
    return area;
}

ViewBounds ComputeViewBounds(const b2Vec2& center, float zoom, const DrawingArea& area) {
    const float ratio = float(area.width) / float(area.height);
    const b2Vec2 extents(k_halfViewHeight * ratio * zoom, k_halfViewHeight * zoom);
    return {center - extents, center + extents};
}

b2Vec2 ScreenToWorld(int x, int y, const b2Vec2& center, float zoom, const DrawingArea& area) {
    const float u = float(x) / float(area.width);
    // Flips y: the top edge, y = 0, gives v = 1 and so view.upper.y.
    const float v = float(area.height - y) / float(area.height);
    const ViewBounds view = ComputeViewBounds(center, zoom, area);
    return b2Vec2((1.0f - u) * view.lower.x + u * view.upper.x,
                  (1.0f - v) * view.lower.y + v * view.upper.y);
}

float ZoomOutByKey(float zoom) {
    return std::min(1.1f * zoom, k_maxViewZoom);
}

float ZoomInByKey(float zoom) {
    return std::max(0.9f * zoom, k_minViewZoom);
}

float ZoomByWheel(float zoom, int direction) {
    // Dividing lets one notch in undo one notch out, unlike the keys, where 1.1 x 0.9 leaves 0.99.
    return direction > 0 ? zoom / 1.1f : zoom * 1.1f;
}

void FitViewToBox(const b2AABB& box, const DrawingArea& area, b2Vec2* center, float* zoom) {
    constexpr float k_margin = 1.1f;
    const float ratio = float(area.width) / float(area.height);
    const b2Vec2 halfSize = 0.5f * (box.upperBound - box.lowerBound);
    *center = 0.5f * (box.lowerBound + box.upperBound);
    // The larger of the two zooms fits both directions: a 100 x 20 box in an 800 x 400 area needs
    // 0.4 and 1, giving 1.1 with the margin.
    const float fitHeight = halfSize.y / k_halfViewHeight;
    const float fitWidth = halfSize.x / (k_halfViewHeight * ratio);
    *zoom = std::max(k_margin * std::max(fitHeight, fitWidth), k_minViewZoom);
}

int NextRow(int row, int count) {
    ++row;
    return row >= count ? 0 : row;
}

int PreviousRow(int row, int count) {
    --row;
    // Row 0 of 5 wraps to 4.
    return row < 0 ? count - 1 : row;
}
