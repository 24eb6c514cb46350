// A revolute joint solved as 2.3 solved it. Once the angle reaches a limit, the limit and
// the point constraint are one 3×3 block, so that a light body on a long arm is held by its
// limit with the lever arm's effective mass; while the accumulated limit impulse would
// change sign the block falls back to the point constraint alone. The position pass clamps
// the limit's correction to b2_maxAngularCorrection.
//
// The third impulse component is kept by its sign in the library's lower and upper
// impulses, the motor's in its motor impulse: the library's getters (reaction force and
// torque, motor torque) read them as before. During a step the limit state sits in the
// library's solver temporary m_angle, which only the library's own solve (replaced here)
// reads.
#include "physics/joints/solve.h"

namespace physics::solve {

namespace {

class Revolute final : public Adopted<b2RevoluteJoint> {
public:
    using Adopted::Adopted;

protected:
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    LimitState State() const { return DecodeLimitState(m_angle); }
    bool FixedRotation() const { return m_invIA + m_invIB == 0.0f; }
    // The point and angle constraints' effective mass, as 2.3's solver built it.
    b2Mat33 BlockMass() const;
};

b2Mat33 Revolute::BlockMass() const {
    const float mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    b2Mat33 k;
    k.ex.x = mA + mB + m_rA.y * m_rA.y * iA + m_rB.y * m_rB.y * iB;
    k.ey.x = -m_rA.y * m_rA.x * iA - m_rB.y * m_rB.x * iB;
    k.ez.x = -m_rA.y * iA - m_rB.y * iB;
    k.ex.y = k.ey.x;
    k.ey.y = mA + mB + m_rA.x * m_rA.x * iA + m_rB.x * m_rB.x * iB;
    k.ez.y = m_rA.x * iA + m_rB.x * iB;
    k.ex.z = k.ez.x;
    k.ey.z = k.ez.y;
    k.ez.z = iA + iB;
    return k;
}

void Revolute::InitVelocityConstraints(const b2SolverData& data) {
    const b2Vec2 impulse = m_impulse;
    const float motorImpulse = m_motorImpulse;
    float lowerImpulse = m_lowerImpulse;
    float upperImpulse = m_upperImpulse;
    FillSolverCache(data);
    const float angle = data.positions[m_indexB].a - data.positions[m_indexA].a - m_referenceAngle;
    m_impulse = impulse;
    m_motorImpulse = (m_enableMotor && !FixedRotation()) ? motorImpulse : 0.0f;
    LimitState state = UpdateLimit(m_enableLimit && !FixedRotation(), angle, m_lowerAngle,
                                   m_upperAngle, b2_angularSlop, lowerImpulse, upperImpulse);
    m_lowerImpulse = lowerImpulse;
    m_upperImpulse = upperImpulse;
    m_angle = EncodeLimitState(state);

    if (!data.step.warmStarting) {
        m_impulse.SetZero();
        m_motorImpulse = m_lowerImpulse = m_upperImpulse = 0.0f;
        return;
    }
    const float ratio = data.step.dtRatio;
    m_impulse *= ratio;
    m_motorImpulse *= ratio;
    m_lowerImpulse *= ratio;
    m_upperImpulse *= ratio;
    const float axial = m_motorImpulse + LimitImpulse(m_lowerImpulse, m_upperImpulse);
    b2Velocity& a = data.velocities[m_indexA];
    b2Velocity& b = data.velocities[m_indexB];
    a.v -= m_invMassA * m_impulse;
    a.w -= m_invIA * (b2Cross(m_rA, m_impulse) + axial);
    b.v += m_invMassB * m_impulse;
    b.w += m_invIB * (b2Cross(m_rB, m_impulse) + axial);
}

void Revolute::SolveVelocityConstraints(const b2SolverData& data) {
    b2Vec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;
    const float mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const LimitState state = State();

    if (m_enableMotor && state != LimitState::equal && !FixedRotation()) {
        float impulse = -m_axialMass * (wB - wA - m_motorSpeed);
        const float old = m_motorImpulse;
        const float maxImpulse = data.step.dt * m_maxMotorTorque;
        m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - old;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    const b2Vec2 pointCdot = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
    b2Vec2 P;
    float L = 0.0f;  // the angular impulse applied
    if (state != LimitState::inactive) {
        const b2Mat33 k = BlockMass();
        b2Vec3 impulse = -k.Solve33(b2Vec3(pointCdot.x, pointCdot.y, wB - wA));
        const float accumulated = LimitImpulse(m_lowerImpulse, m_upperImpulse);
        const float next = accumulated + impulse.z;
        const bool flips = (state == LimitState::atLower && next < 0.0f) ||
                           (state == LimitState::atUpper && next > 0.0f);
        if (flips) {
            // The limit lets go: its impulse back to 0, and the point constraint alone takes
            // what remains.
            const b2Vec2 rhs = -pointCdot + accumulated * b2Vec2(k.ez.x, k.ez.y);
            const b2Vec2 reduced = k.Solve22(rhs);
            impulse = b2Vec3(reduced.x, reduced.y, -accumulated);
            m_impulse += reduced;
            StoreLimitImpulse(0.0f, m_lowerImpulse, m_upperImpulse);
        } else {
            m_impulse += b2Vec2(impulse.x, impulse.y);
            StoreLimitImpulse(next, m_lowerImpulse, m_upperImpulse);
        }
        P.Set(impulse.x, impulse.y);
        L = impulse.z;
    } else {
        P = m_K.Solve(-pointCdot);
        m_impulse += P;
    }
    vA -= mA * P;
    wA -= iA * (b2Cross(m_rA, P) + L);
    vB += mB * P;
    wB += iB * (b2Cross(m_rB, P) + L);

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool Revolute::SolvePositionConstraints(const b2SolverData& data) {
    b2Vec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    const float mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    float angularError = 0.0f;
    const LimitState state = State();
    if (m_enableLimit && state != LimitState::inactive && !FixedRotation()) {
        const float angle = aB - aA - m_referenceAngle;
        float C = 0.0f;
        if (state == LimitState::equal) {
            C = b2Clamp(angle - m_lowerAngle, -b2_maxAngularCorrection, b2_maxAngularCorrection);
            angularError = b2Abs(C);
        } else if (state == LimitState::atLower) {
            C = angle - m_lowerAngle;
            angularError = -C;
            C = b2Clamp(C + b2_angularSlop, -b2_maxAngularCorrection, 0.0f);
        } else {
            C = angle - m_upperAngle;
            angularError = C;
            C = b2Clamp(C - b2_angularSlop, 0.0f, b2_maxAngularCorrection);
        }
        const float limitImpulse = -m_axialMass * C;
        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    const b2Rot qA(aA), qB(aB);
    const b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    const b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    const b2Vec2 C = cB + rB - cA - rA;
    const float positionError = C.Length();
    b2Mat22 k;
    k.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    k.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    k.ey.x = k.ex.y;
    k.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    const b2Vec2 impulse = -k.Solve(C);
    cA -= mA * impulse;
    aA -= iA * b2Cross(rA, impulse);
    cB += mB * impulse;
    aB += iB * b2Cross(rB, impulse);

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

}  // namespace

b2Joint* AdoptRevolute(b2RevoluteJoint* built) {
    return ReplaceInPlace<Revolute>(built);
}

bool IsAdoptedRevolute(const b2Joint* joint) {
    return dynamic_cast<const Revolute*>(joint) != nullptr;
}

}  // namespace physics::solve
