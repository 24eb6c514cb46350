// Each joint kind's fields as the reader checks them: a value beyond a field's range skips
// that joint with the line naming the field, and the rest of the document is read.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "serialization/Veldrin.h"

namespace {

// every_kind_readable.json holds one joint of each kind, in this order; the gear couples
// the prismatic and revolute joints.
const char* const k_kinds[] = {"mouse",  "rope",     "friction",  "weld",     "wheel",
                               "pulley", "distance", "prismatic", "revolute", "gear"};
// Must equal both the number of names in k_kinds and the number of joints in the document; the
// expected counts below are worked out from it.
constexpr int k_jointCount = 10;

// Parses the file again on each call, so a caller may edit its copy without touching another
// case's. A file that cannot be opened leaves the text empty, and the failed parse is then
// recorded as a test failure.
Json::Value EveryKindDocument() {
    std::ifstream file(VELDRIN_CORPUS_DIR "/every_kind_readable.json");
    std::stringstream text;
    text << file.rdbuf();
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text.str(), root)) << reader.getFormattedErrorMessages();
    return root;
}

// Returns a reference into `root`, so an edit through it changes the document itself, and it holds
// only while `root` and its joint array stay in place. The first joint of the kind is taken.
Json::Value& JointOfKind(Json::Value& root, const std::string& kind) {
    for (Json::Value& joint : root["joint"]) {
        if (joint["type"].asString() == kind) {
            return joint;
        }
    }
    ADD_FAILURE() << "no " << kind << " joint in the document";
    // A reference has to be returned even when nothing matched; the failure is already recorded,
    // so the test cannot pass by editing the root instead.
    return root;
}

Json::Value Vec(double x, double y) {
    Json::Value vec(Json::objectValue);
    vec["x"] = x;
    vec["y"] = y;
    return vec;
}

// A vector whose x is a float's bits in hex, as the document spells NaN and infinities.
Json::Value HexVec(const char* bits) {
    Json::Value vec(Json::objectValue);
    // Stored as a string because JSON numbers cannot express infinity: "7F800000" is the bit
    // pattern of a float's positive infinity, and the mouse target case expects it to be refused
    // as not finite.
    vec["x"] = bits;
    vec["y"] = 0;
    return vec;
}

// One edit to one joint and the reason the reader must print for it. `reason` is only the tail of
// the line; the test puts the joint's index and kind in front.
struct FieldCase {
    const char* kind;
    const char* key;
    Json::Value value;  // null: the key removed
    const char* reason;
    // Needed where one key would hide another: the "localAxis1" case takes "localAxisA" out, so
    // that the bad value is the axis the reader checks.
    const char* removedKey = nullptr;  // a key taken out as well
};

TEST(JointFields, ValueBeyondAFieldsRangeSkipsItsJointNamingTheField) {
    // Most values lie just past the bound their message quotes. Numbers print with six significant
    // digits, so 2e5 appears as 200000 but 2e6 as 2e+06. The gear cases rely on positions in
    // k_kinds: 8 is the revolute joint that "joint1" already names, 99 is past the end, and 7 is
    // the prismatic joint, refused when given as the string "7". The case with "lowerLimit" at 2
    // relies on the document's prismatic "upperLimit" being 1.
    const std::vector<FieldCase> cases = {
        {"revolute", "anchorA", Vec(2e6, 0),
         "\"anchorA\" is out of range (magnitude above 1e+06): 2e+06"},
        {"revolute", "refAngle", 2e7,
         "\"refAngle\" is out of range (magnitude above 1e+07): 2e+07"},
        {"revolute", "lowerLimit", -2e7,
         "\"lowerLimit\" is out of range (magnitude above 1e+07): -2e+07"},
        {"revolute", "upperLimit", 2e7,
         "\"upperLimit\" is out of range (magnitude above 1e+07): 2e+07"},
        {"revolute", "motorSpeed", 2e5,
         "\"motorSpeed\" is out of range (magnitude above 100000): 200000"},
        {"revolute", "maxMotorTorque", -1, "\"maxMotorTorque\" is negative (-1)"},
        {"revolute", "maxMotorTorque", 2e15,
         "\"maxMotorTorque\" is out of range (magnitude above 1e+15): 2e+15"},
        {"prismatic", "localAxisA", Vec(0, 2e6),
         "\"localAxisA\" is out of range (magnitude above 1e+06): 2e+06"},
        {"prismatic", "localAxis1", Vec(2e6, 0),
         "\"localAxis1\" is out of range (magnitude above 1e+06): 2e+06", "localAxisA"},
        {"prismatic", "refAngle", -2e7,
         "\"refAngle\" is out of range (magnitude above 1e+07): -2e+07"},
        {"prismatic", "upperLimit", 2e6,
         "\"upperLimit\" is out of range (magnitude above 1e+06): 2e+06"},
        {"prismatic", "lowerLimit", 2, "\"lowerLimit\" is above \"upperLimit\" (2 > 1)"},
        {"prismatic", "motorSpeed", -2e5,
         "\"motorSpeed\" is out of range (magnitude above 100000): -200000"},
        {"prismatic", "maxMotorForce", -1, "\"maxMotorForce\" is negative (-1)"},
        {"distance", "anchorB", Vec(0, -2e6),
         "\"anchorB\" is out of range (magnitude above 1e+06): -2e+06"},
        {"distance", "length", -1, "\"length\" is negative (-1)"},
        {"distance", "length", 2e6, "\"length\" is out of range (magnitude above 1e+06): 2e+06"},
        {"distance", "frequency", 5e-7,
         "\"frequency\" is out of range (0 or at least 1e-06): 5e-07"},
        {"distance", "dampingRatio", 2e4,
         "\"dampingRatio\" is out of range (magnitude above 10000): 20000"},
        {"pulley", "groundAnchorA", Vec(2e6, 0),
         "\"groundAnchorA\" is out of range (magnitude above 1e+06): 2e+06"},
        {"pulley", "groundAnchorB", Vec(0, 2e6),
         "\"groundAnchorB\" is out of range (magnitude above 1e+06): 2e+06"},
        {"pulley", "lengthA", -1, "\"lengthA\" is negative (-1)"},
        {"pulley", "lengthB", 2e12, "\"lengthB\" is out of range (magnitude above 1e+12): 2e+12"},
        {"pulley", "ratio", 2000, "\"ratio\" is out of range (magnitude above 1000): 2000"},
        {"pulley", "ratio", Json::Value(), "\"ratio\" is not above 1.19209e-07 (0)"},
        {"mouse", "anchorB", Vec(2e12, 0),
         "\"anchorB\" is out of range (magnitude above 1e+12): 2e+12"},
        {"mouse", "target", Vec(0, -2e12),
         "\"target\" is out of range (magnitude above 1e+12): -2e+12"},
        {"mouse", "target", HexVec("7F800000"), "\"target\" is not a finite vector"},
        {"mouse", "maxForce", 2e15, "\"maxForce\" is out of range (magnitude above 1e+15): 2e+15"},
        {"mouse", "frequency", -1, "\"frequency\" is negative (-1)"},
        {"mouse", "dampingRatio", -1, "\"dampingRatio\" is negative (-1)"},
        {"gear", "ratio", -2000, "\"ratio\" is out of range (magnitude above 1000): -2000"},
        {"gear", "joint1", 99, "\"joint1\" does not name a created joint"},
        {"gear", "joint2", Json::Value(), "\"joint2\" is neither revolute nor prismatic"},
        {"gear", "joint2", 8, "\"joint1\" and \"joint2\" are the same joint (8)"},
        {"gear", "joint2", "7", "\"joint2\" does not name a created joint"},
        {"gear", "joint2", -1, "\"joint2\" does not name a created joint"},
        {"wheel", "localAxisA", Vec(1.5, 0),
         "\"localAxisA\" is out of range (length above 1.001): 1.5"},
        {"wheel", "motorSpeed", 2e5,
         "\"motorSpeed\" is out of range (magnitude above 100000): 200000"},
        {"wheel", "maxMotorTorque", -1, "\"maxMotorTorque\" is negative (-1)"},
        {"wheel", "springFrequency", 5e-7,
         "\"springFrequency\" is out of range (0 or at least 1e-06): 5e-07"},
        {"wheel", "springDampingRatio", -1, "\"springDampingRatio\" is negative (-1)"},
        {"weld", "anchorA", Vec(-2e6, 0),
         "\"anchorA\" is out of range (magnitude above 1e+06): -2e+06"},
        {"weld", "refAngle", 2e7, "\"refAngle\" is out of range (magnitude above 1e+07): 2e+07"},
        {"friction", "maxForce", -1, "\"maxForce\" is negative (-1)"},
        {"friction", "maxTorque", 2e15,
         "\"maxTorque\" is out of range (magnitude above 1e+15): 2e+15"},
        {"rope", "anchorB", Vec(0, 2e6),
         "\"anchorB\" is out of range (magnitude above 1e+06): 2e+06"},
        {"rope", "maxLength", 2e6, "\"maxLength\" is out of range (magnitude above 1e+06): 2e+06"},
    };
    for (const FieldCase& c : cases) {
        const std::string what = std::string(c.kind) + " " + c.key;
        SCOPED_TRACE(what);
        Json::Value root = EveryKindDocument();
        Json::Value& joint = JointOfKind(root, c.kind);
        // Assigning a null would leave the key present with a null value, so the member is removed
        // to test a key that is absent.
        if (c.value.isNull()) {
            joint.removeMember(c.key);
        } else {
            joint[c.key] = c.value;
        }
        if (c.removedKey != nullptr) {
            joint.removeMember(c.removedKey);
        }
        int index = 0;
        // The position in k_kinds is the joint's index in the document, 5 for "pulley". Only a
        // match ends the loop, so each case's kind must be listed there.
        while (std::string(k_kinds[index]) != c.kind) {
            ++index;
        }

        Veldrin veldrin;
        std::ostringstream messages;
        veldrin.setMessageStream(&messages);
        // The edited tree is turned back into text, so the value passes through the reader's own
        // parsing as a document's would. The pointer takes ownership of the world.
        std::unique_ptr<b2World> world(veldrin.readFromString(Json::FastWriter().write(root)));
        // One bad joint must not cost the whole document. An ASSERT here ends the test, so the
        // cases after a failing one are not run.
        ASSERT_NE(world, nullptr);
        const std::string line =
            "Skipped joint " + std::to_string(index) + " (" + c.kind + "): " + c.reason + "\n";
        // Searched for rather than compared whole, since other lines may be printed too. The
        // newline at the end of `line` keeps a longer reason from matching.
        EXPECT_NE(messages.str().find(line), std::string::npos)
            << "expected: " << line << "printed: " << messages.str();
        // The gear couples the revolute and prismatic joints, and goes with either.
        const bool gearGoesToo =
            std::string(c.kind) == "revolute" || std::string(c.kind) == "prismatic";
        // Ten joints less the skipped one leave 9, or 8 when the gear loses a joint it couples.
        EXPECT_EQ(world->GetJointCount(), k_jointCount - 1 - (gearGoesToo ? 1 : 0))
            << messages.str();
    }
}

// A vector as the document gives it: an object, or 0 for the zero vector.
b2Vec2 VecOf(const Json::Value& value) {
    // A missing key arrives as null and also counts as zero. Components must be plain numbers, as
    // asFloat throws on a string such as HexVec gives.
    if (!value.isObject()) {
        return b2Vec2(0.0f, 0.0f);
    }
    return b2Vec2(value["x"].asFloat(), value["y"].asFloat());
}

// Every field a kind reads, the writer gives back as read (spring settings within float
// rounding, through the library's stiffness), for every kind.
TEST(JointFields, EveryKindWritesBackTheFieldsItRead) {
    Json::Value root = EveryKindDocument();
    Veldrin veldrin;
    veldrin.setMessageStream(nullptr);
    std::unique_ptr<b2World> world(veldrin.readFromString(Json::FastWriter().write(root)));
    ASSERT_NE(world, nullptr);
    // Each kind must have been read before the fields are compared, or a missing joint would be
    // taken for a fault of the writer.
    ASSERT_EQ(world->GetJointCount(), k_jointCount);
    const Json::Value written = veldrin.b2j(world.get());
    ASSERT_EQ(written["joint"].size(), static_cast<Json::ArrayIndex>(k_jointCount));
    for (const Json::Value& before : root["joint"]) {
        const std::string kind = before["type"].asString();
        SCOPED_TRACE(kind);
        if (kind == "gear") {
            continue;  // its joints are renumbered with the world's joint list
        }
        // Joints are paired by type, not by index, so the order in which the world lists them does
        // not matter. With one joint of each kind there is a single match.
        const Json::Value* after = nullptr;
        for (const Json::Value& joint : written["joint"]) {
            if (joint["type"].asString() == kind) {
                after = &joint;
            }
        }
        ASSERT_NE(after, nullptr);
        // Walks the keys of the document that was read, so keys the writer adds on its own are not
        // compared.
        for (const std::string& key : before.getMemberNames()) {
            const Json::Value& value = before[key];
            if (key == "bodyA" || key == "bodyB") {
                continue;  // renumbered with the world's body list
            }
            // Either side may spell a zero vector as 0 and the other as an object, so one object
            // is enough to compare both as vectors.
            if (value.isObject() || (*after)[key].isObject()) {
                const b2Vec2 expected = VecOf(value);
                const b2Vec2 actual = VecOf((*after)[key]);
                EXPECT_NEAR(actual.x, expected.x, 1e-5) << key;
                EXPECT_NEAR(actual.y, expected.y, 1e-5) << key;
            } else if (value.isDouble() || value.isIntegral()) {
                // A key the writer left out gives null, which asDouble turns into 0 and which
                // would then pass for a field whose value is 0.
                ASSERT_TRUE((*after)[key].isNumeric()) << key;
                // The tolerance is relative above 1 and absolute below: 0.002 for a value of 200,
                // but 1e-5 for 0.5.
                EXPECT_NEAR((*after)[key].asDouble(), value.asDouble(),
                            1e-5 * std::max(1.0, std::fabs(value.asDouble())))
                    << key;
            } else {
                // Values that are neither vectors nor numbers, such as the type string, must come
                // back exactly.
                EXPECT_EQ((*after)[key], value) << key;
            }
        }
    }
}

}  // namespace
