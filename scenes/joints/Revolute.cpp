/*
 * Sets up a disc on a limited hinge beside a ball, a hinged platform and a small triangle that
 * fall or swing freely. Only the disc's hinge is kept after construction, since the keys switch
 * its limit and motor; the other bodies are left to the world.
 */
#include "scenes/joints/Revolute.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

Test* Revolute::Create() {
    return new Revolute;
}

Revolute::Revolute() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    // The disc starts spinning and flying left; the hinge swings it within its limits.
    {
        b2CircleShape circle;
        circle.m_radius = 0.5f;

        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(-10.0f, 20.0f);
        b2Body* disc = physics::CreateBody(m_world, bd);
        physics::CreateFixture(disc, &circle, 5.0f);

        const float angularVelocity = 100.0f;
        disc->SetAngularVelocity(angularVelocity);
        // The hinge is 8 below the disc's centre, so turning about it at 100 radians per second
        // means moving left at 8 * 100 = 800. Matching the two velocities keeps the hinge from
        // having to correct them in the first step; change them together.
        disc->SetLinearVelocity(b2Vec2(-8.0f * angularVelocity, 0.0f));

        b2RevoluteJointDef rjd;
        rjd.Initialize(ground, disc, b2Vec2(-10.0f, 12.0f));
        rjd.motorSpeed = b2_pi;
        rjd.maxMotorTorque = 10000.0f;
        rjd.enableMotor = false;
        // Angle 0 is the disc straight above the hinge, and positive angles are counter-clockwise.
        // It can thus swing 90 degrees to the left, to (-18, 12), and 45 to the right.
        rjd.lowerAngle = -0.25f * b2_pi;
        rjd.upperAngle = 0.5f * b2_pi;
        rjd.enableLimit = true;
        // Jointed bodies do not collide by default; this lets the disc hit the ground body.
        rjd.collideConnected = true;
        m_joint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(m_world, rjd));
    }

    // The ball touches only category-1 fixtures.
    {
        b2CircleShape circle;
        circle.m_radius = 3.0f;

        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(5.0f, 30.0f);
        b2Body* ball = physics::CreateBody(m_world, bd);

        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 5.0f;
        fd.friction = 0.2f;
        fd.restitution = 0.0f;
        fd.filter.categoryBits = 0x0001;
        fd.filter.maskBits = 0x0001;
        fd.filter.groupIndex = 0;
        physics::CreateFixture(ball, fd);
    }

    // A platform hinged at its right end, free to tip down by a quarter turn.
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(20.0f, 10.0f);
        bd.bullet = true;
        b2Body* platform = physics::CreateBody(m_world, bd);

        b2PolygonShape box;
        // The box is shifted left by its half-width, so the body's origin is its right end and it
        // spans x = 0 to 20, under both the ball and the triangle.
        box.SetAsBox(10.0f, 0.2f, b2Vec2(-10.0f, 0.0f), 0.0f);
        physics::CreateFixture(platform, &box, 2.0f);

        b2RevoluteJointDef rjd;
        rjd.Initialize(ground, platform, b2Vec2(20.0f, 10.0f));
        rjd.lowerAngle = -0.25f * b2_pi;
        // The upper limit of 0 holds the platform level: its weight pulls the left end down, which
        // is counter-clockwise about the right-hand hinge. Negative angles lift that end, by up to
        // 45 degrees.
        rjd.upperAngle = 0.0f;
        rjd.enableLimit = true;
        physics::CreateJoint(m_world, rjd);
    }

    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        b2Body* triangle = physics::CreateBody(m_world, bd);

        // The body stays at the world origin, so these vertices are world coordinates too.
        const b2Vec2 vertices[3] = {b2Vec2(17.63f, 36.31f), b2Vec2(17.52f, 36.69f),
                                    b2Vec2(17.19f, 36.36f)};
        b2PolygonShape polygon;
        physics::SetPolygon(&polygon, vertices, 3);

        b2FixtureDef fd;
        fd.shape = &polygon;
        fd.density = 1.0f;
        fd.friction = 0.2f;
        physics::CreateFixture(triangle, fd);
    }
}

void Revolute::Keyboard(unsigned char key) {
    switch (key) {
        case 'l':
            m_joint->EnableLimit(!m_joint->IsLimitEnabled());
            break;
        case 'm':
            m_joint->EnableMotor(!m_joint->IsMotorEnabled());
            break;
        default:
            break;
    }
}

void Revolute::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Keys: (l) limits, (m) motor");
}
