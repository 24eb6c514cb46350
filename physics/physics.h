// The physics layer: the one place that knows which Box2D release is installed.
//
// Everything above this layer (framework, scenes, serializer) is written against the
// behaviour of the 2.3-series interface: two-sided chains, springs given by frequency and
// damping ratio, rigid distance joints, rope joints, user data as plain pointers. The
// installed library (2.4) differs on each of these; the functions here give the old
// behaviour on top of it. They also check input the library would assert on, so that a
// document from outside or a random point set can never bring the process down.
//
// See physics/README.md for what each function gives and why it exists.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_timer.h>
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>

// The library's narrow-phase statistics counters. libbox2d exports them, but the 2.4
// headers no longer declare them.
extern B2_API int32 b2_gjkCalls, b2_gjkIters, b2_gjkMaxIters;
extern B2_API int32 b2_toiCalls, b2_toiIters, b2_toiMaxIters;
extern B2_API int32 b2_toiRootIters, b2_toiMaxRootIters;

namespace physics {

// The counters above as a whole. They belong to the process, not to a world; a run that is
// built anew and replayed (going back in time) puts back the values it started from, so that
// a scene showing them shows what it showed then.
struct NarrowPhaseCounters {
    int32 gjkCalls, gjkIters, gjkMaxIters;
    int32 toiCalls, toiIters, toiMaxIters;
    int32 toiRootIters, toiMaxRootIters;
};

inline NarrowPhaseCounters ReadNarrowPhaseCounters() {
    return {b2_gjkCalls, b2_gjkIters,    b2_gjkMaxIters,  b2_toiCalls,
            b2_toiIters, b2_toiMaxIters, b2_toiRootIters, b2_toiMaxRootIters};
}

inline void WriteNarrowPhaseCounters(const NarrowPhaseCounters& counters) {
    b2_gjkCalls = counters.gjkCalls;
    b2_gjkIters = counters.gjkIters;
    b2_gjkMaxIters = counters.gjkMaxIters;
    b2_toiCalls = counters.toiCalls;
    b2_toiIters = counters.toiIters;
    b2_toiMaxIters = counters.toiMaxIters;
    b2_toiRootIters = counters.toiRootIters;
    b2_toiMaxRootIters = counters.toiMaxRootIters;
}

// ---------------------------------------------------------------------------------------
// Library version

// The version record of the linked library (major, minor, revision).
b2Version LibraryVersion();

// ---------------------------------------------------------------------------------------
// Numbers the library asserts on

bool IsFinite(float value);
bool IsFinite(const b2Vec2& v);
// A body's position, angle and velocities; a world's bodies, every one.
bool IsFinite(const b2Body* body);
bool IsFinite(const b2World* world);

// ---------------------------------------------------------------------------------------
// Shapes

// A polygon from a point set, as b2PolygonShape::Set builds it: the convex hull of the
// points, starting at the rightmost point and going counter-clockwise. Returns false and
// leaves `shape` untouched when the points cannot make a polygon (fewer than 3 or more than
// b2_maxPolygonVertices points, non-finite coordinates, fewer than 3 distinct points on the
// hull, or no area).
bool SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32 count);

// An edge. Without neighbour vertices it is a plain two-sided segment. With either neighbour
// (ghost) vertex it collides on both sides and uses the given neighbours for smooth collision
// across joins, like a 2.3 edge with m_hasVertex0 / m_hasVertex3. Pass nullptr for a missing
// neighbour. Returns false (shape untouched) for non-finite input or a zero-length edge.
bool SetEdge(b2EdgeShape* shape, const b2Vec2& v1, const b2Vec2& v2,
             const b2Vec2* vertex0 = nullptr, const b2Vec2* vertex3 = nullptr);

// The neighbour vertices of an edge, as the 2.3 interface reports them.
struct EdgeNeighbours {
    bool hasVertex0 = false;
    bool hasVertex3 = false;
    b2Vec2 vertex0{0.0f, 0.0f};
    b2Vec2 vertex3{0.0f, 0.0f};
};
EdgeNeighbours GetEdgeNeighbours(const b2EdgeShape& shape);

// An open chain over `count` points, colliding on both sides, with optional neighbour
// (ghost) vertices before the first and after the last point (nullptr: none). Returns false
// (shape cleared) when there are fewer than 2 points, a non-finite coordinate, or two
// consecutive points closer than b2_linearSlop.
bool CreateChain(b2ChainShape* shape, const b2Vec2* points, int32 count,
                 const b2Vec2* prevVertex = nullptr, const b2Vec2* nextVertex = nullptr);

// A closed chain (loop) over `count` points, the closing point not repeated. Returns false
// (shape cleared) for fewer than 3 points or points the library would reject.
bool CreateLoop(b2ChainShape* shape, const b2Vec2* points, int32 count);

// The neighbour vertices of a chain, as the 2.3 interface reports them. A loop has both.
struct ChainNeighbours {
    bool hasPrevVertex = false;
    bool hasNextVertex = false;
    b2Vec2 prevVertex{0.0f, 0.0f};
    b2Vec2 nextVertex{0.0f, 0.0f};
};
ChainNeighbours GetChainNeighbours(const b2ChainShape& shape);

// ---------------------------------------------------------------------------------------
// Bodies

// Creates a body after checking the definition (finite numbers, non-negative damping, a
// known body type). Returns nullptr instead of letting the library assert.
b2Body* CreateBody(b2World* world, const b2BodyDef& def);

// Sets mass data after checking it the way the library would (finite values; for a dynamic
// body without fixed rotation, a positive inertia about the centre of mass). Returns false
// and leaves the body unchanged when the library would reject it.
bool SetMassData(b2Body* body, const b2MassData& massData);

// Changes a body's type or fixed-rotation flag, which makes the library recompute the mass
// from the fixtures. Returns false and leaves the body unchanged when the world is stepping
// or the library could not compute that mass (it would assert).
bool SetType(b2Body* body, b2BodyType type);
bool SetFixedRotation(b2Body* body, bool fixedRotation);

// The 2.3 names for a body's enabled state.
void SetActive(b2Body* body, bool active);
bool IsActive(const b2Body* body);

// ---------------------------------------------------------------------------------------
// Fixtures

// Creates a fixture after checking its definition and shape (finite, non-negative density,
// friction and radius; a chain with vertices). Chains and edges with neighbour vertices get a
// hidden back side so that they collide from both sides: a second fixture with the same
// shape reversed. Returns the visible fixture, or nullptr when the definition is invalid.
b2Fixture* CreateFixture(b2Body* body, const b2FixtureDef& def);
b2Fixture* CreateFixture(b2Body* body, const b2Shape* shape, float density);

// Creates many fixtures on one body with its mass computed once, when the batch finishes,
// instead of after every fixture with a density, which makes the library's own creation
// quadratic in a body's fixtures. Each Create checks the definition as CreateFixture does
// (and the mass the body would have, from running sums) and returns the visible fixture or
// nullptr; until Finish, the fixtures hold their densities but the body's mass is the one it
// had. Finish (or the destructor) computes the mass from all the fixtures. Nothing else may
// change the body's fixtures while a batch is open.
class FixtureBatch {
public:
    explicit FixtureBatch(b2Body* body);
    ~FixtureBatch();
    FixtureBatch(const FixtureBatch&) = delete;
    FixtureBatch& operator=(const FixtureBatch&) = delete;

    b2Fixture* Create(const b2FixtureDef& def);
    void Finish();

private:
    b2Body* m_body;
    bool m_open = true;
    bool m_massChanged = false;
    float m_mass = 0.0f;
    b2Vec2 m_weightedCentre{0.0f, 0.0f};
    float m_inertia = 0.0f;
};

// Destroys a fixture together with its hidden back side. Returns false and destroys nothing
// when the world is stepping, the fixture belongs to another body, or the library could not
// compute the mass of the fixtures left (it would assert).
bool DestroyFixture(b2Body* body, b2Fixture* fixture);

// True for the hidden back side of a two-sided chain or edge. Code that lists a body's
// fixtures (the serializer, scene logic) skips these; they share the visible fixture's
// user data, material and filter.
bool IsBackSide(const b2Fixture* fixture);

// The visible fixture: `fixture` itself, or the front of a hidden back side.
b2Fixture* VisibleFixture(b2Fixture* fixture);
const b2Fixture* VisibleFixture(const b2Fixture* fixture);

// Number of visible fixtures on a body.
int32 VisibleFixtureCount(const b2Body* body);

// A body's visible fixtures, newest first as the library lists them, back sides passed over:
//     for (b2Fixture* fixture : physics::Fixtures(body)) ...
// The fixture just reached may be destroyed with DestroyFixture inside the loop (its back
// side comes before it in the library's list); destroying any other fixture ends the walk's
// validity, as with the library's own list.
template <typename FixturePointer>
class FixtureRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FixturePointer;
        using difference_type = std::ptrdiff_t;
        using pointer = const FixturePointer*;
        using reference = FixturePointer;

        explicit Iterator(FixturePointer fixture) { MoveTo(fixture); }
        FixturePointer operator*() const { return m_fixture; }
        Iterator& operator++() {
            MoveTo(m_next);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_fixture == other.m_fixture; }
        bool operator!=(const Iterator& other) const { return m_fixture != other.m_fixture; }

    private:
        void MoveTo(FixturePointer fixture) {
            while (fixture != nullptr && IsBackSide(fixture)) {
                fixture = fixture->GetNext();
            }
            m_fixture = fixture;
            m_next = fixture != nullptr ? fixture->GetNext() : nullptr;
        }

        FixturePointer m_fixture = nullptr;
        FixturePointer m_next = nullptr;
    };

    explicit FixtureRange(FixturePointer first) : m_first(first) {}
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }

private:
    FixturePointer m_first;
};

FixtureRange<b2Fixture*> Fixtures(b2Body* body);
FixtureRange<const b2Fixture*> Fixtures(const b2Body* body);

// Fixture setters that act on both sides of a two-sided chain or edge, so that the hidden
// back side keeps the visible fixture's material, filter and sensor flag. A back side given
// to them stands for its visible fixture. SetDensity ignores a negative or non-finite density
// (the library would assert) and returns false for it; like the library's own setter it
// leaves the body's mass alone until b2Body::ResetMassData.
void SetFriction(b2Fixture* fixture, float friction);
void SetRestitution(b2Fixture* fixture, float restitution);
bool SetDensity(b2Fixture* fixture, float density);
void SetFilterData(b2Fixture* fixture, const b2Filter& filter);
void SetSensor(b2Fixture* fixture, bool sensor);

// ---------------------------------------------------------------------------------------
// Contacts

// A contact's fixtures as scene logic sees them: the visible fixture in place of a hidden
// back side.
b2Fixture* FixtureA(const b2Contact* contact);
b2Fixture* FixtureB(const b2Contact* contact);

// A contact's child indices counted along the visible fixture: a back side's chain runs the
// other way, so its child i is the visible fixture's child (count - 1 - i).
int32 ChildIndexA(const b2Contact* contact);
int32 ChildIndexB(const b2Contact* contact);

// Pairs the touching contacts of a world by what they touch in visible terms: a contact of a
// back side and the contact of its front with the same fixture (and the same child) are one
// visible pair. A contact listener asks Begin from its BeginContact and End from its
// EndContact and reports the event on only when they return true, so each visible pair
// begins once, when its first contact starts touching, and ends once, when its last one
// stops.
class VisibleContactPairs {
public:
    bool Begin(const b2Contact* contact);
    bool End(const b2Contact* contact);

private:
    struct Side {
        const b2Fixture* fixture;
        int32 child;
        bool operator<(const Side& other) const;
        bool operator==(const Side& other) const {
            return fixture == other.fixture && child == other.child;
        }
    };
    using Key = std::pair<Side, Side>;
    static Key KeyOf(const b2Contact* contact);
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    // Touching contacts of each visible pair. Hashed: a pile of hundreds of bodies begins and
    // ends contacts by the hundred every step.
    std::unordered_map<Key, int32, KeyHash> m_touching;
};

// ---------------------------------------------------------------------------------------
// User data: plain pointers, as in the 2.3 interface. Fixtures' back sides report the user
// data of their visible fixture.

template <typename T>
void SetUserData(b2Body* body, T* data) {
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
template <typename T>
T* GetUserData(const b2Body* body) {
    return reinterpret_cast<T*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
template <typename T>
void SetUserData(b2BodyDef& def, T* data) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

template <typename T>
void SetUserData(b2Fixture* fixture, T* data) {
    VisibleFixture(fixture)->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
template <typename T>
T* GetUserData(const b2Fixture* fixture) {
    const b2Fixture* visible = VisibleFixture(fixture);
    return reinterpret_cast<T*>(const_cast<b2Fixture*>(visible)->GetUserData().pointer);
}
template <typename T>
void SetUserData(b2FixtureDef& def, T* data) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

template <typename T>
void SetUserData(b2Joint* joint, T* data) {
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
template <typename T>
T* GetUserData(const b2Joint* joint) {
    return reinterpret_cast<T*>(const_cast<b2Joint*>(joint)->GetUserData().pointer);
}
template <typename T>
void SetUserData(b2JointDef& def, T* data) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(data);
}

// ---------------------------------------------------------------------------------------
// Joints with the 2.3 definitions

// Soft constraints are given by frequency (Hz) and damping ratio; frequency 0 means rigid.

// A distance joint: rigid at `length` when frequencyHz is 0, otherwise a spring around it.
struct DistanceJointDef : b2DistanceJointDef {
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

// A rope: the two anchors stay at most `maxLength` apart.
struct RopeJointDef : b2JointDef {
    RopeJointDef() { type = e_ropeJoint; }
    b2Vec2 localAnchorA{-1.0f, 0.0f};
    b2Vec2 localAnchorB{1.0f, 0.0f};
    float maxLength = 0.0f;
};

// A weld joint, rigid when frequencyHz is 0, otherwise angularly soft.
struct WeldJointDef : b2WeldJointDef {
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

// A wheel joint whose suspension spring is given by frequency and damping ratio.
struct WheelJointDef : b2WheelJointDef {
    float frequencyHz = 2.0f;
    float dampingRatio = 0.7f;
};

// A mouse joint with its response given by frequency and damping ratio.
struct MouseJointDef : b2MouseJointDef {
    float frequencyHz = 5.0f;
    float dampingRatio = 0.7f;
};

// Revolute and prismatic joints, and the joints made from the definitions above, are solved
// as 2.3 solved them: limits with the point constraint, clamped position corrections, ropes,
// springs from the effective mass in every step (physics/README.md).
//
// Checked joint creation: returns nullptr instead of letting the library assert (missing
// bodies or the same body twice, bodies of another world, non-finite numbers, a pulley
// ratio of 0, a gear joint over joints that are not revolute or prismatic, a negative mouse
// force). The general form takes any of the library's own definitions that the 2.3
// interface shares (revolute, prismatic, pulley, gear, friction, motor); a distance, weld,
// wheel or mouse definition given to it keeps the installed library's meaning.
b2Joint* CreateJoint(b2World* world, const b2JointDef& def);
b2DistanceJoint* CreateJoint(b2World* world, const DistanceJointDef& def);
b2DistanceJoint* CreateJoint(b2World* world, const RopeJointDef& def);
b2WeldJoint* CreateJoint(b2World* world, const WeldJointDef& def);
b2WheelJoint* CreateJoint(b2World* world, const WheelJointDef& def);
b2MouseJoint* CreateJoint(b2World* world, const MouseJointDef& def);

// A gear joint as the 2.3 library made it. The installed library asserts unless the second
// bodies of both coupled joints are dynamic; 2.3 also coupled a revolute joint whose second
// body is static (its first body dynamic). Such a revolute joint is rebuilt here with its
// two bodies in the other order: it holds the same bodies at the same point, with limits and
// motor mirrored, but measures the opposite angle, so the gear takes the opposite ratio for
// it and couples the bodies exactly as before. The rebuilt joint takes the old one's place
// in the world and in `def` (def->joint1 / joint2 point at it afterwards; other pointers to
// the old joint are no longer valid), and def->ratio keeps the 2.3 ratio. Returns nullptr and
// changes nothing when the gear cannot be made even so (the checks of CreateJoint, a joint
// that cannot be rebuilt, or one that another gear already couples).
b2GearJoint* CreateGearJoint(b2World* world, b2GearJointDef* def);

// What CreateGearJoint makes of a revolute or prismatic joint it is to couple, for a caller
// that explains a refusal or keeps its own table of joints: whether it rebuilds the joint
// reversed (a revolute joint whose second body is not dynamic and whose first one is), the
// body the gear then moves through it (its first body if so, else its second), and whether a
// gear of the world already couples the joint (then it cannot be rebuilt).
bool IsRebuiltForGear(b2Joint* joint);
b2Body* GearedBody(b2Joint* joint);
bool IsCoupledByGear(b2World* world, const b2Joint* joint);

// The joint's kind as the 2.3 interface names it: a distance joint that works as a rope
// reports e_ropeJoint.
b2JointType GetJointType(const b2Joint* joint);
bool IsRopeJoint(const b2Joint* joint);

// Rope readouts.
float GetRopeMaxLength(const b2Joint* rope);

// Frequency and damping ratio of a soft joint as it was made or last set (the layer computes
// the library's stiffness and damping from them in every step). 0 and 0 for a rigid joint.
// A joint made from the library's own definition is read back through the bodies' masses.
struct Spring {
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};
Spring GetSpring(const b2DistanceJoint* joint);
Spring GetSpring(const b2WeldJoint* joint);
Spring GetSpring(const b2WheelJoint* joint);
Spring GetSpring(const b2MouseJoint* joint);

// Changes a live joint's spring by frequency and damping ratio (the car's suspension keys).
void SetSpring(b2DistanceJoint* joint, float frequencyHz, float dampingRatio);
void SetSpring(b2WheelJoint* joint, float frequencyHz, float dampingRatio);
void SetSpring(b2MouseJoint* joint, float frequencyHz, float dampingRatio);

// A pulley's anchors in its bodies' frames, as it holds them (the library gives them only
// as world points, which lose digits far from the origin).
b2Vec2 GetPulleyLocalAnchorA(const b2PulleyJoint* joint);
b2Vec2 GetPulleyLocalAnchorB(const b2PulleyJoint* joint);

// Pulley lengths: the current distance between each body anchor and its ground anchor.
float GetPulleyLengthA(const b2PulleyJoint* joint);
float GetPulleyLengthB(const b2PulleyJoint* joint);

// ---------------------------------------------------------------------------------------
// World

// The largest coordinate a body may reach in a step that StepWorld accepts. Bodies that
// are thrown or fall for hours stay far below it; the library's time-of-impact pass asserts
// on shapes near 1e19.
constexpr float k_divergedCoordinate = 1e12f;
// The largest angle a body may reach in a step that StepWorld accepts. Turning at the
// library's cap of a quarter turn a step, a body takes centuries to get there; only a
// diverging position solver, which turns bodies directly, brings it there within a run.
constexpr float k_divergedAngle = 1e12f;

// Steps the world as b2World::Step does, and keeps it sound when its solver diverges.
// Joints that start far from their anchors or pull one body in ways it cannot follow can
// make the library's position solver overshoot until bodies hold non-finite values, on
// which the library's later steps assert. When a step leaves a body non-finite, beyond
// k_divergedCoordinate or turned beyond k_divergedAngle, every body is put back where it
// was before that step, with its velocities, and false is returned: the world's solver
// state is then spoilt, and the caller must not step it again. Otherwise returns true.
bool StepWorld(b2World* world, float timeStep, int32 velocityIterations, int32 positionIterations);

// Ray casts and region queries that see each two-sided chain or edge once, as its visible
// fixture, so a callback meets exactly the fixtures the 2.3 interface would report. (A
// chain's back side is passed over; an edge with neighbours is hit on one face only, and a
// hit on its back side is reported as the visible edge.)
void RayCast(const b2World* world, b2RayCastCallback* callback, const b2Vec2& point1,
             const b2Vec2& point2);
void QueryAABB(const b2World* world, b2QueryCallback* callback, const b2AABB& aabb);

// Counts that leave out the hidden back sides of two-sided chains and edges, as the 2.3
// library would count them: fixtures, contacts, and broad-phase proxies (one per child of an
// enabled body's fixture).
int32 VisibleFixtureCount(const b2World* world);
int32 VisibleContactCount(const b2World* world);
int32 VisibleProxyCount(const b2World* world);

// Draws the world through the drawer set with b2World::SetDebugDraw, according to its flags,
// as b2World::DrawDebugData of the 2.3 interface did: shapes in their body's state colour
// with edges and chains as plain segments and hidden back sides left out, joints as plain
// segments, touching pairs, broad-phase boxes and centres of mass.
void DrawDebugData(b2World* world);

}  // namespace physics
