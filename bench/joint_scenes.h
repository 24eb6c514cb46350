// The jointed scenes the joint-solve benchmarks step, and turning a built world back to the
// library's own joint solve, for the library's side of a comparison.
#pragma once

#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "physics/joints/solve.h"
#include "scenes/joints/Bridge.h"
#include "scenes/joints/Chain.h"
#include "scenes/joints/TheoJansen.h"
#include "scenes/joints/Web.h"

namespace jointbench {

struct Scene {
    const char* name;
    Test* (*create)();
};

inline const Scene k_scenes[] = {{"Bridge", Bridge::Create},
                                 {"Chain", Chain::Create},
                                 {"Web", Web::Create},
                                 {"Walker", TheoJansen::Create}};

// Every joint of `world` solved by the library again instead of the layer.
inline void RestoreLibrarySolve(b2World* world) {
    for (b2Joint* j = world->GetJointList(); j != nullptr;) {
        b2Joint* next = j->GetNext();  // the joint is replaced in place
        physics::solve::RestoreLibrarySolve(j);
        j = next;
    }
}

}  // namespace jointbench
