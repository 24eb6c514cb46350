// Counting what a JSON world document builds, for tests that compare a written world with a
// run's.
#pragma once

#include <box2d/box2d.h>

#include <string>

#include "serialization/Veldrin.h"

namespace testsupport {

// The dynamic bodies of a world document, or -1 when it does not read.
inline int DynamicBodies(const std::string& document) {
    Veldrin reader;
    b2World* world = reader.readFromString(document);
    if (world == nullptr) {
        return -1;
    }
    int count = 0;
    for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        count += body->GetType() == b2_dynamicBody ? 1 : 0;
    }
    delete world;
    return count;
}

}  // namespace testsupport
