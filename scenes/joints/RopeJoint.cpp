#include "scenes/joints/RopeJoint.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

Test* RopeJoint::Create() {
    return new RopeJoint;
}

RopeJoint::RopeJoint() {
    const float chainY = 15.0f;
    const int linkCount = 10;

    m_ropeDef.localAnchorA.Set(0.0f, chainY);

    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.125f);

    // The links touch everything but category 2, the weight's.
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 20.0f;
    fd.friction = 0.2f;
    fd.filter.categoryBits = 0x0001;
    fd.filter.maskBits = 0xFFFD;

    // Nine links hinged one after another from the ground point (0, 15), then the weight.
    b2Body* lastLink =
        jointscenes::AddHingedRow(m_world, ground, fd, b2Vec2(0.5f, chainY), linkCount - 1);

    shape.SetAsBox(1.5f, 1.5f);
    fd.density = 100.0f;
    fd.filter.categoryBits = 0x0002;
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(linkCount - 1.0f, chainY);
    bd.angularDamping = 0.4f;
    b2Body* weight = physics::CreateBody(m_world, bd);
    physics::CreateFixture(weight, fd);

    b2RevoluteJointDef jd;
    jd.Initialize(lastLink, weight, bd.position);
    physics::CreateJoint(m_world, jd);

    // The rope runs from the chain's ground point to the weight's centre, with a little
    // slack over the chain's length.
    const float extraLength = 0.01f;
    m_ropeDef.localAnchorB.SetZero();
    m_ropeDef.maxLength = linkCount - 1.0f + extraLength;
    m_ropeDef.bodyA = ground;
    m_ropeDef.bodyB = weight;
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
