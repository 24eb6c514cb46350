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

// The most pixels the box around a run of segments may cover.
constexpr long k_maxRunArea = 64 * 64;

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

}  // namespace

ShapeBatch::Footprint ShapeBatch::FootprintOf(const BatchVertex* vertices, int count,
                                              Footprint bounds) const {
    for (int i = 0; i < count; ++i) {
        const float x = Bounded(m_toViewport[0] * vertices[i].x + m_toViewport[1] * vertices[i].y +
                                m_toViewport[2]);
        const float y = Bounded(m_toViewport[3] * vertices[i].x + m_toViewport[4] * vertices[i].y +
                                m_toViewport[5]);
        // Pixel i has its centre at i + 0.5.
        const Footprint point{static_cast<int>(std::ceil(x - 0.5f - k_reach)),
                              static_cast<int>(std::ceil(y - 0.5f - k_reach)),
                              static_cast<int>(std::floor(x - 0.5f + k_reach)),
                              static_cast<int>(std::floor(y - 0.5f + k_reach))};
        bounds = Merge(bounds, point);
    }
    return bounds;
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
    const BatchVertex ends[2] = {a, b};
    const Footprint segment = FootprintOf(ends, 2, Footprint{0, 0, -1, -1});
    if (m_segmentRun) {
        // A run stays small: a large shape would push every later shape it covers into a
        // layer above it, and cost a scan of its whole area.
        const Footprint run = Merge(m_runFootprint, segment);
        const long area = static_cast<long>(run.right - run.left + 1) * (run.top - run.bottom + 1);
        if (area > k_maxRunArea) {
            EndShape();
        }
    } else if (!m_shapeTriangles.empty() || !m_shapeLines.empty()) {
        EndShape();  // a shape left open is a shape of its own
    }
    m_runFootprint = m_segmentRun ? Merge(m_runFootprint, segment) : segment;
    m_shapeLines.push_back(a);
    m_shapeLines.push_back(b);
    m_segmentRun = true;
}

void ShapeBatch::EndShape() {
    m_segmentRun = false;
    const Footprint none{0, 0, -1, -1};
    Footprint area =
        FootprintOf(m_shapeTriangles.data(), static_cast<int>(m_shapeTriangles.size()), none);
    area = FootprintOf(m_shapeLines.data(), static_cast<int>(m_shapeLines.size()), area);
    // Cut to the viewport.
    area.left = std::max(area.left, 0);
    area.right = std::min(area.right, m_viewport[2] - 1);
    area.bottom = std::max(area.bottom, 0);
    area.top = std::min(area.top, m_viewport[3] - 1);
    if (area.IsEmpty()) {
        m_shapeTriangles.clear();  // nothing of it would show
        m_shapeLines.clear();
        return;
    }

    int layer = 0;
    for (int y = area.bottom; y <= area.top; ++y) {
        const uint16_t* row = &m_layerAbove[static_cast<size_t>(y) * m_viewport[2]];
        layer = std::max<int>(layer, *std::max_element(row + area.left, row + area.right + 1));
    }
    if (layer >= k_maxLayers) {
        Flush();
        layer = 0;
    }
    for (int y = area.bottom; y <= area.top; ++y) {
        uint16_t* row = &m_layerAbove[static_cast<size_t>(y) * m_viewport[2]];
        std::fill(row + area.left, row + area.right + 1, static_cast<uint16_t>(layer + 1));
    }
    m_marked = Merge(m_marked, area);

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

namespace {

void Emit(GLenum mode, std::vector<BatchVertex>* vertices) {
    if (vertices->empty()) {
        return;
    }
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &vertices->front().x);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &vertices->front().r);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices->size()));
    vertices->clear();
}

}  // namespace

void ShapeBatch::Flush() {
    if (m_segmentRun) {
        EndShape();
    }
    if (!m_collecting || m_layerCount == 0) {
        return;
    }
    // Blending stays on for the opaque lines too: at alpha 1 it leaves their colour as it is,
    // and switching it off and on for each layer would cost more than all the drawing. It is
    // off again afterwards, as after drawing shape by shape.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Each layer as two draws from client arrays, of many triangles and many lines: the
    // driver takes each array whole instead of two calls a vertex. In a display list the
    // arrays' contents are compiled in.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int i = 0; i < m_layerCount; ++i) {
        Emit(GL_TRIANGLES, &m_layers[i].triangles);
        Emit(GL_LINES, &m_layers[i].lines);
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
