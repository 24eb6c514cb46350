// Helpers shared by the serializer's tests.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>

#include "sample_worlds.h"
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

// A JSON leaf as a number: integers, reals and 8-digit hex strings; NaN for anything else.
inline double LeafNumber(const Json::Value& v) {
    if (v.isNumeric()) {
        return v.asDouble();
    }
    if (v.isString() && v.asString().size() == 8) {
        return Veldrin::hexToFloat(v.asString());
    }
    return std::nan("");
}

// Two documents equal up to float rounding: same keys, same strings and flags, numbers
// within a relative tolerance. The path of the first difference goes to `where`.
inline bool NearlyEqual(const Json::Value& a, const Json::Value& b, std::string& where,
                        const std::string& path = "", double tolerance = 1e-4) {
    if (a.isObject() && b.isObject()) {
        for (const std::string& key : a.getMemberNames()) {
            if (!b.isMember(key)) {
                where = path + "/" + key + " missing on the right";
                return false;
            }
            if (!NearlyEqual(a[key], b[key], where, path + "/" + key, tolerance)) {
                return false;
            }
        }
        for (const std::string& key : b.getMemberNames()) {
            if (!a.isMember(key)) {
                where = path + "/" + key + " missing on the left";
                return false;
            }
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        if (a.size() != b.size()) {
            where = path + " sizes differ";
            return false;
        }
        for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
            if (!NearlyEqual(a[i], b[i], where, path + "[" + std::to_string(i) + "]", tolerance)) {
                return false;
            }
        }
        return true;
    }
    double x = LeafNumber(a);
    double y = LeafNumber(b);
    if (!std::isnan(x) && !std::isnan(y) && !a.isBool() && !b.isBool()) {
        // Numbers are floats widened to doubles: with no tolerance they must be the same float.
        bool same = tolerance == 0.0 ? static_cast<float>(x) == static_cast<float>(y)
                                     : std::fabs(x - y) <= tolerance * std::max(1.0, std::fabs(x));
        if (same) {
            return true;
        }
        where = path + ": " + a.toStyledString() + " vs " + b.toStyledString();
        return false;
    }
    if (a == b) {
        return true;
    }
    where = path + ": " + a.toStyledString() + " vs " + b.toStyledString();
    return false;
}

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
