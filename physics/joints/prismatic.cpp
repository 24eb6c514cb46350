// A prismatic joint solved as 2.3 solved it: an active limit is one 3×3 block with the
// perpendicular and angular constraints, the accumulated limit impulse is clamped to its
// side and the other two components are solved again for what the clamp took away. A
// motor is not run at equal limits. The position pass solves the active limit in the same
// block, its correction clamped to b2_maxLinearCorrection.
//
// The axial limit impulse is kept by its sign in the library's lower and upper impulses
// (the motor force and reaction getters read them as before); during a step the limit
// state sits in the library's solver temporary m_translation, which only the library's own
// solve (replaced here) reads.
#include "physics/joints/solve.h"

namespace physics::solve {

namespace {

// Every pass works on the joint's impulses as running totals and applies only the change to the
// bodies. InitVelocityConstraints picks the limit state from the positions and reapplies the
// stored impulses. SolveVelocityConstraints then relies on that state and on the cached axes and
// masses, so it must follow Init in the same step. SolvePositionConstraints takes only the inverse
// masses and local centers from the cache and works out axes, arms and limit afresh, because the
// bodies have moved since.
class Prismatic final : public Adopted<b2PrismaticJoint> {
public:
    using Adopted::Adopted;

protected:
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

private:
    LimitState State() const { return DecodeLimitState(m_translation); }
};

// The perpendicular, angular and axial constraints' effective mass for the given
// Jacobian terms.
b2Mat33 BlockMass(float mA, float mB, float iA, float iB, float s1, float s2, float a1, float a2) {
    // Rows and columns run perpendicular, angular, axial, matching x, y and z of the impulse
    // vectors solved against this matrix. It is symmetric, so three off-diagonal terms are enough.
    const float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
    const float k12 = iA * s1 + iB * s2;
    const float k13 = iA * s1 * a1 + iB * s2 * a2;
    float k22 = iA + iB;
    // With both inverse inertias zero the angular row is all zeros and the matrix singular, and
    // the library's solvers would then return zero for the linear rows too. The 1 decouples that
    // row: inverse masses of 1 and 1 give the diagonal 2, 1, 2.
    if (k22 == 0.0f) {
        k22 = 1.0f;  // bodies with fixed rotation
    }
    const float k23 = iA * a1 + iB * a2;
    const float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
    b2Mat33 k;
    k.ex.Set(k11, k12, k13);
    k.ey.Set(k12, k22, k23);
    k.ez.Set(k13, k23, k33);
    return k;
}

void Prismatic::InitVelocityConstraints(const b2SolverData& data) {
    const b2Vec2 impulse = m_impulse;
    const float motorImpulse = m_motorImpulse;
    float lowerImpulse = m_lowerImpulse;
    float upperImpulse = m_upperImpulse;
    // The impulses are copied out before this call and put back after it, so the warm start works
    // from the previous step's totals whatever the call leaves in the members. m_axis, read just
    // below, comes from here as well.
    FillSolverCache(data);
    m_impulse = impulse;
    m_motorImpulse = m_enableMotor ? motorImpulse : 0.0f;

    const b2Vec2 cA = data.positions[m_indexA].c;
    const b2Vec2 cB = data.positions[m_indexB].c;
    const b2Rot qA(data.positions[m_indexA].a), qB(data.positions[m_indexB].a);
    const b2Vec2 d = cB + b2Mul(qB, m_localAnchorB - m_localCenterB) - cA -
                     b2Mul(qA, m_localAnchorA - m_localCenterA);
    LimitState state = UpdateLimit(m_enableLimit, b2Dot(m_axis, d), m_lowerTranslation,
                                   m_upperTranslation, b2_linearSlop, lowerImpulse, upperImpulse);
    m_lowerImpulse = lowerImpulse;
    m_upperImpulse = upperImpulse;
    // Must come after FillSolverCache and before the early return: the velocity pass reads the
    // state even when warm starting is off.
    m_translation = EncodeLimitState(state);

    if (!data.step.warmStarting) {
        m_impulse.SetZero();
        m_motorImpulse = m_lowerImpulse = m_upperImpulse = 0.0f;
        return;
    }
    // Impulse is force times time, so a held load needs rescaling when the step changes: going
    // from 1/60 s to 1/30 s gives a ratio of 2.
    const float ratio = data.step.dtRatio;
    m_impulse *= ratio;
    m_motorImpulse *= ratio;
    m_lowerImpulse *= ratio;
    m_upperImpulse *= ratio;
    const float axial = m_motorImpulse + LimitImpulse(m_lowerImpulse, m_upperImpulse);
    const b2Vec2 P = m_impulse.x * m_perp + axial * m_axis;
    const float LA = m_impulse.x * m_s1 + m_impulse.y + axial * m_a1;
    const float LB = m_impulse.x * m_s2 + m_impulse.y + axial * m_a2;
    data.velocities[m_indexA].v -= m_invMassA * P;
    data.velocities[m_indexA].w -= m_invIA * LA;
    data.velocities[m_indexB].v += m_invMassB * P;
    data.velocities[m_indexB].w += m_invIB * LB;
}

void Prismatic::SolveVelocityConstraints(const b2SolverData& data) {
    b2Vec2 vA = data.velocities[m_indexA].v;
    float wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;
    const float mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const LimitState state = State();

    // The motor goes first and updates the local velocities, so the constraint solve below sees
    // its effect and has the last word.
    if (m_enableMotor && state != LimitState::equal) {
        const float Cdot = b2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        float impulse = m_axialMass * (m_motorSpeed - Cdot);
        const float old = m_motorImpulse;
        const float maxImpulse = data.step.dt * m_maxMotorForce;
        // The clamp is on the total, not on this iteration's share. With a maximum of 1, a total
        // of 0.8 and a wanted 0.5, the total becomes 1 and only 0.2 is applied.
        m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - old;
        const b2Vec2 P = impulse * m_axis;
        vA -= mA * P;
        wA -= iA * impulse * m_a1;
        vB += mB * P;
        wB += iB * impulse * m_a2;
    }

    const b2Vec2 Cdot1(b2Dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA, wB - wA);
    b2Vec3 df;
    if (state != LimitState::inactive) {
        const b2Mat33 k = BlockMass(mA, mB, iA, iB, m_s1, m_s2, m_a1, m_a2);
        const float Cdot2 = b2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        const b2Vec3 f1(m_impulse.x, m_impulse.y, LimitImpulse(m_lowerImpulse, m_upperImpulse));
        // f1 is the total so far and f2 the new total that would bring all three relative
        // velocities to zero.
        b2Vec3 f2 = f1 + k.Solve33(-b2Vec3(Cdot1.x, Cdot1.y, Cdot2));
        // A lower limit may only push towards greater translation, an upper one only back.
        // Clamping the total lets an iteration take back part of an earlier push. Equal limits
        // match neither branch and may push both ways.
        if (state == LimitState::atLower) {
            f2.z = b2Max(f2.z, 0.0f);
        } else if (state == LimitState::atUpper) {
            f2.z = b2Min(f2.z, 0.0f);
        }
        // The first two components again, for the limit impulse as clamped.
        const b2Vec2 b = -Cdot1 - (f2.z - f1.z) * b2Vec2(k.ez.x, k.ez.y);
        // Example: k11 = 2, k22 = 1, k33 = 2, k13 = 1, the rest 0, f1 = 0, and at the lower limit
        // the velocities are 0, 0, 3. The full solve gives x = 1, z = -2; z is clamped to 0, and
        // this solve returns x to 0, since that 1 only balanced the refused pull.
        const b2Vec2 f2r = k.Solve22(b) + b2Vec2(f1.x, f1.y);
        f2.x = f2r.x;
        f2.y = f2r.y;
        df = f2 - f1;
        m_impulse.Set(f2.x, f2.y);
        StoreLimitImpulse(f2.z, m_lowerImpulse, m_upperImpulse);
    } else {
        const b2Vec2 d2 = m_K.Solve(-Cdot1);
        m_impulse += d2;
        df.Set(d2.x, d2.y, 0.0f);
    }
    const b2Vec2 P = df.x * m_perp + df.z * m_axis;
    const float LA = df.x * m_s1 + df.y + df.z * m_a1;
    const float LB = df.x * m_s2 + df.y + df.z * m_a2;
    vA -= mA * P;
    wA -= iA * LA;
    vB += mB * P;
    wB += iB * LB;

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

bool Prismatic::SolvePositionConstraints(const b2SolverData& data) {
    b2Vec2 cA = data.positions[m_indexA].c;
    float aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    const b2Rot qA(aA), qB(aB);
    const float mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    // Fresh Jacobians.
    const b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    const b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    const b2Vec2 d = cB + rB - cA - rA;
    const b2Vec2 axis = b2Mul(qA, m_localXAxisA);
    // Body A carries the axis, so its arm reaches from its center to B's anchor (d + rA), not just
    // to its own.
    const float a1 = b2Cross(d + rA, axis);
    const float a2 = b2Cross(rB, axis);
    const b2Vec2 perp = b2Mul(qA, m_localYAxisA);
    const float s1 = b2Cross(d + rA, perp);
    const float s2 = b2Cross(rB, perp);

    const b2Vec2 C1(b2Dot(perp, d), aB - aA - m_referenceAngle);
    float linearError = b2Abs(C1.x);
    const float angularError = b2Abs(C1.y);

    bool active = false;
    float C2 = 0.0f;
    if (m_enableLimit) {
        const float translation = b2Dot(axis, d);
        // Limits this close are held as one position, corrected in both directions towards the
        // lower one.
        if (b2Abs(m_upperTranslation - m_lowerTranslation) < 2.0f * b2_linearSlop) {
            C2 = b2Clamp(translation - m_lowerTranslation, -b2_maxLinearCorrection,
                         b2_maxLinearCorrection);
            linearError = b2Max(linearError, b2Abs(translation - m_lowerTranslation));
            active = true;
        } else if (translation <= m_lowerTranslation) {
            // One slop of overshoot is left alone, so the limit stays in contact. With a slop of
            // 0.005 and a lower limit of 0, a translation of -0.003 gives C2 = 0 and -0.025 gives
            // -0.02. The reported error is the full overshoot, without slop or clamp.
            C2 = b2Clamp(translation - m_lowerTranslation + b2_linearSlop, -b2_maxLinearCorrection,
                         0.0f);
            linearError = b2Max(linearError, m_lowerTranslation - translation);
            active = true;
        } else if (translation >= m_upperTranslation) {
            C2 = b2Clamp(translation - m_upperTranslation - b2_linearSlop, 0.0f,
                         b2_maxLinearCorrection);
            linearError = b2Max(linearError, translation - m_upperTranslation);
            active = true;
        }
    }

    const b2Mat33 k = BlockMass(mA, mB, iA, iB, s1, s2, a1, a2);
    b2Vec3 impulse;
    // An active limit with C2 = 0 still needs the full block: its axial row keeps the other two
    // corrections from shifting the joint along its axis.
    if (active) {
        impulse = k.Solve33(-b2Vec3(C1.x, C1.y, C2));
    } else {
        const b2Vec2 i2 = k.Solve22(-C1);
        impulse.Set(i2.x, i2.y, 0.0f);
    }
    const b2Vec2 P = impulse.x * perp + impulse.z * axis;
    const float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    const float LB = impulse.x * s2 + impulse.y + impulse.z * a2;
    cA -= mA * P;
    aA -= iA * LA;
    cB += mB * P;
    aB += iB * LB;

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;
    // The errors were measured before this pass's correction, so true means the positions were
    // already within tolerance on entry.
    return linearError <= b2_linearSlop && angularError <= b2_angularSlop;
}

}  // namespace

b2Joint* AdoptPrismatic(b2PrismaticJoint* built) {
    return ReplaceInPlace<Prismatic>(built);
}

// GetType is the same before and after adoption, so only the dynamic type tells them apart. A null
// joint gives false.
bool IsAdoptedPrismatic(const b2Joint* joint) {
    return dynamic_cast<const Prismatic*>(joint) != nullptr;
}

}  // namespace physics::solve
