// The world's debug picture as the 2.3 series drew it.
//
// b2World::DebugDraw of the installed library draws a different picture: a dot at both ends
// of every two-sided edge, each hidden back side a second time, and joints in a detailed
// style. This file draws the old picture through the same b2Draw interface, so that every
// drawer (the program's renderer, a scene's own, a recording one in the tests) sees the
// same calls the 2.3 world made.
#include "physics/draw.h"

#include "physics/physics.h"

namespace physics {

namespace {

// The library keeps the world's drawer and a fixture's broad-phase proxies to itself: the
// world has a setter but no getter for its drawer, and the fat bounding boxes live in the
// broad-phase tree under proxy ids only the fixture knows. Access checks do not apply to the
// names in an explicit template instantiation, which lets these two members be named once
// here and read through an ordinary member pointer.
template <typename Tag, typename Tag::Type Member>
struct MemberOf {
    friend typename Tag::Type Get(Tag) { return Member; }
};

struct WorldDrawer {
    using Type = b2Draw* b2World::*;
    friend Type Get(WorldDrawer);
};
template struct MemberOf<WorldDrawer, &b2World::m_debugDraw>;

struct FixtureProxies {
    using Type = b2FixtureProxy* b2Fixture::*;
    friend Type Get(FixtureProxies);
};
template struct MemberOf<FixtureProxies, &b2Fixture::m_proxies>;

// Body-state colours, in order of precedence.
const b2Color k_disabledColour(0.5f, 0.5f, 0.3f);
const b2Color k_staticColour(0.5f, 0.9f, 0.5f);
const b2Color k_kinematicColour(0.5f, 0.5f, 0.9f);
const b2Color k_sleepingColour(0.6f, 0.6f, 0.6f);
const b2Color k_awakeColour(0.9f, 0.7f, 0.7f);

const b2Color k_jointColour(0.5f, 0.8f, 0.8f);
const b2Color k_pairColour(0.3f, 0.9f, 0.9f);
const b2Color k_boundingBoxColour(0.9f, 0.3f, 0.9f);

b2Color BodyColour(const b2Body* body) {
    if (!body->IsEnabled()) {
        return k_disabledColour;
    }
    switch (body->GetType()) {
        case b2_staticBody:
            return k_staticColour;
        case b2_kinematicBody:
            return k_kinematicColour;
        default:
            return body->IsAwake() ? k_awakeColour : k_sleepingColour;
    }
}

void DrawShape(b2Draw* draw, const b2Fixture* fixture, const b2Transform& xf,
               const b2Color& colour) {
    const b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 axis = b2Mul(xf.q, b2Vec2(1.0f, 0.0f));
            draw->DrawSolidCircle(b2Mul(xf, circle->m_p), circle->m_radius, axis, colour);
            break;
        }
        case b2Shape::e_edge: {
            // A plain segment whichever way the edge collides: no end points.
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            draw->DrawSegment(b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2), colour);
            break;
        }
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (int32 i = 0; i < polygon->m_count; ++i) {
                vertices[i] = b2Mul(xf, polygon->m_vertices[i]);
            }
            draw->DrawSolidPolygon(vertices, polygon->m_count, colour);
            break;
        }
        case b2Shape::e_chain: {
            // A loop stores its first point again at the end, so this closes it too.
            const auto* chain = static_cast<const b2ChainShape*>(shape);
            b2Vec2 v1 = b2Mul(xf, chain->m_vertices[0]);
            for (int32 i = 1; i < chain->m_count; ++i) {
                const b2Vec2 v2 = b2Mul(xf, chain->m_vertices[i]);
                draw->DrawSegment(v1, v2, colour);
                v1 = v2;
            }
            break;
        }
        default:
            break;
    }
}

void DrawBodyShapes(b2Draw* draw, b2Body* body) {
    const b2Color colour = BodyColour(body);
    for (const b2Fixture* f : Fixtures(body)) {
        DrawShape(draw, f, body->GetTransform(), colour);
    }
}

// The first of the static bodies that end the body list, or nullptr when the last is not
// static.
b2Body* StaticTail(b2World* world) {
    b2Body* tail = nullptr;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() != b2_staticBody) {
            tail = nullptr;
        } else if (tail == nullptr) {
            tail = body;
        }
    }
    return tail;
}

// Every body in the list's order; a keeping drawer gets the static tail as its kept layer.
void DrawShapes(b2World* world, b2Draw* draw) {
    auto* keeping = dynamic_cast<KeepingDraw*>(draw);
    b2Body* const tail = keeping != nullptr ? StaticTail(world) : nullptr;
    b2Body* body = world->GetBodyList();
    for (; body != tail; body = body->GetNext()) {
        DrawBodyShapes(draw, body);
    }
    if (tail == nullptr) {
        return;
    }
    keeping->BeginKeptLayer();
    for (; body != nullptr; body = body->GetNext()) {
        DrawBodyShapes(draw, body);
    }
    keeping->EndKeptLayer();
}

// Plain segments: a distance joint anchor to anchor, a pulley its two ropes and the bar
// between its ground anchors, every other joint (a rope too) from body A's origin to its
// anchor, across to the other anchor and back to body B's origin. The mouse joint is left
// to the scene, which draws its own overlay.
void DrawJoint(b2Draw* draw, b2Joint* joint) {
    const b2Vec2 originA = joint->GetBodyA()->GetTransform().p;
    const b2Vec2 originB = joint->GetBodyB()->GetTransform().p;
    const b2Vec2 anchorA = joint->GetAnchorA();
    const b2Vec2 anchorB = joint->GetAnchorB();
    switch (GetJointType(joint)) {
        case e_distanceJoint:
            draw->DrawSegment(anchorA, anchorB, k_jointColour);
            break;
        case e_pulleyJoint: {
            const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
            const b2Vec2 groundA = pulley->GetGroundAnchorA();
            const b2Vec2 groundB = pulley->GetGroundAnchorB();
            draw->DrawSegment(groundA, anchorA, k_jointColour);
            draw->DrawSegment(groundB, anchorB, k_jointColour);
            draw->DrawSegment(groundA, groundB, k_jointColour);
            break;
        }
        case e_mouseJoint:
            break;
        default:
            draw->DrawSegment(originA, anchorA, k_jointColour);
            draw->DrawSegment(anchorA, anchorB, k_jointColour);
            draw->DrawSegment(originB, anchorB, k_jointColour);
            break;
    }
}

void DrawJoints(b2World* world, b2Draw* draw) {
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        DrawJoint(draw, j);
    }
}

// One segment per touching pair of visible fixtures, between the centres of the two
// children's boxes. A back side's contact repeats its front's, so it is left out.
void DrawPairs(b2World* world, b2Draw* draw) {
    for (const b2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext()) {
        const b2Fixture* a = c->GetFixtureA();
        const b2Fixture* b = c->GetFixtureB();
        if (IsBackSide(a) || IsBackSide(b)) {
            continue;
        }
        const b2Vec2 centreA = a->GetAABB(c->GetChildIndexA()).GetCenter();
        const b2Vec2 centreB = b->GetAABB(c->GetChildIndexB()).GetCenter();
        draw->DrawSegment(centreA, centreB, k_pairColour);
    }
}

// The broad-phase (fat) box of each child of each visible fixture; disabled bodies have none.
void DrawBoundingBoxes(b2World* world, b2Draw* draw) {
    const b2BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (!body->IsEnabled()) {
            continue;
        }
        for (const b2Fixture* f : Fixtures(body)) {
            const b2FixtureProxy* proxies = f->*Get(FixtureProxies());
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& box = broadPhase.GetFatAABB(proxies[i].proxyId);
                const b2Vec2 corners[4] = {
                    b2Vec2(box.lowerBound.x, box.lowerBound.y),
                    b2Vec2(box.upperBound.x, box.lowerBound.y),
                    b2Vec2(box.upperBound.x, box.upperBound.y),
                    b2Vec2(box.lowerBound.x, box.upperBound.y),
                };
                draw->DrawPolygon(corners, 4, k_boundingBoxColour);
            }
        }
    }
}

// Each body's frame moved to its centre of mass.
void DrawCentresOfMass(b2World* world, b2Draw* draw) {
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        b2Transform xf = body->GetTransform();
        xf.p = body->GetWorldCenter();
        draw->DrawTransform(xf);
    }
}

}  // namespace

void DrawDebugData(b2World* world) {
    b2Draw* draw = world->*Get(WorldDrawer());
    if (draw == nullptr) {
        return;
    }
    const uint32 flags = draw->GetFlags();
    if (flags & b2Draw::e_shapeBit) {
        DrawShapes(world, draw);
    }
    if (flags & b2Draw::e_jointBit) {
        DrawJoints(world, draw);
    }
    if (flags & b2Draw::e_pairBit) {
        DrawPairs(world, draw);
    }
    if (flags & b2Draw::e_aabbBit) {
        DrawBoundingBoxes(world, draw);
    }
    if (flags & b2Draw::e_centerOfMassBit) {
        DrawCentresOfMass(world, draw);
    }
}

}  // namespace physics
