// Float and vector encodings, index lookups and the name tables.
#include <cmath>
#include <limits>

#include "test_util.h"

namespace {

using test_util::Parse;

// Checks how Veldrin turns floats and vectors into JSON values and back, then its tables of names
// and indices. The flag given to the constructor chooses between readable reals and hex strings of
// the float's bits when writing. The reading functions are static and tell the form from the value
// they find, so documents of either mode read alike. Names are set and searched from both sides,
// while index lookups answer from the latest b2j of the world.
struct FloatCase {
    float value;
    bool readable;
    Json::Value expected;
};

TEST(FloatToJson, ZeroAndOneAreIntegersOtherwiseRealOrHex) {
    // Zero and one become integers in both modes, and -0.0f takes the same shortcut because it
    // compares equal to 0.0f, so its sign is not kept. The last entry widens 0.2f to double: the
    // stored real is the float's exact value, about 0.200000003, not the double 0.2.
    const FloatCase cases[] = {
        {0.0f, true, Json::Value(0)},
        {-0.0f, false, Json::Value(0)},
        {1.0f, true, Json::Value(1)},
        {1.0f, false, Json::Value(1)},
        {0.5f, true, Json::Value(0.5)},
        {0.5f, false, Json::Value("3F000000")},
        {-10.0f, false, Json::Value("C1200000")},
        {0.2f, false, Json::Value("3E4CCCCD")},
        {0.2f, true, Json::Value(static_cast<double>(0.2f))},
    };
    for (const FloatCase& c : cases) {
        Veldrin veldrin(c.readable);
        Json::Value object(Json::objectValue);
        // The member already holds a string, so the write has to replace it whatever its former
        // type.
        object["v"] = "earlier content";
        veldrin.floatToJson("v", c.value, object);
        EXPECT_EQ(object["v"], c.expected) << c.value << " readable " << c.readable;
        EXPECT_EQ(object["v"].type(), c.expected.type()) << c.value;
    }
}

TEST(FloatToJson, NanIsWrittenAsRealOrHex) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    Veldrin hex(false);
    Json::Value object(Json::objectValue);
    hex.floatToJson("v", nan, object);
    ASSERT_TRUE(object["v"].isString());
    // NaN compares unequal even to itself, so the value read back is tested with isnan rather than
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Veldrin::hexToFloat(object["v"].asString())));
}

TEST(HexFloats, SpellTheBitsMostSignificantFirst) {
    // C1200000 has the sign bit set, exponent 130 - 127 = 3 and fraction 0.25, which gives -(1.25
    // * 8) = -10.
    EXPECT_EQ(Veldrin::floatToHex(-10.0f), "C1200000");
    EXPECT_EQ(Veldrin::floatToHex(1.0f), "3F800000");
    EXPECT_EQ(Veldrin::hexToFloat("3F800000"), 1.0f);
    EXPECT_EQ(Veldrin::hexToFloat("C1200000"), -10.0f);
    for (float v : {0.1f, -3.75f, 1e-30f, 3.4e38f, -0.0f}) {
        float back = Veldrin::hexToFloat(Veldrin::floatToHex(v));
        // -0.0f == 0.0f holds, so the value comparison below would not notice a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
        EXPECT_EQ(back, v);
    }
}

TEST(HexFloats, MalformedTextReadsNoFurtherThanItsEnd) {
    // Short text and characters outside 0-9 A-F count as zero digits.
    EXPECT_EQ(Veldrin::hexToFloat(""), 0.0f);
    // Missing digits are zeros at the low end: "3F8" stands for 3F800000, not for the number
    // 0x3F8. Text past the eighth digit is ignored.
    EXPECT_EQ(Veldrin::hexToFloat("3F8"), 1.0f);
    EXPECT_EQ(Veldrin::hexToFloat("3F8zzzzz"), 1.0f);
    EXPECT_EQ(Veldrin::hexToFloat("3F800000 trailing"), 1.0f);
}

TEST(JsonToFloat, IntegerRealAndHexReadTheSame) {
    Json::Value object =
        Parse(R"({"i": 3, "r": 3.0, "h": "40400000", "n": null, "u": 4000000000})");
    EXPECT_EQ(Veldrin::jsonToFloat("i", object, 7.0f), 3.0f);
    EXPECT_EQ(Veldrin::jsonToFloat("r", object, 7.0f), 3.0f);
    EXPECT_EQ(Veldrin::jsonToFloat("h", object, 7.0f), 3.0f);
    EXPECT_EQ(Veldrin::jsonToFloat("n", object, 7.0f), 7.0f);
    EXPECT_EQ(Veldrin::jsonToFloat("absent", object, 7.0f), 7.0f);
    // 4000000000 is above the largest signed 32-bit integer, 2147483647, so the reader must not go
    // through a signed int. The value is 1953125 * 2^11, which a float holds exactly.
    EXPECT_EQ(Veldrin::jsonToFloat("u", object, 7.0f), 4e9f);
}

TEST(JsonToFloat, WrongTypesGiveTheDefault) {
    Json::Value object = Parse(R"({"a": [1], "o": {"x": 1}, "big": 1e300})");
    EXPECT_EQ(Veldrin::jsonToFloat("a", object, 2.0f), 2.0f);
    EXPECT_EQ(Veldrin::jsonToFloat("o", object, 2.0f), 2.0f);
    // A number too large for a float is still a number: it becomes infinity, not the default.
    EXPECT_TRUE(std::isinf(Veldrin::jsonToFloat("big", object, 2.0f)));
    // JsonCpp treats a member lookup on a string value as an error, so the reader has to check for
    // an object before it looks for "x".
    Json::Value notAnObject("text");
    EXPECT_EQ(Veldrin::jsonToFloat("x", notAnObject, 2.0f), 2.0f);
}

// A vector with both components zero shrinks to the single integer 0. Otherwise it is an object
// whose components go through the float rules one by one, so (0, 2) gives an integer x and a real
// y.
TEST(VecToJson, SingleFormUsesTheIntegerZeroShortcut) {
    Veldrin veldrin(true);
    Json::Value object(Json::objectValue);
    veldrin.vecToJson("zero", b2Vec2(0.0f, 0.0f), object);
    veldrin.vecToJson("v", b2Vec2(0.0f, 2.0f), object);
    EXPECT_EQ(object["zero"], Json::Value(0));
    EXPECT_TRUE(object["zero"].isInt());
    EXPECT_EQ(object["v"]["x"], Json::Value(0));
    EXPECT_TRUE(object["v"]["x"].isInt());
    EXPECT_EQ(object["v"]["y"], Json::Value(2.0));
}

TEST(VecToJson, ArrayFormInHexModeHasZeroShortcutOnly) {
    Veldrin veldrin(false);
    Json::Value object(Json::objectValue);
    // Writing index 4 into an absent member makes arrays of five, with null in slots 0 to 3. Here
    // 1.0f is spelt in hex, although floatToJson would write the integer 1.
    veldrin.vecToJson("vertices", b2Vec2(0.0f, 1.0f), object, 4);
    const Json::Value& xs = object["vertices"]["x"];
    const Json::Value& ys = object["vertices"]["y"];
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_TRUE(xs[4].isInt());
    EXPECT_EQ(xs[4].asInt(), 0);
    EXPECT_EQ(ys[4], Json::Value("3F800000"));
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        EXPECT_TRUE(xs[i].isNull());
        EXPECT_TRUE(ys[i].isNull());
    }
}

TEST(VecToJson, ArrayFormInReadableModeWritesRealsIncludingZero) {
    Veldrin veldrin(true);
    Json::Value object(Json::objectValue);
    veldrin.vecToJson("vertices", b2Vec2(0.0f, 1.0f), object, 0);
    EXPECT_TRUE(object["vertices"]["x"][0].isDouble());
    EXPECT_TRUE(object["vertices"]["y"][0].isDouble());
}

TEST(JsonToVec, IntegerStandsForZeroAndAbsentGivesTheDefault) {
    Json::Value object = Parse(R"({"five": 5, "obj": {"x": 2}, "zero": {"x": 0, "y": 0},
        "arr": {"x": [1, "40000000", 2.5], "y": [4]}})");
    // The default differs from zero in both components, so a zero vector in the results below
    // can't have come from the default.
    const b2Vec2 one(1.0f, 1.0f);
    // An integer in place of the vector object means the zero vector whatever its value, so 5 does
    // not give (5, 5). Index -1 selects the single form.
    EXPECT_EQ(Veldrin::jsonToVec("five", object, -1, one), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(Veldrin::jsonToVec("absent", object, -1, one), one);
    // Once the object exists, a missing component is 0 and not the default's 1.
    EXPECT_EQ(Veldrin::jsonToVec("obj", object, -1, one), b2Vec2(2.0f, 0.0f));
    EXPECT_EQ(Veldrin::jsonToVec("zero", object, -1, one), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(Veldrin::jsonToVec("arr", object, 0, one), b2Vec2(1.0f, 4.0f));
    // Element 1 of x is the hex text of 2.0f, and y has no element 1, so y is 0. An index past
    // both arrays, such as 9, gives (0, 0) rather than the default.
    EXPECT_EQ(Veldrin::jsonToVec("arr", object, 1, one), b2Vec2(2.0f, 0.0f));
    EXPECT_EQ(Veldrin::jsonToVec("arr", object, 2, one), b2Vec2(2.5f, 0.0f));
    EXPECT_EQ(Veldrin::jsonToVec("arr", object, 9, one), b2Vec2(0.0f, 0.0f));
}

// GoogleTest builds a new fixture object for each test, so names set in one test are not seen by
// another. The world owns the bodies, and the pointers here stay valid as long as it lives.
class NameTables : public testing::Test {
protected:
    NameTables() : world(b2Vec2(0.0f, -10.0f)) {
        for (b2Body*& body : bodies) {
            body = sample_worlds::AddBody(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
        }
    }
    b2World world;
    b2Body* bodies[4];
    Veldrin veldrin{true};
};

TEST_F(NameTables, SetGetAndFindByName) {
    veldrin.setBodyName(bodies[0], "wheel");
    veldrin.setBodyName(bodies[1], "chassis");
    veldrin.setBodyName(bodies[2], "wheel");
    veldrin.setBodyName(bodies[1], "frame");  // the second name replaces the first

    EXPECT_EQ(veldrin.getBodyName(bodies[1]), "frame");
    EXPECT_EQ(veldrin.getBodyName(bodies[3]), "");
    EXPECT_EQ(veldrin.getBodyByName("frame"), bodies[1]);
    EXPECT_EQ(veldrin.getBodyByName("chassis"), nullptr);
    // The whole name must match; a prefix finds nothing.
    EXPECT_EQ(veldrin.getBodyByName("whee"), nullptr);

    // The matches are appended and the return value is the vector's new size, not the number of
    // matches: two entries already there plus two wheels make 4.
    std::vector<b2Body*> found = {bodies[3], bodies[3]};
    EXPECT_EQ(veldrin.getBodiesByName("wheel", found), 4);
    // Scanned in key order: the lower address first.
    b2Body* low = std::min(bodies[0], bodies[2]);
    b2Body* high = std::max(bodies[0], bodies[2]);
    EXPECT_EQ(found[2], low);
    EXPECT_EQ(found[3], high);
    EXPECT_EQ(veldrin.getBodyByName("wheel"), low);

    std::vector<b2Body*> one = {bodies[0], bodies[1]};
    EXPECT_EQ(veldrin.getBodiesByName("frame", one), 3);
}

TEST_F(NameTables, FixtureAndJointTablesAndEmptyNames) {
    b2Fixture* fixture = sample_worlds::AddBox(bodies[0], 1.0f, 1.0f, b2Vec2(0, 0), 0.0f, 1.0f);
    b2RevoluteJointDef def;
    def.Initialize(bodies[0], bodies[1], b2Vec2(0.0f, 0.0f));
    b2Joint* joint = physics::CreateJoint(&world, def);

    std::string name = "hinge";
    veldrin.setJointName(joint, name.c_str());
    name = "changed";  // the table holds its own copy
    veldrin.setFixtureName(fixture, "skin");
    EXPECT_EQ(veldrin.getJointName(joint), "hinge");
    EXPECT_EQ(veldrin.getJointByName("hinge"), joint);
    EXPECT_EQ(veldrin.getFixtureByName("skin"), fixture);
    std::vector<b2Fixture*> fixtures;
    EXPECT_EQ(veldrin.getFixturesByName("skin", fixtures), 1);
    std::vector<b2Joint*> joints;
    EXPECT_EQ(veldrin.getJointsByName("none", joints), 0);

    // An empty name still makes an entry in the table, so the search for "" finds this body, but
    // the document leaves the "name" member out.
    veldrin.setBodyName(bodies[0], "");
    Json::Value body = veldrin.b2j(bodies[0]);
    EXPECT_FALSE(body.isMember("name"));
    EXPECT_EQ(veldrin.getBodyByName(""), bodies[0]);
}

TEST_F(NameTables, IndexLookupsFollowTheLastWrite) {
    veldrin.b2j(&world);
    // The document lists the bodies as they were created.
    EXPECT_EQ(veldrin.lookupBodyIndex(bodies[0]), 0);
    // Box2D puts new bodies at the head of its list, so index 3 for the last one created shows
    // that the numbers follow creation order and not the order of that list.
    EXPECT_EQ(veldrin.lookupBodyIndex(bodies[3]), 3);
    b2Body* later = sample_worlds::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    // A body created after the write has no index and gets 0, which is also the index of the first
    // body; the result alone does not tell the two apart.
    EXPECT_EQ(veldrin.lookupBodyIndex(later), 0);
    EXPECT_EQ(veldrin.lookupJointIndex(nullptr), 0);
}

}  // namespace
