// libFuzzer target: any text given to Veldrin::readFromString gives a world or null.
#include <cstddef>
#include <cstdint>
#include <string>

#include "serialization/Veldrin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Veldrin veldrin(true);
    b2World* world = veldrin.readFromString(std::string(reinterpret_cast<const char*>(data), size));
    if (world != nullptr) {
        // What was read can be written back.
        veldrin.writeToString(world);
        delete world;
    }
    return 0;
}
