// The layer's own solve for the joints whose 2.4 solve behaves differently from 2.3's:
// revolute and prismatic limits and motors, distance joints and ropes, and the springs of
// wheel, weld and mouse joints. Internal to the layer.
//
// The mechanism: the library's joint classes keep their data members protected and call
// their solver through three virtual functions. A class derived from one of them, with no
// data members of its own, overrides those three; the layer ends the lifetime of the object
// b2World::CreateJoint just built and constructs the derived one in the same storage from a
// copy of it. The world's lists, the bodies' joint edges, the allocator's block size and the
// library's destruction path stay as they were.
#pragma once

#include <cmath>
#include <new>

#include "physics/physics.h"

namespace physics::solve {

// Puts the layer's solve in place of the library's in a joint b2World::CreateJoint has just
// built, and returns the joint (at the same address). Revolute and prismatic joints get the
// 2.3 limit and motor solve; a distance joint becomes a rigid rod, a spring or a rope by its
// lengths (see distance.cpp); wheel, weld and mouse joints keep the library's solve with
// their spring computed in each step. `spring` is the frequency and damping ratio of a
// soft joint. Other kinds are returned unchanged.
b2Joint* Adopt(b2Joint* joint, Spring spring = Spring());

// Whether the joint is solved by the layer (the library's own class when not).
bool IsAdopted(const b2Joint* joint);

// Gives a joint the library's own solve back, for comparing the two (the benchmark of
// bench/joint_step_bench.cpp): the joint keeps its members, a spring the stiffness and
// damping it last had.
b2Joint* RestoreLibrarySolve(b2Joint* joint);

// A solved joint's spring setting, and changing it (the library's stiffness and damping
// follow at the next step).
Spring SpringSetting(const b2Joint* joint);
void SetSpringSetting(const b2Joint* joint, Spring spring);
// Called by the destructor of every adopted soft joint.
void ForgetSpringSetting(const b2Joint* joint);

// Ends the life of the library's object and builds `Derived` in its storage from a copy.
template <typename Derived, typename Base>
Derived* ReplaceInPlace(Base* built) {
    static_assert(sizeof(Derived) == sizeof(Base),
                  "the library frees a joint by its own class's size: no members of our own");
    Base copy(*built);
    built->~Base();
    return new (built) Derived(copy);
}

// The common base of the layer's joint classes: the library's class with the constructor
// the replacement needs, and the library's own velocity set-up without its warm start.
template <typename Base>
class Adopted : public Base {
public:
    explicit Adopted(const Base& built) : Base(built) {}

protected:
    // The library's InitVelocityConstraints fills the joint's cached body data (island
    // indices, inverse masses, lever arms). With warm starting off it leaves the bodies'
    // velocities alone but zeroes the accumulated impulses: the caller keeps them across
    // this call, and does the warm start itself.
    void FillSolverCache(const b2SolverData& data) {
        b2SolverData cold = data;
        cold.step.warmStarting = false;
        Base::InitVelocityConstraints(cold);
    }
};

// The state of a limit during one step, as 2.3 kept it.
enum class LimitState { inactive = 0, atLower = 1, atUpper = 2, equal = 3 };

// A one-dimensional limit impulse is kept in the library's two members by its sign: a
// positive one (pushing away from the lower limit) as the lower impulse, a negative one as
// the upper impulse. The library's warm start and reaction getters read their difference.
inline float LimitImpulse(float lowerImpulse, float upperImpulse) {
    return lowerImpulse - upperImpulse;
}
inline void StoreLimitImpulse(float impulse, float& lowerImpulse, float& upperImpulse) {
    lowerImpulse = impulse > 0.0f ? impulse : 0.0f;
    upperImpulse = impulse < 0.0f ? -impulse : 0.0f;
}

// The new limit state at the start of a step, from the coordinate and the limits, and what
// 2.3 did to the accumulated impulse on a change of state: reached a limit from elsewhere,
// or left it, and the impulse starts again from 0. (An impulse of the other sign can only
// be left over from the other limit, so keeping the one of the reached side is the 2.3 rule.)
inline LimitState UpdateLimit(bool enabled, float coordinate, float lower, float upper,
                              float tolerance, float& lowerImpulse, float& upperImpulse) {
    if (!enabled) {
        lowerImpulse = upperImpulse = 0.0f;
        return LimitState::inactive;
    }
    if (std::fabs(upper - lower) < 2.0f * tolerance) {
        return LimitState::equal;
    }
    if (coordinate <= lower) {
        upperImpulse = 0.0f;
        return LimitState::atLower;
    }
    if (coordinate >= upper) {
        lowerImpulse = 0.0f;
        return LimitState::atUpper;
    }
    lowerImpulse = upperImpulse = 0.0f;
    return LimitState::inactive;
}

}  // namespace physics::solve
