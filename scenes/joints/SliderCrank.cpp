/*
 * Turns a motor's rotation into the up and down motion of a piston with a box on top. The
 * constructor builds a chain from the ground through crank, rod and piston back to the ground,
 * each part in place before the joint that holds it. The first and last joints are kept, so the
 * keys can switch their motors and Step can read the crank's torque.
 */
#include "scenes/joints/SliderCrank.h"

Test* SliderCrank::Create() {
    return new SliderCrank;
}

SliderCrank::SliderCrank() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    {
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2PolygonShape box;

    // Crank, turned by the motor.
    box.SetAsBox(0.5f, 2.0f);
    bodyDef.position.Set(0.0f, 7.0f);
    b2Body* crank = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(crank, &box, 2.0f);
    {
        b2RevoluteJointDef jointDef;
        // The crank is hinged at its lower end and carries the rod at its upper end, an arm of 9 -
        // 5 = 4. With a rod of 17 - 9 = 8, the piston's centre travels between 5 + 4 + 8 = 17 and
        // 5 - 4 + 8 = 9.
        jointDef.Initialize(ground, crank, b2Vec2(0.0f, 5.0f));
        jointDef.motorSpeed = 3.1415927f;
        jointDef.maxMotorTorque = 10000.0f;
        jointDef.enableMotor = true;
        m_crankJoint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jointDef));
    }

    // Connecting rod.
    box.SetAsBox(0.5f, 4.0f);
    bodyDef.position.Set(0.0f, 13.0f);
    b2Body* follower = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(follower, &box, 2.0f);
    {
        b2RevoluteJointDef jointDef;
        jointDef.Initialize(crank, follower, b2Vec2(0.0f, 9.0f));
        physics::CreateJoint(m_world, jointDef);
    }

    // Piston, sliding on a vertical axis; its motor of speed 0 brakes it like friction.
    box.SetAsBox(1.5f, 1.5f);
    // The definition is shared, so this must be cleared again before the payload is made.
    bodyDef.fixedRotation = true;
    bodyDef.position.Set(0.0f, 17.0f);
    b2Body* piston = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(piston, &box, 2.0f);
    {
        b2RevoluteJointDef jointDef;
        jointDef.Initialize(follower, piston, b2Vec2(0.0f, 17.0f));
        physics::CreateJoint(m_world, jointDef);
    }
    {
        b2PrismaticJointDef jointDef;
        jointDef.Initialize(ground, piston, b2Vec2(0.0f, 17.0f), b2Vec2(0.0f, 1.0f));
        // The motor speed keeps its default of 0, so the motor opposes sliding either way with a
        // force of at most 1000.
        jointDef.maxMotorForce = 1000.0f;
        jointDef.enableMotor = true;
        m_pistonJoint = static_cast<b2PrismaticJoint*>(physics::CreateJoint(m_world, jointDef));
    }

    // Payload, free to turn.
    bodyDef.fixedRotation = false;
    bodyDef.position.Set(0.0f, 23.0f);
    b2Body* payload = physics::CreateBody(m_world, bodyDef);
    // The box still has the piston's size. Its bottom starts at 21.5 and the piston's top at 18.5,
    // so the payload first drops onto it.
    physics::CreateFixture(payload, &box, 2.0f);
}

void SliderCrank::Keyboard(unsigned char key) {
    switch (key) {
        case 'f':
            m_pistonJoint->EnableMotor(!m_pistonJoint->IsMotorEnabled());
            // A sleeping body would not react to the changed motor until something else woke it.
            m_pistonJoint->GetBodyB()->SetAwake(true);
            break;
        case 'm':
            m_crankJoint->EnableMotor(!m_crankJoint->IsMotorEnabled());
            m_crankJoint->GetBodyB()->SetAwake(true);
            break;
        default:
            break;
    }
}

void SliderCrank::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Keys: (f) toggle friction, (m) toggle motor");
    DrawStatusLine("Motor Torque = %5.0f",
                   static_cast<double>(m_crankJoint->GetMotorTorque(settings->hz)));
}
