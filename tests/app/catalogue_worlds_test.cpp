// Every catalogue scene's world written as a document and read back holds the same world:
// compared field by field with the live world, at the scene's first frame and after 60
// frames, then stepped beside it by the library alone. The rows come from the catalogue, so
// a scene added to it is covered here without a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "framework/Test.h"
#include "serialization/Veldrin.h"
#include "tests/support/gl_context.h"

namespace {

// Values computed on the way (anchors mapped into a body's frame, springs from stiffness
// and mass) come back within float rounding; a field the document lost is far off.
constexpr float k_tolerance = 1e-4f;

bool Near(float live, float read) {
    // A NaN compares unequal even to itself, so two NaNs are matched here by hand. A NaN on one
    // side only is a difference.
    if (std::isnan(live) || std::isnan(read)) {
        return std::isnan(live) && std::isnan(read);
    }
    // Infinities must not reach the formula below. Two equal ones would subtract to NaN and fail,
    // while a live infinity would make the allowed error infinite and let a finite value pass.
    if (std::isinf(live) || std::isinf(read)) {
        return live == read;
    }
    return std::fabs(live - read) <= k_tolerance * std::max(1.0f, std::fabs(live));
}

// Collects the fields that differ, each named by its path in the world.
class Comparison {
public:
    // std::to_string prints six decimals, enough to show a difference just above the smallest
    // tolerance of 1e-4.
    void Float(const std::string& field, float live, float read) {
        if (!Near(live, read)) {
            Differs(field, std::to_string(live), std::to_string(read));
        }
    }
    // Each component is held to the tolerance by itself, but a fault prints both vectors whole, so
    // the component that is off can be seen beside the other.
    void Vec(const std::string& field, const b2Vec2& live, const b2Vec2& read) {
        if (!Near(live.x, read.x) || !Near(live.y, read.y)) {
            Differs(field, Text(live), Text(read));
        }
    }
    // Exact comparison for counts, flags and bit masks. Both arguments must have one and the same
    // type, which needs == and stream output; callers cast enumerations to int for that reason.
    template <typename T>
    void Same(const std::string& field, const T& live, const T& read) {
        if (!(live == read)) {
            std::ostringstream a;
            std::ostringstream b;
            a << live;
            b << read;
            Differs(field, a.str(), b.str());
        }
    }
    bool Passed() const { return m_faults.empty(); }
    // One indented line per fault, in the order the comparisons ran, and an empty string when
    // nothing differed.
    std::string Report() const {
        std::string text;
        for (const std::string& fault : m_faults) {
            text += "  " + fault + "\n";
        }
        return text;
    }

private:
    static std::string Text(const b2Vec2& v) {
        return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
    }
    // Faults are collected instead of ending the test, so a single run lists every field that
    // differs and not just the first.
    void Differs(const std::string& field, const std::string& live, const std::string& read) {
        m_faults.push_back(field + ": live " + live + ", read back " + read);
    }

    // Only Differs adds to this, and nothing clears it: each comparison of two worlds needs a
    // fresh Comparison.
    std::vector<std::string> m_faults;
};

// The world's lists as the library holds them. The document lists bodies, each body's
// fixtures and the joints in creation order and the reader creates them in that order, so
// a world read back holds them as the live world does.
std::vector<b2Body*> BodiesInListOrder(b2World* world) {
    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.push_back(body);
    }
    return bodies;
}

// Goes through the physics helper for the walk. The position in the result pairs a live fixture
// with its read one in CompareBody, so the order must stay as found.
std::vector<b2Fixture*> FixturesInListOrder(b2Body* body) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* fixture : physics::Fixtures(body)) {
        fixtures.push_back(fixture);
    }
    return fixtures;
}

// Positions in this list pair the joints in CompareWorlds and also name the two joints a gear
// refers to.
std::vector<b2Joint*> JointsInListOrder(b2World* world) {
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        joints.push_back(joint);
    }
    return joints;
}

// Pointers cannot be compared between two worlds, so a body or joint is identified by its position
// in its own world's list. Gives -1 for an item that is not in the list.
template <typename T>
int IndexOf(const std::vector<T*>& list, const T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// The polygon holds the same vertices in the same turning order; the reader's point-set
// operation may start the list at another vertex.
void ComparePolygon(Comparison& check, const std::string& path, const b2PolygonShape& live,
                    const b2PolygonShape& read) {
    check.Same(path + " vertex count", live.m_count, read.m_count);
    // The vertex loops below need equal counts: they take indices from one polygon and use them in
    // the other.
    if (live.m_count != read.m_count) {
        return;
    }
    // Becomes the place in `read` of the live polygon's first vertex. It stays 0 when no vertex
    // matches, and the comparisons below then report the differences.
    int start = 0;
    for (int i = 0; i < read.m_count; ++i) {
        if (Near(read.m_vertices[i].x, live.m_vertices[0].x) &&
            Near(read.m_vertices[i].y, live.m_vertices[0].y)) {
            start = i;
            break;
        }
    }
    for (int i = 0; i < live.m_count; ++i) {
        // Walks both outlines in step and wraps at the end. With live A B C D and read C D A B,
        // start is 2, and i = 0, 1, 2, 3 gives j = 2, 3, 0, 1.
        int j = (start + i) % read.m_count;
        check.Vec(path + " vertex " + std::to_string(i), live.m_vertices[i], read.m_vertices[j]);
        // Normal i belongs to the edge that leaves vertex i, so normals are shifted by the same
        // start as the vertices.
        check.Vec(path + " normal " + std::to_string(i), live.m_normals[i], read.m_normals[j]);
    }
    check.Vec(path + " centroid", live.m_centroid, read.m_centroid);
}

void CompareShape(Comparison& check, const std::string& path, const b2Shape* live,
                  const b2Shape* read) {
    check.Same(path + " shape type", static_cast<int>(live->GetType()),
               static_cast<int>(read->GetType()));
    // The casts below trust the live shape's type for both shapes, so a mismatch has to end the
    // comparison here.
    if (live->GetType() != read->GetType()) {
        return;
    }
    check.Float(path + " radius", live->m_radius, read->m_radius);
    switch (live->GetType()) {
        case b2Shape::e_circle: {
            auto* a = static_cast<const b2CircleShape*>(live);
            auto* b = static_cast<const b2CircleShape*>(read);
            check.Vec(path + " centre", a->m_p, b->m_p);
            break;
        }
        case b2Shape::e_edge: {
            auto* a = static_cast<const b2EdgeShape*>(live);
            auto* b = static_cast<const b2EdgeShape*>(read);
            check.Vec(path + " vertex1", a->m_vertex1, b->m_vertex1);
            check.Vec(path + " vertex2", a->m_vertex2, b->m_vertex2);
            // The neighbours are the vertices Box2D uses to smooth contacts across joined edges.
            // Their flags are compared first, then their coordinates, whatever the flags say.
            physics::EdgeNeighbours na = physics::GetEdgeNeighbours(*a);
            physics::EdgeNeighbours nb = physics::GetEdgeNeighbours(*b);
            check.Same(path + " hasVertex0", na.hasVertex0, nb.hasVertex0);
            check.Same(path + " hasVertex3", na.hasVertex3, nb.hasVertex3);
            check.Vec(path + " vertex0", na.vertex0, nb.vertex0);
            check.Vec(path + " vertex3", na.vertex3, nb.vertex3);
            break;
        }
        case b2Shape::e_polygon:
            ComparePolygon(check, path, *static_cast<const b2PolygonShape*>(live),
                           *static_cast<const b2PolygonShape*>(read));
            break;
        case b2Shape::e_chain: {
            auto* a = static_cast<const b2ChainShape*>(live);
            auto* b = static_cast<const b2ChainShape*>(read);
            check.Same(path + " vertex count", a->m_count, b->m_count);
            // A differing vertex count is already recorded above; the smaller count keeps both
            // indices in range while the common part is still compared. Unlike a polygon's, a
            // chain's vertices must match place by place, with no shift of the start.
            for (int i = 0; i < std::min(a->m_count, b->m_count); ++i) {
                check.Vec(path + " vertex " + std::to_string(i), a->m_vertices[i],
                          b->m_vertices[i]);
            }
            physics::ChainNeighbours na = physics::GetChainNeighbours(*a);
            physics::ChainNeighbours nb = physics::GetChainNeighbours(*b);
            check.Same(path + " hasPrevVertex", na.hasPrevVertex, nb.hasPrevVertex);
            check.Same(path + " hasNextVertex", na.hasNextVertex, nb.hasNextVertex);
            check.Vec(path + " prevVertex", na.prevVertex, nb.prevVertex);
            check.Vec(path + " nextVertex", na.nextVertex, nb.nextVertex);
            break;
        }
        default:
            break;
    }
}

// Material values may differ by rounding, but the sensor flag and the collision filter must be
// equal to the bit, since one lost bit changes what collides with what.
void CompareFixture(Comparison& check, const std::string& path, const b2Fixture* live,
                    const b2Fixture* read) {
    check.Float(path + " friction", live->GetFriction(), read->GetFriction());
    check.Float(path + " restitution", live->GetRestitution(), read->GetRestitution());
    check.Float(path + " density", live->GetDensity(), read->GetDensity());
    check.Same(path + " sensor", live->IsSensor(), read->IsSensor());
    const b2Filter& fa = live->GetFilterData();
    const b2Filter& fb = read->GetFilterData();
    check.Same(path + " categoryBits", fa.categoryBits, fb.categoryBits);
    check.Same(path + " maskBits", fa.maskBits, fb.maskBits);
    check.Same(path + " groupIndex", fa.groupIndex, fb.groupIndex);
    CompareShape(check, path, live->GetShape(), read->GetShape());
}

// Compares the body's own state first, then its fixtures pairwise. The body's place in the list is
// part of `path`, so a fault reads like "body 3 fixture 0 friction".
void CompareBody(Comparison& check, const std::string& path, b2Body* live, b2Body* read) {
    check.Same(path + " type", static_cast<int>(live->GetType()),
               static_cast<int>(read->GetType()));
    check.Vec(path + " position", live->GetPosition(), read->GetPosition());
    check.Float(path + " angle", live->GetAngle(), read->GetAngle());
    check.Vec(path + " linear velocity", live->GetLinearVelocity(), read->GetLinearVelocity());
    check.Float(path + " angular velocity", live->GetAngularVelocity(), read->GetAngularVelocity());
    check.Float(path + " linear damping", live->GetLinearDamping(), read->GetLinearDamping());
    check.Float(path + " angular damping", live->GetAngularDamping(), read->GetAngularDamping());
    check.Float(path + " gravity scale", live->GetGravityScale(), read->GetGravityScale());
    check.Same(path + " bullet", live->IsBullet(), read->IsBullet());
    check.Same(path + " fixed rotation", live->IsFixedRotation(), read->IsFixedRotation());
    check.Same(path + " sleeping allowed", live->IsSleepingAllowed(), read->IsSleepingAllowed());
    check.Same(path + " awake", live->IsAwake(), read->IsAwake());
    check.Same(path + " active", physics::IsActive(live), physics::IsActive(read));
    // Mass, centre and inertia are compared besides the fixtures' densities because Box2D lets a
    // body's mass data be set apart from its fixtures.
    check.Float(path + " mass", live->GetMass(), read->GetMass());
    check.Vec(path + " centre of mass", live->GetLocalCenter(), read->GetLocalCenter());
    check.Float(path + " inertia", live->GetInertia(), read->GetInertia());

    std::vector<b2Fixture*> a = FixturesInListOrder(live);
    std::vector<b2Fixture*> b = FixturesInListOrder(read);
    check.Same(path + " fixture count", a.size(), b.size());
    // The count check does not stop the function, so the smaller size bounds the loop and the
    // fixtures both bodies have are still compared.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        CompareFixture(check, path + " fixture " + std::to_string(i), a[i], b[i]);
    }
}

// Shared by the distance, mouse, wheel and weld joints. Callers convert with physics::GetSpring
// first, so the check is always in frequency and damping ratio.
void CompareSpring(Comparison& check, const std::string& path, physics::Spring live,
                   physics::Spring read) {
    check.Float(path + " frequency", live.frequencyHz, read.frequencyHz);
    check.Float(path + " damping ratio", live.dampingRatio, read.dampingRatio);
}

// A template because b2Joint itself offers only world anchors; the local ones are declared by the
// concrete joint classes. Joint kinds without them, such as pulley and gear, must not be passed
// here.
template <typename Joint>
void CompareLocalAnchors(Comparison& check, const std::string& path, const Joint* a,
                         const Joint* b) {
    check.Vec(path + " local anchor A", a->GetLocalAnchorA(), b->GetLocalAnchorA());
    check.Vec(path + " local anchor B", a->GetLocalAnchorB(), b->GetLocalAnchorB());
}

// Revolute and prismatic joints: reference angle, limits and motor.
template <typename Joint>
void CompareLimitsAndMotor(Comparison& check, const std::string& path, const Joint* a,
                           const Joint* b) {
    // The angle between the bodies that the joint counts as zero. Lost, it would shift a revolute
    // joint's limits, so it is checked along with them.
    check.Float(path + " reference angle", a->GetReferenceAngle(), b->GetReferenceAngle());
    check.Same(path + " limit", a->IsLimitEnabled(), b->IsLimitEnabled());
    // Limits and motor speed are compared even when switched off, so a value that is set but not
    // in use has to survive as well.
    check.Float(path + " lower limit", a->GetLowerLimit(), b->GetLowerLimit());
    check.Float(path + " upper limit", a->GetUpperLimit(), b->GetUpperLimit());
    check.Same(path + " motor", a->IsMotorEnabled(), b->IsMotorEnabled());
    // The motor's maximum is left to the callers, as a revolute joint has a torque and a prismatic
    // joint a force.
    check.Float(path + " motor speed", a->GetMotorSpeed(), b->GetMotorSpeed());
}

// The parameters the document carries for each kind of joint.
void CompareJointKind(Comparison& check, const std::string& path, b2Joint* live, b2Joint* read,
                      const std::vector<b2Joint*>& liveJoints,
                      const std::vector<b2Joint*>& readJoints) {
    // Only the live joint's type is looked at, and both joints are cast by it. The caller must
    // have made sure that the two types agree.
    switch (physics::GetJointType(live)) {
        case e_revoluteJoint: {
            auto* a = static_cast<b2RevoluteJoint*>(live);
            auto* b = static_cast<b2RevoluteJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            CompareLimitsAndMotor(check, path, a, b);
            check.Float(path + " max motor torque", a->GetMaxMotorTorque(), b->GetMaxMotorTorque());
            break;
        }
        case e_prismaticJoint: {
            auto* a = static_cast<b2PrismaticJoint*>(live);
            auto* b = static_cast<b2PrismaticJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            // Held in body A's frame, so it is independent of where the bodies stand.
            check.Vec(path + " axis", a->GetLocalAxisA(), b->GetLocalAxisA());
            CompareLimitsAndMotor(check, path, a, b);
            check.Float(path + " max motor force", a->GetMaxMotorForce(), b->GetMaxMotorForce());
            break;
        }
        case e_distanceJoint: {
            auto* a = static_cast<b2DistanceJoint*>(live);
            auto* b = static_cast<b2DistanceJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            // The rest length and the two bounds are separate parameters in Box2D: the spring
            // pulls toward the length, while the bounds limit the distance whatever the spring
            // does.
            check.Float(path + " length", a->GetLength(), b->GetLength());
            check.Float(path + " min length", a->GetMinLength(), b->GetMinLength());
            check.Float(path + " max length", a->GetMaxLength(), b->GetMaxLength());
            CompareSpring(check, path, physics::GetSpring(a), physics::GetSpring(b));
            break;
        }
        // A rope is handled as a b2DistanceJoint too, so the label from physics::GetJointType is
        // what separates it from the case above. Only its anchors and greatest length are compared
        // here.
        case e_ropeJoint: {
            auto* a = static_cast<b2DistanceJoint*>(live);
            auto* b = static_cast<b2DistanceJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            check.Float(path + " max length", physics::GetRopeMaxLength(a),
                        physics::GetRopeMaxLength(b));
            break;
        }
        // Has no local anchors to read; the places where it holds the bodies are covered by the
        // world anchors in CompareWorlds.
        case e_pulleyJoint: {
            auto* a = static_cast<b2PulleyJoint*>(live);
            auto* b = static_cast<b2PulleyJoint*>(read);
            check.Vec(path + " ground anchor A", a->GetGroundAnchorA(), b->GetGroundAnchorA());
            check.Vec(path + " ground anchor B", a->GetGroundAnchorB(), b->GetGroundAnchorB());
            // A pulley keeps length A + ratio * length B constant, so both lengths and the ratio
            // are needed to pin that constant down: 4 and 3 with ratio 2 make 10.
            check.Float(path + " length A", physics::GetPulleyLengthA(a),
                        physics::GetPulleyLengthA(b));
            check.Float(path + " length B", physics::GetPulleyLengthB(a),
                        physics::GetPulleyLengthB(b));
            check.Float(path + " ratio", a->GetRatio(), b->GetRatio());
            break;
        }
        // The target is a point in the world, not on a body, so it is compared directly.
        case e_mouseJoint: {
            auto* a = static_cast<b2MouseJoint*>(live);
            auto* b = static_cast<b2MouseJoint*>(read);
            check.Vec(path + " target", a->GetTarget(), b->GetTarget());
            check.Float(path + " max force", a->GetMaxForce(), b->GetMaxForce());
            CompareSpring(check, path, physics::GetSpring(a), physics::GetSpring(b));
            break;
        }
        // A gear couples two other joints. Each is checked by its index in its own world's joint
        // list, which is why both lists are passed down to this function.
        case e_gearJoint: {
            auto* a = static_cast<b2GearJoint*>(live);
            auto* b = static_cast<b2GearJoint*>(read);
            check.Same(path + " joint 1", IndexOf(liveJoints, a->GetJoint1()),
                       IndexOf(readJoints, b->GetJoint1()));
            check.Same(path + " joint 2", IndexOf(liveJoints, a->GetJoint2()),
                       IndexOf(readJoints, b->GetJoint2()));
            check.Float(path + " ratio", a->GetRatio(), b->GetRatio());
            break;
        }
        // The wheel joint has no reference angle, so CompareLimitsAndMotor does not fit it and the
        // motor is compared field by field.
        case e_wheelJoint: {
            auto* a = static_cast<b2WheelJoint*>(live);
            auto* b = static_cast<b2WheelJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            check.Vec(path + " axis", a->GetLocalAxisA(), b->GetLocalAxisA());
            check.Same(path + " motor", a->IsMotorEnabled(), b->IsMotorEnabled());
            check.Float(path + " motor speed", a->GetMotorSpeed(), b->GetMotorSpeed());
            check.Float(path + " max motor torque", a->GetMaxMotorTorque(), b->GetMaxMotorTorque());
            CompareSpring(check, path, physics::GetSpring(a), physics::GetSpring(b));
            break;
        }
        case e_weldJoint: {
            auto* a = static_cast<b2WeldJoint*>(live);
            auto* b = static_cast<b2WeldJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            check.Float(path + " reference angle", a->GetReferenceAngle(), b->GetReferenceAngle());
            CompareSpring(check, path, physics::GetSpring(a), physics::GetSpring(b));
            break;
        }
        case e_frictionJoint: {
            auto* a = static_cast<b2FrictionJoint*>(live);
            auto* b = static_cast<b2FrictionJoint*>(read);
            CompareLocalAnchors(check, path, a, b);
            check.Float(path + " max force", a->GetMaxForce(), b->GetMaxForce());
            check.Float(path + " max torque", a->GetMaxTorque(), b->GetMaxTorque());
            break;
        }
        // Any other kind gets just the checks CompareWorlds makes for all joints: type, bodies,
        // connected collision and world anchors.
        default:
            break;
    }
}

// Goes from the world's own switches through the bodies to the joints. The order matters: joints
// are checked by body index, which means something only once both body lists are known to be
// equally long.
void CompareWorlds(Comparison& check, b2World* live, b2World* read) {
    check.Vec("gravity", live->GetGravity(), read->GetGravity());
    check.Same("allow sleeping", live->GetAllowSleeping(), read->GetAllowSleeping());
    check.Same("auto clear forces", live->GetAutoClearForces(), read->GetAutoClearForces());
    check.Same("warm starting", live->GetWarmStarting(), read->GetWarmStarting());
    check.Same("continuous physics", live->GetContinuousPhysics(), read->GetContinuousPhysics());
    check.Same("sub-stepping", live->GetSubStepping(), read->GetSubStepping());
    check.Same("visible fixture count", physics::VisibleFixtureCount(live),
               physics::VisibleFixtureCount(read));
    check.Same("proxy count", physics::VisibleProxyCount(live), physics::VisibleProxyCount(read));

    std::vector<b2Body*> liveBodies = BodiesInListOrder(live);
    std::vector<b2Body*> readBodies = BodiesInListOrder(read);
    check.Same("body count", liveBodies.size(), readBodies.size());
    if (liveBodies.size() != readBodies.size()) {
        return;  // the order no longer pairs them
    }
    for (size_t i = 0; i < liveBodies.size(); ++i) {
        CompareBody(check, "body " + std::to_string(i), liveBodies[i], readBodies[i]);
    }

    std::vector<b2Joint*> liveJoints = JointsInListOrder(live);
    std::vector<b2Joint*> readJoints = JointsInListOrder(read);
    check.Same("joint count", liveJoints.size(), readJoints.size());
    // Without equal counts the pairs would be off and readJoints[i] could run past the end. The
    // faults found so far stay recorded.
    if (liveJoints.size() != readJoints.size()) {
        return;
    }
    for (size_t i = 0; i < liveJoints.size(); ++i) {
        b2Joint* a = liveJoints[i];
        b2Joint* b = readJoints[i];
        std::string path = "joint " + std::to_string(i);
        check.Same(path + " type", static_cast<int>(physics::GetJointType(a)),
                   static_cast<int>(physics::GetJointType(b)));
        // Skips just this joint, since CompareJointKind would cast the read joint to the wrong
        // class; the remaining pairs are still compared.
        if (physics::GetJointType(a) != physics::GetJointType(b)) {
            continue;
        }
        // The bodies are matched by index, so a joint read back onto the wrong body is caught even
        // where the two bodies look alike.
        check.Same(path + " body A", IndexOf(liveBodies, a->GetBodyA()),
                   IndexOf(readBodies, b->GetBodyA()));
        check.Same(path + " body B", IndexOf(liveBodies, a->GetBodyB()),
                   IndexOf(readBodies, b->GetBodyB()));
        check.Same(path + " collide connected", a->GetCollideConnected(), b->GetCollideConnected());
        // World anchors follow from the body's transform and the joint's local anchor, so these
        // lines also cover kinds whose local anchors are not compared below.
        check.Vec(path + " anchor A", a->GetAnchorA(), b->GetAnchorA());
        check.Vec(path + " anchor B", a->GetAnchorB(), b->GetAnchorB());
        CompareJointKind(check, path, a, b, liveJoints, readJoints);
    }
}

// How far apart the paired bodies are: the largest distance between their origins or
// difference of their angles.
float Drift(b2World* live, b2World* read) {
    std::vector<b2Body*> a = BodiesInListOrder(live);
    std::vector<b2Body*> b = BodiesInListOrder(read);
    float drift = 0.0f;
    // Pairs bodies by list position and ignores the surplus of the longer list.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        drift = std::max(drift, b2Distance(a[i]->GetPosition(), b[i]->GetPosition()));
        // Metres and radians share one maximum. Box2D does not wrap angles, so a body a full turn
        // behind its partner counts as about 6.28.
        drift = std::max(drift, std::fabs(a[i]->GetAngle() - b[i]->GetAngle()));
    }
    return drift;
}

// Lets WorldPtr own the worlds the reader returns. The tests hold them as locals, so the copies go
// before the fixture's scene does.
struct WorldDeleter {
    void operator()(b2World* world) const { delete world; }
};
using WorldPtr = std::unique_ptr<b2World, WorldDeleter>;

// GoogleTest builds a new fixture for each test, so every row starts from a freshly created scene
// and no steps carry over from one test to the next.
class CatalogueWorld : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // Comes before the scene is created, so every row is built and stepped under the same
        // view.
        testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
        m_entry = &g_testEntries[GetParam()];
        m_scene = m_entry->create();
        // The scene writes its text into m_lines through this pointer, so the vector has to
        // outlive the scene's steps.
        m_scene->Drawer().SetTextSink(&m_lines);
    }

    // One frame as the shell runs it.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Drops the last frame's text; the tests never read it.
            m_lines.clear();
            m_scene->StepFrame(&m_settings);
        }
    }

    // Writes `world` and reads it back, expecting nothing skipped.
    WorldPtr Copy(b2World* world, const std::string& when) {
        Veldrin veldrin(true);
        std::string text = veldrin.writeToString(world);
        // Capturing starts after the write, so only what the reader prints is collected. It must
        // be ended by GetCapturedStdout before another capture can begin.
        testing::internal::CaptureStdout();
        WorldPtr read(veldrin.readFromString(text));
        std::string messages = testing::internal::GetCapturedStdout();
        // Relies on the reader's wording: an element it leaves out is noticed by the word
        // "Skipped" in what it prints. Changing that word in the reader would silence this check.
        EXPECT_EQ(messages.find("Skipped"), std::string::npos) << when << ":\n" << messages;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A null
        // world is therefore returned, and callers must assert on it before use.
        EXPECT_NE(read, nullptr) << when << ": the written world does not read back:\n" << messages;
        return read;
    }

    // Compares with the scene's live world each time, even for the copy of a copy, so losses that
    // add up over two rounds are measured from the origin. It has to run before StepBeside moves
    // the live world.
    void ExpectSameWorld(b2World* read, const std::string& when) {
        Comparison check;
        CompareWorlds(check, m_scene->World(), read);
        EXPECT_TRUE(check.Passed())
            << m_entry->name << ", " << when << ": fields lost or changed:\n"
            << check.Report();
    }

    // Steps the live world and the copies by the library alone, without the scene's hooks;
    // returns how far each copy ends from the live world.
    std::vector<float> StepBeside(const std::vector<b2World*>& copies) {
        // The base listener's callbacks do nothing, so it takes the scene's contact callbacks out
        // of the live world's steps. Otherwise the scene could change its contacts where the
        // copies cannot.
        b2ContactListener noHooks;
        m_scene->World()->SetContactListener(&noHooks);
        // At 60 hz this is 1/60 s, so the 60 steps below cover one second.
        const float timeStep = 1.0f / m_settings.hz;
        for (int i = 0; i < 60; ++i) {
            // All worlds take the same time step and iteration counts; a difference in either
            // would itself show up as drift.
            m_scene->World()->Step(timeStep, m_settings.velocityIterations,
                                   m_settings.positionIterations);
            for (b2World* copy : copies) {
                copy->Step(timeStep, m_settings.velocityIterations, m_settings.positionIterations);
            }
        }
        std::vector<float> drifts;
        for (b2World* copy : copies) {
            // Results keep the order of `copies`, which lets the tests read [0] as the world read
            // once and [1] as the one read twice.
            drifts.push_back(Drift(m_scene->World(), copy));
            EXPECT_TRUE(std::isfinite(drifts.back()));
        }
        return drifts;
    }

    // Prints without judging. The tag has the width of GoogleTest's own, so the lines align with
    // the rest of its output.
    void Report(const std::string& what, float drift) {
        std::cout << "[ drift    ] " << m_entry->name << ": " << what << ": " << drift << std::endl;
    }

    // Handed to every StepFrame and read again by StepBeside, so the library steps use whatever
    // the scene's frames left in it.
    Settings m_settings;
    // Declared before m_scene on purpose or not, the order counts: members are destroyed in
    // reverse, so the scene goes while its text sink still exists.
    std::vector<std::string> m_lines;
    // Points into the catalogue's table, which this fixture does not own.
    const TestEntry* m_entry = nullptr;
    std::unique_ptr<::Test> m_scene;
};

// The scene's world as built, and the copy of that copy. With the order kept and no
// contacts yet, both copies step as the scene's own world does: anything the document lost
// shows here as drift. What remains is the rounding of inertia, which the document holds
// about the body origin; a linkage (Theo Jansen's Walker) makes that 5e-4 in 60 steps.
TEST_P(CatalogueWorld, AsBuiltComesBackWholeAndStepsAlike) {
    WorldPtr once = Copy(m_scene->World(), "as built");
    ASSERT_NE(once, nullptr);
    ExpectSameWorld(once.get(), "as built");
    // Made from the first copy, not from the scene, so it shows whether a world that came from a
    // document can be written as faithfully as one built in code.
    WorldPtr twice = Copy(once.get(), "as built, copied twice");
    ASSERT_NE(twice, nullptr);
    ExpectSameWorld(twice.get(), "as built, copied twice");

    // Comes last because it steps all three worlds; the field comparisons above need them
    // unstepped.
    std::vector<float> drift = StepBeside({once.get(), twice.get()});
    Report("written at frame 0, 60 library steps, read once", drift[0]);
    Report("written at frame 0, 60 library steps, read twice", drift[1]);
    // The bound, in metres or radians, is 20 times the 5e-4 that rounding gives the walker: wide
    // enough for that, narrow enough to show a lost parameter that moves a body.
    EXPECT_LT(drift[0], 1e-2f);
    EXPECT_LT(drift[1], 1e-2f);
}

// After 60 frames of the scene's own logic the world still comes back whole; stepped on,
// the copy parts from the live world where the document carries no state (contacts).
TEST_P(CatalogueWorld, AfterSixtyFramesComesBackWhole) {
    // Runs the scene's own steps, so bodies, joints or velocities it changes along the way are
    // part of what gets written.
    Frames(60);
    WorldPtr once = Copy(m_scene->World(), "at frame 60");
    ASSERT_NE(once, nullptr);
    ExpectSameWorld(once.get(), "at frame 60");
    WorldPtr twice = Copy(once.get(), "at frame 60, copied twice");
    ASSERT_NE(twice, nullptr);
    ExpectSameWorld(twice.get(), "at frame 60, copied twice");

    // The drift is only printed here, with no bound on it: the copies start without the live
    // world's contact state, so they may part from it by any amount.
    std::vector<float> drift = StepBeside({once.get(), twice.get()});
    Report("written at frame 60, 60 library steps, read once", drift[0]);
    Report("written at frame 60, 60 library steps, read twice", drift[1]);
}

// Builds the instance name from the row's index and its name, with an underscore for each
// character GoogleTest would refuse: row 2 called "Edge Test" gives "2_Edge_Test".
std::string RowName(const testing::TestParamInfo<int>& info) {
    std::string name = std::to_string(info.param) + "_";
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        // std::isalnum needs a value in unsigned char range, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// The range is taken from the catalogue itself and stops before its terminating row, whose null
// name RowName could not walk.
INSTANTIATE_TEST_SUITE_P(EveryRow, CatalogueWorld,
                         testing::Range(0, CountTestEntries(g_testEntries)), RowName);

}  // namespace
