// Veldrin: construction, value encodings, index lookups and the name tables.
#include "serialization/Veldrin.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "serialization/JsonAccess.h"

namespace {

// Searches with find, since operator[] would add an empty entry for each object asked about. An
// object without an entry and one named "" give the same result.
template <typename Key>
std::string NameIn(const std::map<Key*, std::string>& table, Key* object) {
    auto found = table.find(object);
    return found != table.end() ? found->second : std::string();
}

// The map is ordered by address, so among objects sharing a name the one at the lowest address is
// returned, not the one named first. Asking for "" finds objects with an empty entry, not those
// without one.
template <typename Key>
Key* FirstNamed(const std::map<Key*, std::string>& table, const std::string& name) {
    for (const auto& entry : table) {
        if (entry.second == name) {
            return entry.first;
        }
    }
    return nullptr;
}

// Appends to `out` without clearing it and returns its whole size: two matches added to a vector
// of three give 5.
template <typename Key>
int AllNamed(const std::map<Key*, std::string>& table, const std::string& name,
             std::vector<Key*>& out) {
    for (const auto& entry : table) {
        if (entry.second == name) {
            out.push_back(entry.first);
        }
    }
    return static_cast<int>(out.size());
}

}  // namespace

Veldrin::Veldrin(bool useReadableFloats)
    : m_readableFloats(useReadableFloats), m_messages(&std::cout) {}

void Veldrin::setMessageStream(std::ostream* stream) {
    m_messages = stream;
}

std::ostream& Veldrin::messages() {
    if (m_messages != nullptr) {
        return *m_messages;
    }
    // A stream without a buffer takes every write and keeps nothing. One per thread, since
    // writing sets its state.
    thread_local std::ostream nowhere(nullptr);
    return nowhere;
}

// ---------------------------------------------------------------------------------------
// Value encodings

void Veldrin::floatToJson(const char* name, float value, Json::Value& object) {
    // Zero and one become integers in both modes; negative zero compares equal to 0 and loses its
    // sign. NaN equals neither, so it falls through to the hex branch.
    if (value == 0.0f) {
        object[name] = 0;
    } else if (value == 1.0f) {
        object[name] = 1;
    } else if (m_readableFloats && std::isfinite(value)) {
        // Widening to double is exact, so converting this number back gives the same float.
        object[name] = static_cast<double>(value);
    } else {
        // Hex in either mode for infinities and NaN, which have no JSON number: the reader
        // then reads them back as what they are and treats the one object that holds them.
        object[name] = floatToHex(value);
    }
}

float Veldrin::jsonToFloat(const char* name, Json::Value& object, float defaultValue) {
    return json_access::ReadFloat(object, name, defaultValue);
}

// A negative index writes one vector, as an object or as plain 0 for the zero vector. Otherwise
// the value becomes one element of two parallel arrays: (1, 2) at index 0 and (3, 4) at index 1
// give x [1, 3] and y [2, 4].
void Veldrin::vecToJson(const char* name, b2Vec2 value, Json::Value& object, int index) {
    if (index < 0) {
        if (value.x != 0.0f || value.y != 0.0f) {
            Json::Value vector(Json::objectValue);
            floatToJson("x", value.x, vector);
            floatToJson("y", value.y, vector);
            object[name] = std::move(vector);
        } else {
            object[name] = 0;
        }
        return;
    }
    // The member must be absent, null or already an object here, as JsonCpp refuses a string key
    // on a number or an array.
    Json::Value& arrays = object[name];
    auto component = [this](float c) {
        if (m_readableFloats && std::isfinite(c)) {
            return Json::Value(static_cast<double>(c));
        }
        // Unlike floatToJson, this shortens only zero: in hex mode a component of 1 is written as
        // "3F800000".
        return c == 0.0f ? Json::Value(0) : Json::Value(floatToHex(c));
    };
    arrays["x"][index] = component(value.x);
    arrays["y"][index] = component(value.y);
}

b2Vec2 Veldrin::jsonToVec(const char* name, Json::Value& object, int index, b2Vec2 defaultValue) {
    return json_access::ReadVec(object, name, index, defaultValue);
}

// Copies the bit pattern, so infinities, NaN and negative zero keep their bits. The digits run
// from the highest down whatever the machine's byte order: -2 gives "C0000000".
std::string Veldrin::floatToHex(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Eight digits and the terminator that snprintf adds; the returned string takes just the
    // digits.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(bits));
    return std::string(text, 8);
}

float Veldrin::hexToFloat(std::string text) {
    return json_access::HexToFloat(text);
}

// ---------------------------------------------------------------------------------------
// Index lookups

int Veldrin::lookupBodyIndex(b2Body* body) {
    // The reader counts bodies from 0, so a result of 0 does not by itself tell the first body
    // from one that has no index.
    auto found = m_indexOfBody.find(body);
    return found != m_indexOfBody.end() ? found->second : 0;
}

int Veldrin::lookupJointIndex(b2Joint* joint) {
    auto found = m_indexOfJoint.find(joint);
    return found != m_indexOfJoint.end() ? found->second : 0;
}

// ---------------------------------------------------------------------------------------
// Name tables

void Veldrin::setBodyName(b2Body* body, const char* name) {
    // Null is stored as an empty name, because a std::string cannot be assigned from a null
    // pointer. The entry is replaced or emptied, not removed, and it is keyed by address, so it
    // does not notice when the body is destroyed.
    m_nameOfBody[body] = name != nullptr ? name : "";
}

void Veldrin::setFixtureName(b2Fixture* fixture, const char* name) {
    m_nameOfFixture[fixture] = name != nullptr ? name : "";
}

void Veldrin::setJointName(b2Joint* joint, const char* name) {
    m_nameOfJoint[joint] = name != nullptr ? name : "";
}

std::string Veldrin::getBodyName(b2Body* body) {
    return NameIn(m_nameOfBody, body);
}

std::string Veldrin::getFixtureName(b2Fixture* fixture) {
    return NameIn(m_nameOfFixture, fixture);
}

std::string Veldrin::getJointName(b2Joint* joint) {
    return NameIn(m_nameOfJoint, joint);
}

// Gives null when no entry matches. The search walks the whole table in the worst case, so a
// caller with many lookups does better to keep the pointer.
b2Body* Veldrin::getBodyByName(std::string name) {
    return FirstNamed(m_nameOfBody, name);
}

b2Fixture* Veldrin::getFixtureByName(std::string name) {
    return FirstNamed(m_nameOfFixture, name);
}

b2Joint* Veldrin::getJointByName(std::string name) {
    return FirstNamed(m_nameOfJoint, name);
}

int Veldrin::getBodiesByName(std::string name, std::vector<b2Body*>& out) {
    return AllNamed(m_nameOfBody, name, out);
}

int Veldrin::getFixturesByName(std::string name, std::vector<b2Fixture*>& out) {
    return AllNamed(m_nameOfFixture, name, out);
}

int Veldrin::getJointsByName(std::string name, std::vector<b2Joint*>& out) {
    return AllNamed(m_nameOfJoint, name, out);
}
