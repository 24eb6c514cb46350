// A distance joint solved as 2.3 solved it, in one of three forms told apart by its lengths:
//
// - a rigid rod (minimum = maximum = rest length): its position error is corrected by at most
//   b2_maxLinearCorrection an iteration (2.4 corrects it in full, which throws bodies apart
//   when a rod starts far from its length);
// - a spring (minimum 0, no maximum): stiffness and damping come in each step from the
//   frequency, the damping ratio and the constraint's effective mass along its axis, the
//   bodies' rotation included; no position correction;
// - a rope (minimum 0 < maximum, no spring): a one-sided maximum length. While slack, the
//   velocity constraint lets the gap close within one step; while taut it has no velocity
//   bias, and the position pass corrects the excess length by at most
//   b2_maxLinearCorrection an iteration.
//
// A rope's impulse (never positive, as 2.3 kept it) is stored negated as the library's upper
// impulse; the library's warm start and reaction force read it so.
#include "physics/joints/solve.h"

namespace physics::solve {

namespace {

class Distance final : public Adopted<b2DistanceJoint> {
public:
    using Adopted::Adopted;
    ~Distance() override { ForgetSpringSetting(this); }

protected:
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    bool IsRope() const { return IsRopeJoint(this); }
    bool IsRigid() const { return m_minLength == m_maxLength; }
    // The effective mass's inverse along the joint's axis, rotation included.
    float InverseMass() const {
        const float crA = b2Cross(m_rA, m_u);
        const float crB = b2Cross(m_rB, m_u);
        return m_invMassA + m_invIA * crA * crA + m_invMassB + m_invIB * crB * crB;
    }
    void Apply(const b2SolverData& data, float impulse) const;
};

void Distance::Apply(const b2SolverData& data, float impulse) const {
    const b2Vec2 P = impulse * m_u;
    data.velocities[m_indexA].v -= m_invMassA * P;
    data.velocities[m_indexA].w -= m_invIA * b2Cross(m_rA, P);
    data.velocities[m_indexB].v += m_invMassB * P;
    data.velocities[m_indexB].w += m_invIB * b2Cross(m_rB, P);
}

void Distance::InitVelocityConstraints(const b2SolverData& data) {
    const float impulse = m_impulse;
    const float ropeImpulse = m_upperImpulse;
    FillSolverCache(data);  // the arms and the inverse masses
    const b2Vec2 span = data.positions[m_indexB].c + m_rB - data.positions[m_indexA].c - m_rA;
    m_currentLength = span.Length();
    const bool degenerate = !(m_currentLength > b2_linearSlop);
    m_u = degenerate ? b2Vec2(0.0f, 0.0f) : (1.0f / m_currentLength) * span;
    const float invMass = InverseMass();
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    m_gamma = 0.0f;
    m_bias = 0.0f;
    m_softMass = m_mass;
    m_impulse = 0.0f;
    m_lowerImpulse = 0.0f;
    m_upperImpulse = 0.0f;

    if (IsRope()) {
        if (degenerate) {
            m_mass = 0.0f;
            return;
        }
        m_upperImpulse = ropeImpulse;
    } else {
        m_impulse = impulse;
        const Spring spring = IsRigid() ? Spring() : SpringSetting(this);
        if (spring.frequencyHz > 0.0f) {
            const float omega = 2.0f * b2_pi * spring.frequencyHz;
            m_stiffness = m_mass * omega * omega;
            m_damping = 2.0f * m_mass * spring.dampingRatio * omega;
            const float h = data.step.dt;
            const float gamma = h * (m_damping + h * m_stiffness);
            m_gamma = gamma != 0.0f ? 1.0f / gamma : 0.0f;
            m_bias = (m_currentLength - m_length) * h * m_stiffness * m_gamma;
            const float softInvMass = invMass + m_gamma;
            m_softMass = softInvMass != 0.0f ? 1.0f / softInvMass : 0.0f;
        }
    }

    if (!data.step.warmStarting) {
        m_impulse = 0.0f;
        m_upperImpulse = 0.0f;
        return;
    }
    m_impulse *= data.step.dtRatio;
    m_upperImpulse *= data.step.dtRatio;
    Apply(data, m_impulse - m_upperImpulse);
}

void Distance::SolveVelocityConstraints(const b2SolverData& data) {
    const b2Velocity& a = data.velocities[m_indexA];
    const b2Velocity& b = data.velocities[m_indexB];
    const b2Vec2 vpA = a.v + b2Cross(a.w, m_rA);
    const b2Vec2 vpB = b.v + b2Cross(b.w, m_rB);
    float Cdot = b2Dot(m_u, vpB - vpA);

    if (IsRope()) {
        const float C = m_currentLength - m_maxLength;
        if (C < 0.0f) {
            Cdot += data.step.inv_dt * C;  // slack: the gap may close within this step
        }
        const float old = -m_upperImpulse;
        const float accumulated = b2Min(0.0f, old - m_mass * Cdot);
        m_upperImpulse = -accumulated;
        Apply(data, accumulated - old);
        return;
    }
    const float impulse = -m_softMass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;
    Apply(data, impulse);
}

bool Distance::SolvePositionConstraints(const b2SolverData& data) {
    const bool rope = IsRope();
    if (!rope && !IsRigid()) {
        return true;  // a spring
    }
    b2Vec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    const b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 u = cB + rB - cA - rA;
    const float length = u.Normalize();
    float C = 0.0f;
    if (rope) {
        C = b2Clamp(length - m_maxLength, 0.0f, b2_maxLinearCorrection);
    } else {
        C = b2Clamp(length - m_length, -b2_maxLinearCorrection, b2_maxLinearCorrection);
    }
    const b2Vec2 P = -m_mass * C * u;
    cA -= m_invMassA * P;
    aA -= m_invIA * b2Cross(rA, P);
    cB += m_invMassB * P;
    aB += m_invIB * b2Cross(rB, P);

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;
    return rope ? length - m_maxLength < b2_linearSlop : b2Abs(C) < b2_linearSlop;
}

}  // namespace

b2Joint* AdoptDistance(b2DistanceJoint* built) {
    return ReplaceInPlace<Distance>(built);
}

bool IsAdoptedDistance(const b2Joint* joint) {
    return dynamic_cast<const Distance*>(joint) != nullptr;
}

}  // namespace physics::solve
