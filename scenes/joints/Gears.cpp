/*
 * Builds two gear assemblies and prints how well the second one keeps its gear relations. A gear
 * joint ties together the coordinates of two existing joints, so the constructor makes the bodies
 * first, then their hinges and slider, then the gears. The second assembly's joints stay in
 * members, which Step reads once the world has advanced.
 */
#include "scenes/joints/Gears.h"

namespace {

b2Body* AddBody(b2World* world, b2BodyType type, const b2Vec2& position, const b2Shape& shape,
                float density) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    b2Body* body = physics::CreateBody(world, bd);
    physics::CreateFixture(body, &shape, density);
    return body;
}

// The joint holds coordinate1 + ratio * coordinate2 constant, a coordinate being a hinge's angle
// or a slider's translation. It refers to both joints, so they must exist before it and outlive
// it.
b2GearJoint* AddGear(b2World* world, b2Body* bodyA, b2Body* bodyB, b2Joint* joint1, b2Joint* joint2,
                     float ratio) {
    b2GearJointDef jd;
    jd.bodyA = bodyA;
    jd.bodyB = bodyB;
    jd.joint1 = joint1;
    jd.joint2 = joint2;
    jd.ratio = ratio;
    return physics::CreateGearJoint(world, &jd);
}

// Initialize reads the bodies' current poses, so both must be in place first; the angle, bodyB's
// relative to bodyA, then starts at 0.
b2RevoluteJoint* AddHinge(b2World* world, b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor) {
    b2RevoluteJointDef jd;
    jd.Initialize(bodyA, bodyB, anchor);
    return static_cast<b2RevoluteJoint*>(physics::CreateJoint(world, jd));
}

}  // namespace

Test* Gears::Create() {
    return new Gears;
}

Gears::Gears() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    {
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(50.0f, 0.0f), b2Vec2(-50.0f, 0.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    b2CircleShape smallCircle;
    smallCircle.m_radius = 1.0f;
    b2CircleShape largeCircle;
    largeCircle.m_radius = 2.0f;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 5.0f);
    // A wheel's turn moves its rim by its radius per radian.
    const float wheelRatio = largeCircle.m_radius / smallCircle.m_radius;

    // A plank hinged on a fixed small wheel carries a large wheel; the gear turns the large
    // wheel as the plank swings about the small one.
    {
        const b2Vec2 p1(10.0f, 9.0f);
        const b2Vec2 p3(10.0f, 6.0f);
        b2Body* body1 = AddBody(m_world, b2_staticBody, p1, smallCircle, 0.0f);
        b2Body* body2 = AddBody(m_world, b2_dynamicBody, b2Vec2(10.0f, 8.0f), box, 5.0f);
        b2Body* body3 = AddBody(m_world, b2_dynamicBody, p3, largeCircle, 5.0f);

        // The plank is bodyA of both hinges, so both angles are measured from it. If it swings by
        // 1 radian, the fixed wheel's angle is -1, and -1 + 2 * theta2 = 0 gives 0.5, so the large
        // wheel turns 1.5 radians in the world.
        b2Joint* joint1 = AddHinge(m_world, body2, body1, p1);
        b2Joint* joint2 = AddHinge(m_world, body2, body3, p3);
        AddGear(m_world, body1, body3, joint1, joint2, wheelRatio);
    }

    // A small wheel, a large wheel and a plank sliding up and down, geared one to the next.
    {
        const b2Vec2 p1(-3.0f, 12.0f);
        b2Body* body1 = AddBody(m_world, b2_dynamicBody, p1, smallCircle, 5.0f);
        m_joint1 = AddHinge(m_world, ground, body1, p1);

        const b2Vec2 p2(0.0f, 12.0f);
        b2Body* body2 = AddBody(m_world, b2_dynamicBody, p2, largeCircle, 5.0f);
        m_joint2 = AddHinge(m_world, ground, body2, p2);

        const b2Vec2 p3(2.5f, 12.0f);
        b2Body* body3 = AddBody(m_world, b2_dynamicBody, p3, box, 5.0f);
        b2PrismaticJointDef jd3;
        jd3.Initialize(ground, body3, p3, b2Vec2(0.0f, 1.0f));
        jd3.lowerTranslation = -5.0f;
        jd3.upperTranslation = 5.0f;
        jd3.enableLimit = true;
        m_joint3 = static_cast<b2PrismaticJoint*>(physics::CreateJoint(m_world, jd3));

        m_joint4 = AddGear(m_world, body1, body2, m_joint1, m_joint2, wheelRatio);
        // One radian of the large wheel moves its rim by 2, so delta = 2 * theta2 and the ratio is
        // -0.5. The slider's limits of 5 either way therefore also stop the large wheel at 2.5
        // radians and the small one at 5.
        m_joint5 = AddGear(m_world, body2, body3, m_joint2, m_joint3, -1.0f / largeCircle.m_radius);
    }
}

void Gears::Keyboard(unsigned char) {}

void Gears::Step(Settings* settings) {
    Test::Step(settings);

    float ratio = m_joint4->GetRatio();
    float value = m_joint1->GetJointAngle() + ratio * m_joint2->GetJointAngle();
    DrawStatusLine("theta1 + %4.2f * theta2 = %4.2f", static_cast<double>(ratio),
                   static_cast<double>(value));

    ratio = m_joint5->GetRatio();
    value = m_joint2->GetJointAngle() + ratio * m_joint3->GetJointTranslation();
    DrawStatusLine("theta2 + %4.2f * delta = %4.2f", static_cast<double>(ratio),
                   static_cast<double>(value));
}
