/*
 * Hinges a hollow square drum to the ground and lets a motor turn it, while Step feeds in small
 * boxes until the limit is reached. Each box is added after the world has stepped, so it first
 * moves on a later step.
 */
#include "scenes/stacking/Tumbler.h"

Test* Tumbler::Create() {
    return new Tumbler;
}

Tumbler::Tumbler() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());

    b2BodyDef drumDef;
    drumDef.type = b2_dynamicBody;
    // A body that may not sleep keeps its whole island awake, so boxes resting in the drum go on
    // being simulated.
    drumDef.allowSleep = false;
    drumDef.position.Set(0.0f, 10.0f);
    b2Body* drum = physics::CreateBody(m_world, drumDef);

    // Four walls around the body origin: a closed square of side 20.
    b2PolygonShape wall;
    // Walls are 1 thick and centred 10 out, which leaves a clear inside of 19 by 19.
    wall.SetAsBox(0.5f, 10.0f, b2Vec2(10.0f, 0.0f), 0.0f);
    physics::CreateFixture(drum, &wall, 5.0f);
    wall.SetAsBox(0.5f, 10.0f, b2Vec2(-10.0f, 0.0f), 0.0f);
    physics::CreateFixture(drum, &wall, 5.0f);
    wall.SetAsBox(10.0f, 0.5f, b2Vec2(0.0f, 10.0f), 0.0f);
    physics::CreateFixture(drum, &wall, 5.0f);
    wall.SetAsBox(10.0f, 0.5f, b2Vec2(0.0f, -10.0f), 0.0f);
    physics::CreateFixture(drum, &wall, 5.0f);

    b2RevoluteJointDef jointDef;
    jointDef.bodyA = ground;
    jointDef.bodyB = drum;
    // The ground body sits at the world origin, so this anchor coincides with the drum's centre
    // from the start.
    jointDef.localAnchorA.Set(0.0f, 10.0f);
    jointDef.localAnchorB.Set(0.0f, 0.0f);
    jointDef.referenceAngle = 0.0f;
    // About 0.157 radians a second, or 9 degrees: one turn takes 40 seconds.
    jointDef.motorSpeed = 0.05f * b2_pi;
    jointDef.maxMotorTorque = 1e8f;
    jointDef.enableMotor = true;
    m_drumJoint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jointDef));
}

void Tumbler::Step(Settings* settings) {
    Test::Step(settings);

    // One box per call, paused or not, into the drum's centre.
    if (m_boxCount < k_maxBoxCount) {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        bodyDef.position.Set(0.0f, 10.0f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        b2PolygonShape box;
        box.SetAsBox(0.125f, 0.125f);
        physics::CreateFixture(body, &box, 1.0f);
        ++m_boxCount;
    }
}
