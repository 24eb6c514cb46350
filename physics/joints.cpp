// Joints with the 2.3 definitions: springs by frequency and damping ratio, rigid distance
// joints, rope joints, and checked creation.
//
// Revolute and prismatic joints, and the joints made from the 2.3 definitions below, are
// solved by the layer as 2.3 solved them (physics/joints/). A spring keeps its frequency and
// damping ratio; the library's stiffness and damping are computed from them in every step.
// A rope is a distance joint with no spring whose lengths run from 0 to the rope length;
// a distance joint with frequency 0 has both lengths at its rest length, which makes it rigid.
#include <cmath>

#include "physics/joints/solve.h"
#include "physics/physics.h"

namespace physics {

namespace {

// "No upper limit" for a distance joint. The installed library's own (FLT_MAX) makes its
// upper-limit term, the gap times the inverse time step, infinite; between two bodies that
// cannot move that infinity meets a zero mass and the joint's impulse becomes NaN.
const float k_unlimitedLength = 1e15f;

// The effective mass b2LinearStiffness uses.
float LinearMass(const b2Joint* joint) {
    const b2Body* a = const_cast<b2Joint*>(joint)->GetBodyA();
    const b2Body* b = const_cast<b2Joint*>(joint)->GetBodyB();
    float massA = a->GetMass();
    float massB = b->GetMass();
    if (massA > 0.0f && massB > 0.0f) {
        return massA * massB / (massA + massB);
    }
    return massA > 0.0f ? massA : massB;
}

// The effective inertia b2AngularStiffness uses.
float AngularMass(const b2Joint* joint) {
    const b2Body* a = const_cast<b2Joint*>(joint)->GetBodyA();
    const b2Body* b = const_cast<b2Joint*>(joint)->GetBodyB();
    float inertiaA = a->GetInertia();
    float inertiaB = b->GetInertia();
    if (inertiaA > 0.0f && inertiaB > 0.0f) {
        return inertiaA * inertiaB / (inertiaA + inertiaB);
    }
    return inertiaA > 0.0f ? inertiaA : inertiaB;
}

Spring SpringFrom(float stiffness, float damping, float mass) {
    Spring spring;
    if (!(stiffness > 0.0f) || !(mass > 0.0f)) {
        return spring;
    }
    float omega = std::sqrt(stiffness / mass);
    spring.frequencyHz = omega / (2.0f * b2_pi);
    spring.dampingRatio = damping / (2.0f * mass * omega);
    return spring;
}

bool BodiesAreValid(const b2World* world, const b2JointDef& def) {
    return def.bodyA != nullptr && def.bodyB != nullptr && def.bodyA != def.bodyB &&
           def.bodyA->GetWorld() == world && def.bodyB->GetWorld() == world;
}

bool IsRevoluteOrPrismatic(const b2Joint* joint) {
    return joint != nullptr &&
           (joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint);
}

// The numbers of a definition the library asserts on or cannot integrate.
bool DefinitionIsValid(const b2World* world, const b2JointDef& def) {
    switch (def.type) {
        case e_revoluteJoint: {
            auto& d = static_cast<const b2RevoluteJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) &&
                   IsFinite(d.referenceAngle) && IsFinite(d.lowerAngle) && IsFinite(d.upperAngle) &&
                   IsFinite(d.motorSpeed) && IsFinite(d.maxMotorTorque);
        }
        case e_prismaticJoint: {
            auto& d = static_cast<const b2PrismaticJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) && IsFinite(d.localAxisA) &&
                   IsFinite(d.referenceAngle) && IsFinite(d.lowerTranslation) &&
                   IsFinite(d.upperTranslation) && IsFinite(d.motorSpeed) &&
                   IsFinite(d.maxMotorForce) && d.lowerTranslation <= d.upperTranslation;
        }
        case e_distanceJoint: {
            auto& d = static_cast<const b2DistanceJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) && IsFinite(d.length) &&
                   IsFinite(d.minLength) && !std::isnan(d.maxLength) && IsFinite(d.stiffness) &&
                   d.stiffness >= 0.0f && IsFinite(d.damping) && d.damping >= 0.0f;
        }
        case e_pulleyJoint: {
            auto& d = static_cast<const b2PulleyJointDef&>(def);
            return IsFinite(d.groundAnchorA) && IsFinite(d.groundAnchorB) &&
                   IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) && IsFinite(d.lengthA) &&
                   IsFinite(d.lengthB) && IsFinite(d.ratio) && d.ratio > b2_epsilon;
        }
        case e_mouseJoint: {
            auto& d = static_cast<const b2MouseJointDef&>(def);
            return IsFinite(d.target) && IsFinite(d.maxForce) && d.maxForce >= 0.0f &&
                   IsFinite(d.stiffness) && d.stiffness >= 0.0f && IsFinite(d.damping) &&
                   d.damping >= 0.0f;
        }
        case e_gearJoint: {
            auto& d = static_cast<const b2GearJointDef&>(def);
            if (!IsRevoluteOrPrismatic(d.joint1) || !IsRevoluteOrPrismatic(d.joint2) ||
                d.joint1 == d.joint2 || !IsFinite(d.ratio)) {
                return false;
            }
            // The gear couples the second bodies of its two joints; they must differ, and the
            // library asserts unless both are dynamic.
            return d.joint1->GetBodyB() != d.joint2->GetBodyB() &&
                   d.joint1->GetBodyB()->GetType() == b2_dynamicBody &&
                   d.joint2->GetBodyB()->GetType() == b2_dynamicBody &&
                   d.joint1->GetBodyA()->GetWorld() == world &&
                   d.joint2->GetBodyA()->GetWorld() == world;
        }
        case e_wheelJoint: {
            auto& d = static_cast<const b2WheelJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) && IsFinite(d.localAxisA) &&
                   IsFinite(d.lowerTranslation) && IsFinite(d.upperTranslation) &&
                   IsFinite(d.maxMotorTorque) && IsFinite(d.motorSpeed) && IsFinite(d.stiffness) &&
                   d.stiffness >= 0.0f && IsFinite(d.damping) && d.damping >= 0.0f;
        }
        case e_weldJoint: {
            auto& d = static_cast<const b2WeldJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) &&
                   IsFinite(d.referenceAngle) && IsFinite(d.stiffness) && d.stiffness >= 0.0f &&
                   IsFinite(d.damping) && d.damping >= 0.0f;
        }
        case e_frictionJoint: {
            auto& d = static_cast<const b2FrictionJointDef&>(def);
            return IsFinite(d.localAnchorA) && IsFinite(d.localAnchorB) && IsFinite(d.maxForce) &&
                   d.maxForce >= 0.0f && IsFinite(d.maxTorque) && d.maxTorque >= 0.0f;
        }
        case e_motorJoint: {
            auto& d = static_cast<const b2MotorJointDef&>(def);
            return IsFinite(d.linearOffset) && IsFinite(d.angularOffset) && IsFinite(d.maxForce) &&
                   d.maxForce >= 0.0f && IsFinite(d.maxTorque) && d.maxTorque >= 0.0f &&
                   IsFinite(d.correctionFactor);
        }
        default:
            return false;  // unknown kinds, and rope definitions outside their own overload
    }
}

template <typename Joint>
Joint* CreateChecked(b2World* world, const b2JointDef& def) {
    if (world == nullptr || world->IsLocked()) {
        return nullptr;
    }
    bool bodiesOk = def.type == e_gearJoint
                        ? def.bodyA != def.bodyB && def.bodyA != nullptr && def.bodyB != nullptr
                        : BodiesAreValid(world, def);
    if (!bodiesOk || !DefinitionIsValid(world, def)) {
        return nullptr;
    }
    b2Joint* joint = world->CreateJoint(&def);
    if (def.type == e_revoluteJoint || def.type == e_prismaticJoint) {
        joint = solve::Adopt(joint);
    }
    return static_cast<Joint*>(joint);
}

// A joint made from a 2.3 definition, with the layer's solve.
template <typename Joint>
Joint* CreateAdopted(b2World* world, const b2JointDef& def, Spring spring) {
    return static_cast<Joint*>(solve::Adopt(CreateChecked<b2Joint>(world, def), spring));
}

// Replaces a revolute joint by the same joint with its bodies in the other order. The new
// joint's angle is the negated old one, so its reference angle, limits and motor speed are
// mirrored; everything else is carried over.
b2Joint* RebuildReversed(b2World* world, b2Joint* joint) {
    auto* old = static_cast<b2RevoluteJoint*>(joint);
    b2RevoluteJointDef jd;
    jd.bodyA = old->GetBodyB();
    jd.bodyB = old->GetBodyA();
    jd.localAnchorA = old->GetLocalAnchorB();
    jd.localAnchorB = old->GetLocalAnchorA();
    jd.referenceAngle = -old->GetReferenceAngle();
    jd.enableLimit = old->IsLimitEnabled();
    jd.lowerAngle = -old->GetUpperLimit();
    jd.upperAngle = -old->GetLowerLimit();
    jd.enableMotor = old->IsMotorEnabled();
    jd.motorSpeed = -old->GetMotorSpeed();
    jd.maxMotorTorque = old->GetMaxMotorTorque();
    jd.collideConnected = old->GetCollideConnected();
    jd.userData = old->GetUserData();
    world->DestroyJoint(old);
    return solve::Adopt(world->CreateJoint(&jd));
}

bool SpringIsValid(float frequencyHz, float dampingRatio) {
    return IsFinite(frequencyHz) && frequencyHz >= 0.0f && IsFinite(dampingRatio) &&
           dampingRatio >= 0.0f;
}

}  // namespace

b2Joint* CreateJoint(b2World* world, const b2JointDef& def) {
    return CreateChecked<b2Joint>(world, def);
}

b2DistanceJoint* CreateJoint(b2World* world, const DistanceJointDef& def) {
    if (!SpringIsValid(def.frequencyHz, def.dampingRatio) || !BodiesAreValid(world, def)) {
        return nullptr;
    }
    b2DistanceJointDef jd = def;
    if (def.frequencyHz > 0.0f) {
        // A 2.3 spring has no length limits.
        jd.minLength = 0.0f;
        jd.maxLength = k_unlimitedLength;
        // A first stiffness and damping; every step computes them again from the setting.
        b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.bodyA,
                          def.bodyB);
    } else {
        jd.minLength = def.length;
        jd.maxLength = def.length;
        jd.stiffness = 0.0f;
        jd.damping = 0.0f;
    }
    return CreateAdopted<b2DistanceJoint>(world, jd, {def.frequencyHz, def.dampingRatio});
}

b2DistanceJoint* CreateJoint(b2World* world, const RopeJointDef& def) {
    if (!IsFinite(def.maxLength) || def.maxLength < 0.0f) {
        return nullptr;
    }
    b2DistanceJointDef jd;
    jd.bodyA = def.bodyA;
    jd.bodyB = def.bodyB;
    jd.collideConnected = def.collideConnected;
    jd.userData = def.userData;
    jd.localAnchorA = def.localAnchorA;
    jd.localAnchorB = def.localAnchorB;
    jd.length = def.maxLength;
    jd.minLength = 0.0f;
    jd.maxLength = def.maxLength;
    jd.stiffness = 0.0f;
    jd.damping = 0.0f;
    return CreateAdopted<b2DistanceJoint>(world, jd, Spring());
}

b2WeldJoint* CreateJoint(b2World* world, const WeldJointDef& def) {
    if (!SpringIsValid(def.frequencyHz, def.dampingRatio) || !BodiesAreValid(world, def)) {
        return nullptr;
    }
    b2WeldJointDef jd = def;
    jd.stiffness = 0.0f;
    jd.damping = 0.0f;
    if (def.frequencyHz > 0.0f) {
        b2AngularStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.bodyA,
                           def.bodyB);
    }
    if (def.frequencyHz > 0.0f) {
        return CreateAdopted<b2WeldJoint>(world, jd, {def.frequencyHz, def.dampingRatio});
    }
    return CreateChecked<b2WeldJoint>(world, jd);  // rigid: the library's solve is 2.3's
}

b2WheelJoint* CreateJoint(b2World* world, const WheelJointDef& def) {
    if (!SpringIsValid(def.frequencyHz, def.dampingRatio) || !BodiesAreValid(world, def)) {
        return nullptr;
    }
    b2WheelJointDef jd = def;
    jd.stiffness = 0.0f;
    jd.damping = 0.0f;
    if (def.frequencyHz > 0.0f) {
        b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.bodyA,
                          def.bodyB);
    }
    return CreateAdopted<b2WheelJoint>(world, jd, {def.frequencyHz, def.dampingRatio});
}

b2MouseJoint* CreateJoint(b2World* world, const MouseJointDef& def) {
    if (!SpringIsValid(def.frequencyHz, def.dampingRatio) || !BodiesAreValid(world, def)) {
        return nullptr;
    }
    b2MouseJointDef jd = def;
    b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.bodyA,
                      def.bodyB);
    return CreateAdopted<b2MouseJoint>(world, jd, {def.frequencyHz, def.dampingRatio});
}

// A joint the installed library cannot gear but 2.3 could: a revolute joint whose second body
// is not dynamic while its first one is. With the bodies in the other order it can be geared.
bool IsRebuiltForGear(b2Joint* joint) {
    return joint != nullptr && joint->GetType() == e_revoluteJoint &&
           joint->GetBodyB()->GetType() != b2_dynamicBody &&
           joint->GetBodyA()->GetType() == b2_dynamicBody;
}

b2Body* GearedBody(b2Joint* joint) {
    if (joint == nullptr) {
        return nullptr;
    }
    return IsRebuiltForGear(joint) ? joint->GetBodyA() : joint->GetBodyB();
}

bool IsCoupledByGear(b2World* world, const b2Joint* joint) {
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        if (j->GetType() == e_gearJoint) {
            auto* gear = static_cast<b2GearJoint*>(j);
            if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) {
                return true;
            }
        }
    }
    return false;
}

b2GearJoint* CreateGearJoint(b2World* world, b2GearJointDef* def) {
    if (world == nullptr || def == nullptr || world->IsLocked() ||
        !IsRevoluteOrPrismatic(def->joint1) || !IsRevoluteOrPrismatic(def->joint2) ||
        def->joint1 == def->joint2 || def->joint1->GetBodyA()->GetWorld() != world ||
        def->joint2->GetBodyA()->GetWorld() != world || !IsFinite(def->ratio)) {
        return nullptr;
    }
    const bool reverse1 = IsRebuiltForGear(def->joint1);
    const bool reverse2 = IsRebuiltForGear(def->joint2);

    // Everything is checked before a joint is rebuilt, so that a refused gear leaves the
    // world as it was.
    b2Body* geared1 = GearedBody(def->joint1);
    b2Body* geared2 = GearedBody(def->joint2);
    if (geared1 == geared2 || geared1->GetType() != b2_dynamicBody ||
        geared2->GetType() != b2_dynamicBody) {
        return nullptr;
    }
    if ((reverse1 && IsCoupledByGear(world, def->joint1)) ||
        (reverse2 && IsCoupledByGear(world, def->joint2))) {
        return nullptr;
    }

    b2GearJointDef gear = *def;
    if (reverse1) {
        def->joint1 = RebuildReversed(world, def->joint1);
    }
    if (reverse2) {
        def->joint2 = RebuildReversed(world, def->joint2);
    }
    gear.joint1 = def->joint1;
    gear.joint2 = def->joint2;
    // One reversed coordinate flips the sign of its term in
    // coordinate1 + ratio * coordinate2 = constant; two reversed ones flip the whole sum.
    if (reverse1 != reverse2) {
        gear.ratio = -def->ratio;
    }
    // The library takes the gear's bodies from its joints; the definition names the same.
    gear.bodyA = geared1;
    gear.bodyB = geared2;
    return CreateChecked<b2GearJoint>(world, gear);
}

bool IsRopeJoint(const b2Joint* joint) {
    if (joint == nullptr || joint->GetType() != e_distanceJoint) {
        return false;
    }
    auto* distance = static_cast<const b2DistanceJoint*>(joint);
    return distance->GetStiffness() == 0.0f &&
           distance->GetMinLength() < distance->GetMaxLength() &&
           distance->GetMaxLength() < k_unlimitedLength;
}

b2JointType GetJointType(const b2Joint* joint) {
    return IsRopeJoint(joint) ? e_ropeJoint : joint->GetType();
}

float GetRopeMaxLength(const b2Joint* rope) {
    return static_cast<const b2DistanceJoint*>(rope)->GetMaxLength();
}

// A joint the layer solves has its setting; one built from the library's own definition is
// read back through the bodies' masses.
Spring GetSpring(const b2DistanceJoint* joint) {
    if (solve::IsAdopted(joint)) {
        return solve::SpringSetting(joint);
    }
    return SpringFrom(joint->GetStiffness(), joint->GetDamping(), LinearMass(joint));
}

Spring GetSpring(const b2WeldJoint* joint) {
    if (solve::IsAdopted(joint)) {
        return solve::SpringSetting(joint);
    }
    return SpringFrom(joint->GetStiffness(), joint->GetDamping(), AngularMass(joint));
}

Spring GetSpring(const b2WheelJoint* joint) {
    if (solve::IsAdopted(joint)) {
        return solve::SpringSetting(joint);
    }
    return SpringFrom(joint->GetStiffness(), joint->GetDamping(), LinearMass(joint));
}

Spring GetSpring(const b2MouseJoint* joint) {
    if (solve::IsAdopted(joint)) {
        return solve::SpringSetting(joint);
    }
    return SpringFrom(joint->GetStiffness(), joint->GetDamping(), LinearMass(joint));
}

void SetSpring(b2DistanceJoint* joint, float frequencyHz, float dampingRatio) {
    if (!SpringIsValid(frequencyHz, dampingRatio)) {
        return;
    }
    if (solve::IsAdopted(joint)) {
        solve::SetSpringSetting(joint, {frequencyHz, dampingRatio});
    }
    if (frequencyHz > 0.0f) {
        float stiffness = 0.0f;
        float damping = 0.0f;
        b2LinearStiffness(stiffness, damping, frequencyHz, dampingRatio, joint->GetBodyA(),
                          joint->GetBodyB());
        joint->SetMinLength(0.0f);
        joint->SetMaxLength(k_unlimitedLength);
        joint->SetStiffness(stiffness);
        joint->SetDamping(damping);
    } else {
        joint->SetStiffness(0.0f);
        joint->SetDamping(0.0f);
        joint->SetMinLength(joint->GetLength());
        joint->SetMaxLength(joint->GetLength());
    }
}

void SetSpring(b2WheelJoint* joint, float frequencyHz, float dampingRatio) {
    if (!SpringIsValid(frequencyHz, dampingRatio)) {
        return;
    }
    if (solve::IsAdopted(joint)) {
        solve::SetSpringSetting(joint, {frequencyHz, dampingRatio});
    }
    float stiffness = 0.0f;
    float damping = 0.0f;
    if (frequencyHz > 0.0f) {
        b2LinearStiffness(stiffness, damping, frequencyHz, dampingRatio, joint->GetBodyA(),
                          joint->GetBodyB());
    }
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void SetSpring(b2MouseJoint* joint, float frequencyHz, float dampingRatio) {
    if (!SpringIsValid(frequencyHz, dampingRatio)) {
        return;
    }
    if (solve::IsAdopted(joint)) {
        solve::SetSpringSetting(joint, {frequencyHz, dampingRatio});
    }
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, frequencyHz, dampingRatio, joint->GetBodyA(),
                      joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

namespace {
// The library keeps a pulley's local anchors without a getter.
struct PulleyAnchors : b2PulleyJoint {
    static b2Vec2 A(const b2PulleyJoint* joint) { return joint->*(&PulleyAnchors::m_localAnchorA); }
    static b2Vec2 B(const b2PulleyJoint* joint) { return joint->*(&PulleyAnchors::m_localAnchorB); }
};
}  // namespace

b2Vec2 GetPulleyLocalAnchorA(const b2PulleyJoint* joint) {
    return PulleyAnchors::A(joint);
}
b2Vec2 GetPulleyLocalAnchorB(const b2PulleyJoint* joint) {
    return PulleyAnchors::B(joint);
}

float GetPulleyLengthA(const b2PulleyJoint* joint) {
    return joint->GetCurrentLengthA();
}
float GetPulleyLengthB(const b2PulleyJoint* joint) {
    return joint->GetCurrentLengthB();
}

}  // namespace physics
