// One read, or one run of the JsonCpp floor, on a benchmark world: a driver for counting
// instructions, which a shared, noisy machine does not disturb the way it does timings.
//
//   valgrind --tool=callgrind --toggle-collect='*MeasuredRead*' serializer_count read 1000 hex
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFloor*' serializer_count floor 1000 hex
//
// The document is written before the measured call, and the measured work runs twice so
// that the counted second run finds the allocator already grown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "worlds/sample_worlds.h"
#include "serialization/Veldrin.h"

namespace {

const int k_bodiesPerGroup = 10;

int ReadOnce(const std::string& text) {
    std::ostringstream sink;  // the reader's notes on world settings
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    Veldrin veldrin(true);
    b2World* world = veldrin.readFromString(text);
    std::cout.rdbuf(saved);
    int bodies = world != nullptr ? world->GetBodyCount() : -1;
    delete world;
    return bodies;
}

int FloorOnce(const std::string& text, int bodies) {
    sample_worlds::WorldPtr world;
    {
        Json::Value root;
        Json::Reader reader;
        if (!reader.parse(text, root)) {
            return -1;
        }
        world = sample_worlds::BuildEveryKindWorld(bodies / k_bodiesPerGroup);
    }
    // The tree has gone before the world goes, as for a reader's caller.
    return world->GetBodyCount();
}

// Only calls through these two are counted.
__attribute__((noinline)) int MeasuredRead(const std::string& text) {
    return ReadOnce(text);
}
__attribute__((noinline)) int MeasuredFloor(const std::string& text, int bodies) {
    return FloorOnce(text, bodies);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "floor") != 0) ||
        (std::strcmp(argv[3], "readable") != 0 && std::strcmp(argv[3], "hex") != 0)) {
        std::fprintf(stderr, "usage: %s read|floor BODIES readable|hex\n", argv[0]);
        return 2;
    }
    const bool read = std::strcmp(argv[1], "read") == 0;
    const int bodies = std::atoi(argv[2]);
    const bool readable = std::strcmp(argv[3], "readable") == 0;
    sample_worlds::WorldPtr world = sample_worlds::BuildEveryKindWorld(bodies / k_bodiesPerGroup);
    const std::string text = Veldrin(readable).writeToString(world.get());
    if (read) {
        ReadOnce(text);
    } else {
        FloorOnce(text, bodies);
    }
    const int counted = read ? MeasuredRead(text) : MeasuredFloor(text, bodies);
    if (counted != bodies) {
        std::fprintf(stderr, "expected %d bodies, got %d\n", bodies, counted);
        return 1;
    }
    return 0;
}
