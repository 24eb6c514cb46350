#include "physics/physics.h"
#include "physics/region.h"

#include <cmath>
#include <vector>

namespace physics {

namespace {

class VisibleRayCast : public b2RayCastCallback {
public:
    explicit VisibleRayCast(b2RayCastCallback* inner) : m_inner(inner) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (IsBackSide(fixture)) {
            // A chain's segments are hit from both sides, so its front reports the hit. An
            // edge with neighbours is hit only on its colliding face: a ray from the other
            // side meets the back side alone, which then stands for the visible edge.
            if (fixture->GetType() == b2Shape::e_chain) {
                return -1.0f;  // ignore and go on
            }
            fixture = VisibleFixture(fixture);
        }
        return m_inner->ReportFixture(fixture, point, normal, fraction);
    }

private:
    b2RayCastCallback* m_inner;
};

class VisibleQuery : public b2QueryCallback {
public:
    explicit VisibleQuery(b2QueryCallback* inner) : m_inner(inner) {}
    bool ReportFixture(b2Fixture* fixture) override {
        return IsBackSide(fixture) || m_inner->ReportFixture(fixture);
    }

private:
    b2QueryCallback* m_inner;
};

// Where a body was and how it moved before a step.
struct BodyState {
    b2Body* body;
    b2Vec2 position;
    float angle;
    b2Vec2 linearVelocity;
    float angularVelocity;
};

bool IsSound(const b2Body* body) {
    const b2Vec2& p = body->GetPosition();
    return IsFinite(body) && std::fabs(p.x) <= k_divergedCoordinate &&
           std::fabs(p.y) <= k_divergedCoordinate && std::fabs(body->GetAngle()) <= k_divergedAngle;
}

}  // namespace

bool IsFinite(const b2Body* body) {
    return IsFinite(body->GetPosition()) && IsFinite(body->GetAngle()) &&
           IsFinite(body->GetLinearVelocity()) && IsFinite(body->GetAngularVelocity());
}

bool IsFinite(const b2World* world) {
    for (const b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (!IsFinite(b)) {
            return false;
        }
    }
    return true;
}

bool StepWorld(b2World* world, float timeStep, int32 velocityIterations, int32 positionIterations) {
    // Kept between calls: a step of a large world then costs no allocation. It outlives any
    // one world, so it grows outside every region.
    thread_local std::vector<BodyState> before;
    before.clear();
    {
        OutsideRegions outside;
        for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
            before.push_back({b, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(),
                              b->GetAngularVelocity()});
        }
    }

    world->Step(timeStep, velocityIterations, positionIterations);

    bool sound = true;
    for (const BodyState& state : before) {
        if (!IsSound(state.body)) {
            sound = false;
            break;
        }
    }
    if (sound) {
        return true;
    }
    for (const BodyState& state : before) {
        b2Body* body = state.body;
        body->SetTransform(state.position, state.angle);
        if (body->GetType() == b2_staticBody) {
            // A static body shares its island's solver buffers, so a NaN impulse times its
            // zero inverse mass spoils its velocity too; the velocity setters ignore static
            // bodies, and becoming static again is what sets it back to zero.
            if (!IsFinite(body->GetLinearVelocity()) || !IsFinite(body->GetAngularVelocity())) {
                body->SetType(b2_kinematicBody);
                body->SetType(b2_staticBody);
            }
            continue;
        }
        body->SetLinearVelocity(state.linearVelocity);
        body->SetAngularVelocity(state.angularVelocity);
    }
    return false;
}

void RayCast(const b2World* world, b2RayCastCallback* callback, const b2Vec2& point1,
             const b2Vec2& point2) {
    VisibleRayCast visible(callback);
    world->RayCast(&visible, point1, point2);
}

void QueryAABB(const b2World* world, b2QueryCallback* callback, const b2AABB& aabb) {
    VisibleQuery visible(callback);
    world->QueryAABB(&visible, aabb);
}

}  // namespace physics
