/*
 * Turns members of a parsed JSON tree into floats, vectors, flags, integers and strings without
 * letting a wrong type throw. A lookup yields a pointer into the tree, or null, and the Read
 * functions take that pointer and decide between the stored value, zero and the caller's default.
 * Float components and elements all go through ValueToFloat, so vectors accept the same spellings
 * as single floats. The pointers stay usable only while the tree lives and is not changed.
 */
#include "serialization/JsonAccess.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace json_access {

namespace {

// Narrowing that stays defined for doubles beyond the float range.
float NarrowToFloat(double value) {
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // Casting a double outside the float range is undefined in C++, so such values become
    // infinities first: 1e39 gives infinity and -1e39 gives -infinity.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        float infinity = std::numeric_limits<float>::infinity();
        return value > 0.0 ? infinity : -infinity;
    }
    return static_cast<float>(value);
}

// The value of each character as a hex digit of the encoding; 0 for anything else.
struct HexDigits {
    uint8_t value[256] = {};
    constexpr HexDigits() {
        for (int c = '0'; c <= '9'; ++c) {
            value[c] = static_cast<uint8_t>(c - '0');
        }
        // Only capitals are entered, so "a" to "f" read as 0.
        for (int c = 'A'; c <= 'F'; ++c) {
            value[c] = static_cast<uint8_t>(c - 'A' + 10);
        }
    }
};
constexpr HexDigits k_hexDigits;

}  // namespace

const Json::Value* Member(const Json::Value& object, const char* key) {
    // JsonCpp's find throws on a value such as a string or an array, so the type is checked first.
    if (!object.isObject()) {
        return nullptr;
    }
    return object.find(key, key + std::strlen(key));
}

const Json::Value* PresentMember(const Json::Value& object, const char* key) {
    const Json::Value* member = Member(object, key);
    return member != nullptr && !member->isNull() ? member : nullptr;
}

float HexToFloat(const char* begin, const char* end) {
    uint32_t bits = 0;
    const size_t length = static_cast<size_t>(end - begin);
    // The loop makes eight rounds whatever the length, with the first character as the highest
    // digit. Shorter text is filled with zeros on the right, so "3F8" reads as 3F800000, which is
    // 1.0; characters after the eighth are ignored.
    for (size_t i = 0; i < 8; ++i) {
        // The cast to unsigned char keeps characters above 127 from becoming negative indexes.
        const uint32_t digit =
            i < length ? k_hexDigits.value[static_cast<unsigned char>(begin[i])] : 0u;
        bits = (bits << 4) | digit;
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float HexToFloat(const std::string& text) {
    return HexToFloat(text.data(), text.data() + text.size());
}

float ValueToFloat(const Json::Value& value, float fallback) {
    switch (value.type()) {
        case Json::intValue:
            // The widest integer type is asked for because asInt throws on values outside the
            // range of int.
            return static_cast<float>(value.asLargestInt());
        case Json::uintValue:
            return static_cast<float>(value.asLargestUInt());
        case Json::realValue:
            return NarrowToFloat(value.asDouble());
        // A string holds bits, not a decimal number: the integer 1 gives 1.0, while the string
        // "3F800000" is needed for the same result.
        case Json::stringValue: {
            // Read in place: a hex document holds a string for nearly every float.
            const char* begin = nullptr;
            const char* end = nullptr;
            return value.getString(&begin, &end) ? HexToFloat(begin, end) : 0.0f;
        }
        case Json::booleanValue:
            return value.asBool() ? 1.0f : 0.0f;
        default:
            return fallback;
    }
}

namespace {

// The two members of a vector, or of a vector array.
struct VecMembers {
    const Json::Value* x;
    const Json::Value* y;
};
constexpr MemberSlot<VecMembers> k_vecSlots[] = {{"x", &VecMembers::x}, {"y", &VecMembers::y}};

}  // namespace

float ReadFloat(const Json::Value* member, float defaultValue) {
    return IsPresent(member) ? ValueToFloat(*member, defaultValue) : defaultValue;
}

b2Vec2 ReadVec(const Json::Value* member, b2Vec2 defaultValue) {
    if (member == nullptr) {
        return defaultValue;
    }
    // The integer's own value is not looked at.
    if (member->type() == Json::intValue || member->type() == Json::uintValue) {
        return b2Vec2(0.0f, 0.0f);
    }
    const VecMembers components = FindMembers(*member, k_vecSlots);
    // The default stands in only for the whole vector: {"x": 1} with a default of (5, 5) gives (1,
    // 0).
    return b2Vec2(ReadFloat(components.x, 0.0f), ReadFloat(components.y, 0.0f));
}

Json::ArrayIndex VecArrayLength(const Json::Value* member) {
    if (member == nullptr) {
        return 0;
    }
    // Only "x" sets the length. A shorter "y" is filled with zeros by ReadVecArray, and a longer
    // one is cut off.
    const Json::Value* xs = FindMembers(*member, k_vecSlots).x;
    return xs != nullptr && xs->isArray() ? xs->size() : 0;
}

// `out` must have room for `count` vectors. With a count of 3, "x" of [1, 2] and "y" of [4] give
// (1, 4), (2, 0) and (0, 0).
void ReadVecArray(const Json::Value* member, b2Vec2* out, Json::ArrayIndex count) {
    const VecMembers lists =
        member != nullptr ? FindMembers(*member, k_vecSlots) : VecMembers{nullptr, nullptr};
    // One component of every vector, walking the list (a search of its map for each index
    // would cost several times as much); an element missing or past the end reads 0.
    auto readComponent = [out, count](const Json::Value* list, float b2Vec2::*component) {
        // Zeros go in first, so elements that the walk below does not reach are already set.
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            out[i].*component = 0.0f;
        }
        if (list == nullptr || !list->isArray()) {
            return;
        }
        const Json::Value::const_iterator end = list->end();
        for (Json::Value::const_iterator element = list->begin(); element != end; ++element) {
            // The element's own index is used, not a running count, so a gap in the array does not
            // shift later values. Indexes ascend, which is why the loop can stop at the first one
            // past `count`.
            const Json::ArrayIndex i = element.index();
            if (i >= count) {
                break;
            }
            out[i].*component = ValueToFloat(*element, 0.0f);
        }
    };
    readComponent(lists.x, &b2Vec2::x);
    readComponent(lists.y, &b2Vec2::y);
}

bool ReadBool(const Json::Value* member, bool defaultValue) {
    if (!IsPresent(member)) {
        return defaultValue;
    }
    if (member->isBool()) {
        return member->asBool();
    }
    if (member->isNumeric()) {
        // Any number but zero counts as true, so 0.5 does too.
        return member->asDouble() != 0.0;
    }
    return defaultValue;
}

bool ReadInt(const Json::Value* member, int defaultValue, int& out) {
    if (!IsPresent(member)) {
        out = defaultValue;
        return true;
    }
    if (member->isInt() || member->isBool()) {
        out = member->asInt();
        return true;
    }
    if (member->isDouble()) {
        double d = member->asDouble();
        // The cast drops the fraction, so the limits lie one beyond the int range and are
        // themselves excluded: 2147483647.9 gives 2147483647, while 2147483648 is refused.
        // Integers too large for int also arrive here and fail the same test.
        if (std::isfinite(d) && d > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
            d < static_cast<double>(std::numeric_limits<int>::max()) + 1.0) {
            out = static_cast<int>(d);
            return true;
        }
    }
    return false;
}

std::string ReadString(const Json::Value* member) {
    // asString throws for arrays and objects; numbers and flags are turned into text, so 5 gives
    // "5".
    if (!IsPresent(member) || member->isArray() || member->isObject()) {
        return std::string();
    }
    return member->asString();
}

float ReadFloat(const Json::Value& object, const char* key, float defaultValue) {
    return ReadFloat(Member(object, key), defaultValue);
}

b2Vec2 ReadVec(const Json::Value& object, const char* key, int index, b2Vec2 defaultValue) {
    const Json::Value* member = Member(object, key);
    // An absent member gives the default even when an element is asked for. Once the member
    // exists, an index past the end of a list reads 0 for that component instead.
    if (index < 0 || member == nullptr) {
        return ReadVec(member, defaultValue);
    }
    auto component = [&](const Json::Value* list) {
        if (list == nullptr || !list->isArray() ||
            static_cast<Json::ArrayIndex>(index) >= list->size()) {
            return 0.0f;
        }
        return ValueToFloat((*list)[static_cast<Json::ArrayIndex>(index)], 0.0f);
    };
    const VecMembers lists = FindMembers(*member, k_vecSlots);
    return b2Vec2(component(lists.x), component(lists.y));
}

}  // namespace json_access
