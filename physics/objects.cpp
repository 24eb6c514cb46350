// Checked creation of bodies and fixtures, and the hidden back sides of two-sided chains.
//
// The installed library's chains, and edges with neighbour vertices, collide only on the
// right-hand side of their direction. A 2.3 chain collides on both. Every such fixture here
// gets a back side: a second fixture on the same body with the same shape reversed, the
// same material and filter. Each side is smooth across its joins on its own face, so
// together they behave as one two-sided chain. The back side is marked twice over, so that
// no ordinary fixture can pass for one: its shape radius is one ulp above the library's
// skin, and its user data holds the address of its visible fixture with the low bit set.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "physics/physics.h"

namespace physics {

namespace {

const float k_backSideRadius = std::nextafter(b2_polygonRadius, 1.0f);

bool IsChainOrOneSidedEdge(const b2Shape* shape) {
    if (shape->GetType() == b2Shape::e_chain) {
        return true;
    }
    return shape->GetType() == b2Shape::e_edge &&
           static_cast<const b2EdgeShape*>(shape)->m_oneSided;
}

bool ShapeIsValid(const b2Shape* shape) {
    if (shape == nullptr || !IsFinite(shape->m_radius) || shape->m_radius < 0.0f) {
        return false;
    }
    switch (shape->GetType()) {
        case b2Shape::e_circle:
            return IsFinite(static_cast<const b2CircleShape*>(shape)->m_p);
        case b2Shape::e_edge: {
            auto* edge = static_cast<const b2EdgeShape*>(shape);
            return IsFinite(edge->m_vertex0) && IsFinite(edge->m_vertex1) &&
                   IsFinite(edge->m_vertex2) && IsFinite(edge->m_vertex3);
        }
        case b2Shape::e_polygon: {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            if (polygon->m_count < 3 || polygon->m_count > b2_maxPolygonVertices ||
                !IsFinite(polygon->m_centroid)) {
                return false;
            }
            for (int32 i = 0; i < polygon->m_count; ++i) {
                if (!IsFinite(polygon->m_vertices[i]) || !IsFinite(polygon->m_normals[i])) {
                    return false;
                }
            }
            return true;
        }
        case b2Shape::e_chain: {
            auto* chain = static_cast<const b2ChainShape*>(shape);
            if (chain->m_count < 2 || chain->m_vertices == nullptr) {
                return false;
            }
            for (int32 i = 0; i < chain->m_count; ++i) {
                if (!IsFinite(chain->m_vertices[i])) {
                    return false;
                }
            }
            return IsFinite(chain->m_prevVertex) && IsFinite(chain->m_nextVertex);
        }
        default:
            return false;
    }
}

bool FixtureDefIsValid(const b2FixtureDef& def) {
    return ShapeIsValid(def.shape) && IsFinite(def.density) && def.density >= 0.0f &&
           IsFinite(def.friction) && def.friction >= 0.0f && IsFinite(def.restitution) &&
           IsFinite(def.restitutionThreshold);
}

// Whether b2Body::ResetMassData can compute the body's mass from its fixtures without
// asserting, for the body as it would be: of type `type`, with or without fixed rotation,
// with `added` (may be null) put first in the fixture list, as CreateFixture does, and
// without `removed` and its back sides (may be null). The sums follow the library's order.
// The library asserts when the inertia about the centre of mass comes out not positive: a
// tiny shape far from the body origin, or a density so large that the mass overflows.
bool MassWouldBeValid(const b2Body* body, b2BodyType type, bool fixedRotation,
                      const b2FixtureDef* added, const b2Fixture* removed) {
    if (type != b2_dynamicBody) {
        return true;
    }
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    auto add = [&](const b2Shape* shape, float density) {
        if (density == 0.0f) {
            return;
        }
        b2MassData data;
        shape->ComputeMass(&data, density);
        mass += data.mass;
        center += data.mass * data.center;
        inertia += data.I;
    };
    if (added != nullptr) {
        add(added->shape, added->density);
    }
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (removed == nullptr || VisibleFixture(f) != removed) {
            add(f->GetShape(), f->GetDensity());
        }
    }
    if (!IsFinite(mass) || !IsFinite(center) || !IsFinite(inertia)) {
        return false;
    }
    if (mass > 0.0f) {
        // A subnormal mass (a tiny shape) has no finite inverse; the library would scale the
        // centre by infinity.
        const float inverseMass = 1.0f / mass;
        if (!IsFinite(inverseMass)) {
            return false;
        }
        center *= inverseMass;
    }
    if (inertia > 0.0f && !fixedRotation) {
        // Positive, and with a finite inverse (a subnormal inertia has none).
        const float centralInertia = inertia - mass * b2Dot(center, center);
        return centralInertia > 0.0f && IsFinite(1.0f / centralInertia);
    }
    return true;
}

bool MassStaysValid(const b2Body* body, const b2FixtureDef& def) {
    if (def.density == 0.0f) {
        return true;
    }
    return MassWouldBeValid(body, body->GetType(), body->IsFixedRotation(), &def, nullptr);
}

// A loop is stored as a chain whose last vertex repeats the first, with the neighbours of a
// closed ring.
bool IsStoredLoop(const b2ChainShape& chain) {
    int32 n = chain.m_count;
    return n >= 4 && chain.m_vertices[0] == chain.m_vertices[n - 1] &&
           chain.m_prevVertex == chain.m_vertices[n - 2] &&
           chain.m_nextVertex == chain.m_vertices[1];
}

// Set on the fixture's own copy of the shape: the library's chain copy resets the radius.
b2Fixture* MarkBackSide(b2Fixture* back) {
    back->GetShape()->m_radius = k_backSideRadius;
    return back;
}

b2Fixture* CreateBackSide(b2Body* body, const b2FixtureDef& def, b2Fixture* front) {
    b2FixtureDef backDef = def;  // same material; chains and edges have no mass either way
    backDef.userData.pointer = reinterpret_cast<uintptr_t>(front) | 1u;

    if (def.shape->GetType() == b2Shape::e_edge) {
        const b2EdgeShape& edge = *static_cast<const b2EdgeShape*>(def.shape);
        b2EdgeShape back;
        back.SetOneSided(edge.m_vertex3, edge.m_vertex2, edge.m_vertex1, edge.m_vertex0);
        backDef.shape = &back;
        return MarkBackSide(body->CreateFixture(&backDef));
    }

    const b2ChainShape& chain = *static_cast<const b2ChainShape*>(def.shape);
    std::vector<b2Vec2> reversed(chain.m_vertices, chain.m_vertices + chain.m_count);
    std::reverse(reversed.begin(), reversed.end());
    b2ChainShape back;
    if (IsStoredLoop(chain)) {
        back.CreateLoop(reversed.data(), chain.m_count - 1);
    } else {
        back.CreateChain(reversed.data(), chain.m_count, chain.m_nextVertex, chain.m_prevVertex);
    }
    backDef.shape = &back;
    return MarkBackSide(body->CreateFixture(&backDef));
}

template <typename Visit>
void ForEachBackSideOf(b2Body* body, const b2Fixture* front, Visit visit) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr;) {
        b2Fixture* next = f->GetNext();
        if (IsBackSide(f) && VisibleFixture(f) == front) {
            visit(f);
        }
        f = next;
    }
}

// Applies `change` to a visible fixture and its back side; a back side stands for its front.
template <typename Change>
void ForBothSides(b2Fixture* fixture, Change change) {
    if (fixture == nullptr) {
        return;
    }
    b2Fixture* front = VisibleFixture(fixture);
    change(front);
    ForEachBackSideOf(front->GetBody(), front, change);
}

}  // namespace

b2Version LibraryVersion() {
    return b2_version;
}

// ---------------------------------------------------------------------------------------
// Bodies

b2Body* CreateBody(b2World* world, const b2BodyDef& def) {
    if (world == nullptr || world->IsLocked()) {
        return nullptr;
    }
    // Read the type's bits as stored: a value outside the enumeration is not safe to load.
    std::underlying_type_t<b2BodyType> type;
    std::memcpy(&type, &def.type, sizeof type);
    bool knownType = type == b2_staticBody || type == b2_kinematicBody || type == b2_dynamicBody;
    if (!knownType || !IsFinite(def.position) || !IsFinite(def.angle) ||
        !IsFinite(def.linearVelocity) || !IsFinite(def.angularVelocity) ||
        !IsFinite(def.linearDamping) || def.linearDamping < 0.0f || !IsFinite(def.angularDamping) ||
        def.angularDamping < 0.0f || !IsFinite(def.gravityScale)) {
        return nullptr;
    }
    return world->CreateBody(&def);
}

bool SetMassData(b2Body* body, const b2MassData& massData) {
    if (body == nullptr || body->GetWorld()->IsLocked()) {
        return false;
    }
    if (!IsFinite(massData.mass) || !IsFinite(massData.center) || !IsFinite(massData.I)) {
        return false;
    }
    if (body->GetType() != b2_dynamicBody) {
        return true;  // the library ignores mass data of other bodies
    }
    // The same arithmetic the library asserts on; a subnormal mass or inertia would also
    // give an infinite inverse.
    float mass = massData.mass > 0.0f ? massData.mass : 1.0f;
    if (!IsFinite(1.0f / mass)) {
        return false;
    }
    if (massData.I > 0.0f && !body->IsFixedRotation()) {
        float centralInertia = massData.I - mass * b2Dot(massData.center, massData.center);
        if (!(centralInertia > 0.0f) || !IsFinite(1.0f / centralInertia)) {
            return false;
        }
    }
    body->SetMassData(&massData);
    return true;
}

bool SetType(b2Body* body, b2BodyType type) {
    if (body == nullptr || body->GetWorld()->IsLocked() ||
        !MassWouldBeValid(body, type, body->IsFixedRotation(), nullptr, nullptr)) {
        return false;
    }
    body->SetType(type);
    return true;
}

bool SetFixedRotation(b2Body* body, bool fixedRotation) {
    if (body == nullptr || body->GetWorld()->IsLocked() ||
        !MassWouldBeValid(body, body->GetType(), fixedRotation, nullptr, nullptr)) {
        return false;
    }
    body->SetFixedRotation(fixedRotation);
    return true;
}

void SetActive(b2Body* body, bool active) {
    body->SetEnabled(active);
}
bool IsActive(const b2Body* body) {
    return body->IsEnabled();
}

// ---------------------------------------------------------------------------------------
// Fixtures

b2Fixture* CreateFixture(b2Body* body, const b2FixtureDef& def) {
    if (body == nullptr || body->GetWorld()->IsLocked() || !FixtureDefIsValid(def) ||
        !MassStaysValid(body, def)) {
        return nullptr;
    }
    b2Fixture* front = body->CreateFixture(&def);
    if (IsChainOrOneSidedEdge(def.shape)) {
        CreateBackSide(body, def, front);
    }
    return front;
}

b2Fixture* CreateFixture(b2Body* body, const b2Shape* shape, float density) {
    b2FixtureDef def;
    def.shape = shape;
    def.density = density;
    return CreateFixture(body, def);
}

FixtureBatch::FixtureBatch(b2Body* body) : m_body(body) {
    if (body == nullptr || body->GetType() != b2_dynamicBody) {
        return;
    }
    // The fixtures already there, once.
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetDensity() != 0.0f) {
            b2MassData data;
            f->GetShape()->ComputeMass(&data, f->GetDensity());
            m_mass += data.mass;
            m_weightedCentre += data.mass * data.center;
            m_inertia += data.I;
        }
    }
}

FixtureBatch::~FixtureBatch() {
    Finish();
}

b2Fixture* FixtureBatch::Create(const b2FixtureDef& def) {
    if (!m_open || m_body == nullptr || m_body->GetWorld()->IsLocked() || !FixtureDefIsValid(def)) {
        return nullptr;
    }
    const bool weighs = def.density != 0.0f && m_body->GetType() == b2_dynamicBody;
    b2MassData data{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    if (weighs) {
        // The check MassWouldBeValid makes, on running sums instead of a walk of the list.
        def.shape->ComputeMass(&data, def.density);
        const float mass = m_mass + data.mass;
        b2Vec2 centre = m_weightedCentre + data.mass * data.center;
        const float inertia = m_inertia + data.I;
        if (!IsFinite(mass) || !IsFinite(centre) || !IsFinite(inertia)) {
            return nullptr;
        }
        if (mass > 0.0f) {
            const float inverseMass = 1.0f / mass;
            if (!IsFinite(inverseMass)) {
                return nullptr;
            }
            centre *= inverseMass;
        }
        if (inertia > 0.0f && !m_body->IsFixedRotation()) {
            const float centralInertia = inertia - mass * b2Dot(centre, centre);
            if (!(centralInertia > 0.0f) || !IsFinite(1.0f / centralInertia)) {
                return nullptr;
            }
        }
    }
    // Created weightless, so that the library does not recompute the mass; the density is
    // the fixture's from here on, and Finish weighs it.
    b2FixtureDef weightless = def;
    weightless.density = 0.0f;
    b2Fixture* front = m_body->CreateFixture(&weightless);
    if (IsChainOrOneSidedEdge(def.shape)) {
        CreateBackSide(m_body, weightless, front)->SetDensity(def.density);
    }
    front->SetDensity(def.density);
    if (weighs) {
        m_mass += data.mass;
        m_weightedCentre += data.mass * data.center;
        m_inertia += data.I;
    }
    m_massChanged = m_massChanged || def.density != 0.0f;
    return front;
}

void FixtureBatch::Finish() {
    if (!m_open) {
        return;
    }
    m_open = false;
    if (m_body == nullptr || !m_massChanged) {
        return;
    }
    // The library sums in its own list order, which may round differently from the running
    // sums at the very edge of what it accepts: then the newest fixtures lose their weight
    // until it accepts the rest.
    while (
        !MassWouldBeValid(m_body, m_body->GetType(), m_body->IsFixedRotation(), nullptr, nullptr)) {
        b2Fixture* newest = m_body->GetFixtureList();
        while (newest != nullptr && newest->GetDensity() == 0.0f) {
            newest = newest->GetNext();
        }
        if (newest == nullptr) {
            break;
        }
        newest->SetDensity(0.0f);
    }
    m_body->ResetMassData();
}

bool DestroyFixture(b2Body* body, b2Fixture* fixture) {
    if (body == nullptr || fixture == nullptr || body->GetWorld()->IsLocked()) {
        return false;
    }
    fixture = VisibleFixture(fixture);
    // The library asserts on a fixture of another body, and on fixtures left behind whose
    // mass it cannot compute.
    if (fixture->GetBody() != body ||
        !MassWouldBeValid(body, body->GetType(), body->IsFixedRotation(), nullptr, fixture)) {
        return false;
    }
    ForEachBackSideOf(body, fixture, [body](b2Fixture* back) { body->DestroyFixture(back); });
    body->DestroyFixture(fixture);
    return true;
}

bool IsBackSide(const b2Fixture* fixture) {
    const b2Shape* shape = fixture->GetShape();
    auto type = shape->GetType();
    if (type != b2Shape::e_chain && type != b2Shape::e_edge) {
        return false;
    }
    uintptr_t data = const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
    return shape->m_radius == k_backSideRadius && (data & 1u) != 0;
}

b2Fixture* VisibleFixture(b2Fixture* fixture) {
    if (fixture == nullptr || !IsBackSide(fixture)) {
        return fixture;
    }
    return reinterpret_cast<b2Fixture*>(fixture->GetUserData().pointer & ~uintptr_t(1));
}

const b2Fixture* VisibleFixture(const b2Fixture* fixture) {
    return VisibleFixture(const_cast<b2Fixture*>(fixture));
}

int32 VisibleFixtureCount(const b2Body* body) {
    int32 count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        count += IsBackSide(f) ? 0 : 1;
    }
    return count;
}

int32 VisibleFixtureCount(const b2World* world) {
    int32 count = 0;
    for (const b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        count += VisibleFixtureCount(b);
    }
    return count;
}

int32 VisibleContactCount(const b2World* world) {
    int32 count = 0;
    for (const b2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext()) {
        if (!IsBackSide(c->GetFixtureA()) && !IsBackSide(c->GetFixtureB())) {
            ++count;
        }
    }
    return count;
}

int32 VisibleProxyCount(const b2World* world) {
    int32 count = 0;
    for (const b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (!b->IsEnabled()) {
            continue;  // disabled bodies have no proxies
        }
        for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (!IsBackSide(f)) {
                count += f->GetShape()->GetChildCount();
            }
        }
    }
    return count;
}

FixtureRange<b2Fixture*> Fixtures(b2Body* body) {
    return FixtureRange<b2Fixture*>(body->GetFixtureList());
}

FixtureRange<const b2Fixture*> Fixtures(const b2Body* body) {
    return FixtureRange<const b2Fixture*>(body->GetFixtureList());
}

void SetFriction(b2Fixture* fixture, float friction) {
    ForBothSides(fixture, [friction](b2Fixture* side) { side->SetFriction(friction); });
}

void SetRestitution(b2Fixture* fixture, float restitution) {
    ForBothSides(fixture, [restitution](b2Fixture* side) { side->SetRestitution(restitution); });
}

bool SetDensity(b2Fixture* fixture, float density) {
    if (!IsFinite(density) || density < 0.0f) {
        return false;
    }
    ForBothSides(fixture, [density](b2Fixture* side) { side->SetDensity(density); });
    return true;
}

void SetFilterData(b2Fixture* fixture, const b2Filter& filter) {
    ForBothSides(fixture, [&filter](b2Fixture* side) { side->SetFilterData(filter); });
}

void SetSensor(b2Fixture* fixture, bool sensor) {
    ForBothSides(fixture, [sensor](b2Fixture* side) { side->SetSensor(sensor); });
}

}  // namespace physics
