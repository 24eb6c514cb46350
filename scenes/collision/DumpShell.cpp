/*
 * Builds the whole scene in the constructor and leaves the stepping to the base class. Two helpers
 * fill in the body and fixture definitions, and a third combines them for the bars. The joints
 * come last because they need the bodies, and their anchors fit the bodies' start positions, so
 * neither joint is strained at the first step.
 */
#include "scenes/collision/DumpShell.h"

#include "physics/physics.h"

namespace {

// Every body field given; the three bodies differ only in type, position and damping.
b2BodyDef FullBodyDef(b2BodyType type, const b2Vec2& position, float damping) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    bd.angle = 0.0f;
    bd.linearVelocity.Set(0.0f, 0.0f);
    bd.angularVelocity = 0.0f;
    bd.linearDamping = damping;
    bd.angularDamping = damping;
    bd.allowSleep = true;
    bd.awake = true;
    bd.fixedRotation = false;
    bd.bullet = false;
    bd.enabled = true;
    bd.gravityScale = 1.0f;
    return bd;
}

// Every fixture field given, with the default filter.
b2FixtureDef FullFixtureDef(const b2Shape* shape, float friction, float restitution,
                            float density) {
    b2FixtureDef fd;
    fd.shape = shape;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.density = density;
    fd.isSensor = false;
    // With group 0 the bits decide: each mask of 0xFFFF contains the other side's category 0x0001,
    // so bars and frame can collide.
    fd.filter.categoryBits = 0x0001;
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = 0;
    return fd;
}

// One of the two bars: a damped dynamic body with one bouncy, heavy polygon.
b2Body* CreateBar(b2World* world, const b2Vec2& position, const b2Vec2 (&vertices)[4]) {
    // With no gravity, damping is what brings a pushed bar to rest: at 0.5 and a step of 1/60 it
    // keeps about 99.2% of its speed per step.
    b2Body* body = physics::CreateBody(world, FullBodyDef(b2_dynamicBody, position, 0.5f));
    b2PolygonShape shape;
    // The parameter is a reference to an array of exactly four vertices, so the count here cannot
    // disagree with the caller's.
    physics::SetPolygon(&shape, vertices, 4);
    physics::CreateFixture(body, FullFixtureDef(&shape, 1.0f, 0.5f, 10.0f));
    return body;
}

}  // namespace

Test* DumpShell::Create() {
    return new DumpShell;
}

DumpShell::DumpShell() {
    m_world->SetGravity(b2Vec2(0.0f, 0.0f));

    b2Body** bodies = static_cast<b2Body**>(b2Alloc(3 * sizeof(b2Body*)));
    b2Joint** joints = static_cast<b2Joint**>(b2Alloc(2 * sizeof(b2Joint*)));

    {
        const b2Vec2 vertices[4] = {b2Vec2(-6.9f, -0.3f), b2Vec2(0.2f, -0.3f), b2Vec2(0.2f, 0.2f),
                                    b2Vec2(-6.9f, 0.2f)};
        bodies[0] = CreateBar(m_world, b2Vec2(13.043478f, 2.5f), vertices);
    }
    {
        const b2Vec2 vertices[4] = {b2Vec2(-0.3228f, -0.2957f), b2Vec2(6.8859f, -0.3641f),
                                    b2Vec2(6.9076f, 0.3272f), b2Vec2(-0.3228f, 0.2826f)};
        bodies[1] = CreateBar(m_world, b2Vec2(0.84782606f, 2.5f), vertices);
    }
    {
        bodies[2] =
            physics::CreateBody(m_world, FullBodyDef(b2_staticBody, b2Vec2(0.0f, 0.0f), 0.0f));

        // The frame: plain edges, no neighbour vertices.
        const b2Vec2 frame[4][2] = {
            {b2Vec2(44.52174f, 16.695652f), b2Vec2(44.52174f, 0.0f)},
            {b2Vec2(0.0f, 16.695652f), b2Vec2(0.0f, 0.0f)},
            {b2Vec2(0.0f, 16.695652f), b2Vec2(44.52174f, 16.695652f)},
            {b2Vec2(0.0f, 0.0f), b2Vec2(44.52174f, 0.0f)},
        };
        for (const auto& vertices : frame) {
            b2EdgeShape shape;
            physics::SetEdge(&shape, vertices[0], vertices[1]);
            // Box2D's default mixing takes the root of the product for friction and the larger
            // restitution, so a bar on the frame gets sqrt(1 * 10), about 3.16, and 0.5.
            physics::CreateFixture(bodies[2], FullFixtureDef(&shape, 10.0f, 0.0f, 0.0f));
        }
    }
    {
        b2PrismaticJointDef jd;
        jd.bodyA = bodies[1];
        jd.bodyB = bodies[0];
        // The bars overlap from x = 6.14 to about 7.75 at the start, so contact between them would
        // fight the joint.
        jd.collideConnected = false;
        jd.localAnchorA.Set(0.0f, 0.0f);
        // 13.043478 - 12.195652 = 0.847826, the x of body A, so the anchors coincide and the
        // translation starts at 0.
        jd.localAnchorB.Set(-12.195652f, 0.0f);
        jd.localAxisA.Set(-12.195652f, 0.0f);  // the joint normalises it
        jd.referenceAngle = 0.0f;
        jd.enableLimit = true;
        // The axis points to -x, so a negative translation moves body B to the right: it may slide
        // out by 20 but not further in than its start.
        jd.lowerTranslation = -20.0f;
        jd.upperTranslation = 0.0f;
        jd.enableMotor = true;
        // A motor held at speed 0 acts as friction along the axis, resisting sliding with a force
        // of up to 10.
        jd.motorSpeed = 0.0f;
        jd.maxMotorForce = 10.0f;
        joints[0] = physics::CreateJoint(m_world, jd);
    }
    {
        b2RevoluteJointDef jd;
        jd.bodyA = bodies[1];
        jd.bodyB = bodies[2];
        jd.collideConnected = false;
        jd.localAnchorA.Set(0.0f, 0.0f);
        // Body B is the frame at the origin, unrotated, so this local anchor is also the world
        // point where body A starts.
        jd.localAnchorB.Set(0.84782606f, 2.5f);
        jd.referenceAngle = 0.0f;
        jd.enableLimit = false;
        jd.lowerAngle = 0.0f;
        jd.upperAngle = 0.0f;
        jd.enableMotor = false;
        jd.motorSpeed = 0.0f;
        jd.maxMotorTorque = 0.0f;
        joints[1] = physics::CreateJoint(m_world, jd);
    }

    b2Free(joints);
    b2Free(bodies);
}
