/*
 * Sets up a pinball table with two motorised flippers and a ball, and steers the flippers from the
 * keyboard. The key handlers only record whether the key is down; Step turns that flag into motor
 * speeds before it advances the world, so a change acts in the same step.
 */
#include "scenes/joints/Pinball.h"

Test* Pinball::Create() {
    return new Pinball;
}

Pinball::Pinball() {
    // The table: one closed chain, colliding on both sides.
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    {
        // The two lower walls slope down at 45 degrees to the corner at (0, -2), so a ball that
        // gets past the flippers collects there.
        const b2Vec2 outline[5] = {b2Vec2(0.0f, -2.0f), b2Vec2(8.0f, 6.0f), b2Vec2(8.0f, 20.0f),
                                   b2Vec2(-8.0f, 20.0f), b2Vec2(-8.0f, 6.0f)};
        b2ChainShape loop;
        physics::CreateLoop(&loop, outline, 5);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &loop;
        fixtureDef.density = 0.0f;
        physics::CreateFixture(ground, fixtureDef);
    }

    // Flippers.
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(-2.0f, 0.0f);
    b2Body* leftFlipper = physics::CreateBody(m_world, bodyDef);
    bodyDef.position.Set(2.0f, 0.0f);
    b2Body* rightFlipper = physics::CreateBody(m_world, bodyDef);
    {
        b2PolygonShape box;
        // Each flipper reaches 1.75 either side of its origin. Lying flat they would span -3.75 to
        // -0.25 and 0.25 to 3.75, a gap of 0.5, which the ball of diameter 0.4 can still fall
        // through.
        box.SetAsBox(1.75f, 0.1f);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &box;
        fixtureDef.density = 1.0f;
        physics::CreateFixture(leftFlipper, fixtureDef);
        physics::CreateFixture(rightFlipper, fixtureDef);
    }

    // Hinges at the flippers' origins whose motors swing the flippers between their limits.
    {
        b2RevoluteJointDef jointDef;
        jointDef.bodyA = ground;
        jointDef.enableMotor = true;
        jointDef.maxMotorTorque = 1000.0f;
        jointDef.enableLimit = true;

        jointDef.localAnchorA.Set(-2.0f, 0.0f);
        jointDef.bodyB = leftFlipper;
        jointDef.lowerAngle = -0.5235988f;  // -30 degrees
        jointDef.upperAngle = 0.0872665f;   // 5 degrees
        m_leftJoint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jointDef));

        jointDef.localAnchorA.Set(2.0f, 0.0f);
        jointDef.bodyB = rightFlipper;
        // The right flipper mirrors the left, so its limits are the left's negated and swapped: it
        // rests at 30 degrees and rises to -5.
        jointDef.lowerAngle = -0.0872665f;
        jointDef.upperAngle = 0.5235988f;
        m_rightJoint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jointDef));
    }

    // The ball, fast enough to need continuous collision against the flippers.
    {
        // At x = 1 the ball drops onto the inner half of the right flipper, which slopes towards
        // the middle at rest.
        bodyDef.position.Set(1.0f, 15.0f);
        bodyDef.bullet = true;
        b2Body* ball = physics::CreateBody(m_world, bodyDef);
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &circle;
        fixtureDef.density = 1.0f;
        physics::CreateFixture(ball, fixtureDef);
    }
}

void Pinball::Keyboard(unsigned char key) {
    if (key == 'a' || key == 'A') {
        m_flipperKeyDown = true;
    }
}

void Pinball::KeyboardUp(unsigned char key) {
    if (key == 'a' || key == 'A') {
        m_flipperKeyDown = false;
    }
}

void Pinball::Step(Settings* settings) {
    // Up while the key is held, back down as soon as it is released.
    if (m_flipperKeyDown) {
        // The signs are opposite because the flippers are mirrored. The 35 degrees between the
        // limits are 0.61 radians, about 0.03 s at this speed and twice that on the way down.
        m_leftJoint->SetMotorSpeed(20.0f);
        m_rightJoint->SetMotorSpeed(-20.0f);
    } else {
        m_leftJoint->SetMotorSpeed(-10.0f);
        m_rightJoint->SetMotorSpeed(10.0f);
    }
    Test::Step(settings);
    DrawStatusLine("Press 'a' to control the flippers");
}
