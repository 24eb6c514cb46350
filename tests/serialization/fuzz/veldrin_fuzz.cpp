// libFuzzer target: any text given to Veldrin::readFromString gives a world or null, and a
// world it gives steps safely: no abort inside the library, and no body ever holds a value
// that is not finite.
//
// Stepping goes through physics::StepWorld, as the program's does. A world of ordinary
// values can still diverge when its joints fight each other (two joints pulling one body
// toward places it cannot be at once, or joints that start far from their anchors): the
// position solver overshoots further every iteration. That is the solver's own behaviour,
// not the document's; StepWorld then puts the world back as it was before the step and
// stepping ends there. Values the library cannot take (beyond the reader's bounds) diverge
// as well, and at once: with no joints at all, or with one joint alone. So a world that
// diverges in its first steps is taken apart: if it still diverges without its joints, or
// with any one of them alone (but a prismatic or wheel joint, see SeparationEntersSolver), the
// reader let a value through.
//
// And what was read, stepped and written reads back whole: the second read skips nothing and
// writes the same document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../stepped_round_trip.h"
#include "physics/physics.h"
#include "serialization/Veldrin.h"

namespace {

// Enough steps for bodies to meet and for the time-of-impact pass to run on what they meet.
constexpr int k_steps = 60;

// A world whose values are out of the library's range diverges within this many steps.
constexpr int k_stepsForValuesToAct = 3;

// Every joint is kept.
constexpr int k_allJoints = -1;
// No joint is kept.
constexpr int k_noJoint = -2;

// Steps `world` up to `steps` times; returns the step at which it diverged, or 0. Aborts if a
// body is ever left non-finite.
int StepsUntilDivergence(b2World* world, int steps) {
    for (int step = 1; step <= steps; ++step) {
        const bool sound = physics::StepWorld(world, 1.0f / 60.0f, 8, 3);
        if (!physics::IsFinite(world)) {
            std::abort();  // the world must be left as it was before the diverging step
        }
        if (!sound) {
            return step;
        }
    }
    return 0;
}

// Along a prismatic or wheel axis, the bodies' separation enters the solver's mass: bodies
// slid far apart for their inertia diverge from values of any size. The reader cannot refuse
// those without refusing worlds the program stepped there, so the step guard stops them.
bool SeparationEntersSolver(const b2Joint* joint) {
    return joint->GetType() == e_prismaticJoint || joint->GetType() == e_wheelJoint;
}

// Reads `text` again and keeps only the joint numbered `keep` (in the world's list), or every
// joint, or none; returns whether that world diverges within the first steps.
bool DivergesEarlyWith(const std::string& text, int keep) {
    Veldrin veldrin(false);
    b2World* world = veldrin.readFromString(text);
    std::vector<b2Joint*> joints;
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        joints.push_back(j);
    }
    if (keep >= 0 && SeparationEntersSolver(joints[keep])) {
        delete world;
        return false;
    }
    if (keep != k_allJoints) {
        // A gear keeps the two joints it couples, and goes before them: it holds them.
        std::vector<b2Joint*> kept;
        if (keep >= 0) {
            kept.push_back(joints[keep]);
            if (joints[keep]->GetType() == e_gearJoint) {
                auto* gear = static_cast<b2GearJoint*>(joints[keep]);
                kept.push_back(gear->GetJoint1());
                kept.push_back(gear->GetJoint2());
            }
        }
        for (const bool gears : {true, false}) {
            for (b2Joint*& joint : joints) {
                if (joint != nullptr && (joint->GetType() == e_gearJoint) == gears &&
                    std::find(kept.begin(), kept.end(), joint) == kept.end()) {
                    world->DestroyJoint(joint);
                    joint = nullptr;
                }
            }
        }
    }
    const bool diverges = StepsUntilDivergence(world, k_stepsForValuesToAct) != 0;
    delete world;
    return diverges;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Veldrin veldrin(true);
    b2World* world = veldrin.readFromString(text);
    if (world == nullptr) {
        return 0;
    }
    // What was read can be written back.
    veldrin.writeToString(world);

    // The document's own switches decide continuous physics and the rest.
    const int divergedAt = StepsUntilDivergence(world, k_steps);
    const int jointCount = world->GetJointCount();
    delete world;

    if (!stepped_round_trip::Check(text, k_steps).failure.empty()) {
        std::abort();  // the written world lost an object, or came back different
    }

    if (divergedAt != 0 && divergedAt <= k_stepsForValuesToAct) {
        if (DivergesEarlyWith(text, k_noJoint)) {
            std::abort();  // a body's or a fixture's value the library cannot take
        }
        for (int keep = 0; keep < jointCount; ++keep) {
            if (DivergesEarlyWith(text, keep)) {
                std::abort();  // a joint's value the library cannot take
            }
        }
    }
    return 0;
}
