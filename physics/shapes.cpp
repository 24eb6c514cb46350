// Checked shape builders and the 2.3 view of neighbour (ghost) vertices.
//
// The installed library keeps no "has neighbour" flags: a chain always has a previous and a
// next vertex, and an edge with neighbours is one-sided. A missing neighbour is stored as a
// fold-back vertex, the edge's own far end point. That makes the end a free corner for
// smooth collision, which is what a missing neighbour meant in 2.3, and lets the flag be
// read back: a neighbour equal to the far end point is reported as absent.
#include "physics/physics.h"

#include <cmath>

namespace physics {

bool IsFinite(float value) {
    return std::isfinite(value);
}
bool IsFinite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

namespace {

bool AllFinite(const b2Vec2* points, int32 count) {
    for (int32 i = 0; i < count; ++i) {
        if (!IsFinite(points[i])) {
            return false;
        }
    }
    return true;
}

bool ConsecutivePointsApart(const b2Vec2* points, int32 count) {
    for (int32 i = 1; i < count; ++i) {
        if (!(b2DistanceSquared(points[i - 1], points[i]) > b2_linearSlop * b2_linearSlop)) {
            return false;
        }
    }
    return true;
}

// The hull b2PolygonShape::Set computes (weld, then gift wrapping from the rightmost point),
// written out so that its preconditions can be tested before the library sees the points.
int32 ComputeHull(const b2Vec2* points, int32 count, b2Vec2* hullOut) {
    b2Vec2 ps[b2_maxPolygonVertices];
    int32 n = 0;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int32 i = 0; i < count; ++i) {
        bool unique = true;
        for (int32 j = 0; j < n; ++j) {
            if (b2DistanceSquared(points[i], ps[j]) < weld) {
                unique = false;
                break;
            }
        }
        if (unique) {
            ps[n++] = points[i];
        }
    }
    if (n < 3) {
        return 0;
    }

    int32 i0 = 0;
    float x0 = ps[0].x;
    for (int32 i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }

    int32 hull[b2_maxPolygonVertices];
    int32 m = 0;
    int32 ih = i0;
    for (;;) {
        if (m >= n) {
            return 0;  // rounding kept the wrap from closing; the library would assert
        }
        hull[m] = ih;
        int32 ie = 0;
        for (int32 j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            if (c < 0.0f) {
                ie = j;
            }
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) {
                ie = j;
            }
        }
        ++m;
        ih = ie;
        if (ie == i0) {
            break;
        }
    }
    for (int32 i = 0; i < m; ++i) {
        hullOut[i] = ps[hull[i]];
    }
    return m;
}

// The area and centroid tests of b2PolygonShape (normals and ComputeCentroid).
bool HullHasArea(const b2Vec2* vs, int32 count) {
    if (count < 3) {
        return false;
    }
    for (int32 i = 0; i < count; ++i) {
        b2Vec2 edge = vs[i + 1 < count ? i + 1 : 0] - vs[i];
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) {
            return false;
        }
    }
    b2Vec2 s = vs[0];
    b2Vec2 c(0.0f, 0.0f);
    float area = 0.0f;
    for (int32 i = 0; i < count; ++i) {
        b2Vec2 e1 = vs[i] - s;
        b2Vec2 e2 = (i + 1 < count ? vs[i + 1] : vs[0]) - s;
        float triangleArea = 0.5f * b2Cross(e1, e2);
        area += triangleArea;
        c += (triangleArea / 3.0f) * (e1 + e2);
    }
    if (!(area > b2_epsilon) || !IsFinite(area)) {
        return false;
    }
    return IsFinite((1.0f / area) * c + s);
}

}  // namespace

bool SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32 count) {
    if (shape == nullptr || points == nullptr || count < 3 || count > b2_maxPolygonVertices ||
        !AllFinite(points, count)) {
        return false;
    }
    b2Vec2 hull[b2_maxPolygonVertices];
    int32 hullCount = ComputeHull(points, count, hull);
    if (!HullHasArea(hull, hullCount)) {
        return false;
    }
    shape->Set(points, count);
    return true;
}

bool SetEdge(b2EdgeShape* shape, const b2Vec2& v1, const b2Vec2& v2, const b2Vec2* vertex0,
             const b2Vec2* vertex3) {
    if (shape == nullptr || !IsFinite(v1) || !IsFinite(v2) ||
        (vertex0 != nullptr && !IsFinite(*vertex0)) ||
        (vertex3 != nullptr && !IsFinite(*vertex3))) {
        return false;
    }
    if (!(b2DistanceSquared(v1, v2) > b2_epsilon * b2_epsilon)) {
        return false;
    }
    if (vertex0 == nullptr && vertex3 == nullptr) {
        shape->SetTwoSided(v1, v2);
        return true;
    }
    // One-sided here; CreateFixture adds the reversed back side.
    shape->SetOneSided(vertex0 != nullptr ? *vertex0 : v2, v1, v2,
                       vertex3 != nullptr ? *vertex3 : v1);
    return true;
}

EdgeNeighbours GetEdgeNeighbours(const b2EdgeShape& shape) {
    EdgeNeighbours result;
    if (!shape.m_oneSided) {
        return result;
    }
    if (!(shape.m_vertex0 == shape.m_vertex2)) {
        result.hasVertex0 = true;
        result.vertex0 = shape.m_vertex0;
    }
    if (!(shape.m_vertex3 == shape.m_vertex1)) {
        result.hasVertex3 = true;
        result.vertex3 = shape.m_vertex3;
    }
    return result;
}

bool CreateChain(b2ChainShape* shape, const b2Vec2* points, int32 count, const b2Vec2* prevVertex,
                 const b2Vec2* nextVertex) {
    if (shape == nullptr) {
        return false;
    }
    shape->Clear();
    if (points == nullptr || count < 2 || !AllFinite(points, count) ||
        !ConsecutivePointsApart(points, count) ||
        (prevVertex != nullptr && !IsFinite(*prevVertex)) ||
        (nextVertex != nullptr && !IsFinite(*nextVertex))) {
        return false;
    }
    shape->CreateChain(points, count, prevVertex != nullptr ? *prevVertex : points[1],
                       nextVertex != nullptr ? *nextVertex : points[count - 2]);
    return true;
}

bool CreateLoop(b2ChainShape* shape, const b2Vec2* points, int32 count) {
    if (shape == nullptr) {
        return false;
    }
    shape->Clear();
    if (points == nullptr || count < 3 || !AllFinite(points, count) ||
        !ConsecutivePointsApart(points, count)) {
        return false;
    }
    // The library stores the loop closed and checks the closing pair when it copies it.
    if (!(b2DistanceSquared(points[count - 1], points[0]) > b2_linearSlop * b2_linearSlop)) {
        return false;
    }
    shape->CreateLoop(points, count);
    return true;
}

ChainNeighbours GetChainNeighbours(const b2ChainShape& shape) {
    ChainNeighbours result;
    if (shape.m_count < 2 || shape.m_vertices == nullptr) {
        return result;
    }
    const b2Vec2* v = shape.m_vertices;
    if (!(shape.m_prevVertex == v[1])) {
        result.hasPrevVertex = true;
        result.prevVertex = shape.m_prevVertex;
    }
    if (!(shape.m_nextVertex == v[shape.m_count - 2])) {
        result.hasNextVertex = true;
        result.nextVertex = shape.m_nextVertex;
    }
    return result;
}

}  // namespace physics
