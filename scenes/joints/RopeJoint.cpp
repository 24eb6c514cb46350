#include "scenes/joints/RopeJoint.h"

#include "scenes/joints/JointSceneParts.h"

Test* RopeJoint::Create() {
    return new RopeJoint;
}

RopeJoint::RopeJoint() {
    const float chainY = 15.0f;
    const int linkCount = 10;

    m_ropeDef.localAnchorA.Set(0.0f, chainY);

    b2Body* ground = jointscenes::CreateGround(m_world);

    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.125f);

    // Nothing of the chain touches category 2, the weight's.
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 20.0f;
    fd.friction = 0.2f;
    fd.filter.categoryBits = 0x0001;
    fd.filter.maskBits = 0xFFFD;

    b2RevoluteJointDef jd;
    jd.collideConnected = false;

    b2Body* prevBody = ground;
    for (int i = 0; i < linkCount; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(0.5f + i, chainY);
        if (i == linkCount - 1) {
            shape.SetAsBox(1.5f, 1.5f);
            fd.density = 100.0f;
            fd.filter.categoryBits = 0x0002;
            bd.position.Set(1.0f * i, chainY);
            bd.angularDamping = 0.4f;
        }

        b2Body* body = physics::CreateBody(m_world, bd);
        physics::CreateFixture(body, fd);

        jd.Initialize(prevBody, body, b2Vec2(static_cast<float>(i), chainY));
        physics::CreateJoint(m_world, jd);

        prevBody = body;
    }

    // The rope runs from the chain's ground point to the weight's centre, with a little
    // slack over the chain's length.
    const float extraLength = 0.01f;
    m_ropeDef.localAnchorB.SetZero();
    m_ropeDef.maxLength = linkCount - 1.0f + extraLength;
    m_ropeDef.bodyA = ground;
    m_ropeDef.bodyB = prevBody;
    m_rope = physics::CreateJoint(m_world, m_ropeDef);
}

void RopeJoint::Keyboard(unsigned char key) {
    if (key != 'j') {
        return;
    }
    if (m_rope != nullptr) {
        m_world->DestroyJoint(m_rope);
        m_rope = nullptr;
    } else {
        m_rope = physics::CreateJoint(m_world, m_ropeDef);
    }
}

void RopeJoint::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Press (j) to toggle the rope joint.");
    DrawStatusLine("%s", m_rope != nullptr ? "Rope ON" : "Rope OFF");
}
