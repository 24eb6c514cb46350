// Wheel, weld and mouse joints keep the library's solve; only their spring is 2.3's. The
// library takes a stiffness and a damping, which 2.3 computed in every step from the
// frequency, the damping ratio and the constraint's effective mass at that moment:
//
// - wheel: the mass along the suspension axis, the bodies' rotation about the anchors
//   included;
// - weld: the angular mass 1 / (1/IA + 1/IB) of the central inertias;
// - mouse: the dragged body's mass.
//
// Each step sets the library's stiffness and damping so, then runs the library's own
// set-up. The wheel and the weld need the library's cached inverse masses and lever arms of
// this step for their effective mass, so their set-up runs once without warm starting first.
#include "physics/joints/solve.h"

namespace physics::solve {

namespace {

// Stiffness and damping of a spring of the given setting on the given effective mass.
void SpringTerms(Spring spring, float mass, float& stiffness, float& damping) {
    if (!(spring.frequencyHz > 0.0f) || !(mass > 0.0f)) {
        stiffness = damping = 0.0f;
        return;
    }
    const float omega = 2.0f * b2_pi * spring.frequencyHz;
    stiffness = mass * omega * omega;
    damping = 2.0f * mass * spring.dampingRatio * omega;
}

float Inverse(float value) {
    return value > 0.0f ? 1.0f / value : 0.0f;
}

class Wheel final : public Adopted<b2WheelJoint> {
public:
    using Adopted::Adopted;
    ~Wheel() override { ForgetSpringSetting(this); }

protected:
    void InitVelocityConstraints(const b2SolverData& data) override {
        const float impulse = m_impulse, motor = m_motorImpulse, spring = m_springImpulse;
        const float lower = m_lowerImpulse, upper = m_upperImpulse;
        FillSolverCache(data);
        m_impulse = impulse;
        m_motorImpulse = motor;
        m_springImpulse = spring;
        m_lowerImpulse = lower;
        m_upperImpulse = upper;

        const b2Rot qA(data.positions[m_indexA].a), qB(data.positions[m_indexB].a);
        const b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
        const b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
        const b2Vec2 d = data.positions[m_indexB].c + rB - data.positions[m_indexA].c - rA;
        const b2Vec2 axis = b2Mul(qA, m_localXAxisA);
        const float sA = b2Cross(d + rA, axis);
        const float sB = b2Cross(rB, axis);
        const float invMass = m_invMassA + m_invMassB + m_invIA * sA * sA + m_invIB * sB * sB;
        SpringTerms(SpringSetting(this), Inverse(invMass), m_stiffness, m_damping);
        b2WheelJoint::InitVelocityConstraints(data);
    }
};

class Weld final : public Adopted<b2WeldJoint> {
public:
    using Adopted::Adopted;
    ~Weld() override { ForgetSpringSetting(this); }

protected:
    void InitVelocityConstraints(const b2SolverData& data) override {
        const b2Vec3 impulse = m_impulse;
        FillSolverCache(data);
        m_impulse = impulse;
        SpringTerms(SpringSetting(this), Inverse(m_invIA + m_invIB), m_stiffness, m_damping);
        b2WeldJoint::InitVelocityConstraints(data);
    }
};

class Mouse final : public Adopted<b2MouseJoint> {
public:
    using Adopted::Adopted;
    ~Mouse() override { ForgetSpringSetting(this); }

protected:
    void InitVelocityConstraints(const b2SolverData& data) override {
        SpringTerms(SpringSetting(this), m_bodyB->GetMass(), m_stiffness, m_damping);
        b2MouseJoint::InitVelocityConstraints(data);
    }
};

}  // namespace

b2Joint* AdoptWheel(b2WheelJoint* built) {
    return ReplaceInPlace<Wheel>(built);
}
b2Joint* AdoptWeld(b2WeldJoint* built) {
    return ReplaceInPlace<Weld>(built);
}
b2Joint* AdoptMouse(b2MouseJoint* built) {
    return ReplaceInPlace<Mouse>(built);
}

bool IsAdoptedSoft(const b2Joint* joint) {
    return dynamic_cast<const Wheel*>(joint) != nullptr ||
           dynamic_cast<const Weld*>(joint) != nullptr ||
           dynamic_cast<const Mouse*>(joint) != nullptr;
}

}  // namespace physics::solve
