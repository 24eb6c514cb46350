// libFuzzer target: any text given to Veldrin::readFromString gives a world or null, and a
// world it gives steps safely: no abort inside the library, no value that is not finite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "physics/physics.h"
#include "serialization/Veldrin.h"

namespace {

// Enough steps for bodies to meet and for the time-of-impact pass to run on what they meet.
constexpr int k_steps = 60;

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
    for (int step = 0; step < k_steps; ++step) {
        world->Step(1.0f / 60.0f, 8, 3);
        if (!AllFinite(world)) {
            std::abort();  // a world the reader accepted went non-finite: report the input
        }
    }
    delete world;
    return 0;
}
