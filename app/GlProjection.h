// The projection rule's OpenGL half: viewport and orthographic projection for a view.
#pragma once

#include "app/View.h"

// Sets the viewport to `area` and the projection so that it shows `view`.
void ApplyGlProjection(const DrawingArea& area, const ViewBounds& view);
