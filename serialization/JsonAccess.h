// Type-checked access to a JSON value tree that came from outside.
//
// JsonCpp throws when a value is used as the wrong type (a member looked up in a string, a
// string converted to a number). Everything the reader takes from a document goes through
// these functions instead: a value of the wrong type reads like an absent one.
#pragma once

#include <json/json.h>

#include <string>

#include "physics/physics.h"

namespace json_access {

// The member `key` of `object`, or nullptr when `object` is not an object or has no such
// member. A member that holds null is returned.
const Json::Value* Member(const Json::Value& object, const char* key);

// As Member, but nullptr for a member holding null as well.
const Json::Value* PresentMember(const Json::Value& object, const char* key);

// Element `index` of `array`, or nullptr when `array` is not an array, the index is outside
// it, or the element is null.
const Json::Value* PresentElement(const Json::Value& array, Json::ArrayIndex index);

// A float from 8 hex digits, as the document spells the bits of a float.
float HexToFloat(const std::string& text);
float HexToFloat(const char* begin, const char* end);  // the characters of [begin, end)

// A JSON value as a float: an integer by value, a string by its hex digits, a real or bool
// by the JSON library's conversion; `fallback` for anything else.
float ValueToFloat(const Json::Value& value, float fallback);

float ReadFloat(const Json::Value& object, const char* key, float defaultValue);

// A single vector (index < 0) or element `index` of a vector array.
b2Vec2 ReadVec(const Json::Value& object, const char* key, int index, b2Vec2 defaultValue);

// The number of vectors in the vector array `key` (the length of its "x" array).
Json::ArrayIndex VecArrayLength(const Json::Value& object, const char* key);

// The first `count` vectors of the vector array `key` into `out` (missing elements read 0).
void ReadVecArray(const Json::Value& object, const char* key, b2Vec2* out, Json::ArrayIndex count);

bool ReadBool(const Json::Value& object, const char* key, bool defaultValue);

// An integer member. Absent or null gives `defaultValue`; a value that is not a number in
// the range of int leaves `out` untouched and returns false.
bool ReadInt(const Json::Value& object, const char* key, int defaultValue, int& out);

// A text member; empty when absent, null, an array or an object.
std::string ReadString(const Json::Value& object, const char* key);

}  // namespace json_access
