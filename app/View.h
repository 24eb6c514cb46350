// The world view of the shell: which part of the world the drawing area shows, the mapping
// from window pixels to world points, and the zoom and scene-stepping rules of the keys.
// Pure arithmetic: nothing here touches the window system or OpenGL.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

// The part of the main window the scene is drawn in (pixels; x, y from the lower-left corner).
// The control panel takes the rest, at the right edge.
struct DrawingArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // A zero-width or zero-height area has no aspect ratio and shows nothing.
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The drawing area of a window of the given size whose right `panelWidth` pixels belong to
// the control panel; all of a window so small that the panel folds (app/PanelLayout.h).
DrawingArea ComputeDrawingArea(int windowWidth, int windowHeight, int panelWidth);

// The world rectangle the drawing area shows: 25 x zoom units above and below the centre,
// and as much left and right as the area's aspect ratio gives.
struct ViewBounds {
    b2Vec2 lower;
    b2Vec2 upper;
};

// Only meaningful for a non-empty area.
ViewBounds ComputeViewBounds(const b2Vec2& center, float zoom, const DrawingArea& area);

// The world point under pixel (x, y), where y counts down from the window's top edge; the
// exact inverse of the projection set from ComputeViewBounds. Only meaningful for a
// non-empty area.
b2Vec2 ScreenToWorld(int x, int y, const b2Vec2& center, float zoom, const DrawingArea& area);

// Zoom limits of the "z" and "x" keys; the wheel has none.
constexpr float k_maxViewZoom = 20.0f;
constexpr float k_minViewZoom = 0.02f;

float ZoomOutByKey(float zoom);                // "z": 1.1 x zoom, at most k_maxViewZoom
float ZoomInByKey(float zoom);                 // "x": 0.9 x zoom, at least k_minViewZoom
float ZoomByWheel(float zoom, int direction);  // direction > 0 zooms in (zoom / 1.1)

// The view (centre and zoom) that shows all of `box` in the drawing area, with a margin of
// a twentieth of the box's size on every side, and never closer than the "x" key's limit.
// Only meaningful for a non-empty area and a box with finite corners.
void FitViewToBox(const b2AABB& box, const DrawingArea& area, b2Vec2* center, float* zoom);

// Catalogue row after / before `row` in a catalogue of `count` rows, wrapping around.
int NextRow(int row, int count);
int PreviousRow(int row, int count);
