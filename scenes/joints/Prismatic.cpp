/*
 * Makes a box slide along a slanted line under a motor, with keys that change the joint while it
 * runs. The constructor ties the slider to the ground; Keyboard and Step then work only through
 * the joint it stored.
 */
#include "scenes/joints/Prismatic.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

Test* Prismatic::Create() {
    return new Prismatic;
}

Prismatic::Prismatic() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(-10.0f, 10.0f);
    bd.angle = 0.5f * b2_pi;
    // The slider goes on being simulated even when it is pressed still against a limit.
    bd.allowSleep = false;
    b2Body* slider = physics::CreateBody(m_world, bd);

    b2PolygonShape box;
    box.SetAsBox(2.0f, 0.5f);
    physics::CreateFixture(slider, &box, 5.0f);

    b2Vec2 axis(2.0f, 1.0f);
    axis.Normalize();

    b2PrismaticJointDef pjd;
    // Translation 0 is the slider's starting place, so the lower limit is where it begins. The
    // upper one, 20 along the unit axis (0.894, 0.447), puts its centre near (7.9, 18.9).
    pjd.Initialize(ground, slider, b2Vec2(0.0f, 0.0f), axis);
    pjd.motorSpeed = 10.0f;
    pjd.maxMotorForce = 10000.0f;
    pjd.enableMotor = true;
    pjd.lowerTranslation = 0.0f;
    pjd.upperTranslation = 20.0f;
    pjd.enableLimit = true;
    m_joint = static_cast<b2PrismaticJoint*>(physics::CreateJoint(m_world, pjd));
}

void Prismatic::Keyboard(unsigned char key) {
    switch (key) {
        case 'l':
            m_joint->EnableLimit(!m_joint->IsLimitEnabled());
            break;
        case 'm':
            m_joint->EnableMotor(!m_joint->IsMotorEnabled());
            break;
        case 's':
            m_joint->SetMotorSpeed(-m_joint->GetMotorSpeed());
            break;
        default:
            break;
    }
}

void Prismatic::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Keys: (l) limits, (m) motors, (s) speed");
    // The joint stores an impulse per step, so it needs the step rate to give a force.
    DrawStatusLine("Motor Force = %4.0f",
                   static_cast<double>(m_joint->GetMotorForce(settings->hz)));
}
