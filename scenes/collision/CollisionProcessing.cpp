#include "scenes/collision/CollisionProcessing.h"

#include <algorithm>
#include <functional>

#include "physics/physics.h"
#include "scenes/SceneParts.h"

namespace {

const float k_density = 1.0f;

// A dynamic body at a random place over the ground (the generator gives y first, then x),
// with one fixture of the given shape.
void CreateFallingBody(b2World* world, const b2Shape& shape) {
    const float y = RandomFloat(2.0f, 35.0f);
    const float x = RandomFloat(-5.0f, 5.0f);
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(x, y);
    b2Body* body = physics::CreateBody(world, bodyDef);

    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.density = k_density;
    physics::CreateFixture(body, fixtureDef);
}

}  // namespace

Test* CollisionProcessing::Create() {
    return new CollisionProcessing;
}

CollisionProcessing::CollisionProcessing() {
    sceneparts::CreateGroundEdge(m_world, 50.0f);

    const b2Vec2 smallTriangle[3] = {b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(0.0f, 2.0f)};
    b2PolygonShape polygon;
    physics::SetPolygon(&polygon, smallTriangle, 3);
    CreateFallingBody(m_world, polygon);

    const b2Vec2 largeTriangle[3] = {2.0f * smallTriangle[0], 2.0f * smallTriangle[1],
                                     2.0f * smallTriangle[2]};
    physics::SetPolygon(&polygon, largeTriangle, 3);
    CreateFallingBody(m_world, polygon);

    polygon.SetAsBox(1.0f, 0.5f);
    CreateFallingBody(m_world, polygon);

    polygon.SetAsBox(2.0f, 1.0f);
    CreateFallingBody(m_world, polygon);

    b2CircleShape circle;
    circle.m_radius = 1.0f;
    CreateFallingBody(m_world, circle);

    circle.m_radius = 2.0f;
    CreateFallingBody(m_world, circle);
}

void CollisionProcessing::Step(Settings* settings) {
    Test::Step(settings);

    // The lighter body of each touching dynamic pair (the second one on equal masses), from
    // the points of this frame's world step. Static bodies have mass 0 and never qualify.
    b2Body* toDestroy[k_maxDestroy];
    int destroyCount = 0;
    for (int32 i = 0; i < m_pointCount && destroyCount < k_maxDestroy; ++i) {
        const ContactPoint& point = m_points[i];
        b2Body* bodyA = point.fixtureA->GetBody();
        b2Body* bodyB = point.fixtureB->GetBody();
        const float massA = bodyA->GetMass();
        const float massB = bodyB->GetMass();
        if (massA > 0.0f && massB > 0.0f) {
            toDestroy[destroyCount++] = massB > massA ? bodyA : bodyB;
        }
    }

    // Equal entries side by side, so that each body is destroyed once.
    std::sort(toDestroy, toDestroy + destroyCount, std::less<b2Body*>());
    b2Body** const end = std::unique(toDestroy, toDestroy + destroyCount);
    for (b2Body** body = toDestroy; body != end; ++body) {
        if (*body != m_bomb) {
            m_world->DestroyBody(*body);
        }
    }
}
