/*
 * Builds the ground first, then drops the two bodies from just above its flat stretch between x =
 * -4 and 4. The body definition is shared, so each block sets its own position before creating its
 * body.
 */
#include "scenes/collision/EdgeTest.h"

Test* EdgeTest::Create() {
    return new EdgeTest;
}

EdgeTest::EdgeTest() {
    // Ground: a valley, a flat stretch and a hill, one edge per segment. Every interior join
    // knows the vertex beyond it; the two outer ends have no neighbour.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        const b2Vec2 v1(-10.0f, 0.0f), v2(-7.0f, -2.0f), v3(-4.0f, 0.0f), v4(0.0f, 0.0f),
            v5(4.0f, 0.0f), v6(7.0f, 2.0f), v7(10.0f, 0.0f);
        b2EdgeShape edge;
        physics::SetEdge(&edge, v1, v2, nullptr, &v3);
        physics::CreateFixture(ground, &edge, 0.0f);
        // The last two arguments are the vertices before and after the segment: v2 to v3 gets v1
        // and v4. Moving a vertex therefore changes up to four edges, which is why all of them use
        // the same named points.
        physics::SetEdge(&edge, v2, v3, &v1, &v4);
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, v3, v4, &v2, &v5);
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, v4, v5, &v3, &v6);
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, v5, v6, &v4, &v7);
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, v6, v7, &v5, nullptr);
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.allowSleep = false;

    {
        // The lowest point is at 0.6 - 0.5 = 0.1, a small gap above the ground; the box below
        // starts with the same gap.
        bodyDef.position.Set(-0.5f, 0.6f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        physics::CreateFixture(body, &circle, 1.0f);
    }

    {
        bodyDef.position.Set(1.0f, 0.6f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        physics::CreateFixture(body, &box, 1.0f);
    }
}
