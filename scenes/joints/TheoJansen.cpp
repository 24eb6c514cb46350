/*
 * Builds a walking machine whose six legs are driven by one crank wheel, and lets the keys set the
 * speed of its motor. The constructor makes the chassis and wheel first, because CreateLeg
 * attaches each leg to both, and turns the wheel between pairs of legs to spread them around the
 * crank. Leg geometry is written in walker coordinates, and m_offset is added wherever a world
 * position is needed.
 */
#include "scenes/joints/TheoJansen.h"

namespace {

// The crank's centre in walker coordinates (m_offset is added for the world).
const b2Vec2 k_pivot(0.0f, 0.8f);

}  // namespace

Test* TheoJansen::Create() {
    return new TheoJansen;
}

TheoJansen::TheoJansen() {
    // Floor and two walls.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-50.0f, 0.0f), b2Vec2(50.0f, 0.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, b2Vec2(-50.0f, 0.0f), b2Vec2(-50.0f, 10.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, b2Vec2(50.0f, 0.0f), b2Vec2(50.0f, 10.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    // Pebbles on the floor.
    {
        b2CircleShape pebble;
        pebble.m_radius = 0.25f;
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        for (int i = 0; i < 40; ++i) {
            // The pebbles lie 2 apart from x = -40 to 38. They have no collision group, so the
            // walker's parts do run into them.
            bodyDef.position.Set(-40.0f + 2.0f * i, 0.5f);
            b2Body* body = physics::CreateBody(m_world, bodyDef);
            physics::CreateFixture(body, &pebble, 1.0f);
        }
    }

    // Chassis and crank wheel; the walker's own parts share group -1 and never collide.
    {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        bodyDef.position = k_pivot + m_offset;

        b2PolygonShape box;
        box.SetAsBox(2.5f, 1.0f);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &box;
        fixtureDef.density = 1.0f;
        // Fixtures sharing a negative group never collide, which lets the chassis, wheel and
        // overlapping legs pass through each other. The wheel reuses this definition, and
        // CreateLeg sets the same group.
        fixtureDef.filter.groupIndex = -1;
        m_chassis = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_chassis, fixtureDef);

        b2CircleShape circle;
        circle.m_radius = 1.6f;
        fixtureDef.shape = &circle;
        m_wheel = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_wheel, fixtureDef);
    }

    {
        b2RevoluteJointDef jointDef;
        // The wheel is bodyA, so the motor speed is the chassis's turn relative to the wheel: a
        // positive speed turns the wheel clockwise as seen from the chassis.
        jointDef.Initialize(m_wheel, m_chassis, k_pivot + m_offset);
        jointDef.motorSpeed = m_motorSpeed;
        jointDef.maxMotorTorque = 400.0f;
        jointDef.enableMotor = m_motorOn;
        m_motorJoint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, jointDef));
    }

    // Three pairs of legs, each pair hung on the wheel 120 degrees from the previous one.
    const b2Vec2 wheelAnchor = k_pivot + b2Vec2(0.0f, -0.8f);
    // The anchor works out at (0, 0), which is 0.8 below the pivot, so the crank arm is 0.8 long.
    CreateLeg(-1.0f, wheelAnchor);
    CreateLeg(1.0f, wheelAnchor);
    // Each leg is built in the same pose at the same world anchor, but its joints store that
    // anchor in the wheel's own frame. Turning the wheel first makes the same point land elsewhere
    // on it, so the pairs work a third of a turn apart. The angles are absolute, not added to the
    // last one.
    m_wheel->SetTransform(m_wheel->GetPosition(), 2.0943952f);
    CreateLeg(-1.0f, wheelAnchor);
    CreateLeg(1.0f, wheelAnchor);
    m_wheel->SetTransform(m_wheel->GetPosition(), -2.0943952f);
    CreateLeg(-1.0f, wheelAnchor);
    CreateLeg(1.0f, wheelAnchor);
}

void TheoJansen::CreateLeg(float side, const b2Vec2& wheelAnchor) {
    const float s = side;
    // Multiplying x by the side, 1 or -1, mirrors the leg about the walker's centre line.
    const b2Vec2 p1(5.4f * s, -6.1f);
    const b2Vec2 p2(7.2f * s, -1.2f);
    const b2Vec2 p3(4.3f * s, -1.9f);
    const b2Vec2 p4(3.1f * s, 0.8f);
    const b2Vec2 p5(6.0f * s, 1.5f);
    const b2Vec2 p6(2.5f * s, 3.7f);

    b2FixtureDef fixtureDef1;
    fixtureDef1.density = 1.0f;
    fixtureDef1.friction = 0.2f;
    fixtureDef1.filter.groupIndex = -1;
    b2FixtureDef fixtureDef2 = fixtureDef1;

    // Both triangles wind counter-clockwise on either side.
    b2PolygonShape triangle1;
    b2PolygonShape triangle2;
    if (s > 0.0f) {
        // Mirroring reverses the winding, so the other branch swaps the last two vertices of each
        // triangle. The second triangle is given relative to p4, where its body's origin is
        // placed; the first keeps walker coordinates, as its body sits at m_offset.
        const b2Vec2 foot[3] = {p1, p2, p3};
        const b2Vec2 knee[3] = {b2Vec2(0.0f, 0.0f), p5 - p4, p6 - p4};
        physics::SetPolygon(&triangle1, foot, 3);
        physics::SetPolygon(&triangle2, knee, 3);
    } else {
        const b2Vec2 foot[3] = {p1, p3, p2};
        const b2Vec2 knee[3] = {b2Vec2(0.0f, 0.0f), p6 - p4, p5 - p4};
        physics::SetPolygon(&triangle1, foot, 3);
        physics::SetPolygon(&triangle2, knee, 3);
    }
    fixtureDef1.shape = &triangle1;
    fixtureDef2.shape = &triangle2;

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    // Strong damping calms the spin of the light leg parts.
    bodyDef.angularDamping = 10.0f;
    bodyDef.position = m_offset;
    b2Body* body1 = physics::CreateBody(m_world, bodyDef);
    bodyDef.position = p4 + m_offset;
    b2Body* body2 = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(body1, fixtureDef1);
    physics::CreateFixture(body2, fixtureDef2);

    // Soft links keep the linkage from locking up.
    physics::DistanceJointDef distanceDef;
    distanceDef.frequencyHz = 10.0f;
    distanceDef.dampingRatio = 0.5f;
    // Initialize takes each rest length from the two points given. This link and the next are both
    // the vector (1.2, 2.7) on the right side, about 2.95 long, so p2, p3, p4 and p5 form a
    // parallelogram and the lower triangle keeps nearly the same tilt as the upper one.
    distanceDef.Initialize(body1, body2, p2 + m_offset, p5 + m_offset);
    physics::CreateJoint(m_world, distanceDef);
    distanceDef.Initialize(body1, body2, p3 + m_offset, p4 + m_offset);
    physics::CreateJoint(m_world, distanceDef);
    // This link and the next tie the lower and upper triangles to the same point of the wheel, so
    // its turning moves both.
    distanceDef.Initialize(body1, m_wheel, p3 + m_offset, wheelAnchor + m_offset);
    physics::CreateJoint(m_world, distanceDef);
    distanceDef.Initialize(body2, m_wheel, p6 + m_offset, wheelAnchor + m_offset);
    physics::CreateJoint(m_world, distanceDef);

    b2RevoluteJointDef revoluteDef;
    // This hinge is the leg's only joint to the chassis; the lower triangle hangs on the soft
    // links alone.
    revoluteDef.Initialize(body2, m_chassis, p4 + m_offset);
    physics::CreateJoint(m_world, revoluteDef);
}

void TheoJansen::Keyboard(unsigned char key) {
    switch (key) {
        case 'a':
            // The speed keys do not switch the motor on; with it off, the new speed waits until
            // 'm' enables it.
            m_motorJoint->SetMotorSpeed(-m_motorSpeed);
            break;
        case 's':
            m_motorJoint->SetMotorSpeed(0.0f);
            break;
        case 'd':
            m_motorJoint->SetMotorSpeed(m_motorSpeed);
            break;
        case 'm':
            m_motorJoint->EnableMotor(!m_motorJoint->IsMotorEnabled());
            break;
        default:
            break;
    }
}

void TheoJansen::Step(Settings* settings) {
    DrawStatusLine("Keys: left = a, brake = s, right = d, toggle motor = m");
    Test::Step(settings);
}
