// Ray-cast callbacks shared by the scenes.
#pragma once

#include <box2d/box2d.h>

// Finds the closest fixture along a ray, passing over the fixtures of one body (the
// projectile whose own path is being traced). Reuse it for several casts in a row: each
// cast clips to its own closest hit, and m_hasHit stays set once any cast has hit.
class TrajectoryRayCastClosestCallback : public b2RayCastCallback {
public:
    explicit TrajectoryRayCastClosestCallback(b2Body* ignoredBody) : m_ignoredBody(ignoredBody) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (fixture->GetBody() == m_ignoredBody) {
            return -1.0f;  // not this one: go on as if it were not there
        }
        m_hasHit = true;
        m_hitPoint = point;
        m_normal = normal;
        return fraction;  // clip the ray here, so that only closer fixtures follow
    }

    b2Body* m_ignoredBody;
    bool m_hasHit = false;
    b2Vec2 m_hitPoint{0.0f, 0.0f};
    b2Vec2 m_normal{0.0f, 0.0f};
};
