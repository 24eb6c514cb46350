// Veldrin: the world writer.
//
// The document is produced once, by the Emit* functions below, into a sink: TreeSink builds
// the JsonCpp value tree (b2j), TextSink streams the styled text of that same tree
// (writeToString) without building it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "serialization/FileOutput.h"
#include "serialization/JointKinds.h"
#include "serialization/StyledText.h"
#include "serialization/Veldrin.h"

namespace {

// The returned text carries its own slashes because JsonCpp takes a comment verbatim and requires
// it to start with one. An unknown type gives nullptr, which EmitBody tests before using the
// result.
const char* BodyTypeComment(int type) {
    switch (type) {
        case b2_staticBody:
            return "//static";
        case b2_kinematicBody:
            return "//kinematic";
        case b2_dynamicBody:
            return "//dynamic";
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Sinks

// Builds the value tree with the instance's own encodings.
class TreeSink {
public:
    // The root must already be an object and must outlive the sink, since only its address is
    // kept. It is the bottom frame and is never closed through EndObject.
    TreeSink(Veldrin& veldrin, Json::Value& root) : m_veldrin(veldrin), m_last(&root) {
        m_stack.push_back(Frame{&root, 0});
    }

    void Float(const char* key, float value) {
        // floatToJson decides the encoding and writes the member itself, so it is looked up again
        // afterwards to let a following Comment find it. This path needs a real key; it can't
        // append to an array as Slot does.
        m_veldrin.floatToJson(key, value, Top());
        m_last = &Top()[key];
    }
    void Real(const char* key, double value) { Set(key, Json::Value(value)); }
    void Vec(const char* key, b2Vec2 value) {
        m_veldrin.vecToJson(key, value, Top());
        m_last = &Top()[key];
    }
    // Bypasses vecToJson, so the pair is an object with x and y whatever its value; each component
    // still gets the instance's float encoding.
    void VecAsObject(const char* key, b2Vec2 value) {
        BeginObject(key);
        Float("x", value.x);
        Float("y", value.y);
        EndObject();
    }
    void VecArray(const char* key, const b2Vec2* values, int32 count) {
        for (int32 i = 0; i < count; ++i) {
            // The index tells vecToJson which point of the array is being stored, so the points go
            // in one at a time under the same key.
            m_veldrin.vecToJson(key, values[i], Top(), i);
        }
        m_last = &Top()[key];
    }
    void Int(const char* key, int value) { Set(key, Json::Value(value)); }
    void Bool(const char* key, bool value) { Set(key, Json::Value(value)); }
    void String(const char* key, const std::string& value) { Set(key, Json::Value(value)); }
    // Attaches to the value written last, so it must be called straight after that value and
    // before any other.
    void Comment(const char* comment) {
        m_last->setComment(std::string(comment), Json::commentAfterOnSameLine);
    }
    void BeginObject(const char* key) { Open(key, Json::objectValue); }
    void BeginArray(const char* key) { Open(key, Json::arrayValue); }
    void EndObject() { Close(); }
    void EndArray() { Close(); }

private:
    // A pointer into the tree stays valid while siblings are added, because JsonCpp holds children
    // in a map whose nodes do not move. The counter next is the index of the next unnamed element
    // and matters only when the container is an array.
    struct Frame {
        Json::Value* value;
        Json::ArrayIndex next;
    };
    Json::Value& Top() { return *m_stack.back().value; }
    // A key selects a member of the open object; nullptr appends to the open array. Three calls
    // with nullptr in one array fill elements 0, 1 and 2, each being created on first access.
    Json::Value& Slot(const char* key) {
        Frame& frame = m_stack.back();
        return key != nullptr ? (*frame.value)[key] : (*frame.value)[frame.next++];
    }
    void Set(const char* key, Json::Value value) {
        Json::Value& slot = Slot(key);
        slot = std::move(value);
        m_last = &slot;
    }
    // The slot must hold its container before it is pushed, as later writes go straight into it.
    // The reference points into the tree and not into m_stack, so growth of the vector does not
    // affect it.
    void Open(const char* key, Json::ValueType type) {
        Json::Value& slot = Slot(key);
        slot = Json::Value(type);
        m_stack.push_back(Frame{&slot, 0});
    }
    void Close() {
        // Taken before the pop, while the closed container is still on top; a comment that follows
        // an End call therefore belongs to the whole container.
        m_last = m_stack.back().value;
        m_stack.pop_back();
    }

    Veldrin& m_veldrin;
    std::vector<Frame> m_stack;
    Json::Value* m_last;
};

// Streams the text the styled writer gives for the tree TreeSink would build.
class TextSink {
public:
    // The root object is opened here and closed in Finish, so the Emit functions write members
    // directly, just as they do into TreeSink's root.
    explicit TextSink(bool readableFloats) : m_readableFloats(readableFloats) {
        m_text.beginObject(nullptr);
    }

    // The tests run in this order on purpose: 0 and 1 are short in both modes, then come readable
    // decimals, then hex. Negative zero equals 0.0f and so loses its sign, while NaN fails both
    // comparisons and ends up as hex.
    void Float(const char* key, float value) {
        if (value == 0.0f) {
            m_text.scalar(key, "0");
        } else if (value == 1.0f) {
            m_text.scalar(key, "1");
        } else if (m_readableFloats && std::isfinite(value)) {
            m_text.scalar(key, Json::valueToString(static_cast<double>(value)));
        } else {
            m_text.scalar(key, QuotedHex(value));  // infinities and NaN too, as the tree has them
        }
    }
    // Gives decimal text whatever m_readableFloats says, unlike Float: 0.5 stays a number here
    // even when Float would write "3F000000".
    void Real(const char* key, double value) { m_text.scalar(key, Json::valueToString(value)); }
    // A zero vector shrinks to the scalar 0, and one nonzero component is enough for the object
    // form: (0, 2) in hex mode gives x as 0 and y as "40000000". A NaN component compares unequal
    // to zero and also takes the object form.
    void Vec(const char* key, b2Vec2 value) {
        if (value.x != 0.0f || value.y != 0.0f) {
            VecAsObject(key, value);
        } else {
            m_text.scalar(key, "0");
        }
    }
    void VecAsObject(const char* key, b2Vec2 value) {
        BeginObject(key);
        Float("x", value.x);
        Float("y", value.y);
        EndObject();
    }
    // Stores the points by column, not as a list of pairs: (1, 2) and (3, 4) become x holding 1, 3
    // and y holding 2, 4. Both columns run over the same count, so a point is found at the same
    // index in each.
    void VecArray(const char* key, const b2Vec2* values, int32 count) {
        BeginObject(key);
        BeginArray("x");
        for (int32 i = 0; i < count; ++i) {
            ArrayComponent(values[i].x);
        }
        EndArray();
        BeginArray("y");
        for (int32 i = 0; i < count; ++i) {
            ArrayComponent(values[i].y);
        }
        EndArray();
        EndObject();
    }
    void Int(const char* key, int value) { m_text.scalar(key, std::to_string(value)); }
    void Bool(const char* key, bool value) { m_text.scalar(key, value ? "true" : "false"); }
    void String(const char* key, const std::string& value) {
        // valueToQuotedString takes a C string and would stop at the first NUL, cutting a name of
        // a, NUL, b down to a.
        if (value.find('\0') == std::string::npos) {
            m_text.scalar(key, Json::valueToQuotedString(value.c_str()));
        } else {
            // Text with NUL characters: the writer's own quoting, which keeps them.
            std::string quoted = Json::StyledWriter().write(Json::Value(value));
            quoted.pop_back();  // the closing line end
            m_text.scalar(key, quoted);
        }
    }
    void Comment(const char* comment) { m_text.commentAfter(comment); }
    void BeginObject(const char* key) { m_text.beginObject(key); }
    void BeginArray(const char* key) { m_text.beginArray(key); }
    void EndObject() { m_text.endObject(); }
    void EndArray() { m_text.endArray(); }

    // Closes the root opened by the constructor, so it is called once, after each Begin has had
    // its End.
    std::string Finish() {
        m_text.endObject();
        return m_text.finish();
    }

private:
    // Writes the float's exact bit pattern, so no digits are lost to decimal rounding: 1.5 becomes
    // "3FC00000". Leading zeros are kept, which makes the text eight digits long for any value.
    static std::string QuotedHex(float value) {
        uint32_t bits;
        // Copying the bytes reads the bits without breaking the aliasing rules, as a pointer cast
        // would.
        std::memcpy(&bits, &value, sizeof bits);
        // Room for two quotes, eight digits and the terminating NUL; the string built below takes
        // the first ten and leaves the NUL out.
        char text[11];
        std::snprintf(text, sizeof text, "\"%08X\"", static_cast<unsigned>(bits));
        return std::string(text, 10);
    }
    // Follows other rules than Float: readable mode is tested first, so even zero goes through
    // valueToString, and 1 has no short form in hex mode. There the components 0 and 1 come out as
    // 0 and "3F800000".
    void ArrayComponent(float c) {
        if (m_readableFloats && std::isfinite(c)) {
            m_text.scalar(nullptr, Json::valueToString(static_cast<double>(c)));
        } else if (c == 0.0f) {
            m_text.scalar(nullptr, "0");
        } else {
            m_text.scalar(nullptr, QuotedHex(c));
        }
    }

    bool m_readableFloats;
    StyledText m_text;
};

// ---------------------------------------------------------------------------------------
// The document, written once for both sinks

// Whether each face normal is the one the library computes from the face's vertices.
bool NormalsFollowVertices(const b2PolygonShape& polygon) {
    for (int32 i = 0; i < polygon.m_count; ++i) {
        const b2Vec2& a = polygon.m_vertices[i];
        // The last vertex pairs with vertex 0 to close the outline.
        const b2Vec2& b = polygon.m_vertices[i + 1 < polygon.m_count ? i + 1 : 0];
        // Crossing with +1 turns the edge a quarter turn clockwise, which points outward for
        // counterclockwise vertices: the edge from (-1, -1) to (1, -1) is (2, 0), giving (0, -2)
        // and, normalized, (0, -1).
        b2Vec2 normal = b2Cross(b - a, 1.0f);
        normal.Normalize();
        // The comparison is exact, so a difference in the last bit counts as another normal.
        // Written as a negated equality, it also treats NaN as a mismatch, and such normals are
        // then stored.
        if (!(normal == polygon.m_normals[i])) {
            return false;
        }
    }
    return true;
}

// Writes into the object the caller has opened, or into the root for a single fixture. Values are
// left out when they equal the ones tested here; an absent friction means 0, not the 0.2 that
// b2FixtureDef starts with.
template <typename Sink>
void EmitFixture(Veldrin& veldrin, b2Fixture* fixture, Sink& sink) {
    std::string name = veldrin.getFixtureName(fixture);
    if (!name.empty()) {
        sink.String("name", name);
    }
    if (fixture->GetRestitution() != 0.0f) {
        sink.Float("restitution", fixture->GetRestitution());
    }
    if (fixture->GetFriction() != 0.0f) {
        sink.Float("friction", fixture->GetFriction());
    }
    if (fixture->GetDensity() != 0.0f) {
        sink.Float("density", fixture->GetDensity());
    }
    if (fixture->IsSensor()) {
        sink.Bool("sensor", true);
    }

    // The tested values are b2Filter's defaults, so an ordinary fixture stores no filter members.
    // The 16-bit masks widen to int without changing sign: 0x8000 is written as 32768.
    const b2Filter& filter = fixture->GetFilterData();
    if (filter.categoryBits != 0x0001) {
        sink.Int("filter-categoryBits", filter.categoryBits);
    }
    if (filter.maskBits != 0xFFFF) {
        sink.Int("filter-maskBits", filter.maskBits);
    }
    if (filter.groupIndex != 0) {
        sink.Int("filter-groupIndex", filter.groupIndex);
    }

    const b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            sink.BeginObject("circle");
            sink.Float("radius", circle->m_radius);
            sink.Vec("center", circle->m_p);
            sink.EndObject();
            break;
        }
        case b2Shape::e_edge: {
            auto* edge = static_cast<const b2EdgeShape*>(shape);
            physics::EdgeNeighbours neighbours = physics::GetEdgeNeighbours(*edge);
            sink.BeginObject("edge");
            sink.Vec("vertex1", edge->m_vertex1);
            sink.Vec("vertex2", edge->m_vertex2);
            // The flag is what tells a missing neighbour from one at the origin, since Vec may
            // reduce a zero vector to a plain 0. A neighbour's coordinates are therefore written
            // only along with its flag.
            if (neighbours.hasVertex0) {
                sink.Bool("hasVertex0", true);
            }
            if (neighbours.hasVertex3) {
                sink.Bool("hasVertex3", true);
            }
            if (neighbours.hasVertex0) {
                sink.Vec("vertex0", neighbours.vertex0);
            }
            if (neighbours.hasVertex3) {
                sink.Vec("vertex3", neighbours.vertex3);
            }
            sink.EndObject();
            break;
        }
        case b2Shape::e_polygon: {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            sink.BeginObject("polygon");
            // The normals only where the reader, which computes them from the vertices,
            // would not find these (a box made at an angle has them rotated).
            if (!NormalsFollowVertices(*polygon)) {
                sink.VecArray("normals", polygon->m_normals, polygon->m_count);
            }
            sink.VecArray("vertices", polygon->m_vertices, polygon->m_count);
            sink.EndObject();
            break;
        }
        case b2Shape::e_chain: {
            auto* chain = static_cast<const b2ChainShape*>(shape);
            physics::ChainNeighbours neighbours = physics::GetChainNeighbours(*chain);
            sink.BeginObject("chain");
            // The count is the one the shape stores. b2ChainShape::CreateLoop repeats the first
            // vertex at the end, so a loop made from four corners is written with five vertices.
            sink.VecArray("vertices", chain->m_vertices, chain->m_count);
            if (neighbours.hasPrevVertex) {
                sink.Bool("hasPrevVertex", true);
            }
            if (neighbours.hasNextVertex) {
                sink.Bool("hasNextVertex", true);
            }
            if (neighbours.hasPrevVertex) {
                sink.Vec("prevVertex", neighbours.prevVertex);
            }
            if (neighbours.hasNextVertex) {
                sink.Vec("nextVertex", neighbours.nextVertex);
            }
            sink.EndObject();
            break;
        }
        default:
            // The members already written stay, so the fixture keeps its place in the array but
            // has no shape member. The message is skipped when there is no stream.
            if (std::ostream* messages = veldrin.messageStream()) {
                *messages << "Unknown shape type : " << static_cast<int>(shape->GetType())
                          << std::endl;
            }
            break;
    }
}

// Position, angle and both velocities are written even when zero; most of what follows appears
// only when it differs from the tested value. Nothing here needs the body's index, which is why a
// single body can be written without numbering the world.
template <typename Sink>
void EmitBody(Veldrin& veldrin, b2Body* body, Sink& sink) {
    std::string name = veldrin.getBodyName(body);
    if (!name.empty()) {
        sink.String("name", name);
    }

    int type = body->GetType();
    sink.Int("type", type);
    if (const char* comment = BodyTypeComment(type); comment && veldrin.bodyTypeComments()) {
        // Has to follow the type directly, because the sink attaches the comment to whatever was
        // written last.
        sink.Comment(comment);
    }

    sink.Vec("position", body->GetPosition());
    sink.Float("angle", body->GetAngle());
    sink.Vec("linearVelocity", body->GetLinearVelocity());
    sink.Float("angularVelocity", body->GetAngularVelocity());

    if (body->GetLinearDamping() != 0.0f) {
        sink.Float("linearDamping", body->GetLinearDamping());
    }
    if (body->GetAngularDamping() != 0.0f) {
        sink.Float("angularDamping", body->GetAngularDamping());
    }
    // The neutral value is 1 here, not 0: a body with gravity scale 0 must be written, or it could
    // not be told from one that falls normally.
    if (body->GetGravityScale() != 1.0f) {
        sink.Float("gravityScale", body->GetGravityScale());
    }

    if (body->IsBullet()) {
        sink.Bool("bullet", true);
    }
    if (!body->IsSleepingAllowed()) {
        sink.Bool("allowSleep", false);
    }
    // The installed library never flags a static body awake; it was created awake and the
    // flag means nothing for it, so it is recorded as created.
    if (body->IsAwake() || body->GetType() == b2_staticBody) {
        sink.Bool("awake", true);
    }
    if (!physics::IsActive(body)) {
        sink.Bool("active", false);
    }
    if (body->IsFixedRotation()) {
        sink.Bool("fixedRotation", true);
    }

    // The library's mass data holds the inertia about the body origin:
    // (|centre|² · mass) + inertia about the centre, in float arithmetic.
    b2MassData massData;
    body->GetMassData(&massData);
    if (massData.mass != 0.0f) {
        sink.Float("massData-mass", massData.mass);
    }
    if (massData.center.x != 0.0f || massData.center.y != 0.0f) {
        sink.VecAsObject("massData-center", massData.center);
    }
    // With mass 2, centre (3, 0) and an inertia of 1 about the centre, the library reports 2 · 9 +
    // 1 = 19, and 19 is what is stored. A reader must not add the offset term again.
    if (massData.I != 0.0f) {
        sink.Float("massData-I", massData.I);
    }

    // The hidden back side of a two-sided chain or edge belongs to its visible fixture.
    // Oldest first, as they were created: the reader creating them in document order then
    // gives the library's list (newest first) back as it was.
    if (physics::VisibleFixtureCount(body) > 0) {
        // The range can only be walked forward, so the fixtures are collected first and reversed
        // afterwards: a list of C, B, A is written as A, B, C.
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* fixture : physics::Fixtures(body)) {
            fixtures.push_back(fixture);
        }
        std::reverse(fixtures.begin(), fixtures.end());
        sink.BeginArray("fixture");
        for (b2Fixture* fixture : fixtures) {
            sink.BeginObject(nullptr);
            EmitFixture(veldrin, fixture, sink);
            sink.EndObject();
        }
        sink.EndArray();
    }
}

// One table entry of a joint kind becomes one member: the entry names the key, the encoding and
// how to read the value from the typed joint.
template <typename Joint, typename Def, typename Sink>
void EmitField(Veldrin& veldrin, Joint& joint, const joint_kinds::Field<Def, Joint>& field,
               Sink& sink) {
    using joint_kinds::Encoding;
    // Only Number entries can be left out. An optional entry with any other encoding is still
    // written, and so is a Real that is zero.
    if (field.optional && field.encoding == Encoding::Number &&
        field.writtenNumber(joint) == 0.0f) {
        return;
    }
    switch (field.encoding) {
        case Encoding::Flag:
            sink.Bool(field.key, field.writtenFlag(joint));
            break;
        case Encoding::Number:
            sink.Float(field.key, field.writtenNumber(joint));
            break;
        case Encoding::Real:
            sink.Real(field.key, static_cast<double>(field.writtenNumber(joint)));
            break;
        case Encoding::Vector:
            sink.Vec(field.key, field.writtenVector(joint));
            break;
        case Encoding::JointIndex:
            // The index is looked up, not assigned here, so the coupled joint must have been
            // numbered beforehand; emitWorld does this for all joints before it writes the first.
            sink.Int(field.key, veldrin.lookupJointIndex(field.writtenJoint(joint)));
            break;
    }
}

// The body indices come from the map that emitWorld fills while writing bodies, so the joints have
// to follow the bodies. Writing a single joint through b2j does no numbering of its own and relies
// on the indices the instance already holds.
template <typename Sink>
void EmitJoint(Veldrin& veldrin, b2Joint* joint, Sink& sink) {
    sink.Int("bodyA", veldrin.lookupBodyIndex(joint->GetBodyA()));
    sink.Int("bodyB", veldrin.lookupBodyIndex(joint->GetBodyB()));
    if (joint->GetCollideConnected()) {
        sink.Bool("collideConnected", true);
    }
    std::string name = veldrin.getJointName(joint);
    if (!name.empty()) {
        sink.String("name", name);
    }

    const b2JointType type = physics::GetJointType(joint);
    // The visitor picks the kind that matches the type at run time and passes an object of it;
    // only its static type is used, to reach the joint class, name and field table. The result
    // says whether a kind matched.
    const bool known = joint_kinds::VisitKindOfType(type, [&](auto kind) {
        using Kind = decltype(kind);
        // This cast is unchecked, so each kind must name the joint class that belongs to its type
        // value; a wrong pairing would read fields of another class.
        auto& typed = static_cast<typename Kind::Joint&>(*joint);
        sink.String("type", Kind::k_name);
        for (const auto& field : Kind::k_fields) {
            EmitField(veldrin, typed, field, sink);
        }
    });
    // The joint's object is already open and holds its body indices, so it stays in the array
    // without a type. Dropping it would shift the later joints away from the indices given to
    // them.
    if (!known) {
        if (std::ostream* messages = veldrin.messageStream()) {
            *messages << "Unknown joint type not stored in snapshot : " << static_cast<int>(type)
                      << std::endl;
        }
    }
}

}  // namespace

// Numbers the world's bodies and joints while writing it into the sink.
template <typename Sink>
void Veldrin::emitWorld(b2World* world, Sink& sink) {
    // The maps are keyed by address. Entries left from an earlier write could match a new body or
    // joint that was given the same memory, so each write starts empty.
    m_indexOfBody.clear();
    m_indexOfJoint.clear();

    sink.Vec("gravity", world->GetGravity());
    sink.Bool("allowSleep", world->GetAllowSleeping());
    sink.Bool("autoClearForces", world->GetAutoClearForces());
    sink.Bool("warmStarting", world->GetWarmStarting());
    sink.Bool("continuousPhysics", world->GetContinuousPhysics());
    sink.Bool("subStepping", world->GetSubStepping());

    // Bodies and joints oldest first, as they were created (the library lists them newest
    // first), so that a reader creating them in document order gives the lists back as they
    // were; the marker tells such a document from one written before, whose lists are newest
    // first.
    sink.String(k_listOrderKey, k_listOrderCreation);

    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.push_back(body);
    }
    std::reverse(bodies.begin(), bodies.end());
    if (!bodies.empty()) {
        sink.BeginArray("body");
        int32 bodyIndex = 0;
        for (b2Body* body : bodies) {
            // The index grows in step with the array, so it equals the body's position in the
            // document. Bodies can be numbered during the writing because no body refers to
            // another.
            m_indexOfBody[body] = bodyIndex++;
            sink.BeginObject(nullptr);
            EmitBody(*this, body, sink);
            sink.EndObject();
        }
        sink.EndArray();
    }

    // Gear joints keep their place too: numbered before any is written, a gear names the
    // joints it couples wherever they stand (always before it, unless a joint was rebuilt
    // for a later gear; the reader waits for such a one).
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        joints.push_back(joint);
    }
    std::reverse(joints.begin(), joints.end());
    // A separate pass, unlike the bodies: for a list of C, B, A the reversed order gives A 0, B 1
    // and C 2 before any joint is written, so a reference forward in the array also resolves.
    for (size_t i = 0; i < joints.size(); ++i) {
        m_indexOfJoint[joints[i]] = static_cast<int32>(i);
    }
    if (!joints.empty()) {
        sink.BeginArray("joint");
        for (b2Joint* joint : joints) {
            sink.BeginObject(nullptr);
            EmitJoint(*this, joint, sink);
            sink.EndObject();
        }
        sink.EndArray();
    }
}

// A null world gives a JSON null, while the overloads for a body, fixture or joint give an empty
// object for a null pointer.
Json::Value Veldrin::b2j(b2World* world) {
    return world != nullptr ? writeWorld(world) : Json::Value();
}

// Expects a world that is not null; both callers check first. The sink writes into worldValue by
// address, so the value must stay in place until emitWorld returns.
Json::Value Veldrin::writeWorld(b2World* world) {
    Json::Value worldValue(Json::objectValue);
    TreeSink sink(*this, worldValue);
    emitWorld(world, sink);
    return worldValue;
}

Json::Value Veldrin::b2j(b2Body* body) {
    Json::Value bodyValue(Json::objectValue);
    if (body != nullptr) {
        TreeSink sink(*this, bodyValue);
        EmitBody(*this, body, sink);
    }
    return bodyValue;
}

Json::Value Veldrin::b2j(b2Fixture* fixture) {
    Json::Value fixtureValue(Json::objectValue);
    if (fixture != nullptr) {
        TreeSink sink(*this, fixtureValue);
        EmitFixture(*this, fixture, sink);
    }
    return fixtureValue;
}

Json::Value Veldrin::b2j(b2Joint* joint) {
    Json::Value jointValue(Json::objectValue);
    if (joint != nullptr) {
        TreeSink sink(*this, jointValue);
        EmitJoint(*this, joint, sink);
    }
    return jointValue;
}

// The text Json::StyledWriter gives for b2j(world), streamed without building the tree.
std::string Veldrin::writeToString(b2World* world) {
    if (world == nullptr) {
        return std::string();
    }
    // The float mode is handed over here because TextSink, unlike TreeSink, has no access to the
    // instance and its encoders.
    TextSink sink(m_readableFloats);
    emitWorld(world, sink);
    return sink.Finish();
}

// Null arguments return false without a message; failures to open or write are reported on the
// message stream. The layout differs from writeToString, as this goes through the stream writer
// with an indent of three spaces.
bool Veldrin::writeToFile(b2World* world, const char* filename) {
    if (world == nullptr || filename == nullptr) {
        return false;
    }
    // The whole tree is built before the file is touched, so nothing in the world is read while
    // the file is being written.
    const Json::Value document = writeWorld(world);
    file_output::Result result = file_output::WriteWhole(filename, [&](std::ostream& file) {
        Json::StyledStreamWriter writer("   ");
        writer.write(file, document);
    });
    switch (result.outcome) {
        case file_output::Outcome::Written:
            return true;
        case file_output::Outcome::NotOpened:
            messages() << "Could not open file " << filename << " for writing" << std::endl;
            return false;
        case file_output::Outcome::NotWritten:
            // The error is passed to strerror, so WriteWhole must deliver an errno value with this
            // outcome.
            messages() << "Could not write file " << filename << ": " << std::strerror(result.error)
                       << std::endl;
            return false;
    }
    // Reached only for an outcome that the switch does not name, which counts as a failure.
    return false;
}
