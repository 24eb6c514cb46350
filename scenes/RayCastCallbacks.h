// Ray-cast callbacks shared by the scenes.
#pragma once

#include <box2d/box2d.h>

// Finds the closest fixture along a ray. Reuse it for several casts in a row: each cast clips
// to its own closest hit, and m_hasHit stays set once any cast has hit. A scene that lets the
// ray pass through some fixtures derives from it and says which in PassesOver.
class ClosestHitRayCastCallback : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (PassesOver(fixture)) {
            return -1.0f;  // not this one: go on as if it were not there
        }
        m_hasHit = true;
        m_hitFixture = fixture;
        m_hitPoint = point;
        m_hitNormal = normal;
        return fraction;  // clip the ray here, so that only closer fixtures follow
    }

    bool m_hasHit = false;
    b2Fixture* m_hitFixture = nullptr;
    b2Vec2 m_hitPoint{0.0f, 0.0f};
    b2Vec2 m_hitNormal{0.0f, 0.0f};

protected:
    // Fixtures the ray goes through; none unless a derived callback says otherwise.
    virtual bool PassesOver(const b2Fixture* /*fixture*/) const { return false; }
};

// The closest fixture along a ray, passing over the fixtures of one body (the projectile whose
// own path is being traced).
class TrajectoryRayCastClosestCallback : public ClosestHitRayCastCallback {
public:
    explicit TrajectoryRayCastClosestCallback(b2Body* ignoredBody) : m_ignoredBody(ignoredBody) {}

    b2Body* m_ignoredBody;

protected:
    bool PassesOver(const b2Fixture* fixture) const override {
        return fixture->GetBody() == m_ignoredBody;
    }
};
