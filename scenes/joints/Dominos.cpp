/*
 * Sets up a chain reaction in one constructor: a swinging weight, dominoes on a shelf, a ramp, a
 * lever and a propped bucket of balls. Positions are chosen so that parts just touch or just miss,
 * so moving one usually means moving its neighbours. One box shape, two body definitions and one
 * hinge definition are reused throughout, and what a step leaves in them carries over to the next.
 */
#include "scenes/joints/Dominos.h"

Test* Dominos::Create() {
    return new Dominos;
}

Dominos::Dominos() {
    b2Body* b1 = physics::CreateBody(m_world, b2BodyDef());
    {
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));
        physics::CreateFixture(b1, &edge, 0.0f);
    }

    b2BodyDef staticDef;
    b2BodyDef dynamicDef;
    dynamicDef.type = b2_dynamicBody;
    b2PolygonShape box;

    // Shelf with a row of dominoes.
    box.SetAsBox(6.0f, 0.25f);
    staticDef.position.Set(-1.5f, 10.0f);
    b2Body* shelf = physics::CreateBody(m_world, staticDef);
    physics::CreateFixture(shelf, &box, 0.0f);
    {
        b2PolygonShape domino;
        domino.SetAsBox(0.1f, 1.0f);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &domino;
        fixtureDef.density = 20.0f;
        fixtureDef.friction = 0.1f;
        for (int i = 0; i < 10; ++i) {
            // The shelf's top is at 10.25, so dominoes 2 high stand on it with centres at 11.25.
            // Gaps of 0.8 are well below their height, so a falling one reaches the next.
            dynamicDef.position.Set(-6.0f + 1.0f * i, 11.25f);
            b2Body* body = physics::CreateBody(m_world, dynamicDef);
            physics::CreateFixture(body, fixtureDef);
        }
    }

    // Ramp.
    box.SetAsBox(7.0f, 0.25f, b2Vec2(0.0f, 0.0f), 0.3f);
    // The shape is tilted by 0.3 radians, not the body. The low end is on the left at about (-5.7,
    // 3.9), above the lever's left arm.
    staticDef.position.Set(1.0f, 6.0f);
    b2Body* ramp = physics::CreateBody(m_world, staticDef);
    physics::CreateFixture(ramp, &box, 0.0f);

    // Post for the weight.
    box.SetAsBox(0.25f, 1.5f);
    staticDef.position.Set(-7.0f, 4.0f);
    b2Body* b2 = physics::CreateBody(m_world, staticDef);
    physics::CreateFixture(b2, &box, 0.0f);

    // Lever on the ground; the hinges below let their bodies touch each other.
    box.SetAsBox(6.0f, 0.125f);
    dynamicDef.position.Set(-0.9f, 1.0f);
    dynamicDef.angle = -0.15f;
    b2Body* b3 = physics::CreateBody(m_world, dynamicDef);
    // The definition is shared, so without this reset each later body would start tilted like the
    // lever.
    dynamicDef.angle = 0.0f;
    physics::CreateFixture(b3, &box, 10.0f);

    b2RevoluteJointDef hingeDef;
    // The pivot is 1.1 to the left of the lever's centre, so the longer right arm is the heavier
    // one and stays down until something loads the left.
    hingeDef.Initialize(b1, b3, b2Vec2(-2.0f, 1.0f));
    // The lever has to rest on the ground it is hinged to. Initialize replaces only the bodies,
    // anchors and reference angle, so the later hinges keep this setting.
    hingeDef.collideConnected = true;
    physics::CreateJoint(m_world, hingeDef);

    // Weight swinging from the post into the first domino.
    box.SetAsBox(0.25f, 0.25f);
    dynamicDef.position.Set(-10.0f, 15.0f);
    b2Body* b4 = physics::CreateBody(m_world, dynamicDef);
    physics::CreateFixture(b4, &box, 10.0f);

    // The weight starts level with its pivot on an arm of 3 and swings down through (-7, 12), just
    // left of the first domino at x = -6. The pivot is 11 above the post's centre; an anchor need
    // not lie inside a shape.
    hingeDef.Initialize(b2, b4, b2Vec2(-7.0f, 15.0f));
    physics::CreateJoint(m_world, hingeDef);

    // Bucket: a floor and two walls.
    dynamicDef.position.Set(6.5f, 3.0f);
    b2Body* b5 = physics::CreateBody(m_world, dynamicDef);
    {
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &box;
        fixtureDef.density = 10.0f;
        fixtureDef.friction = 0.1f;

        // The fixture definition points at box, so each SetAsBox changes the shape that the
        // following CreateFixture reads.
        box.SetAsBox(1.0f, 0.1f, b2Vec2(0.0f, -0.9f), 0.0f);
        physics::CreateFixture(b5, fixtureDef);
        box.SetAsBox(0.1f, 1.0f, b2Vec2(-0.9f, 0.0f), 0.0f);
        physics::CreateFixture(b5, fixtureDef);
        box.SetAsBox(0.1f, 1.0f, b2Vec2(0.9f, 0.0f), 0.0f);
        physics::CreateFixture(b5, fixtureDef);
    }

    // The hinge is at the bucket's underside, 0.5 left of its middle, so the bucket would tip to
    // the right without support.
    hingeDef.Initialize(b1, b5, b2Vec2(6.0f, 2.0f));
    physics::CreateJoint(m_world, hingeDef);

    // Lid hinged on the bucket.
    box.SetAsBox(1.0f, 0.1f);
    // The lid's underside is at 4.0, exactly on the rims of the walls.
    dynamicDef.position.Set(6.5f, 4.1f);
    b2Body* b6 = physics::CreateBody(m_world, dynamicDef);
    physics::CreateFixture(b6, &box, 30.0f);

    hingeDef.Initialize(b5, b6, b2Vec2(7.5f, 4.0f));
    physics::CreateJoint(m_world, hingeDef);

    // Rod from the lever's right end, held at its length by a rigid link.
    box.SetAsBox(0.1f, 1.0f);
    // The rod reaches from y = 0 to 2, where its top meets the bucket's underside right of the
    // hinge and props up the side that would tip.
    dynamicDef.position.Set(7.4f, 1.0f);
    b2Body* b7 = physics::CreateBody(m_world, dynamicDef);
    physics::CreateFixture(b7, &box, 10.0f);
    {
        physics::DistanceJointDef rodDef;
        rodDef.bodyA = b3;
        rodDef.bodyB = b7;
        rodDef.localAnchorA.Set(6.0f, 0.0f);
        rodDef.localAnchorB.Set(0.0f, -1.0f);
        rodDef.frequencyHz = 0.0f;  // rigid
        rodDef.dampingRatio = 0.0f;
        const b2Vec2 d =
            b7->GetWorldPoint(rodDef.localAnchorB) - b3->GetWorldPoint(rodDef.localAnchorA);
        // Measured from the start pose so that the link begins unstrained: from about (5.03, 0.10)
        // to (7.4, 0) is about 2.37.
        rodDef.length = d.Length();
        physics::CreateJoint(m_world, rodDef);
    }

    // Balls in the bucket.
    {
        b2CircleShape ball;
        ball.m_radius = 0.2f;
        for (int i = 0; i < 4; ++i) {
            // The balls fit exactly: they touch each other, the inner wall faces at 5.7 and 7.3,
            // and the floor's top at 2.2.
            dynamicDef.position.Set(5.9f + 0.4f * i, 2.4f);
            b2Body* body = physics::CreateBody(m_world, dynamicDef);
            physics::CreateFixture(body, &ball, 10.0f);
        }
    }
}
