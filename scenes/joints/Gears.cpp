#include "scenes/joints/Gears.h"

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

    // A plank hinged on a fixed small wheel carries a large wheel; the gear turns the large
    // wheel as the plank swings about the small one.
    {
        b2CircleShape circle1;
        circle1.m_radius = 1.0f;
        b2CircleShape circle2;
        circle2.m_radius = 2.0f;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 5.0f);

        b2BodyDef bd1;
        bd1.type = b2_staticBody;
        bd1.position.Set(10.0f, 9.0f);
        b2Body* body1 = physics::CreateBody(m_world, bd1);
        physics::CreateFixture(body1, &circle1, 0.0f);

        b2BodyDef bd2;
        bd2.type = b2_dynamicBody;
        bd2.position.Set(10.0f, 8.0f);
        b2Body* body2 = physics::CreateBody(m_world, bd2);
        physics::CreateFixture(body2, &box, 5.0f);

        b2BodyDef bd3;
        bd3.type = b2_dynamicBody;
        bd3.position.Set(10.0f, 6.0f);
        b2Body* body3 = physics::CreateBody(m_world, bd3);
        physics::CreateFixture(body3, &circle2, 5.0f);

        b2RevoluteJointDef jd1;
        jd1.Initialize(body2, body1, bd1.position);
        b2Joint* joint1 = physics::CreateJoint(m_world, jd1);

        b2RevoluteJointDef jd2;
        jd2.Initialize(body2, body3, bd3.position);
        b2Joint* joint2 = physics::CreateJoint(m_world, jd2);

        b2GearJointDef jd4;
        jd4.bodyA = body1;
        jd4.bodyB = body3;
        jd4.joint1 = joint1;
        jd4.joint2 = joint2;
        jd4.ratio = circle2.m_radius / circle1.m_radius;
        physics::CreateGearJoint(m_world, &jd4);
    }

    {
        b2CircleShape circle1;
        circle1.m_radius = 1.0f;
        b2CircleShape circle2;
        circle2.m_radius = 2.0f;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 5.0f);

        b2BodyDef bd1;
        bd1.type = b2_dynamicBody;
        bd1.position.Set(-3.0f, 12.0f);
        b2Body* body1 = physics::CreateBody(m_world, bd1);
        physics::CreateFixture(body1, &circle1, 5.0f);

        b2RevoluteJointDef jd1;
        jd1.Initialize(ground, body1, bd1.position);
        m_joint1 = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jd1));

        b2BodyDef bd2;
        bd2.type = b2_dynamicBody;
        bd2.position.Set(0.0f, 12.0f);
        b2Body* body2 = physics::CreateBody(m_world, bd2);
        physics::CreateFixture(body2, &circle2, 5.0f);

        b2RevoluteJointDef jd2;
        jd2.Initialize(ground, body2, bd2.position);
        m_joint2 = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jd2));

        b2BodyDef bd3;
        bd3.type = b2_dynamicBody;
        bd3.position.Set(2.5f, 12.0f);
        b2Body* body3 = physics::CreateBody(m_world, bd3);
        physics::CreateFixture(body3, &box, 5.0f);

        b2PrismaticJointDef jd3;
        jd3.Initialize(ground, body3, bd3.position, b2Vec2(0.0f, 1.0f));
        jd3.lowerTranslation = -5.0f;
        jd3.upperTranslation = 5.0f;
        jd3.enableLimit = true;
        m_joint3 = static_cast<b2PrismaticJoint*>(physics::CreateJoint(m_world, jd3));

        b2GearJointDef jd4;
        jd4.bodyA = body1;
        jd4.bodyB = body2;
        jd4.joint1 = m_joint1;
        jd4.joint2 = m_joint2;
        jd4.ratio = circle2.m_radius / circle1.m_radius;
        m_joint4 = physics::CreateGearJoint(m_world, &jd4);

        b2GearJointDef jd5;
        jd5.bodyA = body2;
        jd5.bodyB = body3;
        jd5.joint1 = m_joint2;
        jd5.joint2 = m_joint3;
        jd5.ratio = -1.0f / circle2.m_radius;
        m_joint5 = physics::CreateGearJoint(m_world, &jd5);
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
