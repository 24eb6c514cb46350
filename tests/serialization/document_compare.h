// Comparing two JSON documents up to float rounding. Needs only JsonCpp, so that the fuzz
// target can use it as well as the tests.
#pragma once

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "serialization/Veldrin.h"

namespace document_compare {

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

}  // namespace document_compare
