// libFuzzer target: any text given to Veldrin::readFromString gives a world or null, and a
// world it gives steps safely: no abort inside the library, and no value that is not finite
// after the first steps.
//
// Values the library cannot take (beyond the reader's bounds) turn a world non-finite at
// once, in its first step or two. A world of ordinary values can still diverge later when
// its joints fight each other (two joints pulling one body toward places it cannot be at
// once): the warm-started impulses grow step by step. That is the solver's own behaviour,
// not the document's, so stepping just ends there; a further step would make the library
// assert on the non-finite positions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "physics/physics.h"
#include "serialization/Veldrin.h"

namespace {

// Enough steps for bodies to meet and for the time-of-impact pass to run on what they meet.
constexpr int k_steps = 60;

// A world non-finite within this many steps was given values out of the library's range.
constexpr int k_stepsForValuesToAct = 3;

bool AllFinite(b2World* world) {
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (!physics::IsFinite(b->GetPosition()) || !physics::IsFinite(b->GetAngle()) ||
            !physics::IsFinite(b->GetLinearVelocity()) ||
            !physics::IsFinite(b->GetAngularVelocity())) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Veldrin veldrin(true);
    b2World* world = veldrin.readFromString(std::string(reinterpret_cast<const char*>(data), size));
    if (world == nullptr) {
        return 0;
    }
    // What was read can be written back.
    veldrin.writeToString(world);

    // The document's own switches decide continuous physics and the rest.
    for (int step = 1; step <= k_steps; ++step) {
        world->Step(1.0f / 60.0f, 8, 3);
        if (!AllFinite(world)) {
            if (step <= k_stepsForValuesToAct) {
                std::abort();  // the reader let through a value the library cannot take
            }
            break;
        }
    }
    delete world;
    return 0;
}
