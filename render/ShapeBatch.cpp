#include "render/ShapeBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

// A line touches the pixels whose centre lies within half a pixel of it; the rasteriser
// moves vertices by a fraction of a subpixel, which this allows for generously.
constexpr float k_reach = 0.5f + 1.0f / 16.0f;

constexpr int k_maxLayers = std::numeric_limits<uint16_t>::max() - 1;

// A segment longer than this many pixels across or up has the boxes of pieces about this
// long for its footprint, up to so many pieces.
constexpr float k_pieceLength = 16.0f;
constexpr int k_maxPieces = 64;

}  // namespace

bool ShapeBatch::Begin() {
    End();  // whatever an earlier batch still holds
    float modelView[16];
    float projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, m_viewport);

    // Column-major: element (row, column) is m[column * 4 + row]. Only the x, y and w rows of
    // projection x model-view matter for points (x, y, 0, 1).
    auto product = [&](int row, int column) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            sum += projection[k * 4 + row] * modelView[column * 4 + k];
        }
        return sum;
    };
    const float w0 = product(3, 0), w1 = product(3, 1), w3 = product(3, 3);
    if (w0 != 0.0f || w1 != 0.0f || w3 <= 0.0f || m_viewport[2] <= 0 || m_viewport[3] <= 0) {
        return false;  // a perspective or degenerate mapping: no simple pixel footprints
    }
    // Normalised device coordinates to pixels counted from the viewport's lower left corner:
    // (ndc + 1) / 2 * size.
    const float halfWidth = 0.5f * static_cast<float>(m_viewport[2]);
    const float halfHeight = 0.5f * static_cast<float>(m_viewport[3]);
    m_toViewport[0] = product(0, 0) / w3 * halfWidth;
    m_toViewport[1] = product(0, 1) / w3 * halfWidth;
    m_toViewport[2] = (product(0, 3) / w3 + 1.0f) * halfWidth;
    m_toViewport[3] = product(1, 0) / w3 * halfHeight;
    m_toViewport[4] = product(1, 1) / w3 * halfHeight;
    m_toViewport[5] = (product(1, 3) / w3 + 1.0f) * halfHeight;

    // The viewport with a margin wider than any line reaches, in world coordinates: a box
    // around it, which a shape must meet to show.
    const float* m = m_toViewport;
    const float determinant = m[0] * m[4] - m[1] * m[3];
    if (determinant == 0.0f) {
        return false;  // the plane seen edge-on
    }
    const float margin = 2.0f;
    const float corners[4][2] = {{-margin, -margin},
                                 {m_viewport[2] + margin, -margin},
                                 {m_viewport[2] + margin, m_viewport[3] + margin},
                                 {-margin, m_viewport[3] + margin}};
    for (int i = 0; i < 4; ++i) {
        const float px = corners[i][0] - m[2];
        const float py = corners[i][1] - m[5];
        const float x = (m[4] * px - m[1] * py) / determinant;
        const float y = (m[0] * py - m[3] * px) / determinant;
        m_viewInWorld[0] = i == 0 ? x : std::min(m_viewInWorld[0], x);
        m_viewInWorld[1] = i == 0 ? y : std::min(m_viewInWorld[1], y);
        m_viewInWorld[2] = i == 0 ? x : std::max(m_viewInWorld[2], x);
        m_viewInWorld[3] = i == 0 ? y : std::max(m_viewInWorld[3], y);
    }

    // The grid is all zeros between batches; only a new viewport size needs a new one.
    const size_t pixels = static_cast<size_t>(m_viewport[2]) * m_viewport[3];
    if (m_layerAbove.size() != pixels) {
        m_layerAbove.assign(pixels, 0);
    }
    m_marked = Footprint{0, 0, -1, -1};
    m_layerCount = 0;
    m_collecting = true;
    return true;
}

namespace {

// Far-off or broken coordinates are held to a range that any viewport lies well inside.
float Bounded(float pixels) {
    const float limit = 1e6f;
    return pixels > -limit ? std::min(pixels, limit) : -limit;
}

// std::floor and std::ceil for bounded values: a conversion and a comparison instead of a
// library call each, for every vertex of every shape.
int FloorOf(float v) {
    const int truncated = static_cast<int>(v);
    return static_cast<float>(truncated) > v ? truncated - 1 : truncated;
}
int CeilOf(float v) {
    const int truncated = static_cast<int>(v);
    return static_cast<float>(truncated) < v ? truncated + 1 : truncated;
}

}  // namespace

void ShapeBatch::ToViewport(const BatchVertex& v, float* x, float* y) const {
    *x = m_toViewport[0] * v.x + m_toViewport[1] * v.y + m_toViewport[2];
    *y = m_toViewport[3] * v.x + m_toViewport[4] * v.y + m_toViewport[5];
}

ShapeBatch::Footprint ShapeBatch::PointFootprint(float x, float y) {
    x = Bounded(x);
    y = Bounded(y);
    // Pixel i has its centre at i + 0.5.
    return Footprint{CeilOf(x - 0.5f - k_reach), CeilOf(y - 0.5f - k_reach),
                     FloorOf(x - 0.5f + k_reach), FloorOf(y - 0.5f + k_reach)};
}

ShapeBatch::Footprint ShapeBatch::FootprintOf(const BatchVertex* vertices, int count,
                                              Footprint bounds) const {
    for (int i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f;
        ToViewport(vertices[i], &x, &y);
        bounds = Merge(bounds, PointFootprint(x, y));
    }
    return bounds;
}

void ShapeBatch::AddSegmentFootprint(const BatchVertex& a, const BatchVertex& b) {
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    ToViewport(a, &ax, &ay);
    ToViewport(b, &bx, &by);
    const float span = std::max(std::fabs(bx - ax), std::fabs(by - ay));
    const float near = 1e5f;  // both ends this close: no end was held to the bounded range
    const bool inRange = std::fabs(ax) < near && std::fabs(ay) < near && std::fabs(bx) < near &&
                         std::fabs(by) < near;
    if (!inRange || span <= k_pieceLength) {
        m_shapeParts.push_back(Merge(PointFootprint(ax, ay), PointFootprint(bx, by)));
        return;
    }
    // The box of a long slanting segment holds far more pixels than the segment touches: the
    // boxes of its pieces hold them too, each a pixel wider all round for the rounding of
    // the points between the pieces.
    const int pieces = std::min(static_cast<int>(span / k_pieceLength) + 1, k_maxPieces);
    float fromX = ax, fromY = ay;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float toX = i == pieces ? bx : ax + t * (bx - ax);
        const float toY = i == pieces ? by : ay + t * (by - ay);
        Footprint piece = Merge(PointFootprint(fromX, fromY), PointFootprint(toX, toY));
        piece.left -= 1;
        piece.bottom -= 1;
        piece.right += 1;
        piece.top += 1;
        m_shapeParts.push_back(piece);
        fromX = toX;
        fromY = toY;
    }
}

bool ShapeBatch::MayShow(const float* points, int count) const {
    if (count <= 0) {
        return false;
    }
    float minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[2 * i]);
        maxX = std::max(maxX, points[2 * i]);
        minY = std::min(minY, points[2 * i + 1]);
        maxY = std::max(maxY, points[2 * i + 1]);
    }
    return maxX >= m_viewInWorld[0] && minX <= m_viewInWorld[2] && maxY >= m_viewInWorld[1] &&
           minY <= m_viewInWorld[3];
}

ShapeBatch::Footprint ShapeBatch::Merge(const Footprint& a, const Footprint& b) {
    if (a.IsEmpty()) {
        return b;
    }
    return Footprint{std::min(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::max(a.right, b.right), std::max(a.top, b.top)};
}

void ShapeBatch::AddTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    if (m_segmentRun) {
        EndShape();
    }
    m_shapeTriangles.push_back(a);
    m_shapeTriangles.push_back(b);
    m_shapeTriangles.push_back(c);
}

void ShapeBatch::AddLine(const BatchVertex& a, const BatchVertex& b) {
    if (m_segmentRun) {
        EndShape();
    }
    m_shapeLines.push_back(a);
    m_shapeLines.push_back(b);
}

void ShapeBatch::AddSegment(const BatchVertex& a, const BatchVertex& b) {
    if (!m_segmentRun && (!m_shapeTriangles.empty() || !m_shapeLines.empty())) {
        EndShape();  // a shape left open is a shape of its own
    }
    // A run's pixels lie in the boxes of its segments, which for a slanting chain cover far
    // less than the box around the whole run: a later shape beside the run is not pushed
    // above it, and the scans stay short however long the run grows.
    AddSegmentFootprint(a, b);
    m_shapeLines.push_back(a);
    m_shapeLines.push_back(b);
    m_segmentRun = true;
}

void ShapeBatch::EndShape() {
    if (!m_segmentRun) {
        const Footprint none{0, 0, -1, -1};
        Footprint whole =
            FootprintOf(m_shapeTriangles.data(), static_cast<int>(m_shapeTriangles.size()), none);
        whole = FootprintOf(m_shapeLines.data(), static_cast<int>(m_shapeLines.size()), whole);
        m_shapeParts.push_back(whole);
    }
    m_segmentRun = false;
    // Cut to the viewport; parts wholly outside it touch no pixel.
    size_t kept = 0;
    for (Footprint part : m_shapeParts) {
        part.left = std::max(part.left, 0);
        part.right = std::min(part.right, m_viewport[2] - 1);
        part.bottom = std::max(part.bottom, 0);
        part.top = std::min(part.top, m_viewport[3] - 1);
        if (!part.IsEmpty()) {
            m_shapeParts[kept++] = part;
        }
    }
    m_shapeParts.resize(kept);
    if (m_shapeParts.empty()) {
        m_shapeTriangles.clear();  // nothing of it would show
        m_shapeLines.clear();
        return;
    }

    uint16_t highest = 0;
    for (const Footprint& part : m_shapeParts) {
        for (int y = part.bottom; y <= part.top; ++y) {
            const uint16_t* row = &m_layerAbove[static_cast<size_t>(y) * m_viewport[2]];
            for (int x = part.left; x <= part.right; ++x) {
                highest = std::max(highest, row[x]);
            }
        }
    }
    int layer = highest;
    if (layer >= k_maxLayers) {
        Flush();
        layer = 0;
    }
    for (const Footprint& part : m_shapeParts) {
        for (int y = part.bottom; y <= part.top; ++y) {
            uint16_t* row = &m_layerAbove[static_cast<size_t>(y) * m_viewport[2]];
            std::fill(row + part.left, row + part.right + 1, static_cast<uint16_t>(layer + 1));
        }
        m_marked = Merge(m_marked, part);
    }
    m_shapeParts.clear();

    if (static_cast<int>(m_layers.size()) <= layer) {
        m_layers.resize(layer + 1);
    }
    m_layerCount = std::max(m_layerCount, layer + 1);
    Layer& target = m_layers[layer];
    target.triangles.insert(target.triangles.end(), m_shapeTriangles.begin(),
                            m_shapeTriangles.end());
    target.lines.insert(target.lines.end(), m_shapeLines.begin(), m_shapeLines.end());
    m_shapeTriangles.clear();
    m_shapeLines.clear();
}

void ShapeBatch::Append(unsigned int mode, std::vector<BatchVertex>* vertices) {
    if (vertices->empty()) {
        return;
    }
    // Primitives of one draw are drawn in the order they come, so a part of the same kind as
    // the one before (the lines of a layer with no triangles after the lines below it) joins
    // its draw.
    if (m_draws.empty() || m_draws.back().mode != mode) {
        m_draws.push_back({mode, static_cast<int>(m_frameVertices.size()), 0});
    }
    m_draws.back().count += static_cast<int>(vertices->size());
    m_frameVertices.insert(m_frameVertices.end(), vertices->begin(), vertices->end());
    vertices->clear();
}

void ShapeBatch::Flush() {
    if (m_segmentRun) {
        EndShape();
    }
    if (!m_collecting || m_layerCount == 0) {
        return;
    }
    m_frameVertices.clear();
    m_draws.clear();
    for (int i = 0; i < m_layerCount; ++i) {
        Append(GL_TRIANGLES, &m_layers[i].triangles);
        Append(GL_LINES, &m_layers[i].lines);
    }
    // Blending stays on for the opaque lines too: at alpha 1 it leaves their colour as it is,
    // and switching it off and on for each layer would cost more than all the drawing. It is
    // off again afterwards, as after drawing shape by shape.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // All layers from one pair of client arrays, set once: the driver checks the arrays'
    // layout again whenever a pointer changes, which cost more than the drawing of a small
    // layer. In a display list the arrays' contents are compiled in.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &m_frameVertices.front().x);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &m_frameVertices.front().r);
    for (const Draw& draw : m_draws) {
        glDrawArrays(draw.mode, draw.first, draw.count);
    }
    glPopClientAttrib();
    glDisable(GL_BLEND);
    for (int y = m_marked.bottom; y <= m_marked.top; ++y) {
        uint16_t* row = &m_layerAbove[static_cast<size_t>(y) * m_viewport[2]];
        std::fill(row + m_marked.left, row + m_marked.right + 1, 0);
    }
    m_marked = Footprint{0, 0, -1, -1};
    m_layerCount = 0;
}

void ShapeBatch::End() {
    Flush();
    m_collecting = false;
}

}  // namespace render
