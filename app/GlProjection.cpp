/*
 * Prepares OpenGL's matrices for drawing; the view's bounds go into the projection alone, and
 * clearing leaves the model-view matrix current for the drawing that follows.
 */
#include "app/GlProjection.h"

#include "render/DebugDraw.h"

#include <GL/gl.h>
#include <GL/glu.h>

void ApplyGlProjection(const DrawingArea& area, const ViewBounds& view) {
    glViewport(area.x, area.y, area.width, area.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(view.lower.x, view.upper.x, view.lower.y, view.upper.y);
}

void ClearGlFrame() {
    DebugDraw::ClearFrame();  // the drawer learns that nothing is drawn yet
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
