/*
 * Builds a cosine-shaped ground and casts a turning ray at it and at the dropped bodies. Each
 * frame casts and draws at the current angle, and only then turns the ray.
 */
#include "scenes/queries/EdgeShapes.h"

#include "scenes/SceneParts.h"

#include <cmath>

#include "scenes/RayCastCallbacks.h"

namespace {

constexpr float k_rayLength = 25.0f;
constexpr float k_edgeWidth = 0.5f;

// The ground's curve: two units high, a wavelength of 20.
float WaveHeight(float x) {
    return 2.0f * std::cos(x / 10.0f * b2_pi);
}

}  // namespace

Test* EdgeShapes::Create() {
    return new EdgeShapes;
}

// Dynamic bodies of density 20 at x in [-10, 10] and y in [10, 20], above the waves.
EdgeShapes::EdgeShapes()
    : SweepingRayScene(DropRules{b2_dynamicBody, -10.0f, 10.0f, 10.0f, 20.0f, 20.0f}) {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    float x1 = -20.0f;
    float y1 = WaveHeight(x1);
    for (int32 i = 0; i < k_groundEdgeCount; ++i) {
        const float x2 = x1 + k_edgeWidth;
        const float y2 = WaveHeight(x2);
        // Each edge starts at the exact end of the last, so there are no gaps; 80 edges of width
        // 0.5 cover x from -20 to 20.
        sceneparts::AddEdge(ground, b2Vec2(x1, y1), b2Vec2(x2, y2));
        x1 = x2;
        y1 = y2;
    }
}

b2Vec2 EdgeShapes::RayEnd() const {
    // The negated absolute sine folds the upper half of the turn downwards: angles of 90 and 270
    // degrees both point straight down.
    return k_rayOrigin +
           k_rayLength * b2Vec2(std::cos(m_rayAngle), -std::fabs(std::sin(m_rayAngle)));
}

void EdgeShapes::Step(Settings* settings) {
    // Asked before the base step, which receives the settings by pointer and may change them.
    const bool rayAdvances = StepsThisFrame(*settings);
    Test::Step(settings);
    DrawStatusLine("Press 1-5 to drop stuff");

    const b2Vec2 end = RayEnd();
    ClosestHitRayCastCallback callback;
    physics::RayCast(m_world, &callback, k_rayOrigin, end);
    if (callback.m_hitFixture != nullptr) {
        DrawRayHit(k_rayOrigin, callback.m_hitPoint, callback.m_hitNormal);
    } else {
        DrawRay(k_rayOrigin, end);
    }

    if (rayAdvances) {
        m_rayAngle += k_rayTurnPerStep;
    }
}
