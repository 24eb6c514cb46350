/*
 * Builds one static terrain from x = -20 to 300, sets the moving obstacles on it and adds the car
 * last. Keyboard changes the rear motor's speed or the springs of both wheel joints, and the
 * change acts in the next world step. The parts share one dynamic body definition, so each must
 * set the position before creating a body. Their coordinates are tied to the terrain, so moving a
 * stretch of ground means moving what stands on it.
 */
#include "scenes/joints/Car.h"

#include "scenes/SceneParts.h"

#include <algorithm>

namespace {

// Heights at the right ends of the ten 5-unit edges of a bumpy run, which starts at height 0.
const float k_bumpHeights[10] = {0.25f, 1.0f, 4.0f, 0.0f, 0.0f, -1.0f, -2.0f, -2.0f, -1.25f, 0.0f};

// The flat stretches, ramp and end wall of the terrain beyond the bumps.
const b2Vec2 k_farGroundEdges[][2] = {
    {b2Vec2(120.0f, 0.0f), b2Vec2(160.0f, 0.0f)},  // to the bridge
    {b2Vec2(200.0f, 0.0f), b2Vec2(240.0f, 0.0f)},  // from the bridge
    {b2Vec2(240.0f, 0.0f), b2Vec2(250.0f, 5.0f)},  // jump ramp
    {b2Vec2(260.0f, 0.0f), b2Vec2(300.0f, 0.0f)},
    {b2Vec2(300.0f, 0.0f), b2Vec2(300.0f, 20.0f)},  // end wall
};

}  // namespace

Test* Car::Create() {
    return new Car;
}

Car::Car() {
    b2BodyDef bodyDef;  // dynamic bodies; each part sets the position
    bodyDef.type = b2_dynamicBody;

    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    {
        b2FixtureDef fixtureDef;
        fixtureDef.density = 0.0f;
        fixtureDef.friction = 0.6f;

        sceneparts::AddEdge(ground, b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f), fixtureDef);
        // Two bumpy runs, the second starting where the first ends.
        for (float runStart : {20.0f, 70.0f}) {
            float x = runStart;
            float y = 0.0f;
            for (float height : k_bumpHeights) {
                // The first run begins with (20, 0) to (25, 0.25), then (25, 0.25) to (30, 1), and
                // ends at (70, 0).
                sceneparts::AddEdge(ground, b2Vec2(x, y), b2Vec2(x + 5.0f, height), fixtureDef);
                x += 5.0f;
                // The next edge starts where this one ends, which keeps the surface closed. The
                // last height is 0, so the second run joins the first at x = 70 and the flat road
                // at x = 120.
                y = height;
            }
        }
        for (const auto& e : k_farGroundEdges) {
            sceneparts::AddEdge(ground, e[0], e[1], fixtureDef);
        }
    }

    // Teeter, tipped to one side at the start.
    {
        bodyDef.position = b2Vec2(140.0f, 1.0f);
        b2Body* teeter = physics::CreateBody(m_world, bodyDef);
        b2PolygonShape box;
        box.SetAsBox(10.0f, 0.25f);
        physics::CreateFixture(teeter, &box, 1.0f);

        b2RevoluteJointDef jointDef;
        // Both bodies are pinned at the teeter's centre, so it balances until something pushes it.
        jointDef.Initialize(ground, teeter, teeter->GetPosition());
        // Jointed bodies do not collide by default, so the ground does not stop the teeter and
        // this limit does. At 8 degrees an end drops by 10 * sin(8 degrees), about 1.39, from
        // height 1 to below the road, so a car can drive onto it.
        jointDef.lowerAngle = -0.1396263f;  // -8 degrees
        jointDef.upperAngle = 0.1396263f;
        jointDef.enableLimit = true;
        physics::CreateJoint(m_world, jointDef);

        // The plank has mass 10 and inertia of about 333.5, so it starts turning at about 0.3
        // radians per second, counterclockwise, with its left end going down.
        teeter->ApplyAngularImpulse(100.0f, true);
    }

    // Bridge of planks over the gap between x = 160 and 200.
    {
        const int k_plankCount = 20;
        b2PolygonShape plank;
        plank.SetAsBox(1.0f, 0.125f);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &plank;
        fixtureDef.density = 1.0f;
        fixtureDef.friction = 0.6f;

        b2RevoluteJointDef jointDef;
        b2Body* previous = ground;
        for (int i = 0; i < k_plankCount; ++i) {
            // A half-height of 0.125 around y = -0.125 puts the tops at y = 0, level with the road
            // on both sides.
            bodyDef.position = b2Vec2(161.0f + 2.0f * i, -0.125f);
            b2Body* body = physics::CreateBody(m_world, bodyDef);
            physics::CreateFixture(body, fixtureDef);
            // Each hinge sits at the plank's left end: plank 0 spans 160 to 162 and hangs from the
            // ground at 160, and plank 19 is hinged to plank 18 at 198.
            jointDef.Initialize(previous, body, b2Vec2(160.0f + 2.0f * i, -0.125f));
            physics::CreateJoint(m_world, jointDef);
            previous = body;
        }
        // The loop leaves the last plank's right end free. The anchor comes to 160 + 2 * 20 = 200,
        // where the road starts again.
        jointDef.Initialize(previous, ground, b2Vec2(160.0f + 2.0f * k_plankCount, -0.125f));
        physics::CreateJoint(m_world, jointDef);
    }

    // Boxes to drive into.
    {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (float y : {0.5f, 1.5f, 2.5f, 3.5f, 4.5f}) {
            // Boxes of height 1 with centres 1 apart form a stack of five that touch without
            // overlapping.
            bodyDef.position = b2Vec2(230.0f, y);
            b2Body* body = physics::CreateBody(m_world, bodyDef);
            physics::CreateFixture(body, &box, 0.5f);
        }
    }

    // The car and its wheels.
    {
        const b2Vec2 outline[6] = {b2Vec2(-1.5f, -0.5f), b2Vec2(1.5f, -0.5f),  b2Vec2(1.5f, 0.0f),
                                   b2Vec2(0.0f, 0.9f),   b2Vec2(-1.15f, 0.9f), b2Vec2(-1.5f, 0.2f)};
        b2PolygonShape chassis;
        physics::SetPolygon(&chassis, outline, 6);
        bodyDef.position = b2Vec2(0.0f, 1.0f);
        m_car = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_car, &chassis, 1.0f);

        b2CircleShape circle;
        circle.m_radius = 0.4f;
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &circle;
        fixtureDef.density = 1.0f;
        fixtureDef.friction = 0.9f;
        bodyDef.position = b2Vec2(-1.0f, 0.35f);
        m_rearWheel = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_rearWheel, fixtureDef);
        bodyDef.position = b2Vec2(1.0f, 0.4f);
        m_frontWheel = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_frontWheel, fixtureDef);

        const b2Vec2 axis(0.0f, 1.0f);
        physics::WheelJointDef jointDef;
        // The anchor is the wheel's own centre, so the wheel turns about its middle while the
        // spring lets it move up and down along the car's axis.
        jointDef.Initialize(m_car, m_rearWheel, m_rearWheel->GetPosition(), axis);
        jointDef.motorSpeed = 0.0f;
        jointDef.maxMotorTorque = 20.0f;
        // With the motor on at speed 0, the rear wheel is braked from the start, until a or d is
        // pressed.
        jointDef.enableMotor = true;
        jointDef.frequencyHz = m_hz;
        jointDef.dampingRatio = m_dampingRatio;
        m_rearSpring = physics::CreateJoint(m_world, jointDef);

        jointDef.Initialize(m_car, m_frontWheel, m_frontWheel->GetPosition(), axis);
        jointDef.motorSpeed = 0.0f;
        jointDef.maxMotorTorque = 10.0f;
        // The definition still holds the rear wheel's values, so the motor must be switched off
        // here or the front wheel would be braked too.
        jointDef.enableMotor = false;
        jointDef.frequencyHz = m_hz;
        jointDef.dampingRatio = m_dampingRatio;
        m_frontSpring = physics::CreateJoint(m_world, jointDef);
    }
}

void Car::Keyboard(unsigned char key) {
    switch (key) {
        case 'a':
            // The speed is that of the wheel relative to the car, and positive is
            // counterclockwise, which rolls the car to the left.
            m_rearSpring->SetMotorSpeed(m_speed);
            break;
        case 's':
            m_rearSpring->SetMotorSpeed(0.0f);  // the motor holds the wheel: a brake
            break;
        case 'd':
            m_rearSpring->SetMotorSpeed(-m_speed);
            break;
        case 'q':
        case 'e':
            // The frequency moves in steps of 1 and stops at 0, so from 4 a fifth press of q
            // changes nothing. Both joints get the new value to keep the suspension even.
            m_hz = key == 'q' ? std::max(0.0f, m_hz - 1.0f) : m_hz + 1.0f;
            physics::SetSpring(m_rearSpring, m_hz, m_dampingRatio);
            physics::SetSpring(m_frontSpring, m_hz, m_dampingRatio);
            break;
        default:
            break;
    }
}

void Car::Step(Settings* settings) {
    DrawStatusLine("Keys: left = a, brake = s, right = d, hz down = q, hz up = e");
    DrawStatusLine("frequency = %g hz, damping ratio = %g", static_cast<double>(m_hz),
                   static_cast<double>(m_dampingRatio));
    // Follow the car horizontally; the shell re-centres the view when the centre moves.
    settings->viewCenter.x = m_car->GetPosition().x;
    // The base step comes last, so the view centre above uses the car's position from before this
    // world step.
    Test::Step(settings);
}
