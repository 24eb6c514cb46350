#include "scenes/joints/Chain.h"

#include "scenes/joints/JointSceneParts.h"

Test* Chain::Create() {
    return new Chain;
}

Chain::Chain() {
    b2Body* ground = jointscenes::CreateGround(m_world);

    // Links 1.2 long with centres 1 apart, so that neighbours overlap.
    b2PolygonShape shape;
    shape.SetAsBox(0.6f, 0.125f);

    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 20.0f;
    fd.friction = 0.2f;

    b2RevoluteJointDef jd;
    const float y = 25.0f;
    b2Body* prevBody = ground;
    for (int i = 0; i < 30; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(0.5f + i, y);
        b2Body* body = physics::CreateBody(m_world, bd);
        physics::CreateFixture(body, fd);

        jd.Initialize(prevBody, body, b2Vec2(static_cast<float>(i), y));
        physics::CreateJoint(m_world, jd);

        prevBody = body;
    }
}
