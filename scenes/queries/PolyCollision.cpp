/*
 * Collides the fixed and the moving polygon directly, without bodies or contacts, and draws the
 * resulting contact points.
 */
#include "scenes/queries/PolyCollision.h"

Test* PolyCollision::Create() {
    return new PolyCollision;
}

PolyCollision::PolyCollision()
    : PolygonPairScene(b2Vec2(0.2f, 0.4f), b2Vec2(0.5f, 0.5f), b2Vec2(0.0f, 0.0f),
                       b2Vec2(19.345284f, 1.5632932f), 1.9160721f) {}

void PolyCollision::Step(Settings*) {
    b2Manifold manifold;
    b2CollidePolygons(&manifold, &m_fixedPolygon, m_fixedTransform, &m_movingPolygon,
                      m_movingTransform);
    b2WorldManifold worldManifold;
    // The manifold holds local coordinates; this converts them to world points using both
    // transforms and radii.
    worldManifold.Initialize(&manifold, m_fixedTransform, m_fixedPolygon.m_radius,
                             m_movingTransform, m_movingPolygon.m_radius);

    DrawStatusLine("point count = %d", manifold.pointCount);

    DrawPolygons();
    // Entries from pointCount on are unset; when the polygons are apart the count is 0 and nothing
    // is read.
    for (int32 i = 0; i < manifold.pointCount; ++i) {
        m_debugDraw.DrawPoint(worldManifold.points[i], 4.0f, b2Color(0.9f, 0.3f, 0.3f));
    }
}
