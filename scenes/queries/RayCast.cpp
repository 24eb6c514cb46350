#include "scenes/queries/RayCast.h"

#include "scenes/SceneParts.h"

#include <cmath>

#include "scenes/RayCastCallbacks.h"

namespace {

constexpr float k_rayLength = 11.0f;

// Bodies dropped with key 1 (shape index 0) carry user data pointing at a 0; the ray does not
// see them. The ground has no user data.
bool IsInvisibleToRay(const b2Fixture* fixture) {
    const int32* shapeIndex = physics::GetUserData<int32>(fixture->GetBody());
    return shapeIndex != nullptr && *shapeIndex == 0;
}

class RayCastClosestCallback : public ClosestHitRayCastCallback {
protected:
    bool PassesOver(const b2Fixture* fixture) const override { return IsInvisibleToRay(fixture); }
};

// Stops the cast at the first visible fixture the world reports, wherever it lies on the ray.
class RayCastAnyCallback : public RayCastClosestCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (RayCastClosestCallback::ReportFixture(fixture, point, normal, fraction) < 0.0f) {
            return -1.0f;
        }
        return 0.0f;
    }
};

// Collects up to k_maxRayHits visible fixtures in the order the world reports them, without
// clipping the ray.
class RayCastMultipleCallback : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float /*fraction*/) override {
        if (IsInvisibleToRay(fixture)) {
            return -1.0f;
        }
        m_hits.points[m_hits.count] = point;
        m_hits.normals[m_hits.count] = normal;
        ++m_hits.count;
        return m_hits.count == RayCast::k_maxRayHits ? 0.0f : 1.0f;
    }

    RayCast::RayHits m_hits;
};

}  // namespace

Test* RayCast::Create() {
    return new RayCast;
}

// Static bodies at x in [-10, 10] and y in [0, 20], of density 0, that never move.
RayCast::RayCast() : SweepingRayScene(DropRules{b2_staticBody, -10.0f, 10.0f, 0.0f, 20.0f, 0.0f}) {
    sceneparts::CreateGroundEdge(m_world, 40.0f);
}

void RayCast::PrepareDrop(int32 slot, int32 shapeIndex, b2BodyDef* def) {
    m_bodyShapeIndex[slot] = shapeIndex;
    physics::SetUserData(*def, &m_bodyShapeIndex[slot]);
}

void RayCast::Keyboard(unsigned char key) {
    if (key == 'm') {
        m_rayMode = (m_rayMode + 1) % 3;
    } else {
        SweepingRayScene::Keyboard(key);
    }
}

b2Vec2 RayCast::RayEnd() const {
    return k_rayOrigin + k_rayLength * b2Vec2(std::cos(m_rayAngle), std::sin(m_rayAngle));
}

RayCast::RayHits RayCast::CastRay(const b2Vec2& origin, const b2Vec2& end) const {
    if (m_rayMode == e_multipleHits) {
        RayCastMultipleCallback callback;
        physics::RayCast(m_world, &callback, origin, end);
        return callback.m_hits;
    }

    RayHits hits;
    auto keepHit = [&hits](const ClosestHitRayCastCallback& callback) {
        if (callback.m_hasHit) {
            hits.points[0] = callback.m_hitPoint;
            hits.normals[0] = callback.m_hitNormal;
            hits.count = 1;
        }
    };
    if (m_rayMode == e_anyHit) {
        RayCastAnyCallback callback;
        physics::RayCast(m_world, &callback, origin, end);
        keepHit(callback);
    } else {
        RayCastClosestCallback callback;
        physics::RayCast(m_world, &callback, origin, end);
        keepHit(callback);
    }
    return hits;
}

void RayCast::Step(Settings* settings) {
    const bool rayAdvances = StepsThisFrame(*settings);
    Test::Step(settings);

    DrawStatusLine("Press 1-5 to drop stuff, m to change the mode");
    DrawStatusLine("Mode = %d", m_rayMode);

    const b2Vec2 end = RayEnd();
    const RayHits hits = CastRay(k_rayOrigin, end);
    // The multiple-hit mode always shows the whole ray; the others only when it hit nothing.
    if (m_rayMode == e_multipleHits || hits.count == 0) {
        DrawRay(k_rayOrigin, end);
    }
    for (int32 i = 0; i < hits.count; ++i) {
        DrawRayHit(k_rayOrigin, hits.points[i], hits.normals[i]);
    }

    if (rayAdvances) {
        m_rayAngle += k_rayTurnPerStep;
    }
}
