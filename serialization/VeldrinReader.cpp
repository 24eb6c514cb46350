// Veldrin: the world reader.
//
// Every value is taken from the document through the type-checked accessors of
// JsonAccess.h, and every object goes to the library through the physics layer's checked
// creation. An object the library would reject is skipped with one line on the message
// stream naming it; the rest of the document is still read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "serialization/DocumentScan.h"
#include "serialization/JointKinds.h"
#include "serialization/JsonAccess.h"
#include "serialization/ReaderLimits.h"
#include "serialization/Veldrin.h"

using json_access::FindMembers;
using json_access::ForEachLeadingElement;
using json_access::IsPresent;
using json_access::Member;
using json_access::MemberSlot;
using json_access::ReadBool;
using json_access::ReadFloat;
using json_access::ReadInt;
using json_access::ReadString;
using json_access::ReadVec;
using json_access::VecArrayLength;
using namespace reader_limits;

namespace {

const b2Vec2 k_zero(0.0f, 0.0f);

// "body 3", or "body" for an object read on its own, outside a world read.
std::string Numbered(const char* kind, int index) {
    std::string text(kind);
    if (index >= 0) {
        text += " " + std::to_string(index);
    }
    return text;
}

std::string FixtureLabel(int bodyIndex, int fixtureIndex) {
    return Numbered("fixture", fixtureIndex) + " of " + Numbered("body", bodyIndex);
}

std::string JointLabel(int jointIndex, const std::string& type) {
    return Numbered("joint", jointIndex) + " (" + type + ")";
}

// ---------------------------------------------------------------------------------------
// The keys of each kind of object, and where the reader keeps the member of each name. An
// object is walked once for all of its keys (see FindMembers), not searched once per key.

struct WorldMembers {
    const Json::Value* gravity;
    const Json::Value* allowSleep;
    const Json::Value* autoClearForces;
    const Json::Value* warmStarting;
    const Json::Value* continuousPhysics;
    const Json::Value* subStepping;
    const Json::Value* body;
    const Json::Value* joint;
    const Json::Value* listOrder;
};
constexpr MemberSlot<WorldMembers> k_worldSlots[] = {
    {"gravity", &WorldMembers::gravity},
    {"allowSleep", &WorldMembers::allowSleep},
    {"autoClearForces", &WorldMembers::autoClearForces},
    {"warmStarting", &WorldMembers::warmStarting},
    {"continuousPhysics", &WorldMembers::continuousPhysics},
    {"subStepping", &WorldMembers::subStepping},
    {"body", &WorldMembers::body},
    {"joint", &WorldMembers::joint},
    {Veldrin::k_listOrderKey, &WorldMembers::listOrder},
};

struct BodyMembers {
    const Json::Value* type;
    const Json::Value* position;
    const Json::Value* angle;
    const Json::Value* linearVelocity;
    const Json::Value* angularVelocity;
    const Json::Value* linearDamping;
    const Json::Value* angularDamping;
    const Json::Value* gravityScale;
    const Json::Value* allowSleep;
    const Json::Value* awake;
    const Json::Value* fixedRotation;
    const Json::Value* bullet;
    const Json::Value* active;
    const Json::Value* name;
    const Json::Value* fixture;
    const Json::Value* mass;
    const Json::Value* massCenter;
    const Json::Value* inertia;
};
constexpr MemberSlot<BodyMembers> k_bodySlots[] = {
    {"type", &BodyMembers::type},
    {"position", &BodyMembers::position},
    {"angle", &BodyMembers::angle},
    {"linearVelocity", &BodyMembers::linearVelocity},
    {"angularVelocity", &BodyMembers::angularVelocity},
    {"linearDamping", &BodyMembers::linearDamping},
    {"angularDamping", &BodyMembers::angularDamping},
    {"gravityScale", &BodyMembers::gravityScale},
    {"allowSleep", &BodyMembers::allowSleep},
    {"awake", &BodyMembers::awake},
    {"fixedRotation", &BodyMembers::fixedRotation},
    {"bullet", &BodyMembers::bullet},
    {"active", &BodyMembers::active},
    {"name", &BodyMembers::name},
    {"fixture", &BodyMembers::fixture},
    {"massData-mass", &BodyMembers::mass},
    {"massData-center", &BodyMembers::massCenter},
    {"massData-I", &BodyMembers::inertia},
};

struct FixtureMembers {
    const Json::Value* restitution;
    const Json::Value* friction;
    const Json::Value* density;
    const Json::Value* sensor;
    const Json::Value* categoryBits;
    const Json::Value* maskBits;
    const Json::Value* groupIndex;
    const Json::Value* circle;
    const Json::Value* edge;
    const Json::Value* loop;
    const Json::Value* chain;
    const Json::Value* polygon;
    const Json::Value* name;
};
constexpr MemberSlot<FixtureMembers> k_fixtureSlots[] = {
    {"restitution", &FixtureMembers::restitution},
    {"friction", &FixtureMembers::friction},
    {"density", &FixtureMembers::density},
    {"sensor", &FixtureMembers::sensor},
    {"filter-categoryBits", &FixtureMembers::categoryBits},
    {"filter-maskBits", &FixtureMembers::maskBits},
    {"filter-groupIndex", &FixtureMembers::groupIndex},
    {"circle", &FixtureMembers::circle},
    {"edge", &FixtureMembers::edge},
    {"loop", &FixtureMembers::loop},
    {"chain", &FixtureMembers::chain},
    {"polygon", &FixtureMembers::polygon},
    {"name", &FixtureMembers::name},
};

// The keys of every shape kind: a circle's, an edge's, and the vertices of a loop, chain or
// polygon with a chain's ghost vertices.
struct ShapeMembers {
    const Json::Value* radius;
    const Json::Value* center;
    const Json::Value* vertex0;
    const Json::Value* vertex1;
    const Json::Value* vertex2;
    const Json::Value* vertex3;
    const Json::Value* hasVertex0;
    const Json::Value* hasVertex3;
    const Json::Value* vertices;
    const Json::Value* hasPrevVertex;
    const Json::Value* hasNextVertex;
    const Json::Value* prevVertex;
    const Json::Value* nextVertex;
    const Json::Value* normals;
};
constexpr MemberSlot<ShapeMembers> k_shapeSlots[] = {
    {"radius", &ShapeMembers::radius},
    {"center", &ShapeMembers::center},
    {"vertex0", &ShapeMembers::vertex0},
    {"vertex1", &ShapeMembers::vertex1},
    {"vertex2", &ShapeMembers::vertex2},
    {"vertex3", &ShapeMembers::vertex3},
    {"hasVertex0", &ShapeMembers::hasVertex0},
    {"hasVertex3", &ShapeMembers::hasVertex3},
    {"vertices", &ShapeMembers::vertices},
    {"hasPrevVertex", &ShapeMembers::hasPrevVertex},
    {"hasNextVertex", &ShapeMembers::hasNextVertex},
    {"prevVertex", &ShapeMembers::prevVertex},
    {"nextVertex", &ShapeMembers::nextVertex},
    {"normals", &ShapeMembers::normals},
};

// The keys every joint has; the keys of each kind are in its table (JointKinds.h).
struct JointMembers {
    const Json::Value* type;
    const Json::Value* bodyA;
    const Json::Value* bodyB;
    const Json::Value* collideConnected;
    const Json::Value* name;
};
constexpr MemberSlot<JointMembers> k_jointSlots[] = {
    {"type", &JointMembers::type},   {"bodyA", &JointMembers::bodyA},
    {"bodyB", &JointMembers::bodyB}, {"collideConnected", &JointMembers::collideConnected},
    {"name", &JointMembers::name},
};

// ---------------------------------------------------------------------------------------

// The array `list` (the member `key`), or nullptr when absent or null. A value of another
// type is reported and read as no elements.
// `owner` gives the name of the object holding the list, for the message.
template <typename Owner>
const Json::Value* ObjectList(std::ostream& messages, const Json::Value* list, const char* key,
                              const Owner& owner) {
    if (!IsPresent(list)) {
        return nullptr;
    }
    if (!list->isArray()) {
        messages << "Ignored \"" << key << "\" of " << owner() << ": not an array" << std::endl;
        return nullptr;
    }
    return list;
}

std::vector<b2Vec2> ReadVertices(const Json::Value* verticesValue) {
    Json::ArrayIndex count = VecArrayLength(verticesValue);
    std::vector<b2Vec2> vertices(count);
    json_access::ReadVecArray(verticesValue, vertices.data(), count);
    return vertices;
}

void CheckVertices(RangeCheck& check, const b2Vec2* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        check.Within("vertices", vertices[i], k_maxCoordinate);
    }
}

// Why `value` holds a number a float cannot hold, or empty: the first JSON number among
// its members (and theirs, but the member `skipped`) beyond the largest float, which reads
// as infinite. Asked only once an object has been refused for a number that is not finite,
// so that the usual read takes no second walk.
std::string NumberBeyondFloat(const Json::Value& value, const char* key,
                              const char* skipped = nullptr) {
    if (value.isObject()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string name = it.name();
            if (skipped != nullptr && name == skipped) {
                continue;
            }
            std::string found = NumberBeyondFloat(*it, name.c_str(), skipped);
            if (!found.empty()) {
                return found;
            }
        }
    } else if (value.isArray()) {
        for (const Json::Value& element : value) {
            std::string found = NumberBeyondFloat(element, key, skipped);
            if (!found.empty()) {
                return found;
            }
        }
    } else if (value.isDouble() && std::fabs(value.asDouble()) > FLT_MAX) {
        return "\"" + std::string(key) + "\" is too large for the library's float (" +
               NumberText(value.asDouble()) + ")";
    }
    return std::string();
}

// `fallback`, or the number of `object` a float cannot hold when there is one.
std::string NotFiniteReason(const Json::Value& object, const std::string& fallback,
                            const char* skipped = nullptr) {
    std::string beyond = NumberBeyondFloat(object, "", skipped);
    return beyond.empty() ? fallback : beyond;
}

// 1 / the body's rotational inertia about its centre of mass, 0 when it does not turn.
float InverseInertia(const b2Body* body) {
    if (body->GetType() != b2_dynamicBody || body->IsFixedRotation()) {
        return 0.0f;
    }
    const b2Vec2 centre = body->GetLocalCenter();
    const float inertia = body->GetInertia() - body->GetMass() * b2Dot(centre, centre);
    return inertia > 0.0f ? 1.0f / inertia : 0.0f;
}

// Whether mass data's inertia about the body origin is only the centre's part, mass ×
// |centre|², up to the rounding of a float: the body has no inertia about its centre.
bool NoInertiaAboutCentre(const b2MassData& massData) {
    if (massData.I == 0.0f || massData.mass <= 0.0f) {
        return false;
    }
    const float centrePart = massData.mass * b2Dot(massData.center, massData.center);
    return std::fabs(massData.I - centrePart) <= 4.0f * FLT_EPSILON * centrePart;
}

// Whether a joint between the two bodies at the given local anchors stays within the
// solver's range: the lever arm is the span from one body's centre of mass through both
// anchors to the other's, since either anchor may turn to face the other. `scale` is the
// length of an axis the joint uses as given (a wheel's), which multiplies the arms.
//
// Only what stepping leaves unchanged enters: local anchors, local centres and inertias. A
// world the program stepped and wrote thus reads back with every joint it had, wherever its
// bodies went. (Where the bodies' separation itself enters the solver, as along a prismatic
// or wheel axis, a body that slides too far for its inertia makes the solver diverge, and
// the step guard stops that world.)
bool LeverArmsFit(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA,
                  const b2Vec2& localAnchorB, float scale = 1.0f) {
    const float armA = b2Distance(localAnchorA, bodyA->GetLocalCenter());
    const float armB = b2Distance(localAnchorB, bodyB->GetLocalCenter());
    const double lever = (static_cast<double>(armA) + armB) * std::max(scale, 1.0f);
    const double product =
        lever * lever * (static_cast<double>(InverseInertia(bodyA)) + InverseInertia(bodyB));
    // Anchors that are not finite pass here: the physics layer refuses them with its own
    // message.
    return !(product > static_cast<double>(k_maxLeverSquaredOverInertia));
}

// The point-set operation starts the hull at its rightmost point; turned back to start at
// the document's first vertex, the polygon is the one written, whose first face breaks the
// ties of the narrow phase (a body resting exactly on another's centre) the same way.
void StartAtFirstVertex(b2PolygonShape& polygon, const b2Vec2& first) {
    for (int32 i = 1; i < polygon.m_count; ++i) {
        if (polygon.m_vertices[i] == first) {
            std::rotate(polygon.m_vertices, polygon.m_vertices + i,
                        polygon.m_vertices + polygon.m_count);
            std::rotate(polygon.m_normals, polygon.m_normals + i,
                        polygon.m_normals + polygon.m_count);
            return;
        }
    }
}

// The velocity component v0 for which the library's v0 + shift, in float arithmetic, is
// `velocity` (or comes nearest to it).
float VelocityBeforeShift(float velocity, float shift) {
    float start = velocity - shift;
    for (int step = 0; step < 64 && std::isfinite(start); ++step) {
        const float reached = start + shift;
        if (reached == velocity) {
            break;
        }
        start = std::nextafter(start, reached < velocity ? FLT_MAX : -FLT_MAX);
    }
    return start;
}

// The polygon's face normals from the document, where the library gave them otherwise than it
// computes them from the vertices (a box made at an angle has its normals rotated, which
// differ in their last bits). Taken only when each is within rounding of the computed one;
// false, the polygon unchanged, otherwise.
bool TakeNormals(b2PolygonShape& polygon, const Json::Value* normalsValue) {
    if (VecArrayLength(normalsValue) != static_cast<Json::ArrayIndex>(polygon.m_count)) {
        return false;
    }
    b2Vec2 normals[b2_maxPolygonVertices];
    json_access::ReadVecArray(normalsValue, normals,
                              static_cast<Json::ArrayIndex>(polygon.m_count));
    for (int32 i = 0; i < polygon.m_count; ++i) {
        if (!physics::IsFinite(normals[i]) ||
            !(b2DistanceSquared(normals[i], polygon.m_normals[i]) <= 1e-10f)) {
            return false;
        }
    }
    std::copy(normals, normals + polygon.m_count, polygon.m_normals);
    return true;
}

// Whether the polygon holds the document's vertices, in their order.
bool SameVertices(const b2PolygonShape& polygon, const b2Vec2* vertices, Json::ArrayIndex count) {
    if (polygon.m_count != static_cast<int32>(count)) {
        return false;
    }
    for (int32 i = 0; i < polygon.m_count; ++i) {
        if (!(polygon.m_vertices[i] == vertices[i])) {
            return false;
        }
    }
    return true;
}

// The members of a joint object by key, walked once for the common keys and the kind's.
class JointObject {
public:
    explicit JointObject(const Json::Value& object) {
        m_members.reserve(object.size());
        for (auto member = object.begin(); member != object.end(); ++member) {
            const char* nameEnd = nullptr;
            const char* name = member.memberName(&nameEnd);
            m_members.emplace_back(std::string_view(name, static_cast<size_t>(nameEnd - name)),
                                   &*member);
        }
    }
    // nullptr when absent. JsonCpp keeps one member per key.
    const Json::Value* Find(std::string_view key) const {
        for (const auto& member : m_members) {
            if (member.first == key) {
                return member.second;
            }
        }
        return nullptr;
    }
    JointMembers Common() const {
        JointMembers members{};
        for (const MemberSlot<JointMembers>& slot : k_jointSlots) {
            members.*slot.field = Find(slot.key);
        }
        return members;
    }

private:
    std::vector<std::pair<std::string_view, const Json::Value*>> m_members;
};

void CheckRange(RangeCheck& check, const char* key, joint_kinds::Range range, float value) {
    switch (range.rule) {
        case joint_kinds::Rule::Within:
            check.Within(key, value, range.bound);
            break;
        case joint_kinds::Rule::NonNegative:
            check.NonNegative(key, value, range.bound);
            break;
        case joint_kinds::Rule::Frequency:
            check.ZeroOrNonNegativeBetween(key, value, k_minFrequency, range.bound);
            break;
        case joint_kinds::Rule::LengthAtMost:
        case joint_kinds::Rule::Any:
            break;
    }
}

void CheckRange(RangeCheck& check, const char* key, joint_kinds::Range range, const b2Vec2& value) {
    switch (range.rule) {
        case joint_kinds::Rule::Within:
            check.Within(key, value, range.bound);
            break;
        case joint_kinds::Rule::LengthAtMost:
            check.LengthAtMost(key, value, range.bound);
            break;
        case joint_kinds::Rule::NonNegative:
        case joint_kinds::Rule::Frequency:
        case joint_kinds::Rule::Any:
            break;
    }
}

// Each field of the kind's table from `object` into `def`, its range checked in table order.
template <typename Kind>
void ReadFields(const JointObject& object, typename Kind::Def& def, RangeCheck& check) {
    using joint_kinds::Encoding;
    for (const auto& field : Kind::k_fields) {
        const char* key = field.key;
        const Json::Value* member = object.Find(key);
        if (field.formerKey != nullptr && !IsPresent(member)) {
            key = field.formerKey;
            member = object.Find(key);
        }
        switch (field.encoding) {
            case Encoding::Flag:
                def.*field.flag = ReadBool(member, false);
                break;
            case Encoding::Number:
            case Encoding::Real:
                if (field.number != nullptr) {
                    def.*field.number = ReadFloat(member, 0.0f);
                    CheckRange(check, key, field.range, def.*field.number);
                }
                break;
            case Encoding::Vector:
                def.*field.vector = ReadVec(member, k_zero);
                CheckRange(check, key, field.range, def.*field.vector);
                break;
            case Encoding::JointIndex: {
                int index = 0;
                def.*field.index = ReadInt(member, 0, index) ? index : -1;
                break;
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text and files

namespace {

// The world `read` gives; null, with the reason, when it throws.
template <typename Read>
b2World* ReportingFailure(std::ostream& messages, Read&& read) {
    try {
        return read();
    } catch (const std::exception& error) {
        messages << "Failed to read world: " << error.what() << std::endl;
        return nullptr;
    }
}

// Parses `text` into `root`; false with the JSON reader's messages in `errors`. A UTF-8 byte
// order mark before the root is passed over: JSON allows a parser to ignore one, and editors
// on some systems put one there. The text stays in the caller's hands until the messages
// are formatted, since the JSON reader keeps pointers into it for them.
//
// Before the tree is built, a scan of the text refuses a document whose tree would take more
// than `maxMemory` bytes (false with the reason in `refusal`), and text after the root object
// or array, which the JSON reader would pass over, is a syntax error.
bool ParseDocument(const char* begin, const char* end, std::uintmax_t maxMemory, Json::Value& root,
                   std::string& errors, std::string& refusal) {
    static const char k_byteOrderMark[] = "\xEF\xBB\xBF";
    if (end - begin >= 3 && std::equal(begin, begin + 3, k_byteOrderMark)) {
        begin += 3;
    }
    const document_scan::Scan scan = document_scan::ScanDocument(begin, end);
    const std::uint64_t needed = document_scan::EstimatedTreeBytes(scan);
    if (needed > maxMemory) {
        auto megabytes = [](std::uint64_t bytes) {
            return std::to_string((bytes + (1 << 20) - 1) >> 20);
        };
        refusal = "its values would take about " + megabytes(needed) +
                  " MB of memory, over the memory budget of " + megabytes(maxMemory) + " MB";
        return false;
    }
    if (scan.trailing != nullptr) {
        int line = 1;
        const char* lineStart = begin;
        for (const char* c = begin; c != scan.trailing; ++c) {
            if (*c == '\n') {
                ++line;
                lineStart = c + 1;
            }
        }
        errors = "* Line " + std::to_string(line) + ", Column " +
                 std::to_string(scan.trailing - lineStart + 1) +
                 "\n  Syntax error: text after the end of the document\n";
        return false;
    }
    try {
        Json::Reader reader;
        if (reader.parse(begin, end, root)) {
            return true;
        }
        errors = reader.getFormattedErrorMessages();
    } catch (const std::exception& error) {
        // The JSON reader throws on text nested deeper than it accepts.
        errors = std::string(error.what()) + "\n";
    }
    return false;
}

// The whole content of the regular file `filename`, at most `maxBytes` long; false with the
// message line otherwise. Devices, FIFOs and directories are refused before any read: they
// may never end (/dev/zero) or never start (a FIFO without a writer).
bool ReadWholeFile(const char* filename, std::uintmax_t maxBytes, std::string& content,
                   std::string& message) {
    const std::string name(filename);
    const int descriptor = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        message = "Could not open file " + name + " for reading: " + std::strerror(errno);
        return false;
    }
    struct FileCloser {
        int descriptor;
        ~FileCloser() { close(descriptor); }
    } closer{descriptor};
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        message = "Could not open file " + name + " for reading: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        message = "Could not read file " + name + ": " +
                  (S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
        return false;
    }
    const std::string tooLarge = "Could not read file " + name + ": it is larger than " +
                                 std::to_string(maxBytes) + " bytes, the size limit";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        message = tooLarge;
        return false;
    }
    // The size is a hint: a file that grows while it is read is still cut off at the limit.
    content.clear();
    content.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            message = "Could not read file " + name + ": " + std::strerror(errno);
            return false;
        }
        if (content.size() + static_cast<size_t>(count) > maxBytes) {
            message = tooLarge;
            return false;
        }
        content.append(chunk, static_cast<size_t>(count));
    }
}

}  // namespace

b2World* Veldrin::readFromString(const std::string& text) {
    return readFromString(text, "string");
}

b2World* Veldrin::readFromString(const std::string& text, const std::string& name) {
    Json::Value root;
    std::string errors;
    std::string refusal;
    if (!ParseDocument(text.data(), text.data() + text.size(), m_maxMemory, root, errors,
                       refusal)) {
        if (!refusal.empty()) {
            messages() << "Could not read " << name << ": " << refusal << std::endl;
        } else {
            messages() << "Failed to parse " << name << std::endl << errors << std::flush;
        }
        return nullptr;
    }
    return ReportingFailure(messages(), [&] { return readWorld(root); });
}

void Veldrin::setMaxFileSize(std::uintmax_t bytes) {
    m_maxFileSize = bytes;
}

void Veldrin::setMaxMemory(std::uintmax_t bytes) {
    m_maxMemory = bytes;
}

b2World* Veldrin::readFromFile(const char* filename, std::string* documentText) {
    if (filename == nullptr) {
        return nullptr;
    }
    std::string text;
    std::string message;
    if (!ReadWholeFile(filename, m_maxFileSize, text, message)) {
        messages() << message << std::endl;
        return nullptr;
    }
    Json::Value root;
    std::string errors;
    std::string refusal;
    if (!ParseDocument(text.data(), text.data() + text.size(), m_maxMemory, root, errors,
                       refusal)) {
        if (!refusal.empty()) {
            messages() << "Could not read file " << filename << ": " << refusal << std::endl;
        } else {
            messages() << "Failed to parse " << filename << std::endl << errors << std::flush;
        }
        return nullptr;
    }
    // Unless kept, the text is no longer needed while the world is built from the tree.
    if (documentText == nullptr) {
        std::string().swap(text);
    }
    b2World* world = ReportingFailure(messages(), [&] { return readWorld(root); });
    if (world != nullptr && documentText != nullptr) {
        documentText->swap(text);
    }
    return world;
}

void Veldrin::ReportSkipped(const std::string& what, const std::string& reason) {
    messages() << "Skipped " << what << ": " << reason << std::endl;
}

void Veldrin::ReportChanged(const std::string& what, const std::string& reason) {
    messages() << "Changed " << what << ": " << reason << std::endl;
}

// ---------------------------------------------------------------------------------------
// Public entry points: no exception leaves them.

b2World* Veldrin::j2b2World(const Json::Value& root) {
    return ReportingFailure(messages(), [&] { return readWorld(root); });
}

b2Body* Veldrin::j2b2Body(b2World* world, const Json::Value& bodyValue) {
    if (world == nullptr) {
        return nullptr;
    }
    try {
        return readBody(world, bodyValue, -1);
    } catch (const std::exception& error) {
        ReportSkipped("body", error.what());
        return nullptr;
    }
}

b2Fixture* Veldrin::j2b2Fixture(b2Body* body, const Json::Value& fixtureValue) {
    if (body == nullptr) {
        return nullptr;
    }
    try {
        return readFixture(body, fixtureValue, -1, -1);
    } catch (const std::exception& error) {
        ReportSkipped("fixture", error.what());
        return nullptr;
    }
}

b2Joint* Veldrin::j2b2Joint(b2World* world, const Json::Value& jointValue) {
    if (world == nullptr) {
        return nullptr;
    }
    try {
        return readJoint(world, jointValue, -1);
    } catch (const std::exception& error) {
        ReportSkipped("joint", error.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// World

template <typename Tree>
b2World* Veldrin::readWorld(Tree& root) {
    if (!root.isObject()) {
        messages() << "Failed to read world: the document is not a JSON object" << std::endl;
        return nullptr;
    }
    m_createdBodies.clear();
    m_createdJoints.clear();
    m_reversedJoints.clear();
    const WorldMembers members = FindMembers(root, k_worldSlots);

    b2Vec2 gravity = ReadVec(members.gravity, k_zero);
    if (!physics::IsFinite(gravity)) {
        messages() << "Ignored "
                   << NotFiniteReason(*members.gravity, "\"gravity\": not a finite vector")
                   << std::endl;
        gravity = k_zero;
    } else if (RangeCheck check; !check.Within("gravity", gravity, k_maxGravity).Passed()) {
        messages() << "Ignored " << check.Reason() << std::endl;
        gravity = k_zero;
    }
    b2World* world = new b2World(gravity);
    world->SetAllowSleeping(ReadBool(members.allowSleep, false));
    world->SetAutoClearForces(ReadBool(members.autoClearForces, false));
    world->SetWarmStarting(ReadBool(members.warmStarting, false));
    world->SetContinuousPhysics(ReadBool(members.continuousPhysics, false));
    world->SetSubStepping(ReadBool(members.subStepping, false));

    // A document of this writer lists its objects as they were created; one without the
    // marker (written before) newest first, and reads as it always did.
    bool creationOrder = false;
    if (IsPresent(members.listOrder)) {
        creationOrder = ReadString(members.listOrder) == k_listOrderCreation;
        if (!creationOrder) {
            messages() << "Ignored \"" << k_listOrderKey << "\": not \"" << k_listOrderCreation
                       << "\"; the lists are read as newest first" << std::endl;
        }
    }

    bool noted = false;
    auto note = [this, &noted](const char* text) {
        messages() << text << std::endl;
        noted = true;
    };
    if (!world->GetAutoClearForces()) {
        note("Note: world is not set to auto clear forces.");
    }
    if (world->GetWarmStarting()) {
        note("Note: world is set to use warm starting.");
    }
    if (world->GetContinuousPhysics()) {
        note("Note: world is set to use continuous physics.");
    }
    if (world->GetSubStepping()) {
        note("Note: world is set to use sub stepping.");
    }
    if (noted) {
        messages() << "Recreated behaviour may differ from original." << std::endl;
    }

    // A tree the reader parsed itself is emptied object by object as soon as each is read,
    // while its nodes are still in the cache: freed whole afterwards, it would take a second
    // pass over memory long gone cold, which cost about a sixth of a read of 10,000 bodies.
    auto doneWith = [](Tree& element) {
        if constexpr (!std::is_const_v<Tree>) {
            element = Json::Value();
        }
    };
    // The list found among the members, as a part of `root`: a tree the reader may change
    // gives it changeable. JsonCpp keeps one member per key, so it is the same value.
    auto list = [this, &root](const Json::Value* found, const char* key) -> Tree* {
        return ObjectList(messages(), found, key, [] { return "the world"; }) != nullptr
                   ? &root[key]
                   : nullptr;
    };

    try {
        if (Tree* bodies = list(members.body, "body")) {
            ForEachLeadingElement(*bodies, [&](Tree& element, Json::ArrayIndex i) {
                m_createdBodies.push_back(readBody(world, element, static_cast<int>(i)));
                doneWith(element);
            });
        }

        if (Tree* joints = list(members.joint, "joint")) {
            if (creationOrder) {
                // In document order, each at its number. A gear naming a joint listed after
                // it waits for the rest.
                m_createdJoints.assign(joints->size(), nullptr);
                std::vector<std::pair<const Json::Value*, Json::ArrayIndex>> waiting;
                auto namesLater = [](const Json::Value& gear, Json::ArrayIndex i) {
                    int index = 0;
                    return (ReadInt(Member(gear, "joint1"), 0, index) &&
                            index >= static_cast<int>(i)) ||
                           (ReadInt(Member(gear, "joint2"), 0, index) &&
                            index >= static_cast<int>(i));
                };
                ForEachLeadingElement(*joints, [&](Tree& element, Json::ArrayIndex i) {
                    if (ReadString(Member(element, "type")) == "gear" && namesLater(element, i)) {
                        waiting.emplace_back(&element, i);
                        return;
                    }
                    m_createdJoints[i] = readJoint(world, element, static_cast<int>(i));
                    doneWith(element);
                });
                for (const auto& [element, i] : waiting) {
                    m_createdJoints[i] = readJoint(world, *element, static_cast<int>(i));
                }
            } else {
                // Listed newest first, gears last: gear joints are created after every
                // other joint, which they refer to by number.
                std::vector<std::pair<const Json::Value*, Json::ArrayIndex>> gears;
                ForEachLeadingElement(*joints, [&](Tree& element, Json::ArrayIndex i) {
                    if (ReadString(Member(element, "type")) == "gear") {
                        gears.emplace_back(&element, i);
                    } else {
                        m_createdJoints.push_back(readJoint(world, element, static_cast<int>(i)));
                        doneWith(element);
                    }
                });
                for (const auto& [element, i] : gears) {
                    m_createdJoints.push_back(readJoint(world, *element, static_cast<int>(i)));
                }
            }
        }
    } catch (...) {
        // Out of memory and the like: nothing half-made reaches the caller.
        m_createdBodies.clear();
        m_createdJoints.clear();
        m_reversedJoints.clear();
        delete world;
        throw;
    }
    return world;
}

// ---------------------------------------------------------------------------------------
// Bodies

b2Body* Veldrin::readBody(b2World* world, const Json::Value& value, int bodyIndex) {
    auto label = [bodyIndex] { return Numbered("body", bodyIndex); };
    if (!value.isObject()) {
        ReportSkipped(label(), "not a JSON object");
        return nullptr;
    }

    const BodyMembers members = FindMembers(value, k_bodySlots);
    int type = 0;
    const bool typeGiven = IsPresent(members.type);
    if (!ReadInt(members.type, 0, type) ||
        (type != b2_staticBody && type != b2_kinematicBody && type != b2_dynamicBody)) {
        ReportSkipped(label(), "\"type\" is not 0, 1 or 2");
        return nullptr;
    }

    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position = ReadVec(members.position, k_zero);
    def.angle = ReadFloat(members.angle, 0.0f);
    def.linearVelocity = ReadVec(members.linearVelocity, k_zero);
    def.angularVelocity = ReadFloat(members.angularVelocity, 0.0f);
    def.linearDamping = ReadFloat(members.linearDamping, 0.0f);
    def.angularDamping = ReadFloat(members.angularDamping, 0.0f);
    def.gravityScale = ReadFloat(members.gravityScale, 1.0f);
    def.allowSleep = ReadBool(members.allowSleep, true);
    def.awake = ReadBool(members.awake, false);
    def.fixedRotation = ReadBool(members.fixedRotation, false);
    def.bullet = ReadBool(members.bullet, false);
    def.enabled = ReadBool(members.active, true);

    RangeCheck check;
    check.Within("position", def.position, k_maxPosition)
        .Within("angle", def.angle, k_maxBodyAngle)
        .Within("linearVelocity", def.linearVelocity, k_maxSpeed)
        .Within("angularVelocity", def.angularVelocity, k_maxSpeed)
        .Within("gravityScale", def.gravityScale, k_maxGravity)
        .NonNegative("linearDamping", def.linearDamping, FLT_MAX)
        .NonNegative("angularDamping", def.angularDamping, FLT_MAX);
    if (!check.Passed()) {
        ReportSkipped(label(), check.Reason());
        return nullptr;
    }

    // The document's mass data replaces whatever the fixtures' densities give.
    b2MassData massData;
    massData.mass = ReadFloat(members.mass, 0.0f);
    massData.center = ReadVec(members.massCenter, k_zero);
    massData.I = ReadFloat(members.inertia, 0.0f);
    const b2MassData documentMass = massData;
    // A body without rotational inertia about its centre (a fixed rotation, or mass data
    // given so) is written with mass × |centre|², the inertia about the origin, which is all
    // rounding once the centre's part is taken off again: it is read back as no inertia.
    if (NoInertiaAboutCentre(massData)) {
        massData.I = 0.0f;
    }
    const float inertiaUsed = def.fixedRotation ? 0.0f : massData.I;
    RangeCheck massCheck;
    massCheck.ZeroOrBetween("massData-mass", massData.mass, k_minMass, k_maxMass)
        .Within("massData-center", massData.center, k_maxCoordinate)
        .ZeroOrBetween("massData-I", inertiaUsed, k_minMass, k_maxInertia);

    // The library moves a body's velocity with its centre of mass (v += w x shift) as the
    // mass data move the centre from the body origin; the document holds the velocity of
    // the centre where it ends. An awake body gets it back afterwards; a sleeping one cannot
    // be given a velocity without waking it, so it is created with the velocity that the
    // library's own move of its centre (computed here as the library computes it, from the
    // origin to the document's centre: the one move of a body whose fixtures give the
    // document's mass data) turns into the document's.
    const b2Vec2 documentVelocity = def.linearVelocity;
    if (!def.awake && def.type == b2_dynamicBody && def.angularVelocity != 0.0f) {
        if (massCheck.Passed() && physics::IsFinite(massData.center)) {
            const b2Transform frame(def.position, b2Rot(def.angle));
            const b2Vec2 shift =
                b2Cross(def.angularVelocity, b2Mul(frame, massData.center) - def.position);
            def.linearVelocity.x = VelocityBeforeShift(documentVelocity.x, shift.x);
            def.linearVelocity.y = VelocityBeforeShift(documentVelocity.y, shift.y);
        } else {
            const b2Vec2 centre = b2Mul(b2Rot(def.angle), massData.center);
            if (physics::IsFinite(centre)) {
                def.linearVelocity -= b2Cross(def.angularVelocity, centre);
            }
        }
    }
    b2Body* body = physics::CreateBody(world, def);
    if (body == nullptr) {
        ReportSkipped(label(), NotFiniteReason(value, "a number that is not finite", "fixture"));
        return nullptr;
    }
    if (!typeGiven) {
        ReportChanged(label(), "no \"type\", read as static (0)");
    }

    std::string name = ReadString(members.name);
    if (!name.empty()) {
        m_nameOfBody[body] = name;
    }

    // The body's mass is computed once, from all its fixtures, not after each one.
    physics::FixtureBatch batch(body);
    if (const Json::Value* fixtures = ObjectList(messages(), members.fixture, "fixture", label)) {
        ForEachLeadingElement(*fixtures, [&](const Json::Value& element, Json::ArrayIndex i) {
            readFixture(body, element, bodyIndex, static_cast<int>(i), &batch);
        });
    }

    // The fixtures' own mass first: when it is the document's, bit for bit (as for every
    // body whose mass came from its fixtures), the library's inertia about the centre is
    // kept as it computed it, where the document's inertia about the origin, taken back to
    // the centre, would differ in its last bits.
    batch.Finish();
    b2MassData fromFixtures;
    body->GetMassData(&fromFixtures);
    const bool fixturesGiveIt = body->GetType() == b2_dynamicBody && fromFixtures.mass > 0.0f &&
                                fromFixtures.mass == documentMass.mass &&
                                fromFixtures.center == documentMass.center &&
                                fromFixtures.I == documentMass.I;
    bool massDataSet = fixturesGiveIt;
    if (!massCheck.Passed()) {
        ReportSkipped("mass data of " + label(), massCheck.Reason());
    } else if (!fixturesGiveIt && !(massDataSet = physics::SetMassData(body, massData))) {
        ReportSkipped(
            "mass data of " + label(),
            NotFiniteReason(value, "not finite, or an inertia too small for its mass and centre",
                            "fixture"));
    }
    if (!massDataSet && body->GetType() == b2_dynamicBody && body->GetMass() == 0.0f) {
        // The fixtures' mass is kept, but a dynamic body always has a mass, as after any mass
        // data: without fixtures of density it weighs 1, and is written and read back so.
        physics::SetMassData(body, b2MassData{0.0f, k_zero, 0.0f});
    }
    // Fixtures and mass data moved the centre of mass from the origin, and the library
    // carried the velocity along (v += w x shift); the document holds the centre's velocity.
    if (body->GetType() == b2_dynamicBody && body->IsAwake()) {
        body->SetLinearVelocity(documentVelocity);
    }
    return body;
}

// ---------------------------------------------------------------------------------------
// Fixtures

b2Fixture* Veldrin::readFixture(b2Body* body, const Json::Value& value, int bodyIndex,
                                int fixtureIndex, physics::FixtureBatch* batch) {
    if (value.isNull()) {
        return nullptr;
    }
    auto label = [bodyIndex, fixtureIndex] { return FixtureLabel(bodyIndex, fixtureIndex); };
    if (!value.isObject()) {
        ReportSkipped(label(), "not a JSON object");
        return nullptr;
    }

    const FixtureMembers members = FindMembers(value, k_fixtureSlots);
    b2FixtureDef def;
    def.restitution = ReadFloat(members.restitution, 0.0f);
    def.friction = ReadFloat(members.friction, 0.0f);
    def.density = ReadFloat(members.density, 0.0f);
    def.isSensor = ReadBool(members.sensor, false);
    int bits = 0;
    if (ReadInt(members.categoryBits, 0x0001, bits)) {
        def.filter.categoryBits = static_cast<uint16>(bits);
    }
    if (ReadInt(members.maskBits, 0xFFFF, bits)) {
        def.filter.maskBits = static_cast<uint16>(bits);
    }
    if (ReadInt(members.groupIndex, 0, bits)) {
        def.filter.groupIndex = static_cast<int16>(static_cast<uint16>(bits));
    }

    RangeCheck check;
    check.ZeroOrNonNegativeBetween("density", def.density, k_minMass, k_maxMass)
        .NonNegative("friction", def.friction, k_maxMaterial)
        .Within("restitution", def.restitution, k_maxMaterial);

    b2CircleShape circle;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2PolygonShape polygon;

    // The first shape kind present, in this order, is the fixture's shape.
    const std::pair<const char*, const Json::Value*> shapes[] = {{"circle", members.circle},
                                                                 {"edge", members.edge},
                                                                 {"loop", members.loop},
                                                                 {"chain", members.chain},
                                                                 {"polygon", members.polygon}};
    std::vector<const char*> held;
    for (const auto& [key, member] : shapes) {
        if (IsPresent(member)) {
            held.push_back(key);
        }
    }
    if (held.empty()) {
        ReportSkipped(label(),
                      "no shape (\"circle\", \"edge\", \"loop\", \"chain\" or \"polygon\")");
        return nullptr;
    }
    if (held.size() > 1) {
        std::string ignored;
        for (size_t k = 1; k < held.size(); ++k) {
            ignored += std::string(k > 1 ? ", " : "") + "\"" + held[k] + "\"";
        }
        ReportChanged(label(), "it holds more than one shape; kept \"" + std::string(held[0]) +
                                   "\", ignored " + ignored);
    }
    // A vertex list whose x and y lists differ in length reads a missing component as 0.
    auto reportUnevenVertices = [&](const Json::Value* vertices) {
        if (vertices == nullptr || !vertices->isObject()) {
            return;
        }
        const Json::Value* xs = Member(*vertices, "x");
        const Json::Value* ys = Member(*vertices, "y");
        const Json::ArrayIndex xCount = xs != nullptr && xs->isArray() ? xs->size() : 0;
        const Json::ArrayIndex yCount = ys != nullptr && ys->isArray() ? ys->size() : 0;
        if (xCount != yCount) {
            ReportChanged(label(), "\"vertices\" holds " + std::to_string(xCount) + " x and " +
                                       std::to_string(yCount) + " y values; read " +
                                       std::to_string(xCount) + " vertices, a missing y as 0");
        }
    };
    if (IsPresent(members.circle)) {
        const ShapeMembers shape = FindMembers(*members.circle, k_shapeSlots);
        circle.m_radius = ReadFloat(shape.radius, 0.0f);
        circle.m_p = ReadVec(shape.center, k_zero);
        check.NonNegative("radius", circle.m_radius, k_maxCoordinate)
            .Within("center", circle.m_p, k_maxCoordinate);
        def.shape = &circle;
    } else if (IsPresent(members.edge)) {
        const ShapeMembers shape = FindMembers(*members.edge, k_shapeSlots);
        b2Vec2 vertex1 = ReadVec(shape.vertex1, k_zero);
        b2Vec2 vertex2 = ReadVec(shape.vertex2, k_zero);
        bool hasVertex0 = ReadBool(shape.hasVertex0, false);
        bool hasVertex3 = ReadBool(shape.hasVertex3, false);
        b2Vec2 vertex0 = hasVertex0 ? ReadVec(shape.vertex0, k_zero) : k_zero;
        b2Vec2 vertex3 = hasVertex3 ? ReadVec(shape.vertex3, k_zero) : k_zero;
        check.Within("vertex1", vertex1, k_maxCoordinate)
            .Within("vertex2", vertex2, k_maxCoordinate)
            .Within("vertex0", vertex0, k_maxCoordinate)
            .Within("vertex3", vertex3, k_maxCoordinate);
        if (!physics::SetEdge(&edge, vertex1, vertex2, hasVertex0 ? &vertex0 : nullptr,
                              hasVertex3 ? &vertex3 : nullptr)) {
            ReportSkipped(
                label(),
                NotFiniteReason(value, "edge of zero length or with a number that is not finite"));
            return nullptr;
        }
        def.shape = &edge;
    } else if (IsPresent(members.loop)) {
        const ShapeMembers shape = FindMembers(*members.loop, k_shapeSlots);
        reportUnevenVertices(shape.vertices);
        std::vector<b2Vec2> vertices = ReadVertices(shape.vertices);
        CheckVertices(check, vertices.data(), vertices.size());
        if (!physics::CreateLoop(&chain, vertices.data(), static_cast<int32>(vertices.size()))) {
            ReportSkipped(label(),
                          "loop needs 3 or more finite vertices, each apart from the next");
            return nullptr;
        }
        def.shape = &chain;
    } else if (IsPresent(members.chain)) {
        const ShapeMembers shape = FindMembers(*members.chain, k_shapeSlots);
        reportUnevenVertices(shape.vertices);
        std::vector<b2Vec2> vertices = ReadVertices(shape.vertices);
        bool hasPrev = ReadBool(shape.hasPrevVertex, false);
        bool hasNext = ReadBool(shape.hasNextVertex, false);
        b2Vec2 prev = hasPrev ? ReadVec(shape.prevVertex, k_zero) : k_zero;
        b2Vec2 next = hasNext ? ReadVec(shape.nextVertex, k_zero) : k_zero;
        CheckVertices(check, vertices.data(), vertices.size());
        check.Within("prevVertex", prev, k_maxCoordinate)
            .Within("nextVertex", next, k_maxCoordinate);
        if (!physics::CreateChain(&chain, vertices.data(), static_cast<int32>(vertices.size()),
                                  hasPrev ? &prev : nullptr, hasNext ? &next : nullptr)) {
            ReportSkipped(label(),
                          "chain needs 2 or more finite vertices, each apart from the next");
            return nullptr;
        }
        def.shape = &chain;
    } else if (IsPresent(members.polygon)) {
        const ShapeMembers shape = FindMembers(*members.polygon, k_shapeSlots);
        reportUnevenVertices(shape.vertices);
        Json::ArrayIndex count = VecArrayLength(shape.vertices);
        if (count < 3 || count > static_cast<Json::ArrayIndex>(b2_maxPolygonVertices)) {
            ReportSkipped(label(), "polygon has " + std::to_string(count) + " vertices, not 3 to " +
                                       std::to_string(b2_maxPolygonVertices));
            return nullptr;
        }
        b2Vec2 vertices[b2_maxPolygonVertices];
        json_access::ReadVecArray(shape.vertices, vertices, count);
        CheckVertices(check, vertices, count);
        if (!physics::SetPolygon(&polygon, vertices, static_cast<int32>(count))) {
            ReportSkipped(
                label(),
                NotFiniteReason(value, "polygon without area or with a number that is not finite"));
            return nullptr;
        }
        StartAtFirstVertex(polygon, vertices[0]);
        const bool asGiven = SameVertices(polygon, vertices, count);
        if (!asGiven) {
            ReportChanged(label(), "polygon of " + std::to_string(count) +
                                       " vertices is not convex and counter-clockwise; read as "
                                       "its convex hull of " +
                                       std::to_string(polygon.m_count) + " vertices");
        }
        if (IsPresent(shape.normals) && !(asGiven && TakeNormals(polygon, shape.normals))) {
            ReportChanged(label(), "\"normals\" ignored: not the unit normals of its faces");
        }
        def.shape = &polygon;
    }
    if (!check.Passed()) {
        ReportSkipped(label(), check.Reason());
        return nullptr;
    }

    b2Fixture* fixture = batch != nullptr ? batch->Create(def) : physics::CreateFixture(body, def);
    if (fixture == nullptr) {
        const bool finite = physics::IsFinite(def.density) && physics::IsFinite(def.friction) &&
                            physics::IsFinite(def.restitution) &&
                            physics::IsFinite(circle.m_radius);
        ReportSkipped(
            label(), NotFiniteReason(value, finite ? "the library cannot compute its mass (a shape "
                                                     "too small for its distance from the body "
                                                     "origin, or a mass that overflows)"
                                                   : "a number that is not finite"));
        return nullptr;
    }
    std::string name = ReadString(members.name);
    if (!name.empty()) {
        m_nameOfFixture[fixture] = name;
    }
    return fixture;
}

// ---------------------------------------------------------------------------------------
// Joints

b2Joint* Veldrin::readJoint(b2World* world, const Json::Value& value, int jointIndex) {
    if (!value.isObject()) {
        ReportSkipped(Numbered("joint", jointIndex), "not a JSON object");
        return nullptr;
    }

    const JointObject object(value);
    const JointMembers members = object.Common();
    std::string type = ReadString(members.type);
    auto label = [jointIndex, &type] { return JointLabel(jointIndex, type); };
    if (!joint_kinds::VisitKindNamed(type, [](auto) {})) {
        ReportSkipped(Numbered("joint", jointIndex),
                      IsPresent(members.type)
                          ? "unknown type " + Json::valueToQuotedString(type.c_str())
                          : std::string("no \"type\""));
        return nullptr;
    }
    // A body index outside the bodies read, or not an index at all, skips the joint.
    int indexA = 0;
    int indexB = 0;
    const size_t bodyCount = m_createdBodies.size();
    auto bodyRefusal = [bodyCount](const char* key, const Json::Value* member, int& index) {
        if (!ReadInt(member, 0, index)) {
            return "\"" + std::string(key) + "\" is not a body number";
        }
        if (static_cast<size_t>(static_cast<unsigned>(index)) >= bodyCount) {
            return "\"" + std::string(key) + "\" is " + std::to_string(index) +
                   ", not a body of the document (" + std::to_string(bodyCount) + " bodies)";
        }
        return std::string();
    };
    for (const std::string& refusal : {bodyRefusal("bodyA", members.bodyA, indexA),
                                       bodyRefusal("bodyB", members.bodyB, indexB)}) {
        if (!refusal.empty()) {
            ReportSkipped(label(), refusal);
            return nullptr;
        }
    }
    b2Body* bodyA = m_createdBodies[static_cast<size_t>(indexA)];
    b2Body* bodyB = m_createdBodies[static_cast<size_t>(indexB)];
    const bool bodiesCreated = bodyA != nullptr && bodyB != nullptr;

    b2Joint* joint = nullptr;
    RangeCheck check;
    bool leversFit = true;
    const char* refusal = nullptr;  // a reason given before the bodies are looked at
    std::string gearRefusal;
    check.Unless(bodyA != nullptr && bodyA == bodyB,
                 "\"bodyA\" and \"bodyB\" are the same body (" + std::to_string(indexA) + ")");
    auto readKind = [&](auto kind) {
        using Kind = decltype(kind);
        typename Kind::Def def;
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.collideConnected = ReadBool(members.collideConnected, false);
        ReadFields<Kind>(object, def, check);
        Kind::MoreRules(def, check);
        if constexpr (std::is_same_v<Kind, joint_kinds::Gear>) {
            joint = readGear(world, def, check, gearRefusal);
        } else {
            refusal = Kind::Refusal(def);
            if (refusal != nullptr || !bodiesCreated || !check.Passed()) {
                return;
            }
            const joint_kinds::LeverArms levers = Kind::Levers(def, bodyA, bodyB);
            leversFit = LeverArmsFit(bodyA, bodyB, levers.anchorA, levers.anchorB, levers.scale);
            if (leversFit) {
                joint = physics::CreateJoint(world, def);
                if (joint != nullptr) {
                    Kind::Created(joint, def);
                }
            }
        }
    };
    joint_kinds::VisitKindNamed(type, readKind);

    if (refusal != nullptr || !gearRefusal.empty()) {
        ReportSkipped(label(), refusal != nullptr ? std::string(refusal) : gearRefusal);
        return nullptr;
    }
    if (!bodiesCreated) {
        ReportSkipped(label(),
                      std::string(bodyA == nullptr ? "body A" : "body B") + " was not created");
        return nullptr;
    }
    if (!check.Passed()) {
        ReportSkipped(label(), check.Reason());
        return nullptr;
    }
    if (!leversFit) {
        ReportSkipped(label(),
                      "the anchors are too far from the bodies' centres for their inertia");
        return nullptr;
    }
    if (joint == nullptr) {
        ReportSkipped(label(), NotFiniteReason(value, "a number that is not finite"));
        return nullptr;
    }

    std::string name = ReadString(members.name);
    if (!name.empty()) {
        m_nameOfJoint[joint] = name;
    }
    return joint;
}

// The gear over the joints that the document's "joint1" and "joint2" number, or null:
// with `refusal` set when either names no created joint, else with the reason in `check`
// (or a number that is not finite, which the physics layer refuses).
b2Joint* Veldrin::readGear(b2World* world, joint_kinds::GearRead& def, RangeCheck& check,
                           std::string& refusal) {
    auto created = [this](int index) -> b2Joint* {
        if (index < 0 || static_cast<size_t>(index) >= m_createdJoints.size()) {
            return nullptr;
        }
        return m_createdJoints[static_cast<size_t>(index)];
    };
    def.joint1 = created(def.index1);
    def.joint2 = created(def.index2);
    if (def.joint1 == nullptr || def.joint2 == nullptr) {
        refusal = std::string(def.joint1 == nullptr ? "\"joint1\"" : "\"joint2\"") +
                  " does not name a created joint";
        return nullptr;
    }
    auto turns = [](const b2Joint* coupled) {
        return coupled->GetType() == e_revoluteJoint || coupled->GetType() == e_prismaticJoint;
    };
    check
        .Unless(def.joint1 == def.joint2,
                "\"joint1\" and \"joint2\" are the same joint (" + std::to_string(def.index1) + ")")
        .Unless(!turns(def.joint1), "\"joint1\" is neither revolute nor prismatic")
        .Unless(!turns(def.joint2), "\"joint2\" is neither revolute nor prismatic");
    if (check.Passed()) {
        // The rules the physics layer gears by, each with its own line. A revolute joint
        // whose second body is static (as the 2.3 series geared it) moves its first body,
        // and the layer rebuilds it reversed for the gear.
        b2Body* moved1 = physics::GearedBody(def.joint1);
        b2Body* moved2 = physics::GearedBody(def.joint2);
        auto notDynamic = [](const char* key) {
            return "the body that \"" + std::string(key) + "\" moves is not dynamic";
        };
        auto cannotRebuild = [world](b2Joint* coupled) {
            return physics::IsRebuiltForGear(coupled) && physics::IsCoupledByGear(world, coupled);
        };
        auto alreadyGeared = [](const char* key) {
            return "the joint that \"" + std::string(key) +
                   "\" names must be rebuilt reversed, but another gear couples it";
        };
        check.Unless(moved1 == moved2, "\"joint1\" and \"joint2\" move the same body")
            .Unless(moved1->GetType() != b2_dynamicBody, notDynamic("joint1"))
            .Unless(moved2->GetType() != b2_dynamicBody, notDynamic("joint2"))
            .Unless(cannotRebuild(def.joint1), alreadyGeared("joint1"))
            .Unless(cannotRebuild(def.joint2), alreadyGeared("joint2"));
    }
    if (def.bodyA == nullptr || def.bodyB == nullptr || !check.Passed()) {
        return nullptr;
    }
    // The document's ratio is for its hinges as it holds them. One that an earlier gear had
    // rebuilt reversed measures the opposite angle, which flips its term of
    // coordinate1 + ratio * coordinate2; the layer flips the terms it rebuilds now.
    if (m_reversedJoints.count(def.joint1) != m_reversedJoints.count(def.joint2)) {
        def.ratio = -def.ratio;
    }
    b2Joint* const coupled[2] = {def.joint1, def.joint2};
    const bool rebuilds[2] = {physics::IsRebuiltForGear(coupled[0]),
                              physics::IsRebuiltForGear(coupled[1])};
    b2Joint* gear = physics::CreateGearJoint(world, &def);
    if (gear != nullptr) {
        b2Joint* const now[2] = {def.joint1, def.joint2};
        for (int k = 0; k < 2; ++k) {
            if (rebuilds[k]) {
                adoptRebuiltJoint(coupled[k], now[k]);
            }
        }
    }
    return gear;
}

void Veldrin::adoptRebuiltJoint(b2Joint* old, b2Joint* rebuilt) {
    m_reversedJoints.insert(rebuilt);
    if (old == rebuilt) {
        return;  // rebuilt at the same address: every entry already holds it
    }
    std::replace(m_createdJoints.begin(), m_createdJoints.end(), old, rebuilt);
    // The rebuilt joint takes the old one's name, or none: an entry left at its address by an
    // object destroyed earlier is not its name.
    auto named = m_nameOfJoint.find(old);
    std::string name = named != m_nameOfJoint.end() ? std::move(named->second) : std::string();
    if (named != m_nameOfJoint.end()) {
        m_nameOfJoint.erase(named);
    }
    if (name.empty()) {
        m_nameOfJoint.erase(rebuilt);
    } else {
        m_nameOfJoint[rebuilt] = std::move(name);
    }
}
