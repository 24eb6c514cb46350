// Draws many small shapes as a few large primitives instead of two primitives each, and
// leaves every pixel exactly as drawing the shapes one after another would.
//
// Drawing order matters only where two shapes share a pixel: a translucent fill blends with
// whatever lies under it. So each shape goes into a layer: the lowest one above every layer
// holding an earlier shape that may share a pixel with it. Shapes of one layer share no
// pixel, so a layer can draw all its fills and then all its lines at once; layers are drawn
// from the lowest up. Which pixels a shape may touch follows from the rasterisation rules of
// aliased, one-pixel primitives: a triangle touches pixel centres inside it, a line the
// pixels whose centre lies within half a pixel of it. Shapes wholly outside the viewport
// touch no pixel and are left out.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct BatchVertex {
    float x, y;        // world coordinates
    float r, g, b, a;  // colour
};

class ShapeBatch {
public:
    // Starts collecting under the current model-view and projection matrices and viewport,
    // which must not change until End. Returns false, collecting nothing, when they do not
    // map the world plane flat onto the window (the caller then draws as usual).
    bool Begin();

    bool IsCollecting() const { return m_collecting; }

    // Whether shapes were collected since the last flush.
    bool HoldsShapes() const { return m_layerCount > 0 || m_segmentRun; }

    // Whether a shape through these points (x, y pairs in world coordinates) may show in the
    // viewport at all: checked first, it saves building shapes that would be left out.
    bool MayShow(const float* points, int count) const;

    // The triangles and lines added since the last EndShape make one shape, whose triangles
    // are drawn before its lines.
    void AddTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    void AddLine(const BatchVertex& a, const BatchVertex& b);
    void EndShape();

    // A segment that makes one shape with the segments added right before and after it,
    // until anything else is added or the batch is drawn. Drawn one after another, such a
    // run has the pixels of its segments drawn one by one; as one shape, the chain of a
    // joint or a ground's outline is one layer instead of a layer for each segment that
    // touches the one before. The run's pixels are those of its segments' boxes, not of
    // the box around it all.
    void AddSegment(const BatchVertex& a, const BatchVertex& b);

    // Draws what was collected and keeps collecting; End draws it and stops.
    void Flush();
    void End();

private:
    struct Layer {
        std::vector<BatchVertex> triangles;
        std::vector<BatchVertex> lines;
    };

    // A rectangle of pixels, inclusive, counted from the viewport's lower left corner.
    struct Footprint {
        int left, bottom, right, top;
        bool IsEmpty() const { return left > right || bottom > top; }
    };
    void ToViewport(const BatchVertex& v, float* x, float* y) const;
    // The pixels a primitive's vertex at viewport pixel (x, y) may touch.
    static Footprint PointFootprint(float x, float y);
    Footprint FootprintOf(const BatchVertex* vertices, int count, Footprint bounds) const;
    // Adds the boxes holding the pixels of segment a-b to the shape being added.
    void AddSegmentFootprint(const BatchVertex& a, const BatchVertex& b);
    static Footprint Merge(const Footprint& a, const Footprint& b);

    // One draw of the flush: `count` vertices of m_frameVertices from `first`.
    struct Draw {
        unsigned int mode;  // GL_TRIANGLES or GL_LINES
        int first;
        int count;
    };
    // Moves a layer's triangles or lines to the end of m_frameVertices.
    void Append(unsigned int mode, std::vector<BatchVertex>* vertices);

    std::vector<BatchVertex> m_shapeTriangles;  // the shape being added
    std::vector<BatchVertex> m_shapeLines;
    bool m_collecting = false;
    bool m_segmentRun = false;            // the shape being added is a run of segments
    std::vector<Footprint> m_shapeParts;  // boxes holding the pixels of the shape being added
    // World to viewport pixels: x = [0] x + [1] y + [2], y = [3] x + [4] y + [5].
    float m_toViewport[6] = {};
    int m_viewport[4] = {};       // x, y, width, height
    float m_viewInWorld[4] = {};  // lower x, lower y, upper x, upper y
    // Per viewport pixel: 1 + the highest layer holding a shape that may touch it, 0 for none.
    std::vector<uint16_t> m_layerAbove;
    Footprint m_marked{0, 0, -1, -1};  // where m_layerAbove holds anything but zeros
    std::vector<Layer> m_layers;
    int m_layerCount = 0;
    std::vector<BatchVertex> m_frameVertices;  // what a flush draws, layer after layer
    std::vector<Draw> m_draws;
};

}  // namespace render
