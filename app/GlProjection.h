// The projection rule's OpenGL half: viewport and orthographic projection for a view, and the
// cleared picture a frame starts from.
#pragma once

#include "app/View.h"

// Sets the viewport to `area` and the projection so that it shows `view`.
void ApplyGlProjection(const DrawingArea& area, const ViewBounds& view);

// Clears the back buffer and the model-view matrix, under the projection as it stands.
void ClearGlFrame();
