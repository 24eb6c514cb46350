/*
 * Measures the gap between the fixed and the moving polygon anew each frame, then prints the
 * result and marks the closest point on each.
 */
#include "scenes/queries/DistanceTest.h"

Test* DistanceTest::Create() {
    return new DistanceTest;
}

// The thin bar's lower left corner starts just beyond the long bar's upper right corner.
DistanceTest::DistanceTest()
    : PolygonPairScene(b2Vec2(10.0f, 0.2f), b2Vec2(2.0f, 0.1f), b2Vec2(0.0f, -0.2f),
                       b2Vec2(12.017401f, 0.13678508f), -0.0109265f) {}

void DistanceTest::Step(Settings* settings) {
    Test::Step(settings);

    b2DistanceInput input;
    input.proxyA.Set(&m_fixedPolygon, 0);
    input.proxyB.Set(&m_movingPolygon, 0);
    input.transformA = m_fixedTransform;
    input.transformB = m_movingTransform;
    // Takes the polygons' skin radii into account, so the distance is between the rounded
    // outlines.
    input.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes the routine start from scratch; the other cache fields are unset and
    // must not be read.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);

    DrawStatusLine("distance = %g", static_cast<double>(output.distance));
    DrawStatusLine("iterations = %d", output.iterations);

    DrawPolygons();
    m_debugDraw.DrawPoint(output.pointA, 4.0f, b2Color(1.0f, 0.0f, 0.0f));
    m_debugDraw.DrawPoint(output.pointB, 4.0f, b2Color(1.0f, 1.0f, 0.0f));
}
