// Veldrin: the world reader.
//
// Every value is taken from the document through the type-checked accessors of
// JsonAccess.h, and every object goes to the library through the physics layer's checked
// creation. An object the library would reject is skipped with one line on standard output
// naming it; the rest of the document is still read.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "serialization/JsonAccess.h"
#include "serialization/ReaderLimits.h"
#include "serialization/Veldrin.h"

using json_access::Member;
using json_access::PresentElement;
using json_access::PresentMember;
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

void ReportSkipped(const std::string& what, const std::string& reason) {
    std::cout << "Skipped " << what << ": " << reason << std::endl;
}

// The array under `key`, or nullptr when absent or null. A value of another type is reported
// and read as no elements.
// `owner` gives the name of the object holding the list, for the message.
template <typename Owner>
const Json::Value* ObjectList(const Json::Value& object, const char* key, const Owner& owner) {
    const Json::Value* list = PresentMember(object, key);
    if (list != nullptr && !list->isArray()) {
        std::cout << "Ignored \"" << key << "\" of " << owner() << ": not an array" << std::endl;
        return nullptr;
    }
    return list;
}

std::vector<b2Vec2> ReadVertices(const Json::Value& shapeValue) {
    Json::ArrayIndex count = VecArrayLength(shapeValue, "vertices");
    std::vector<b2Vec2> vertices(count);
    json_access::ReadVecArray(shapeValue, "vertices", vertices.data(), count);
    return vertices;
}

void CheckVertices(RangeCheck& check, const b2Vec2* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        check.Within("vertices", vertices[i], k_maxCoordinate);
    }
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

// Whether a joint between the two bodies at the given local anchors stays within the
// solver's range: the lever arm is the whole span from one body's centre of mass through
// both anchors to the other's, since either anchor may drift to the other. `scale` is the
// length of an axis the joint uses as given (a wheel's), which multiplies the arms.
bool LeverArmsFit(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA,
                  const b2Vec2& localAnchorB, float scale = 1.0f) {
    const float armA = b2Distance(localAnchorA, bodyA->GetLocalCenter());
    const float armB = b2Distance(localAnchorB, bodyB->GetLocalCenter());
    const float span = armA + armB + b2Distance(bodyA->GetWorldCenter(), bodyB->GetWorldCenter());
    const float lever = span * std::max(scale, 1.0f);
    const double product = static_cast<double>(lever) * lever *
                           (static_cast<double>(InverseInertia(bodyA)) + InverseInertia(bodyB));
    return product <= static_cast<double>(k_maxLeverSquaredOverInertia);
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

void ReadLocalAnchors(const Json::Value& value, b2Vec2& anchorA, b2Vec2& anchorB) {
    anchorA = ReadVec(value, "anchorA", -1, k_zero);
    anchorB = ReadVec(value, "anchorB", -1, k_zero);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text and files

b2World* Veldrin::readFromString(std::string text) {
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        Json::Reader reader;
        parsed = reader.parse(text, root);
        if (!parsed) {
            errors = reader.getFormattedErrorMessages();
        }
    } catch (const std::exception& error) {
        // The JSON reader throws on text nested deeper than it accepts.
        parsed = false;
        errors = std::string(error.what()) + "\n";
    }
    if (!parsed) {
        std::cout << "Failed to parse string" << std::endl << errors;
        std::cout.flush();
        return nullptr;
    }
    return j2b2World(std::move(root));
}

b2World* Veldrin::readFromFile(const char* filename) {
    if (filename == nullptr) {
        return nullptr;
    }
    std::ifstream file(filename);
    if (!file.is_open()) {
        std::cout << "Could not open file " << filename << " for reading" << std::endl;
        return nullptr;
    }
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        Json::Reader reader;
        parsed = reader.parse(file, root);
        if (!parsed) {
            errors = reader.getFormattedErrorMessages();
        }
    } catch (const std::exception& error) {
        parsed = false;
        errors = std::string(error.what()) + "\n";
    }
    file.close();
    if (!parsed) {
        std::cout << "Failed to parse " << filename << std::endl << errors;
        std::cout.flush();
        return nullptr;
    }
    return j2b2World(std::move(root));
}

// ---------------------------------------------------------------------------------------
// Public entry points: no exception leaves them.

b2World* Veldrin::j2b2World(Json::Value root) {
    try {
        return readWorld(root);
    } catch (const std::exception& error) {
        std::cout << "Failed to read world: " << error.what() << std::endl;
        return nullptr;
    }
}

b2Body* Veldrin::j2b2Body(b2World* world, Json::Value bodyValue) {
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

b2Fixture* Veldrin::j2b2Fixture(b2Body* body, Json::Value fixtureValue) {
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

b2Joint* Veldrin::j2b2Joint(b2World* world, Json::Value jointValue) {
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

b2World* Veldrin::readWorld(const Json::Value& root) {
    if (!root.isObject()) {
        std::cout << "Failed to read world: the document is not a JSON object" << std::endl;
        return nullptr;
    }
    m_createdBodies.clear();
    m_createdJoints.clear();

    b2Vec2 gravity = ReadVec(root, "gravity", -1, k_zero);
    if (!physics::IsFinite(gravity)) {
        std::cout << "Ignored \"gravity\": not a finite vector" << std::endl;
        gravity = k_zero;
    } else if (RangeCheck check; !check.Within("gravity", gravity, k_maxGravity).Passed()) {
        std::cout << "Ignored " << check.Reason() << std::endl;
        gravity = k_zero;
    }
    b2World* world = new b2World(gravity);
    world->SetAllowSleeping(ReadBool(root, "allowSleep", false));
    world->SetAutoClearForces(ReadBool(root, "autoClearForces", false));
    world->SetWarmStarting(ReadBool(root, "warmStarting", false));
    world->SetContinuousPhysics(ReadBool(root, "continuousPhysics", false));
    world->SetSubStepping(ReadBool(root, "subStepping", false));

    bool noted = false;
    auto note = [&noted](const char* text) {
        std::cout << text << std::endl;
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
        std::cout << "Recreated behaviour may differ from original." << std::endl;
    }

    try {
        if (const Json::Value* bodies = ObjectList(root, "body", [] { return "the world"; })) {
            for (Json::ArrayIndex i = 0; const Json::Value* element = PresentElement(*bodies, i);
                 ++i) {
                m_createdBodies.push_back(readBody(world, *element, static_cast<int>(i)));
            }
        }

        // Gear joints are created after every other joint, which they refer to by number.
        if (const Json::Value* joints = ObjectList(root, "joint", [] { return "the world"; })) {
            for (int pass = 0; pass < 2; ++pass) {
                bool gearPass = pass == 1;
                for (Json::ArrayIndex i = 0;
                     const Json::Value* element = PresentElement(*joints, i); ++i) {
                    bool isGear = ReadString(*element, "type") == "gear";
                    if (isGear == gearPass) {
                        m_createdJoints.push_back(readJoint(world, *element, static_cast<int>(i)));
                    }
                }
            }
        }
    } catch (...) {
        // Out of memory and the like: nothing half-made reaches the caller.
        m_createdBodies.clear();
        m_createdJoints.clear();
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

    int type = 0;
    if (!ReadInt(value, "type", 0, type) ||
        (type != b2_staticBody && type != b2_kinematicBody && type != b2_dynamicBody)) {
        ReportSkipped(label(), "\"type\" is not 0, 1 or 2");
        return nullptr;
    }

    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position = ReadVec(value, "position", -1, k_zero);
    def.angle = ReadFloat(value, "angle", 0.0f);
    def.linearVelocity = ReadVec(value, "linearVelocity", -1, k_zero);
    def.angularVelocity = ReadFloat(value, "angularVelocity", 0.0f);
    def.linearDamping = ReadFloat(value, "linearDamping", 0.0f);
    def.angularDamping = ReadFloat(value, "angularDamping", 0.0f);
    def.gravityScale = ReadFloat(value, "gravityScale", 1.0f);
    def.allowSleep = ReadBool(value, "allowSleep", true);
    def.awake = ReadBool(value, "awake", false);
    def.fixedRotation = ReadBool(value, "fixedRotation", false);
    def.bullet = ReadBool(value, "bullet", false);
    def.enabled = ReadBool(value, "active", true);

    RangeCheck check;
    check.Within("position", def.position, k_maxCoordinate)
        .Within("angle", def.angle, k_maxAngle)
        .Within("linearVelocity", def.linearVelocity, k_maxSpeed)
        .Within("angularVelocity", def.angularVelocity, k_maxSpeed)
        .Within("gravityScale", def.gravityScale, k_maxGravity);
    if (!check.Passed()) {
        ReportSkipped(label(), check.Reason());
        return nullptr;
    }

    b2Body* body = physics::CreateBody(world, def);
    if (body == nullptr) {
        ReportSkipped(label(), "a number that is not finite, or a negative damping");
        return nullptr;
    }

    std::string name = ReadString(value, "name");
    if (!name.empty()) {
        m_nameOfBody[body] = name;
    }

    if (const Json::Value* fixtures = ObjectList(value, "fixture", label)) {
        for (Json::ArrayIndex i = 0; const Json::Value* element = PresentElement(*fixtures, i);
             ++i) {
            readFixture(body, *element, bodyIndex, static_cast<int>(i));
        }
    }

    // The document's mass data replaces whatever the fixtures' densities gave.
    b2MassData massData;
    massData.mass = ReadFloat(value, "massData-mass", 0.0f);
    massData.center = ReadVec(value, "massData-center", -1, k_zero);
    massData.I = ReadFloat(value, "massData-I", 0.0f);
    // A body that does not turn takes no inertia from its mass data: the document holds
    // mass × |centre|² for it, as small as rounding when the centre is near the origin.
    const float inertiaUsed = def.fixedRotation ? 0.0f : massData.I;
    RangeCheck massCheck;
    massCheck.ZeroOrBetween("massData-mass", massData.mass, k_minMass, k_maxMass)
        .Within("massData-center", massData.center, k_maxCoordinate)
        .ZeroOrBetween("massData-I", inertiaUsed, k_minMass, k_maxInertia);
    if (!massCheck.Passed()) {
        ReportSkipped("mass data of " + label(), massCheck.Reason());
    } else if (!physics::SetMassData(body, massData)) {
        ReportSkipped("mass data of " + label(),
                      "not finite, or an inertia too small for its mass and centre");
    }
    // Fixtures and mass data moved the centre of mass from the origin, and the library
    // carried the velocity along (v += w x shift); the document holds the centre's velocity.
    if (body->GetType() == b2_dynamicBody && body->IsAwake()) {
        body->SetLinearVelocity(def.linearVelocity);
    }
    return body;
}

// ---------------------------------------------------------------------------------------
// Fixtures

b2Fixture* Veldrin::readFixture(b2Body* body, const Json::Value& value, int bodyIndex,
                                int fixtureIndex) {
    if (value.isNull()) {
        return nullptr;
    }
    auto label = [bodyIndex, fixtureIndex] { return FixtureLabel(bodyIndex, fixtureIndex); };
    if (!value.isObject()) {
        ReportSkipped(label(), "not a JSON object");
        return nullptr;
    }

    b2FixtureDef def;
    def.restitution = ReadFloat(value, "restitution", 0.0f);
    def.friction = ReadFloat(value, "friction", 0.0f);
    def.density = ReadFloat(value, "density", 0.0f);
    def.isSensor = ReadBool(value, "sensor", false);
    int bits = 0;
    if (ReadInt(value, "filter-categoryBits", 0x0001, bits)) {
        def.filter.categoryBits = static_cast<uint16>(bits);
    }
    if (ReadInt(value, "filter-maskBits", 0xFFFF, bits)) {
        def.filter.maskBits = static_cast<uint16>(bits);
    }
    if (ReadInt(value, "filter-groupIndex", 0, bits)) {
        def.filter.groupIndex = static_cast<int16>(static_cast<uint16>(bits));
    }

    RangeCheck check;
    check.ZeroOrBetween("density", def.density, k_minMass, k_maxMass);

    b2CircleShape circle;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2PolygonShape polygon;

    if (const Json::Value* shape = PresentMember(value, "circle")) {
        circle.m_radius = ReadFloat(*shape, "radius", 0.0f);
        circle.m_p = ReadVec(*shape, "center", -1, k_zero);
        check.Within("radius", circle.m_radius, k_maxCoordinate)
            .Within("center", circle.m_p, k_maxCoordinate);
        def.shape = &circle;
    } else if (const Json::Value* shape = PresentMember(value, "edge")) {
        b2Vec2 vertex1 = ReadVec(*shape, "vertex1", -1, k_zero);
        b2Vec2 vertex2 = ReadVec(*shape, "vertex2", -1, k_zero);
        bool hasVertex0 = ReadBool(*shape, "hasVertex0", false);
        bool hasVertex3 = ReadBool(*shape, "hasVertex3", false);
        b2Vec2 vertex0 = hasVertex0 ? ReadVec(*shape, "vertex0", -1, k_zero) : k_zero;
        b2Vec2 vertex3 = hasVertex3 ? ReadVec(*shape, "vertex3", -1, k_zero) : k_zero;
        check.Within("vertex1", vertex1, k_maxCoordinate)
            .Within("vertex2", vertex2, k_maxCoordinate)
            .Within("vertex0", vertex0, k_maxCoordinate)
            .Within("vertex3", vertex3, k_maxCoordinate);
        if (!physics::SetEdge(&edge, vertex1, vertex2, hasVertex0 ? &vertex0 : nullptr,
                              hasVertex3 ? &vertex3 : nullptr)) {
            ReportSkipped(label(), "edge of zero length or with a number that is not finite");
            return nullptr;
        }
        def.shape = &edge;
    } else if (const Json::Value* shape = PresentMember(value, "loop")) {
        std::vector<b2Vec2> vertices = ReadVertices(*shape);
        CheckVertices(check, vertices.data(), vertices.size());
        if (!physics::CreateLoop(&chain, vertices.data(), static_cast<int32>(vertices.size()))) {
            ReportSkipped(label(),
                          "loop needs 3 or more finite vertices, each apart from the next");
            return nullptr;
        }
        def.shape = &chain;
    } else if (const Json::Value* shape = PresentMember(value, "chain")) {
        std::vector<b2Vec2> vertices = ReadVertices(*shape);
        bool hasPrev = ReadBool(*shape, "hasPrevVertex", false);
        bool hasNext = ReadBool(*shape, "hasNextVertex", false);
        b2Vec2 prev = hasPrev ? ReadVec(*shape, "prevVertex", -1, k_zero) : k_zero;
        b2Vec2 next = hasNext ? ReadVec(*shape, "nextVertex", -1, k_zero) : k_zero;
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
    } else if (const Json::Value* shape = PresentMember(value, "polygon")) {
        Json::ArrayIndex count = VecArrayLength(*shape, "vertices");
        if (count < 3 || count > static_cast<Json::ArrayIndex>(b2_maxPolygonVertices)) {
            ReportSkipped(label(), "polygon has " + std::to_string(count) + " vertices, not 3 to " +
                                       std::to_string(b2_maxPolygonVertices));
            return nullptr;
        }
        b2Vec2 vertices[b2_maxPolygonVertices];
        json_access::ReadVecArray(*shape, "vertices", vertices, count);
        CheckVertices(check, vertices, count);
        if (!physics::SetPolygon(&polygon, vertices, static_cast<int32>(count))) {
            ReportSkipped(label(), "polygon without area or with a number that is not finite");
            return nullptr;
        }
        StartAtFirstVertex(polygon, vertices[0]);
        def.shape = &polygon;
    } else {
        return nullptr;  // no shape: no fixture
    }
    if (!check.Passed()) {
        ReportSkipped(label(), check.Reason());
        return nullptr;
    }

    b2Fixture* fixture = physics::CreateFixture(body, def);
    if (fixture == nullptr) {
        ReportSkipped(label(), "a number that is not finite, or a negative size or material");
        return nullptr;
    }
    std::string name = ReadString(value, "name");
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

    // A body index outside the bodies read, or not an index at all, skips the joint.
    int indexA = 0;
    int indexB = 0;
    if (!ReadInt(value, "bodyA", 0, indexA) || !ReadInt(value, "bodyB", 0, indexB) ||
        static_cast<size_t>(static_cast<unsigned>(indexA)) >= m_createdBodies.size() ||
        static_cast<size_t>(static_cast<unsigned>(indexB)) >= m_createdBodies.size()) {
        return nullptr;
    }
    std::string type = ReadString(value, "type");
    auto label = [jointIndex, &type] { return JointLabel(jointIndex, type); };
    b2Body* bodyA = m_createdBodies[static_cast<size_t>(indexA)];
    b2Body* bodyB = m_createdBodies[static_cast<size_t>(indexB)];
    bool collideConnected = ReadBool(value, "collideConnected", false);

    auto prepare = [&](b2JointDef& def) {
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.collideConnected = collideConnected;
    };

    b2Joint* joint = nullptr;
    bool knownType = true;
    RangeCheck check;
    bool leversFit = true;
    auto fits = [&](const b2Vec2& localAnchorA, const b2Vec2& localAnchorB, float scale) {
        leversFit = LeverArmsFit(bodyA, bodyB, localAnchorA, localAnchorB, scale);
        return leversFit;
    };
    auto checkAnchors = [&check](const b2Vec2& anchorA, const b2Vec2& anchorB) -> RangeCheck& {
        return check.Within("anchorA", anchorA, k_maxCoordinate)
            .Within("anchorB", anchorB, k_maxCoordinate);
    };
    b2Vec2 mouseTarget = k_zero;
    if (type == "revolute") {
        b2RevoluteJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.referenceAngle = ReadFloat(value, "refAngle", 0.0f);
        def.enableLimit = ReadBool(value, "enableLimit", false);
        def.lowerAngle = ReadFloat(value, "lowerLimit", 0.0f);
        def.upperAngle = ReadFloat(value, "upperLimit", 0.0f);
        def.enableMotor = ReadBool(value, "enableMotor", false);
        def.motorSpeed = ReadFloat(value, "motorSpeed", 0.0f);
        def.maxMotorTorque = ReadFloat(value, "maxMotorTorque", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .Within("refAngle", def.referenceAngle, k_maxAngle)
            .Within("lowerLimit", def.lowerAngle, k_maxAngle)
            .Within("upperLimit", def.upperAngle, k_maxAngle)
            .Within("motorSpeed", def.motorSpeed, k_maxSpeed)
            .Within("maxMotorTorque", def.maxMotorTorque, k_maxForce);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "prismatic") {
        b2PrismaticJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        const char* axisKey =
            PresentMember(value, "localAxisA") != nullptr ? "localAxisA" : "localAxis1";
        def.localAxisA = ReadVec(value, axisKey, -1, k_zero);
        def.referenceAngle = ReadFloat(value, "refAngle", 0.0f);
        def.enableLimit = ReadBool(value, "enableLimit", false);
        def.lowerTranslation = ReadFloat(value, "lowerLimit", 0.0f);
        def.upperTranslation = ReadFloat(value, "upperLimit", 0.0f);
        def.enableMotor = ReadBool(value, "enableMotor", false);
        def.motorSpeed = ReadFloat(value, "motorSpeed", 0.0f);
        def.maxMotorForce = ReadFloat(value, "maxMotorForce", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .Within(axisKey, def.localAxisA, k_maxCoordinate)
            .Within("refAngle", def.referenceAngle, k_maxAngle)
            .Within("lowerLimit", def.lowerTranslation, k_maxCoordinate)
            .Within("upperLimit", def.upperTranslation, k_maxCoordinate)
            .Within("motorSpeed", def.motorSpeed, k_maxSpeed)
            .Within("maxMotorForce", def.maxMotorForce, k_maxForce);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "distance") {
        physics::DistanceJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.length = ReadFloat(value, "length", 0.0f);
        def.frequencyHz = ReadFloat(value, "frequency", 0.0f);
        def.dampingRatio = ReadFloat(value, "dampingRatio", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .NonNegative("length", def.length, k_maxCoordinate)
            .ZeroOrBetween("frequency", def.frequencyHz, k_minFrequency, k_maxSpring)
            .Within("dampingRatio", def.dampingRatio, k_maxSpring);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "pulley") {
        b2PulleyJointDef def;
        prepare(def);
        def.groundAnchorA = ReadVec(value, "groundAnchorA", -1, k_zero);
        def.groundAnchorB = ReadVec(value, "groundAnchorB", -1, k_zero);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.lengthA = ReadFloat(value, "lengthA", 0.0f);
        def.lengthB = ReadFloat(value, "lengthB", 0.0f);
        def.ratio = ReadFloat(value, "ratio", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .Within("groundAnchorA", def.groundAnchorA, k_maxCoordinate)
            .Within("groundAnchorB", def.groundAnchorB, k_maxCoordinate)
            .NonNegative("lengthA", def.lengthA, k_maxCoordinate)
            .NonNegative("lengthB", def.lengthB, k_maxCoordinate)
            .Within("ratio", def.ratio, k_maxRatio);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, std::fabs(def.ratio))) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "mouse") {
        physics::MouseJointDef def;
        prepare(def);
        // Created holding body B at "anchorB", then pulled toward "target".
        def.target = ReadVec(value, "anchorB", -1, k_zero);
        mouseTarget = ReadVec(value, "target", -1, k_zero);
        def.maxForce = ReadFloat(value, "maxForce", 0.0f);
        def.frequencyHz = ReadFloat(value, "frequency", 0.0f);
        def.dampingRatio = ReadFloat(value, "dampingRatio", 0.0f);
        check.Within("anchorB", def.target, k_maxCoordinate)
            .Within("target", mouseTarget, k_maxCoordinate)
            .Within("maxForce", def.maxForce, k_maxForce)
            .ZeroOrBetween("frequency", def.frequencyHz, k_minFrequency, k_maxSpring)
            .Within("dampingRatio", def.dampingRatio, k_maxSpring);
        if (!physics::IsFinite(mouseTarget)) {
            ReportSkipped(label(), "\"target\" is not a finite vector");
            return nullptr;
        }
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(bodyA->GetLocalPoint(mouseTarget), bodyB->GetLocalPoint(def.target), 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "gear") {
        b2GearJointDef def;
        prepare(def);
        int index1 = 0;
        int index2 = 0;
        bool read1 = ReadInt(value, "joint1", 0, index1);
        bool read2 = ReadInt(value, "joint2", 0, index2);
        auto created = [this](bool read, int index) -> b2Joint* {
            if (!read || index < 0 || static_cast<size_t>(index) >= m_createdJoints.size()) {
                return nullptr;
            }
            return m_createdJoints[static_cast<size_t>(index)];
        };
        def.joint1 = created(read1, index1);
        def.joint2 = created(read2, index2);
        def.ratio = ReadFloat(value, "ratio", 0.0f);
        check.Within("ratio", def.ratio, k_maxRatio);
        if (def.joint1 == nullptr || def.joint2 == nullptr) {
            ReportSkipped(label(),
                          std::string(def.joint1 == nullptr ? "\"joint1\"" : "\"joint2\"") +
                              " does not name a created joint");
            return nullptr;
        }
        if (bodyA != nullptr && bodyB != nullptr && check.Passed()) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "wheel") {
        physics::WheelJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.localAxisA = ReadVec(value, "localAxisA", -1, k_zero);
        def.enableMotor = ReadBool(value, "enableMotor", false);
        def.motorSpeed = ReadFloat(value, "motorSpeed", 0.0f);
        def.maxMotorTorque = ReadFloat(value, "maxMotorTorque", 0.0f);
        def.frequencyHz = ReadFloat(value, "springFrequency", 0.0f);
        def.dampingRatio = ReadFloat(value, "springDampingRatio", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .LengthAtMost("localAxisA", def.localAxisA, k_maxWheelAxisLength)
            .Within("motorSpeed", def.motorSpeed, k_maxSpeed)
            .Within("maxMotorTorque", def.maxMotorTorque, k_maxForce)
            .ZeroOrBetween("springFrequency", def.frequencyHz, k_minFrequency, k_maxSpring)
            .Within("springDampingRatio", def.dampingRatio, k_maxSpring);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "weld") {
        physics::WeldJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.referenceAngle = 0.0f;  // "refAngle" is written for information only
        checkAnchors(def.localAnchorA, def.localAnchorB);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "friction") {
        b2FrictionJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.maxForce = ReadFloat(value, "maxForce", 0.0f);
        def.maxTorque = ReadFloat(value, "maxTorque", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .Within("maxForce", def.maxForce, k_maxForce)
            .Within("maxTorque", def.maxTorque, k_maxForce);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else if (type == "rope") {
        physics::RopeJointDef def;
        prepare(def);
        ReadLocalAnchors(value, def.localAnchorA, def.localAnchorB);
        def.maxLength = ReadFloat(value, "maxLength", 0.0f);
        checkAnchors(def.localAnchorA, def.localAnchorB)
            .Within("maxLength", def.maxLength, k_maxCoordinate);
        if (bodyA != nullptr && bodyB != nullptr && check.Passed() &&
            fits(def.localAnchorA, def.localAnchorB, 1.0f)) {
            joint = physics::CreateJoint(world, def);
        }
    } else {
        knownType = false;
    }

    if (!knownType) {
        return nullptr;  // a kind this format does not know
    }
    if (bodyA == nullptr || bodyB == nullptr) {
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
        ReportSkipped(label(),
                      "the same body twice, a number that is not finite, or a value the physics "
                      "library rejects");
        return nullptr;
    }
    if (type == "mouse") {
        static_cast<b2MouseJoint*>(joint)->SetTarget(mouseTarget);
    }

    std::string name = ReadString(value, "name");
    if (!name.empty()) {
        m_nameOfJoint[joint] = name;
    }
    return joint;
}
