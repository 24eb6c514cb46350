#include "render/ShapeBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace render {

namespace {

// A line touches the pixels whose centre lies within half a pixel of it; the rasteriser
// moves vertices by a fraction of a subpixel, which this allows for generously.
constexpr float k_reach = 0.5f + 1.0f / 16.0f;

constexpr int k_maxLayers = std::numeric_limits<uint16_t>::max() - 1;

}  // namespace

bool ShapeBatch::Begin() {
    m_collecting = false;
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

    m_layerAbove.assign(static_cast<size_t>(m_viewport[2]) * m_viewport[3], 0);
    m_layerCount = 0;
    m_collecting = true;
    return true;
}

ShapeBatch::Footprint ShapeBatch::FootprintOf(const BatchVertex* vertices, int count,
                                              Footprint bounds) const {
    for (int i = 0; i < count; ++i) {
        const float x =
            m_toViewport[0] * vertices[i].x + m_toViewport[1] * vertices[i].y + m_toViewport[2];
        const float y =
            m_toViewport[3] * vertices[i].x + m_toViewport[4] * vertices[i].y + m_toViewport[5];
        // Pixel i has its centre at i + 0.5; clamped so that far-away points cannot overflow.
        const float limit = 1e6f;
        const int left = static_cast<int>(std::ceil(std::clamp(x - 0.5f - k_reach, -limit, limit)));
        const int right =
            static_cast<int>(std::floor(std::clamp(x - 0.5f + k_reach, -limit, limit)));
        const int bottom =
            static_cast<int>(std::ceil(std::clamp(y - 0.5f - k_reach, -limit, limit)));
        const int top = static_cast<int>(std::floor(std::clamp(y - 0.5f + k_reach, -limit, limit)));
        bounds = Merge(bounds, Footprint{left, bottom, right, top});
    }
    return bounds;
}

ShapeBatch::Footprint ShapeBatch::Merge(const Footprint& a, const Footprint& b) {
    if (a.IsEmpty()) {
        return b;
    }
    return Footprint{std::min(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::max(a.right, b.right), std::max(a.top, b.top)};
}

void ShapeBatch::AddTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    m_shapeTriangles.push_back(a);
    m_shapeTriangles.push_back(b);
    m_shapeTriangles.push_back(c);
}

void ShapeBatch::AddLine(const BatchVertex& a, const BatchVertex& b) {
    m_shapeLines.push_back(a);
    m_shapeLines.push_back(b);
}

void ShapeBatch::EndShape() {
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

void ShapeBatch::Flush() {
    if (!m_collecting || m_layerCount == 0) {
        return;
    }
    // All layers in one array, so that the vertices are handed over once; each layer is then
    // drawn as two ranges of it.
    m_drawOrder.clear();
    struct Range {
        GLenum mode;
        GLint first;
        GLsizei count;
    };
    std::vector<Range> ranges;
    for (int i = 0; i < m_layerCount; ++i) {
        Layer& layer = m_layers[i];
        for (auto [mode, list] :
             {std::pair<GLenum, std::vector<BatchVertex>*>{GL_TRIANGLES, &layer.triangles},
              {GL_LINES, &layer.lines}}) {
            if (!list->empty()) {
                ranges.push_back({mode, static_cast<GLint>(m_drawOrder.size()),
                                  static_cast<GLsizei>(list->size())});
                m_drawOrder.insert(m_drawOrder.end(), list->begin(), list->end());
                list->clear();
            }
        }
    }
    // Blending stays on for the opaque lines too: at alpha 1 it leaves their colour as it is,
    // and switching it off and on for each layer would cost more than all the drawing. It is
    // off again afterwards, as after drawing shape by shape.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &m_drawOrder[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &m_drawOrder[0].r);
    for (const Range& range : ranges) {
        glDrawArrays(range.mode, range.first, range.count);
    }
    glPopClientAttrib();
    glDisable(GL_BLEND);
    std::fill(m_layerAbove.begin(), m_layerAbove.end(), 0);
    m_layerCount = 0;
}

void ShapeBatch::End() {
    Flush();
    m_collecting = false;
}

}  // namespace render
