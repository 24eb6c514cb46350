#include "physics/physics.h"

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

}  // namespace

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
