// Type-checked access to a JSON value tree that came from outside.
//
// JsonCpp throws when a value is used as the wrong type (a member looked up in a string, a
// string converted to a number). Everything the reader takes from a document goes through
// these functions instead: a value of the wrong type reads like an absent one.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "physics/physics.h"

namespace json_access {

// ---------------------------------------------------------------------------------------
// Finding members

// The member `key` of `object`, or nullptr when `object` is not an object or has no such
// member. A member that holds null is returned.
const Json::Value* Member(const Json::Value& object, const char* key);

// As Member, but nullptr for a member holding null as well.
const Json::Value* PresentMember(const Json::Value& object, const char* key);

// Whether a member found is there and not null.
inline bool IsPresent(const Json::Value* member) {
    return member != nullptr && !member->isNull();
}

// Calls `visit(element, index)` for the elements of `array` from index 0 up to the first
// that is null or missing (past the end, or a gap in an array built by hand); nothing when
// `array` is not an array. Walking the array spares a search of its map for every index.
// The elements are const when `array` is.
template <typename Array, typename Visit>
void ForEachLeadingElement(Array& array, Visit&& visit) {
    static_assert(std::is_same_v<std::remove_const_t<Array>, Json::Value>, "a JSON value");
    if (!array.isArray()) {
        return;
    }
    Json::ArrayIndex index = 0;
    const auto end = array.end();
    for (auto element = array.begin(); element != end; ++element, ++index) {
        if (element.index() != index || element->isNull()) {
            return;
        }
        visit(*element, index);
    }
}

// One entry of an object's table of keys: the key, and the field of `Fields` that receives
// the member of that name.
template <typename Fields>
struct MemberSlot {
    std::string_view key;
    const Json::Value* Fields::*field;
};

// The members of `object` that `slots` names, each in its field of `Fields` (as Member
// gives it: nullptr when absent or when `object` is not an object, a null member kept).
//
// A keyed lookup searches the object's map, building a key and comparing it against several
// members; the reader asks a body for about twenty keys and a body holds about ten members.
// Walking the members once and matching each against the table costs a fraction of that.
// Each name is compared whole (its length first), so "angle" and "angle\u0000" stay apart
// as in a lookup, and JsonCpp keeps one member per key (the last one of a duplicated key).
template <typename Fields, std::size_t N>
Fields FindMembers(const Json::Value& object, const MemberSlot<Fields> (&slots)[N]) {
    Fields fields{};
    if (!object.isObject()) {
        return fields;
    }
    const Json::Value::const_iterator end = object.end();
    for (Json::Value::const_iterator member = object.begin(); member != end; ++member) {
        const char* nameEnd = nullptr;
        const char* name = member.memberName(&nameEnd);
        const std::string_view key(name, static_cast<std::size_t>(nameEnd - name));
        for (const MemberSlot<Fields>& slot : slots) {
            if (slot.key == key) {
                fields.*slot.field = &*member;
                break;
            }
        }
    }
    return fields;
}

// ---------------------------------------------------------------------------------------
// Values of members already found. `member` is what Member or FindMembers gave: nullptr
// for an absent member.

// A float from 8 hex digits, as the document spells the bits of a float.
float HexToFloat(const std::string& text);
float HexToFloat(const char* begin, const char* end);  // the characters of [begin, end)

// A JSON value as a float: an integer by value, a string by its hex digits, a real or bool
// by the JSON library's conversion; `fallback` for anything else.
float ValueToFloat(const Json::Value& value, float fallback);

// `defaultValue` when absent or null.
float ReadFloat(const Json::Value* member, float defaultValue);

// A single vector {"x": ..., "y": ...}: `defaultValue` when absent; (0, 0) for an integer
// (the form of a zero vector), null or anything but an object, each missing component 0.
b2Vec2 ReadVec(const Json::Value* member, b2Vec2 defaultValue);

// The number of vectors in a vector array {"x": [...], "y": [...]} (the length of its "x").
Json::ArrayIndex VecArrayLength(const Json::Value* member);

// The first `count` vectors of a vector array into `out` (missing elements read 0).
void ReadVecArray(const Json::Value* member, b2Vec2* out, Json::ArrayIndex count);

// `defaultValue` when absent, null or neither a flag nor a number.
bool ReadBool(const Json::Value* member, bool defaultValue);

// An integer. Absent or null gives `defaultValue`; a value that is not a number in the
// range of int leaves `out` untouched and returns false.
bool ReadInt(const Json::Value* member, int defaultValue, int& out);

// A text; empty when absent, null, an array or an object.
std::string ReadString(const Json::Value* member);

// ---------------------------------------------------------------------------------------
// Members by key, for the few places that read one or two.

float ReadFloat(const Json::Value& object, const char* key, float defaultValue);

// A single vector (index < 0) or element `index` of a vector array.
b2Vec2 ReadVec(const Json::Value& object, const char* key, int index, b2Vec2 defaultValue);

}  // namespace json_access
