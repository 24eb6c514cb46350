/*
 * Builds a ground and three pairs of shapes, small and large, whose collisions are settled by
 * filter data alone. Each shape kind has one fixture definition: the small version is created
 * first, then the shape is enlarged and only the group index changed for the large one. The body
 * definition is shared as well, so the order of the changes to it matters.
 */
#include "scenes/collision/CollisionFiltering.h"

namespace {

// Groups decide between shapes of the same size; categories and masks between the others.
constexpr int16 k_smallGroup = 1;
// Box2D looks at groups first: an equal, nonzero group decides by its sign. Otherwise each shape's
// mask must contain the other's category.
constexpr int16 k_largeGroup = -1;

constexpr uint16 k_triangleCategory = 0x0002;
constexpr uint16 k_boxCategory = 0x0004;
constexpr uint16 k_circleCategory = 0x0008;

constexpr uint16 k_triangleMask = 0xFFFF;
// Gives 0xFFFD. A small box and a large triangle have different groups, and 0xFFFD & 0x0002 is 0,
// so they pass through each other although the triangle's mask accepts boxes. The two small ones
// still collide, through group 1.
constexpr uint16 k_boxMask = 0xFFFF ^ k_triangleCategory;
constexpr uint16 k_circleMask = 0xFFFF;

b2Filter FilterOf(uint16 category, uint16 mask, int16 group) {
    b2Filter filter;
    filter.categoryBits = category;
    filter.maskBits = mask;
    filter.groupIndex = group;
    return filter;
}

}  // namespace

Test* CollisionFiltering::Create() {
    return new CollisionFiltering;
}

CollisionFiltering::CollisionFiltering() {
    // Ground.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));
        // The filter keeps its defaults, category 0x0001 and group 0, which each mask here
        // accepts, so the shapes land on the ground.
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &edge;
        fixtureDef.friction = 0.3f;
        physics::CreateFixture(ground, fixtureDef);
    }

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    // Captures bodyDef by reference: settings such as fixedRotation carry over to later bodies
    // until changed.
    auto createShape = [&](const b2Vec2& position, const b2FixtureDef& fixtureDef) {
        bodyDef.position = position;
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, fixtureDef);
        return body;
    };

    // Small triangle.
    b2Vec2 vertices[3] = {b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(0.0f, 2.0f)};
    b2PolygonShape polygon;
    physics::SetPolygon(&polygon, vertices, 3);

    b2FixtureDef triangleShapeDef;
    triangleShapeDef.shape = &polygon;
    triangleShapeDef.density = 1.0f;
    triangleShapeDef.filter = FilterOf(k_triangleCategory, k_triangleMask, k_smallGroup);

    createShape(b2Vec2(-5.0f, 2.0f), triangleShapeDef);

    // Large triangle, upright.
    for (b2Vec2& vertex : vertices) {
        vertex *= 2.0f;
    }
    // The fixture definition still points at this polygon, so it picks up the doubled triangle
    // (-2, 0), (2, 0), (0, 4).
    physics::SetPolygon(&polygon, vertices, 3);
    triangleShapeDef.filter.groupIndex = k_largeGroup;

    bodyDef.fixedRotation = true;
    b2Body* largeTriangle = createShape(b2Vec2(-5.0f, 6.0f), triangleShapeDef);

    // A box on the large triangle's tip, sliding along its axis by at most 1 either way.
    {
        bodyDef.position.Set(-5.0f, 10.0f);
        // Undoes the setting made for the large triangle, which would otherwise hold for this box
        // and the bodies after it.
        bodyDef.fixedRotation = false;
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 1.0f);
        physics::CreateFixture(body, &box, 1.0f);

        b2PrismaticJointDef jointDef;
        jointDef.bodyA = largeTriangle;
        jointDef.bodyB = body;
        jointDef.enableLimit = true;
        // The triangle's tip: at height 6 + 4 = 10, where the box's centre starts, so the joint
        // begins at translation 0. The box overlaps the tip, which works because joined bodies do
        // not collide unless collideConnected is set.
        jointDef.localAnchorA.Set(0.0f, 4.0f);
        jointDef.localAnchorB.SetZero();
        jointDef.localAxisA.Set(0.0f, 1.0f);
        jointDef.lowerTranslation = -1.0f;
        jointDef.upperTranslation = 1.0f;
        physics::CreateJoint(m_world, jointDef);
    }

    // Small box.
    polygon.SetAsBox(1.0f, 0.5f);
    b2FixtureDef boxShapeDef;
    boxShapeDef.shape = &polygon;
    boxShapeDef.density = 1.0f;
    boxShapeDef.restitution = 0.1f;
    boxShapeDef.filter = FilterOf(k_boxCategory, k_boxMask, k_smallGroup);

    createShape(b2Vec2(0.0f, 2.0f), boxShapeDef);

    // Large box.
    polygon.SetAsBox(2.0f, 1.0f);
    boxShapeDef.filter.groupIndex = k_largeGroup;
    createShape(b2Vec2(0.0f, 6.0f), boxShapeDef);

    // Small circle.
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    b2FixtureDef circleShapeDef;
    circleShapeDef.shape = &circle;
    circleShapeDef.density = 1.0f;
    circleShapeDef.filter = FilterOf(k_circleCategory, k_circleMask, k_smallGroup);

    createShape(b2Vec2(5.0f, 2.0f), circleShapeDef);

    // Large circle.
    circle.m_radius *= 2.0f;
    // Category and mask stay, so large circles still meet small shapes of each kind.
    circleShapeDef.filter.groupIndex = k_largeGroup;
    createShape(b2Vec2(5.0f, 6.0f), circleShapeDef);
}
