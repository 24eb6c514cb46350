// Worlds for the serializer's tests and benchmark: every shape kind and every joint kind.
#pragma once

#include <memory>

#include "physics/physics.h"
#include "worlds/bodies.h"

namespace sample_worlds {

// Deleting a b2World also frees its bodies, fixtures and joints, so raw pointers taken from it,
// such as those in Group, dangle once the WorldPtr is reset or goes out of scope.
struct WorldDeleter {
    void operator()(b2World* world) const { delete world; }
};
using WorldPtr = std::unique_ptr<b2World, WorldDeleter>;

using worlds::AddBody;

// The sample worlds' boxes: friction 0.4.
inline b2Fixture* AddBox(b2Body* body, float halfWidth, float halfHeight, b2Vec2 center,
                         float angle, float density) {
    b2FixtureDef material;
    material.density = density;
    material.friction = 0.4f;
    return worlds::AddBoxFixture(body, halfWidth, halfHeight, material, center, angle);
}

// The bodies and joints of one group: ten bodies, one joint of each of the ten kinds.
struct Group {
    b2Body* bodies[10];
    // These two joints are kept because AddGear couples them. They are not owned here; the world
    // owns them.
    b2RevoluteJoint* revolute;
    b2PrismaticJoint* prismatic;
};

// A group of ten bodies near x = originX, with fixtures of every shape kind and every joint
// kind except the gear joint, which AddGear adds (gears go after every other joint so that a
// second round trip gives back the creation order).
inline Group AddGroup(b2World* world, float originX) {
    Group g{};
    b2Body** b = g.bodies;
    b[0] = AddBody(world, b2_staticBody, b2Vec2(originX, 0.0f));
    {
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-10.0f, 0.0f), b2Vec2(10.0f, 0.0f));
        // One def serves all three fixtures of this static body, so friction 0.6 carries over to
        // each, while the groupIndex set further down reaches only the last.
        b2FixtureDef def;
        def.shape = &edge;
        def.friction = 0.6f;
        physics::CreateFixture(b[0], def);

        b2Vec2 points[4] = {{-12.0f, 6.0f}, {-11.0f, 3.0f}, {-10.0f, 1.0f}, {-9.5f, 0.5f}};
        b2ChainShape chain;
        physics::CreateChain(&chain, points, 4);
        def.shape = &chain;
        physics::CreateFixture(b[0], def);

        // The ghost points continue the edge's line at both ends, (12, 0) to (13, 0) to (15, 1) to
        // (16, 2). They smooth contacts at the ends and are not collidable themselves.
        b2Vec2 ghost0(12.0f, 0.0f);
        b2Vec2 ghost3(16.0f, 2.0f);
        physics::SetEdge(&edge, b2Vec2(13.0f, 0.0f), b2Vec2(15.0f, 1.0f), &ghost0, &ghost3);
        def.shape = &edge;
        def.filter.groupIndex = -3;
        physics::CreateFixture(b[0], def);
    }
    b[1] = AddBody(world, b2_dynamicBody, b2Vec2(originX - 4.0f, 4.0f));
    {
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        circle.m_p.Set(0.25f, 0.0f);
        b2FixtureDef def;
        def.shape = &circle;
        def.density = 2.0f;
        def.restitution = 0.3f;
        def.filter.categoryBits = 0x0004;
        // 0x00FB is the low eight bits without 0x0004, the circle's own category, so the circles
        // of two groups pass through each other but still hit fixtures with the default category
        // 0x0001.
        def.filter.maskBits = 0x00FB;
        physics::CreateFixture(b[1], def);
    }
    b[2] = AddBody(world, b2_dynamicBody, b2Vec2(originX - 2.0f, 3.0f));
    AddBox(b[2], 0.5f, 0.25f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
    b[3] = AddBody(world, b2_dynamicBody, b2Vec2(originX, 5.0f), 0.3f);
    {
        b2Vec2 points[3] = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.5f}};
        b2PolygonShape triangle;
        physics::SetPolygon(&triangle, points, 3);
        b2FixtureDef def;
        def.shape = &triangle;
        def.density = 1.5f;
        def.isSensor = false;
        physics::CreateFixture(b[3], def);
        AddBox(b[3], 0.2f, 0.2f, b2Vec2(0.0f, -0.4f), 0.2f, 3.0f);
    }
    b[4] = AddBody(world, b2_dynamicBody, b2Vec2(originX + 2.0f, 5.0f));
    {
        b2CircleShape circle;
        circle.m_radius = 0.4f;
        b2FixtureDef def;
        def.shape = &circle;
        def.density = 1.0f;
        def.friction = 0.2f;
        physics::CreateFixture(b[4], def);
    }
    b[4]->SetLinearDamping(0.1f);
    b[4]->SetAngularDamping(0.2f);
    b[5] = AddBody(world, b2_kinematicBody, b2Vec2(originX + 4.0f, 8.0f));
    {
        b2Vec2 points[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        b2ChainShape loop;
        // A loop joins its last point back to the first, so four points make four sides and the
        // first must not be repeated.
        physics::CreateLoop(&loop, points, 4);
        b2FixtureDef def;
        def.shape = &loop;
        physics::CreateFixture(b[5], def);
        b[5]->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
        b[5]->SetAngularVelocity(0.25f);
    }
    // Places the boxes at x offsets 0, 1, 2 and 3 from originX and at heights 5, 5.5, 6 and 6.5.
    for (int i = 6; i < 10; ++i) {
        b[i] = AddBody(world, b2_dynamicBody, b2Vec2(originX - 6.0f + i, 2.0f + 0.5f * i));
        AddBox(b[i], 0.3f, 0.3f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
    }
    b[6]->SetGravityScale(0.5f);
    b[7]->SetBullet(true);
    b[8]->SetFixedRotation(true);
    b[9]->SetSleepingAllowed(false);

    b2RevoluteJointDef revolute;
    // Initialize takes a world anchor and derives local anchors and the reference angle from the
    // current poses, so the bodies must already be in place. The joint angle therefore starts at
    // 0, inside the limits -0.5 to 0.75.
    revolute.Initialize(b[0], b[1], b[1]->GetPosition() + b2Vec2(-0.5f, 0.0f));
    revolute.enableLimit = true;
    revolute.lowerAngle = -0.5f;
    revolute.upperAngle = 0.75f;
    revolute.enableMotor = true;
    revolute.motorSpeed = 1.0f;
    revolute.maxMotorTorque = 10.0f;
    g.revolute = static_cast<b2RevoluteJoint*>(physics::CreateJoint(world, revolute));

    b2PrismaticJointDef prismatic;
    // Anchoring at the body's own position makes the translation start at 0, midway between the
    // limits; the negative motor speed then drives it towards -1.
    prismatic.Initialize(b[0], b[2], b[2]->GetPosition(), b2Vec2(1.0f, 0.0f));
    prismatic.enableLimit = true;
    prismatic.lowerTranslation = -1.0f;
    prismatic.upperTranslation = 1.0f;
    prismatic.enableMotor = true;
    prismatic.maxMotorForce = 50.0f;
    prismatic.motorSpeed = -0.5f;
    g.prismatic = static_cast<b2PrismaticJoint*>(physics::CreateJoint(world, prismatic));

    physics::DistanceJointDef distance;
    distance.Initialize(b[1], b[3], b[1]->GetPosition(), b[3]->GetPosition());
    distance.frequencyHz = 4.0f;
    distance.dampingRatio = 0.5f;
    physics::CreateJoint(world, distance);

    b2PulleyJointDef pulley;
    b2Vec2 anchor3 = b[3]->GetPosition();
    b2Vec2 anchor4 = b[4]->GetPosition();
    // Both ropes start 6 long, so the pulley holds lengthA + 1.5 * lengthB at 6 + 9 = 15: when
    // b[3] sinks by 1.5, b[4] rises by 1.
    pulley.Initialize(b[3], b[4], anchor3 + b2Vec2(0.0f, 6.0f), anchor4 + b2Vec2(0.0f, 6.0f),
                      anchor3, anchor4, 1.5f);
    physics::CreateJoint(world, pulley);

    physics::WheelJointDef wheel;
    wheel.Initialize(b[0], b[6], b[6]->GetPosition(), b2Vec2(0.0f, 1.0f));
    wheel.enableMotor = true;
    wheel.motorSpeed = 2.0f;
    wheel.maxMotorTorque = 5.0f;
    wheel.frequencyHz = 3.0f;
    wheel.dampingRatio = 0.6f;
    physics::CreateJoint(world, wheel);

    physics::WeldJointDef weld;
    weld.Initialize(b[6], b[7], 0.5f * (b[6]->GetPosition() + b[7]->GetPosition()));
    physics::CreateJoint(world, weld);

    b2FrictionJointDef friction;
    friction.Initialize(b[0], b[8], b[8]->GetPosition());
    friction.maxForce = 3.0f;
    friction.maxTorque = 1.5f;
    // Jointed bodies do not collide by default; this lets b[8] still touch the static shapes of
    // b[0].
    friction.collideConnected = true;
    physics::CreateJoint(world, friction);

    physics::RopeJointDef rope;
    rope.bodyA = b[8];
    rope.bodyB = b[9];
    // The anchors are local: the top of one box and the bottom of the next. They start about 1
    // apart, below maxLength 2, so the rope begins slack.
    rope.localAnchorA.Set(0.0f, 0.3f);
    rope.localAnchorB.Set(0.0f, -0.3f);
    rope.maxLength = 2.0f;
    physics::CreateJoint(world, rope);

    physics::MouseJointDef mouse;
    mouse.bodyA = b[0];
    mouse.bodyB = b[9];
    mouse.target = b[9]->GetPosition() + b2Vec2(0.1f, 0.1f);
    mouse.maxForce = 100.0f;
    mouse.frequencyHz = 5.0f;
    mouse.dampingRatio = 0.7f;
    b2MouseJoint* mouseJoint = physics::CreateJoint(world, mouse);
    // The target in the def fixed the grab point on b[9], at offset (0.1, 0.1). Moving the target
    // afterwards separates the two, so the joint starts out pulling by (0.9, 0.4).
    mouseJoint->SetTarget(b[9]->GetPosition() + b2Vec2(1.0f, 0.5f));
    return g;
}

// Needs a group already filled by AddGroup in the same world. The gear keeps angle + 2 *
// translation constant, so a turn of 0.5 on the revolute joint goes with -0.25 on the prismatic
// one. It refers to both joints, so neither may be destroyed before it.
inline b2Joint* AddGear(b2World* world, const Group& g) {
    b2GearJointDef gear;
    gear.bodyA = g.bodies[1];
    gear.bodyB = g.bodies[2];
    gear.joint1 = g.revolute;
    gear.joint2 = g.prismatic;
    gear.ratio = 2.0f;
    return physics::CreateJoint(world, gear);
}

// A world of `groupCount` groups side by side: 10 bodies and 10 joints each.
inline WorldPtr BuildEveryKindWorld(int groupCount) {
    WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
    std::unique_ptr<Group[]> groups(new Group[groupCount]);
    for (int i = 0; i < groupCount; ++i) {
        // A group's static shapes run from -12 to 15 around its origin, so a step of 40 leaves a
        // gap of 13 between neighbours.
        groups[i] = AddGroup(world.get(), 40.0f * i);
    }
    // Runs as a second pass so that gears follow the other joints of the whole world, not just of
    // their own group: two groups give 18 other joints, then 2 gears.
    for (int i = 0; i < groupCount; ++i) {
        AddGear(world.get(), groups[i]);
    }
    return world;
}

}  // namespace sample_worlds
