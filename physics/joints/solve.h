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
//
// What that relies on, plainly. The library keeps pointers to the old object (the world's
// joint list, both bodies' joint edges, the neighbours' links, a gear's coupled joints) and
// goes on using them. The C++ standard ([basic.life]) lets such a
// pointer refer to the object created in the old one's storage only if the new object has the
// same type as the old; the layer's class is derived from the library's, so it does not, and
// those uses are outside what the standard guarantees. They work here, with GCC and Clang on
// the Itanium C++ ABI, because:
// - each class from the layer's class to b2Joint (the layer's class, Adopted<Library>, the
//   library's class) has a single base, polymorphic and not virtual, which is its primary
//   base at offset 0: the old pointer's value is the address of the new object's library
//   part (checked in ReplaceInPlace at every replacement);
// - the layer's classes add no data members, so that part has the library class's layout, every
// member at its
//   offset, and the object the library's size and alignment (checked by the static_asserts
//   below); the library allocates and frees the block by its own class's size;
// - the library is a separately compiled shared object (libbox2d.so, not built together with
//   the layer nor with link-time optimisation across the two), so its code cannot know the
//   replacement happened: it reads the members through its pointers and calls the solver
//   functions and the destructor through the vtable pointer stored in the object, which the
//   new object's construction set to the layer's class's vtable;
// - the layer itself uses only the pointer returned by the replacement, or pointers read
//   back from the library's lists afterwards, never the old one it held (RestoreLibrarySolve
//   and the gear rebuild return theirs the same way). Neither compiler assumes by default that
//   an object's dynamic type stays fixed behind a pointer across an opaque call (Clang's
//   -fstrict-vtable-pointers, off by default, lets it assume more: the layer is not built
//   with it, nor was it checked under it).
// Another compiler, ABI, a library built with link-time optimisation into the program, or a
// library release with other members calls for reading this again (the build accepts only
// Box2D 2.4.1, see the top CMakeLists.txt).
#pragma once

#include <cmath>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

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

// Whether `Derived` reaches `Base` by non-virtual inheritance, the only way a base sits at
// a fixed offset (a static_cast down from a virtual or ambiguous base is ill-formed).
template <typename Derived, typename Base, typename = void>
struct IsNonVirtualBaseOf : std::false_type {};
template <typename Derived, typename Base>
struct IsNonVirtualBaseOf<Derived, Base,
                          std::void_t<decltype(static_cast<Derived*>(std::declval<Base*>()))>>
    : std::is_base_of<Base, Derived> {};

// What an object of `Derived` built in the storage of a `Base` (or the other way) needs to be
// used through the library's pointers to the `Base` (see the top of this file). That the base
// is at offset 0 follows on this ABI from a polymorphic, non-virtual single base; C++17 has no
// compile-time test of an offset in a polymorphic class, so ReplaceInPlace checks it on the
// object it makes.
template <typename Derived, typename Base>
constexpr bool CheckReplaceable() {
    static_assert(std::is_base_of_v<b2Joint, Base>, "only the library's joints are replaced");
    static_assert(std::is_polymorphic_v<Base> && std::is_polymorphic_v<Derived>,
                  "the library reaches the solve through the vtable pointer in the object");
    static_assert(std::has_virtual_destructor_v<Base>,
                  "b2Joint::Destroy must run the layer's destructor through the base");
    static_assert(IsNonVirtualBaseOf<Derived, Base>::value,
                  "a virtual base has no fixed offset: the library's pointer would miss it");
    static_assert(sizeof(Derived) == sizeof(Base),
                  "the library allocates and frees a joint by its own class's size, and reads "
                  "its members in place: no members of our own");
    static_assert(alignof(Derived) == alignof(Base),
                  "the storage is aligned for the library's class");
    return true;
}

// The library's pointers (b2Joint* in its lists, its own class's in a gear) hold the
// storage's address: the library's parts of an object made there must start at it.
template <typename Made>
bool StartsAt(Made* made, const void* storage) {
    return static_cast<const void*>(static_cast<const b2Joint*>(made)) == storage &&
           static_cast<const void*>(made) == storage;
}

// Ends the life of the library's object and builds `Derived` in its storage from a copy.
template <typename Derived, typename Base>
Derived* ReplaceInPlace(Base* built) {
    static_assert(CheckReplaceable<Derived, Base>());
    static_assert(std::is_final_v<Derived>, "nothing may add members below the layer's class");
    Base copy(*built);
    void* storage = static_cast<void*>(built);
    built->~Base();
    Derived* made = new (storage) Derived(copy);
    if (!StartsAt(made, storage) || !StartsAt(static_cast<Base*>(made), storage)) {
        std::abort();
    }
    return made;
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
enum class LimitState { inactive, atLower, atUpper, equal };

// The layer's classes have no room of their own, so a limit state lives during a step in a
// float solver temporary of the library's (the revolute joint's m_angle, the prismatic's
// m_translation) that only the library's own solve, replaced, reads. The layer's
// InitVelocityConstraints writes it at the start of every step, before either solve function
// reads it. Each state is stored as its own small whole float, which a float holds exactly,
// and read back by comparison with those codes: no other float (the library's angle or
// translation left there, a NaN, a huge value) is ever converted to a state. A value that is
// no code, which no step reaches, reads as inactive: the joint solved without its limit.
inline constexpr float k_limitStateCodes[] = {0.0f, 1.0f, 2.0f, 3.0f};

constexpr float EncodeLimitState(LimitState state) {
    return k_limitStateCodes[static_cast<int>(state)];
}

constexpr LimitState DecodeLimitState(float stored) {
    for (LimitState state :
         {LimitState::atLower, LimitState::atUpper, LimitState::equal, LimitState::inactive}) {
        if (stored == EncodeLimitState(state)) {
            return state;
        }
    }
    return LimitState::inactive;
}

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
