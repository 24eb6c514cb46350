/*
 * Draws a set of random points, numbered by index, together with the hull built from them.
 * GeneratePoints overwrites the points at construction, on a key press or after each drawn frame
 * in automatic mode. Step rebuilds the hull from the current points each time, so no stored hull
 * can go stale.
 */
#include "scenes/queries/ConvexHull.h"

#include "physics/physics.h"

namespace {

constexpr float k_spread = 10.0f;
constexpr float k_clamp = 8.0f;

}  // namespace

Test* ConvexHull::Create() {
    return new ConvexHull;
}

ConvexHull::ConvexHull() {
    GeneratePoints();
}

void ConvexHull::GeneratePoints() {
    const b2Vec2 lower(-k_clamp, -k_clamp);
    const b2Vec2 upper(k_clamp, k_clamp);
    for (b2Vec2& point : m_hullPoints) {
        // Separate statements fix the order of the two draws, which constructor arguments would
        // leave open.
        const float x = k_spread * RandomFloat();
        const float y = k_spread * RandomFloat();
        // A coordinate of 9.3 becomes 8, so points can gather on the square's border.
        point = b2Clamp(b2Vec2(x, y), lower, upper);
    }
}

void ConvexHull::Keyboard(unsigned char key) {
    switch (key) {
        case 'a':
            m_autoRegenerate = !m_autoRegenerate;
            break;
        case 'g':
            GeneratePoints();
            break;
        default:
            break;
    }
}

void ConvexHull::Step(Settings* settings) {
    Test::Step(settings);

    // Clamped points may all coincide or lie on one line; then they have no hull to draw.
    b2PolygonShape hull;
    const bool hasHull = physics::SetPolygon(&hull, m_hullPoints, k_pointCount);

    DrawStatusLine("Press g to generate a new random convex hull");

    if (hasHull) {
        m_debugDraw.DrawPolygon(hull.m_vertices, hull.m_count, b2Color(0.9f, 0.9f, 0.9f));
    }
    for (int32 i = 0; i < k_pointCount; ++i) {
        m_debugDraw.DrawPoint(m_hullPoints[i], 2.0f, b2Color(0.9f, 0.5f, 0.5f));
        m_debugDraw.DrawString(m_hullPoints[i] + b2Vec2(0.05f, 0.05f), "%d", i);
    }

    // Runs after drawing, so the hull and points shown belong together.
    if (m_autoRegenerate) {
        GeneratePoints();
    }
}

bool ConvexHull::ShownBounds(b2AABB* bounds) const {
    bool found = Test::ShownBounds(bounds);
    for (const b2Vec2& point : m_hullPoints) {
        // Each point counts as a box of zero size, added to whatever the base class found.
        IncludeInBounds(b2AABB{point, point}, bounds, &found);
    }
    return found;
}
