/*
 * Hangs two equal boxes from a pulley joint and prints the rope sum the joint keeps constant. The
 * constructor stores the joint, and Step works out the sum from its current lengths after each
 * world step.
 */
#include "scenes/joints/Pulleys.h"

Test* Pulleys::Create() {
    return new Pulleys;
}

Pulleys::Pulleys() {
    const float wheelHeight = 30.0f;
    const float wheelRadius = 2.0f;
    const float boxY = 16.0f;
    const float boxHalfHeight = 2.0f;

    // The wheels only; there is no floor, so the pulley alone holds the boxes up.
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    {
        b2CircleShape circle;
        circle.m_radius = wheelRadius;
        circle.m_p.Set(-10.0f, wheelHeight);
        physics::CreateFixture(ground, &circle, 0.0f);
        circle.m_p.Set(10.0f, wheelHeight);
        physics::CreateFixture(ground, &circle, 0.0f);
    }

    b2PolygonShape box;
    box.SetAsBox(1.0f, boxHalfHeight);

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(-10.0f, boxY);
    b2Body* bodyA = physics::CreateBody(m_world, bd);
    physics::CreateFixture(bodyA, &box, 5.0f);

    bd.position.Set(10.0f, boxY);
    b2Body* bodyB = physics::CreateBody(m_world, bd);
    physics::CreateFixture(bodyB, &box, 5.0f);

    // The rope holds each box at the top centre.
    b2PulleyJointDef pulleyDef;
    const b2Vec2 anchorA(-10.0f, boxY + boxHalfHeight);
    const b2Vec2 anchorB(10.0f, boxY + boxHalfHeight);
    const b2Vec2 groundAnchorA(-10.0f, wheelHeight);
    const b2Vec2 groundAnchorB(10.0f, wheelHeight);
    // The joint keeps lengthA + 1.5 * lengthB at its starting value. Both lengths start at 30 - 18
    // = 12, so the sum is 12 + 18 = 30. The right box is pulled up 1.5 times as hard as the left,
    // so with equal weights it rises, and the left box sinks 1.5 for each 1 it gains. With the
    // right length down to 2, the left is 27.
    pulleyDef.Initialize(bodyA, bodyB, groundAnchorA, groundAnchorB, anchorA, anchorB, 1.5f);
    m_joint1 = static_cast<b2PulleyJoint*>(physics::CreateJoint(m_world, pulleyDef));
}

void Pulleys::Keyboard(unsigned char) {}

void Pulleys::Step(Settings* settings) {
    Test::Step(settings);

    const float ratio = m_joint1->GetRatio();
    const float constraint =
        physics::GetPulleyLengthA(m_joint1) + ratio * physics::GetPulleyLengthB(m_joint1);
    DrawStatusLine("L1 + %4.2f * L2 = %4.2f", static_cast<double>(ratio),
                   static_cast<double>(constraint));
}
