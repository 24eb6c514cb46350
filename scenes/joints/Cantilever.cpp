#include "scenes/joints/Cantilever.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

namespace {

// A beam of `count` planks of half-width `halfWidth` in a row from left to right, the first
// centred at `firstCentre`, each welded to the one before it at the point where they meet.
// With a `base`, the first plank is welded to it too at its left end.
void AddWeldedBeam(b2World* world, b2Body* base, const b2Vec2& firstCentre, float halfWidth,
                   int count, float frequencyHz, float dampingRatio) {
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, 0.125f);

    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 20.0f;
    fd.friction = 0.2f;

    physics::WeldJointDef jd;
    jd.frequencyHz = frequencyHz;
    jd.dampingRatio = dampingRatio;

    const float plankLength = 2.0f * halfWidth;
    b2Body* prevBody = base;
    for (int i = 0; i < count; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(firstCentre.x + plankLength * i, firstCentre.y);
        b2Body* body = physics::CreateBody(world, bd);
        physics::CreateFixture(body, fd);

        if (prevBody != nullptr) {
            const b2Vec2 anchor(bd.position.x - halfWidth, firstCentre.y);
            jd.Initialize(prevBody, body, anchor);
            physics::CreateJoint(world, jd);
        }
        prevBody = body;
    }
}

const float k_rigid = 0.0f;  // a weld frequency of 0 is rigid

}  // namespace

Test* Cantilever::Create() {
    return new Cantilever;
}

Cantilever::Cantilever() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    // Fixed to the ground at the left end: rigid, then soft.
    AddWeldedBeam(m_world, ground, b2Vec2(-14.5f, 5.0f), 0.5f, 8, k_rigid, 0.0f);
    AddWeldedBeam(m_world, ground, b2Vec2(-14.0f, 15.0f), 1.0f, 3, 5.0f, 0.7f);

    // Attached to nothing: rigid, then soft.
    AddWeldedBeam(m_world, nullptr, b2Vec2(-4.5f, 5.0f), 0.5f, 8, k_rigid, 0.0f);
    AddWeldedBeam(m_world, nullptr, b2Vec2(5.5f, 10.0f), 0.5f, 8, 8.0f, 0.7f);

    jointscenes::AddTriangles(m_world, {b2Vec2(-8.0f, 12.0f), b2Vec2(0.0f, 12.0f)});
    jointscenes::AddBalls(m_world, {b2Vec2(-6.0f, 10.0f), b2Vec2(0.0f, 10.0f)});
}
