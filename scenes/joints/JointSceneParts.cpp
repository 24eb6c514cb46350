/*
 * Builds rows of hinged links and sets of loose triangles or balls for the joint scenes. The two
 * loose kinds differ only in the fixture they describe and share one loop that places a body at
 * each position.
 */
#include "scenes/joints/JointSceneParts.h"

namespace jointscenes {

namespace {

void AddBodies(b2World* world, const b2FixtureDef& fd, std::initializer_list<b2Vec2> positions) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    for (const b2Vec2& position : positions) {
        bd.position = position;
        b2Body* body = physics::CreateBody(world, bd);
        physics::CreateFixture(body, fd);
    }
}

}  // namespace

b2Body* AddHingedRow(b2World* world, b2Body* base, const b2FixtureDef& fd,
                     const b2Vec2& firstCentre, int count) {
    b2RevoluteJointDef jd;
    b2Body* prevBody = base;
    for (int i = 0; i < count; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(firstCentre.x + i, firstCentre.y);
        b2Body* body = physics::CreateBody(world, bd);
        physics::CreateFixture(body, fd);

        // The hinge sits midway between neighbouring centres: with the first centre at x = 0.5,
        // the hinges fall at 0, 1, 2 and so on.
        jd.Initialize(prevBody, body, b2Vec2(bd.position.x - 0.5f, bd.position.y));
        physics::CreateJoint(world, jd);
        prevBody = body;
    }
    // With a count of 0 no body is made and this is the base itself.
    return prevBody;
}

void AddTriangles(b2World* world, std::initializer_list<b2Vec2> positions) {
    // The origin is the middle of the base, not the centroid, so a given position is where the
    // triangle stands.
    const b2Vec2 vertices[3] = {b2Vec2(-0.5f, 0.0f), b2Vec2(0.5f, 0.0f), b2Vec2(0.0f, 1.5f)};
    b2PolygonShape triangle;
    physics::SetPolygon(&triangle, vertices, 3);

    b2FixtureDef fd;
    fd.shape = &triangle;
    fd.density = 1.0f;
    fd.friction = 0.2f;
    AddBodies(world, fd, positions);
}

void AddBalls(b2World* world, std::initializer_list<b2Vec2> positions) {
    b2CircleShape circle;
    circle.m_radius = 0.5f;

    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    AddBodies(world, fd, positions);
}

}  // namespace jointscenes
