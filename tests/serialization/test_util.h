// Helpers shared by the serializer's tests.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>

#include "document_compare.h"
#include "worlds/sample_worlds.h"
#include "serialization/Veldrin.h"

namespace test_util {

using sample_worlds::WorldPtr;

// What `action` printed on standard output.
inline std::string CapturedOutput(const std::function<void()>& action) {
    std::cout.flush();
    testing::internal::CaptureStdout();
    action();
    std::cout.flush();
    return testing::internal::GetCapturedStdout();
}

inline Json::Value Parse(const std::string& text) {
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, root)) << reader.getFormattedErrorMessages();
    return root;
}

// Reads `text`, keeping the messages in `output`.
inline WorldPtr Read(Veldrin& veldrin, const std::string& text, std::string* output = nullptr) {
    b2World* world = nullptr;
    std::string printed = CapturedOutput([&] { world = veldrin.readFromString(text); });
    if (output != nullptr) {
        *output = printed;
    }
    return WorldPtr(world);
}

inline int CountBodies(b2World* world) {
    return world->GetBodyCount();
}

// Bodies in the order of the world's body list.
inline std::vector<b2Body*> Bodies(b2World* world) {
    std::vector<b2Body*> bodies;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        bodies.push_back(b);
    }
    return bodies;
}

inline std::vector<b2Fixture*> VisibleFixtures(b2Body* body) {
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f : physics::Fixtures(body)) {
        fixtures.push_back(f);
    }
    return fixtures;
}

using document_compare::LeafNumber;
using document_compare::NearlyEqual;

// Polygon vertex lists rotated to start at the rightmost (then lowest) vertex, where the
// library's point-set operation starts them: a box made with SetAsBox and read back holds
// the same vertices in the same turning order from another start.
inline void NormalizePolygons(Json::Value& doc) {
    for (Json::Value& body : doc["body"]) {
        if (!body.isMember("fixture")) {
            continue;
        }
        for (Json::Value& fixture : body["fixture"]) {
            if (!fixture.isMember("polygon")) {
                continue;
            }
            Json::Value& vertices = fixture["polygon"]["vertices"];
            Json::Value xs = vertices["x"];
            Json::Value ys = vertices["y"];
            Json::ArrayIndex n = xs.size();
            Json::ArrayIndex start = 0;
            for (Json::ArrayIndex i = 1; i < n; ++i) {
                double x = LeafNumber(xs[i]);
                double y = LeafNumber(ys[i]);
                double bx = LeafNumber(xs[start]);
                double by = LeafNumber(ys[start]);
                if (x > bx + 1e-6 || (std::fabs(x - bx) <= 1e-6 && y < by)) {
                    start = i;
                }
            }
            for (Json::ArrayIndex i = 0; i < n; ++i) {
                vertices["x"][i] = xs[(start + i) % n];
                vertices["y"][i] = ys[(start + i) % n];
            }
        }
    }
}

}  // namespace test_util
