// Veldrin: writes a physics world to a JSON scene document and builds a new world from one.
//
// The document holds the world's settings, every body with its fixtures and shapes, and
// every joint. Bodies, fixtures and joints may carry names through the three name tables;
// after a read, the tables find the created objects by name.
//
// Documents come from outside, so reading never trusts them: a value of the wrong JSON type,
// a number the physics library would assert on, or a reference to an object that does not
// exist skips that one object with a line on the message stream (standard output unless the
// caller sets another), and the rest of the world is still created. A document that is not a
// world at all gives null.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "physics/physics.h"

namespace joint_kinds {
struct GearRead;
}
namespace reader_limits {
class RangeCheck;
}

class Veldrin {
public:
    // useReadableFloats: true writes floats as JSON reals, false as 8-digit hex strings.
    explicit Veldrin(bool useReadableFloats = true);

    // Options; the defaults are the format's own behaviour.
    //
    // Where the lines the class prints go: a read's notes on the world's settings, skipped
    // objects, and failures to parse, open or write a document. Standard output by default;
    // `stream` after this call (it must outlive the reads and writes); nowhere when null.
    void setMessageStream(std::ostream* stream);
    std::ostream* messageStream() const { return m_messages; }
    // false leaves out the comments "//static", "//kinematic" and "//dynamic" written after
    // each body's "type", so that the document is strict JSON, which any JSON tool reads.
    // The reader reads both forms alike.
    void setBodyTypeComments(bool write) { m_bodyTypeComments = write; }
    bool bodyTypeComments() const { return m_bodyTypeComments; }

    // Value encodings.
    void floatToJson(const char* name, float value, Json::Value& object);
    static float jsonToFloat(const char* name, Json::Value& object, float defaultValue = 0.0f);
    void vecToJson(const char* name, b2Vec2 value, Json::Value& object, int index = -1);
    static b2Vec2 jsonToVec(const char* name, Json::Value& object, int index = -1,
                            b2Vec2 defaultValue = b2Vec2(0.0f, 0.0f));
    static std::string floatToHex(float value);
    static float hexToFloat(std::string text);

    // The root member that marks a document whose bodies, fixtures and joints are listed in
    // the order they were created (every document this writer writes). A document without
    // it lists them newest first, as the library does, and is read as it always was.
    static constexpr const char* k_listOrderKey = "listOrder";
    static constexpr const char* k_listOrderCreation = "creation";

    // Document indices of the last world write (0 for an object it did not number).
    int lookupBodyIndex(b2Body* body);
    int lookupJointIndex(b2Joint* joint);

    // Name tables.
    void setBodyName(b2Body* body, const char* name);
    void setFixtureName(b2Fixture* fixture, const char* name);
    void setJointName(b2Joint* joint, const char* name);
    std::string getBodyName(b2Body* body);
    std::string getFixtureName(b2Fixture* fixture);
    std::string getJointName(b2Joint* joint);
    b2Body* getBodyByName(std::string name);
    b2Fixture* getFixtureByName(std::string name);
    b2Joint* getJointByName(std::string name);
    int getBodiesByName(std::string name, std::vector<b2Body*>& out);
    int getFixturesByName(std::string name, std::vector<b2Fixture*>& out);
    int getJointsByName(std::string name, std::vector<b2Joint*>& out);

    // Writing.
    Json::Value b2j(b2World* world);
    Json::Value b2j(b2Body* body);
    Json::Value b2j(b2Fixture* fixture);
    Json::Value b2j(b2Joint* joint);
    std::string writeToString(b2World* world);
    // True when the whole document was written. False when the world or the name is null,
    // and false with a message when the file cannot be created or written (a full disk, a
    // closed pipe). A regular file, or a path where nothing is yet, is written to a temporary
    // file beside it, which replaces it once the whole document is on disk, so that a failed
    // write leaves a file that was there as it was; a device or a pipe is written in place.
    bool writeToFile(b2World* world, const char* filename);

    // Reading. The returned world belongs to the caller.
    b2World* readFromString(const std::string& text);
    // The same for the text of a document called `name`, which the messages name as
    // readFromFile names its file.
    b2World* readFromString(const std::string& text, const std::string& name);
    // Reads a regular file of at most the size limit (256 MB unless set otherwise). With
    // `documentText`, the text read is kept there when it gives a world, so that the same
    // world can be read again without the file.
    b2World* readFromFile(const char* filename, std::string* documentText = nullptr);
    static constexpr std::uintmax_t k_defaultMaxFileSize = std::uintmax_t(256) << 20;
    void setMaxFileSize(std::uintmax_t bytes);
    // Before a document's JSON tree is built, a scan of its text estimates the memory the
    // tree would take; over this budget (1 GB unless set otherwise) the document is refused
    // with a line giving that size. Applies to readFromString and readFromFile.
    static constexpr std::uintmax_t k_defaultMaxMemory = std::uintmax_t(1) << 30;
    void setMaxMemory(std::uintmax_t bytes);
    b2World* j2b2World(const Json::Value& root);
    b2Body* j2b2Body(b2World* world, const Json::Value& bodyValue);
    b2Fixture* j2b2Fixture(b2Body* body, const Json::Value& fixtureValue);
    b2Joint* j2b2Joint(b2World* world, const Json::Value& jointValue);

private:
    // The stream messages go to: the caller's, or one that drops them.
    std::ostream& messages();
    // One line naming an object the reader skipped and why.
    void ReportSkipped(const std::string& what, const std::string& reason);
    // One line naming an object the reader built otherwise than the document has it.
    void ReportChanged(const std::string& what, const std::string& reason);
    // `Tree` is const Json::Value for a caller's tree, and Json::Value for a tree the reader
    // parsed itself, which it empties body by body and joint by joint as it reads them.
    template <typename Tree>
    b2World* readWorld(Tree& root);
    b2Body* readBody(b2World* world, const Json::Value& value, int bodyIndex);
    // With `batch`, the body's mass is left for the batch to compute once.
    b2Fixture* readFixture(b2Body* body, const Json::Value& value, int bodyIndex, int fixtureIndex,
                           physics::FixtureBatch* batch = nullptr);
    b2Joint* readJoint(b2World* world, const Json::Value& value, int jointIndex);
    b2Joint* readGear(b2World* world, joint_kinds::GearRead& def, reader_limits::RangeCheck& check,
                      std::string& refusal);
    // After a gear rebuilt the hinge `old` reversed as `rebuilt`: the created joints and the
    // joint names refer to the rebuilt joint, nothing to the destroyed one, and later gears
    // over it know that it measures the opposite angle.
    void adoptRebuiltJoint(b2Joint* old, b2Joint* rebuilt);
    Json::Value writeWorld(b2World* world);
    template <typename Sink>
    void emitWorld(b2World* world, Sink& sink);

    bool m_readableFloats;
    std::uintmax_t m_maxFileSize = k_defaultMaxFileSize;
    std::uintmax_t m_maxMemory = k_defaultMaxMemory;
    std::map<b2Body*, int32> m_indexOfBody;
    std::map<b2Joint*, int32> m_indexOfJoint;
    std::vector<b2Body*> m_createdBodies;
    std::vector<b2Joint*> m_createdJoints;
    std::set<const b2Joint*> m_reversedJoints;  // of the read, rebuilt reversed for a gear
    std::map<b2Body*, std::string> m_nameOfBody;
    std::map<b2Fixture*, std::string> m_nameOfFixture;
    std::map<b2Joint*, std::string> m_nameOfJoint;
    std::ostream* m_messages;
    bool m_bodyTypeComments = true;
};
