#include "scenes/collision/CompoundShapes.h"

namespace {

// Ten bodies of two fixtures each, 2.5 apart upwards from firstY, each shifted sideways from
// x by up to 0.1 at random and, when `turned`, then turned at random.
void CreateStack(b2World* world, float x, float firstY, bool turned, const b2Shape& first,
                 float firstDensity, const b2Shape& second, float secondDensity) {
    for (int i = 0; i < 10; ++i) {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        const float offset = RandomFloat(-0.1f, 0.1f);  // drawn before the angle
        bodyDef.position.Set(offset + x, firstY + 2.5f * static_cast<float>(i));
        if (turned) {
            bodyDef.angle = RandomFloat(-b2_pi, b2_pi);
        }
        b2Body* body = physics::CreateBody(world, bodyDef);
        physics::CreateFixture(body, &first, firstDensity);
        physics::CreateFixture(body, &second, secondDensity);
    }
}

}  // namespace

Test* CompoundShapes::Create() {
    return new CompoundShapes;
}

CompoundShapes::CompoundShapes() {
    // Ground.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(50.0f, 0.0f), b2Vec2(-50.0f, 0.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    // Twin circles: the second has no density and adds no mass.
    {
        b2CircleShape circle1;
        circle1.m_radius = 0.5f;
        circle1.m_p.Set(-0.5f, 0.5f);

        b2CircleShape circle2;
        circle2.m_radius = 0.5f;
        circle2.m_p.Set(0.5f, 0.5f);

        CreateStack(m_world, 5.0f, 1.05f, true, circle1, 2.0f, circle2, 0.0f);
    }

    // An L of two boxes.
    {
        b2PolygonShape polygon1;
        polygon1.SetAsBox(0.25f, 0.5f);

        b2PolygonShape polygon2;
        polygon2.SetAsBox(0.25f, 0.5f, b2Vec2(0.0f, -0.5f), 0.5f * b2_pi);

        CreateStack(m_world, -5.0f, 1.05f, true, polygon1, 2.0f, polygon2, 2.0f);
    }

    // Two thin triangles meeting at the body origin.
    {
        const b2Vec2 right[3] = {b2Vec2(0.0f, 0.0f), b2Vec2(0.8945192f, 1.7888083f),
                                 b2Vec2(5.751848e-05f, 1.118034f)};
        b2PolygonShape triangle1;
        physics::SetPolygon(&triangle1, right, 3);

        const b2Vec2 left[3] = {b2Vec2(-0.8945192f, 1.7888083f), b2Vec2(0.0f, 0.0f),
                                b2Vec2(-5.751848e-05f, 1.118034f)};
        b2PolygonShape triangle2;
        physics::SetPolygon(&triangle2, left, 3);

        CreateStack(m_world, 0.0f, 2.05f, false, triangle1, 2.0f, triangle2, 2.0f);
    }

    // An open box: a bottom and two walls leaning outwards.
    {
        b2PolygonShape bottom;
        bottom.SetAsBox(1.5f, 0.15f);

        b2PolygonShape left;
        left.SetAsBox(0.15f, 2.7f, b2Vec2(-1.45f, 2.35f), 0.2f);

        b2PolygonShape right;
        right.SetAsBox(0.15f, 2.7f, b2Vec2(1.45f, 2.35f), -0.2f);

        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        bodyDef.position.Set(0.0f, 2.0f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, &bottom, 4.0f);
        physics::CreateFixture(body, &left, 4.0f);
        physics::CreateFixture(body, &right, 4.0f);
    }
}
