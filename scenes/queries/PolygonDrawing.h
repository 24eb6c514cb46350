// Drawing of a polygon shape that belongs to no body, at a pose of the scene's choosing.
#pragma once

#include "render/DebugDraw.h"

// Draws the polygon's outline with each vertex moved by `transform`.
inline void DrawPolygonAt(DebugDraw& draw, const b2PolygonShape& polygon,
                          const b2Transform& transform, const b2Color& color) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    for (int32 i = 0; i < polygon.m_count; ++i) {
        vertices[i] = b2Mul(transform, polygon.m_vertices[i]);
    }
    draw.DrawPolygon(vertices, polygon.m_count, color);
}
