// The document: the example world, defaults on reading, order and numbering, messages.
#include <fstream>
#include <sstream>

#include "test_util.h"

namespace {

using test_util::Bodies;
using test_util::CapturedOutput;
using test_util::NearlyEqual;
using test_util::Parse;
using test_util::Read;
using test_util::VisibleFixtures;
using test_util::WorldPtr;

// A path that cannot be opened raises no error here: nothing is streamed and the result is an
// empty string. The failure then shows at the caller, where the text is parsed or searched.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Read once, during static initialisation before any test runs, and shared as a constant by the
// tests of the example. The directory macro must be a string literal, since it is joined to the
// file name by literal concatenation.
const std::string k_example = ReadFile(VELDRIN_CORPUS_DIR "/example.json");

// The world the example describes, built through the library.
WorldPtr BuildExampleWorld() {
    // The order of creation is part of the result. Box2D puts a new body at the head of its list,
    // so with the ground made first and the box second, GetBodyList() returns the box, and callers
    // rely on that to name it.
    WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
    b2Body* ground = sample_worlds::AddBody(world.get(), b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2EdgeShape edge;
    physics::SetEdge(&edge, b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f));
    b2FixtureDef groundFixture;
    groundFixture.shape = &edge;
    groundFixture.friction = 0.6f;
    physics::CreateFixture(ground, groundFixture);

    b2Body* box = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(0.0f, 4.0f));
    b2PolygonShape square;
    // SetAsBox takes half extents, so this is a 1 by 1 square. With density 1 its mass is 1, the
    // value the reading test expects.
    square.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &square;
    boxFixture.density = 1.0f;
    boxFixture.friction = 0.3f;
    physics::CreateFixture(box, boxFixture);

    b2RevoluteJointDef hinge;
    // Initialize takes the anchor in world coordinates. The box is centred at (0, 4) and reaches
    // up to y = 4.5, so the hinge sits at the middle of its top edge: (0, 0.5) in the box's frame
    // and (0, 4.5) in the ground's.
    hinge.Initialize(ground, box, b2Vec2(0.0f, 4.5f));
    physics::CreateJoint(world.get(), hinge);
    return world;
}

TEST(ExampleDocument, WritingItsWorldGivesItBack) {
    WorldPtr world = BuildExampleWorld();
    Veldrin veldrin(true);
    // The name is kept by the Veldrin instance, not by the b2World, so it has to be set on the
    // instance that writes, and before b2j runs.
    veldrin.setBodyName(world->GetBodyList(), "box");
    Json::Value written = veldrin.b2j(world.get());
    // The example was written before documents kept the creation order: it lists the box
    // (created last) first. This writer lists the ground first and says so.
    Json::Value expected = Parse(k_example);
    // Body indices in joints are positions in this array, so swapping the bodies means renumbering
    // the joint too: the ground moves from 1 to 0 and the box from 0 to 1. Swapping alone would
    // leave the hinge with its two ends exchanged.
    std::swap(expected["body"][0], expected["body"][1]);
    expected["joint"][0]["bodyA"] = 0;
    expected["joint"][0]["bodyB"] = 1;
    expected[Veldrin::k_listOrderKey] = Veldrin::k_listOrderCreation;
    // Same keys and values; the installed library's polygon inertia may differ from the
    // example's in the last bit.
    std::string where;
    EXPECT_TRUE(NearlyEqual(written, expected, where, "", 1e-6)) << where;
    // After the swap the box is element 1 in both trees. With its inertia taken out, the second
    // comparison can use tolerance 0, so every other number has to match exactly and not just
    // within 1e-6.
    written["body"][1].removeMember("massData-I");
    expected["body"][1].removeMember("massData-I");
    EXPECT_TRUE(NearlyEqual(written, expected, where, "", 0.0)) << where;
    std::string text = veldrin.writeToString(world.get());
    // The text carries a comment after the body type, so it is not strict JSON. The reader has to
    // accept such comments, since the library reads back its own output.
    EXPECT_NE(text.find("\"type\" : 2 //dynamic"), std::string::npos) << text;
    EXPECT_NE(text.find("\"type\" : 0 //static"), std::string::npos);
    EXPECT_EQ(veldrin.writeToString(world.get()), text);  // writing twice gives the same text
}

TEST(ExampleDocument, ReadsIntoTheWorldItDescribes) {
    Veldrin veldrin(true);
    std::string output;
    WorldPtr world = Read(veldrin, k_example, &output);
    ASSERT_NE(world, nullptr) << output;
    // The whole output is compared, not searched, so one further line, such as a message about
    // something skipped, fails the test. No note on clearing forces appears because that switch is
    // on in the example.
    EXPECT_EQ(output,
              "Note: world is set to use warm starting.\n"
              "Note: world is set to use continuous physics.\n"
              "Recreated behaviour may differ from original.\n");
    EXPECT_EQ(world->GetGravity(), b2Vec2(0.0f, -10.0f));
    ASSERT_EQ(world->GetBodyCount(), 2);
    ASSERT_EQ(world->GetJointCount(), 1);
    b2Body* box = veldrin.getBodyByName("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), b2_dynamicBody);
    EXPECT_EQ(box->GetPosition(), b2Vec2(0.0f, 4.0f));
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0f);
    EXPECT_FLOAT_EQ((*physics::Fixtures(box).begin())->GetFriction(), 0.3f);
    b2Joint* joint = world->GetJointList();
    EXPECT_EQ(joint->GetType(), e_revoluteJoint);
    EXPECT_EQ(joint->GetBodyB(), box);
    // GetAnchorA returns a world point. The ground is at the origin without rotation, so its local
    // anchor and the world point are the same numbers and can be compared exactly.
    EXPECT_EQ(joint->GetAnchorA(), b2Vec2(0.0f, 4.5f));

    // The example lists its bodies newest first, as documents written before the list order
    // was kept: read as it always was, the box is created first, and written back it comes
    // first again, now in the creation order the document says it keeps.
    EXPECT_EQ(box->GetNext(), nullptr);  // the oldest body, last in the library's list
    Json::Value again = veldrin.b2j(world.get());
    EXPECT_EQ(again[Veldrin::k_listOrderKey], Veldrin::k_listOrderCreation);
    EXPECT_EQ(again["body"][0]["name"].asString(), "box");
    EXPECT_EQ(again["body"][1]["type"].asInt(), 0);
    // The hinge still runs from ground to box; just the numbering differs from BuildExampleWorld.
    // The box was created first here and is body 0, the ground is body 1, so bodyA is 1 and bodyB
    // is 0.
    EXPECT_EQ(again["joint"][0]["bodyA"].asInt(), 1);
    EXPECT_EQ(again["joint"][0]["bodyB"].asInt(), 0);
}

TEST(ExampleDocument, HexModeWritesBitsOfEveryOtherFloat) {
    WorldPtr world = BuildExampleWorld();
    Veldrin hex(false);
    Json::Value written = hex.b2j(world.get());
    // Gravity is (0, -10). The 0 stays the integer 0 in this mode too, while -10 becomes a string
    // with the hex digits of its single-precision bits.
    EXPECT_EQ(written["gravity"], Parse(R"({"x": 0, "y": "C1200000"})"));
    // Element 1 is the box, created after the ground, and its friction is 0.3.
    EXPECT_EQ(written["body"][1]["fixture"][0]["friction"], Json::Value("3E99999A"));
    // Read back in any mode, the hex document gives the same world as the readable one.
    Veldrin reader(true);
    // One instance reads both documents, and the mode it was built with does not matter for
    // reading. Both worlds are then written by that same instance, so a difference between the
    // trees can come only from the values read. Equality is exact: hex keeps every bit, and the
    // readable form must not lose any either.
    WorldPtr fromHex = Read(reader, hex.writeToString(world.get()));
    WorldPtr fromReals = Read(reader, Veldrin(true).writeToString(world.get()));
    ASSERT_NE(fromHex, nullptr);
    ASSERT_NE(fromReals, nullptr);
    EXPECT_EQ(reader.b2j(fromHex.get()), reader.b2j(fromReals.get()));
}

// ---------------------------------------------------------------------------------------
// Defaults and value forms on reading: each document against what its world must hold.

struct ReadCase {
    // Passed to SCOPED_TRACE, so it is what identifies the row when a check fails.
    const char* name;
    const char* document;
    // Gets the world together with the instance that read it, because lookups by name go through
    // the instance. A failed ASSERT in the function returns from that function alone, so the rows
    // after it still run.
    std::function<void(b2World*, Veldrin&)> check;
};

// Each row is independent and is read by an instance of its own. Where a check walks a list of
// bodies, joints or fixtures, remember that Box2D lists the newest first, so the order is the
// reverse of creation.
const ReadCase k_readCases[] = {
    {"empty object: empty world with every switch off", "{}",
     [](b2World* w, Veldrin&) {
         EXPECT_EQ(w->GetBodyCount(), 0);
         // An absent switch reads as false. This is not what a new b2World has: there sleeping,
         // clearing of forces, warm starting and continuous physics start out on, so the reader
         // has to turn them off explicitly.
         EXPECT_FALSE(w->GetAllowSleeping());
         EXPECT_FALSE(w->GetAutoClearForces());
         EXPECT_FALSE(w->GetWarmStarting());
         EXPECT_FALSE(w->GetContinuousPhysics());
         EXPECT_FALSE(w->GetSubStepping());
         EXPECT_EQ(w->GetGravity(), b2Vec2(0.0f, 0.0f));
     }},
    {"floats as integer, real and hex read the same",
     R"({"body": [{"type": 2, "angle": 3, "angularVelocity": 3.0, "linearDamping": "40400000"}]})",
     [](b2World* w, Veldrin&) {
         b2Body* b = w->GetBodyList();
         // The integer 3, the real 3.0 and the string of hex digits all have to arrive as exactly
         // 3.0f, so there is no tolerance in these comparisons.
         EXPECT_EQ(b->GetAngle(), 3.0f);
         EXPECT_EQ(b->GetAngularVelocity(), 3.0f);
         EXPECT_EQ(b->GetLinearDamping(), 3.0f);
     }},
    {"any integer in a vector's place is (0, 0)",
     R"({"body": [{"position": 7, "linearVelocity": {"x": 0, "y": 0}, "type": 1}]})",
     [](b2World* w, Veldrin&) { EXPECT_EQ(w->GetBodyList()->GetPosition(), b2Vec2(0.0f, 0.0f)); }},
    {"body defaults: static, asleep; fixture defaults: friction 0",
     R"({"body": [{"fixture": [{"circle": {"radius": 1}}]}, {"type": 2, "fixture": [{"circle": {"radius": 1}}]}]})",
     [](b2World* w, Veldrin&) {
         ASSERT_EQ(w->GetBodyCount(), 2);
         b2Body* dynamic = w->GetBodyList();  // created last
         b2Body* first = dynamic->GetNext();
         EXPECT_EQ(first->GetType(), b2_staticBody);
         // The defaults differ from key to key: an absent "awake" reads as false, while an absent
         // "allowSleep" on a body reads as true. At the level of the world an absent "allowSleep"
         // reads as false.
         EXPECT_FALSE(dynamic->IsAwake());
         EXPECT_TRUE(dynamic->IsSleepingAllowed());
         EXPECT_TRUE(physics::IsActive(dynamic));
         EXPECT_EQ(dynamic->GetGravityScale(), 1.0f);
         b2Fixture* f = *physics::Fixtures(dynamic).begin();
         // Zero is the format's default. A b2FixtureDef left alone has friction 0.2, so the reader
         // must set the value even when the key is absent.
         EXPECT_EQ(f->GetFriction(), 0.0f);
         EXPECT_EQ(f->GetDensity(), 0.0f);
         EXPECT_EQ(f->GetFilterData().categoryBits, 1);
         EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
     }},
    {"a key given twice keeps its last value; a key matches by its whole name; null is absent",
     R"({"gravity": null, "allowSleep": null,
         "body": [{"type": 0, "type": 2, "angle": 1, "Angle": 2, "angle\u0000": 3, "angl": 4,
                   "fixedRotation\u0000": true, "gravityScale": null, "allowSleep": null,
                   "position": {"x": 1, "x": 2, "X": 5, "y\u0000": 6, "y": 3},
                   "fixture": [{"circle": {"radius": 1, "radius": 2, "radiu": 3}, "density": null,
                                "friction": 0.5, "friction ": 0.7}]}],
         "joint": []})",
     [](b2World* w, Veldrin&) {
         EXPECT_EQ(w->GetGravity(), b2Vec2(0.0f, 0.0f));
         // The same null key gives opposite results at the two levels, because null counts as
         // absent and each level has its own default: off for the world here, on for the body
         // below.
         EXPECT_FALSE(w->GetAllowSleeping());
         b2Body* b = w->GetBodyList();
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->GetType(), b2_dynamicBody);
         // "Angle", "angl" and the key with a trailing NUL character are different keys and are
         // ignored. A comparison that stopped at the NUL would give 3 here, and one that ignored
         // case could give 2.
         EXPECT_EQ(b->GetAngle(), 1.0f);
         EXPECT_FALSE(b->IsFixedRotation());
         EXPECT_EQ(b->GetGravityScale(), 1.0f);
         EXPECT_TRUE(b->IsSleepingAllowed());
         // x is given as 1 and then 2, and the last one counts; the capital X with 5 is another
         // key. y is 3, since the 6 belongs to a key with a NUL at its end.
         EXPECT_EQ(b->GetPosition(), b2Vec2(2.0f, 3.0f));
         std::vector<b2Fixture*> fixtures = VisibleFixtures(b);
         ASSERT_EQ(fixtures.size(), 1u);
         EXPECT_EQ(fixtures[0]->GetShape()->m_radius, 2.0f);
         EXPECT_EQ(fixtures[0]->GetDensity(), 0.0f);
         EXPECT_EQ(fixtures[0]->GetFriction(), 0.5f);
     }},
    {"a null element ends the body array", R"({"body": [{"type": 2}, null, {"type": 2}]})",
     [](b2World* w, Veldrin&) { EXPECT_EQ(w->GetBodyCount(), 1); }},
    {"circle is taken before polygon; a fixture without shape makes none",
     R"({"body": [{"type": 2, "fixture": [
         {"polygon": {"vertices": {"x": [0, 1, 0], "y": [0, 0, 1]}}, "circle": {"radius": 0.5}},
         {"friction": 1}, null, {"circle": {"radius": 2}}]}]})",
     [](b2World* w, Veldrin&) {
         std::vector<b2Fixture*> fixtures = VisibleFixtures(w->GetBodyList());
         // Four elements make one fixture. The first has both shapes and becomes a circle, the
         // second has no shape and is passed over, and the null ends the list, so the circle of
         // radius 2 after it is never made.
         ASSERT_EQ(fixtures.size(), 1u);
         EXPECT_EQ(fixtures[0]->GetType(), b2Shape::e_circle);
         EXPECT_EQ(fixtures[0]->GetShape()->m_radius, 0.5f);
     }},
    {"mass keys replace the fixtures' mass, also when absent",
     R"({"body": [{"type": 2, "fixture": [{"density": 5, "circle": {"radius": 1}}]},
                  {"type": 2, "fixture": [{"density": 5, "circle": {"radius": 1}}],
                   "massData-mass": 2, "massData-center": {"x": 1, "y": 0}, "massData-I": 3}]})",
     [](b2World* w, Veldrin&) {
         // The second body in the document heads the list. Both bodies have a circle of radius 1
         // and density 5, whose own mass would be about 15.7, so neither expected mass can come
         // from the fixtures.
         b2Body* withKeys = w->GetBodyList();
         b2Body* without = withKeys->GetNext();
         EXPECT_EQ(without->GetMass(), 1.0f);  // the library's mass for a dynamic body of mass 0
         EXPECT_EQ(without->GetInertia(), 0.0f);
         EXPECT_EQ(withKeys->GetMass(), 2.0f);
         EXPECT_EQ(withKeys->GetLocalCenter(), b2Vec2(1.0f, 0.0f));
         // "massData-I" is taken about the body's origin, not the centre of mass. With mass 2 and
         // the centre 1 away, Box2D keeps 3 - 2 * 1 = 1 about the centre, and GetInertia adds the
         // 2 back.
         EXPECT_FLOAT_EQ(withKeys->GetInertia(), 3.0f);
     }},
    {"prismatic axis from localAxis1",
     R"({"body": [{"type": 0}, {"type": 2, "massData-mass": 1}], "joint": [
         {"type": "prismatic", "bodyA": 0, "bodyB": 1, "localAxis1": {"x": 0, "y": 1}},
         {"type": "prismatic", "bodyA": 0, "bodyB": 1, "localAxisA": null, "localAxis1": {"x": 1, "y": 0}}]})",
     [](b2World* w, Veldrin&) {
         ASSERT_EQ(w->GetJointCount(), 2);
         auto* second = static_cast<b2PrismaticJoint*>(w->GetJointList());
         auto* first = static_cast<b2PrismaticJoint*>(second->GetNext());
         EXPECT_EQ(first->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));
         // The second joint has a null "localAxisA". Null counts as absent, so the reader must
         // still fall back to "localAxis1" and not take the null for a vector of zeros.
         EXPECT_EQ(second->GetLocalAxisA(), b2Vec2(1.0f, 0.0f));
     }},
    {"out-of-range body indices skip one joint only",
     R"({"body": [{"type": 0}, {"type": 2}], "joint": [
         {"type": "revolute", "bodyA": 0, "bodyB": 2, "name": "bad1"},
         {"type": "revolute", "bodyA": -1, "bodyB": 1, "name": "bad2"},
         {"type": "revolute", "bodyA": 0, "bodyB": 1, "name": "good"},
         {"type": "revolute", "bodyA": 0, "bodyB": 4294967295, "name": "bad3"}]})",
     [](b2World* w, Veldrin& v) {
         // Two bodies make 0 and 1 the valid indices. The rejected values are one past the end, a
         // negative one and 4294967295, which does not fit a signed 32-bit integer and must not
         // wrap to something usable. The good joint stands between bad ones, so skipping has to go
         // on to the next joint.
         EXPECT_EQ(w->GetJointCount(), 1);
         EXPECT_NE(v.getJointByName("good"), nullptr);
         EXPECT_EQ(v.getJointByName("bad1"), nullptr);
     }},
    {"weld reference angle is read: bodies welded at an angle stay so",
     R"({"body": [{"type": 0}, {"type": 2}], "joint": [
         {"type": "weld", "bodyA": 0, "bodyB": 1, "refAngle": 0.5}]})",
     [](b2World* w, Veldrin&) {
         ASSERT_EQ(w->GetJointCount(), 1);
         EXPECT_EQ(static_cast<b2WeldJoint*>(w->GetJointList())->GetReferenceAngle(), 0.5f);
     }},
    {"a loop is a closed chain; a chain with both flags has both ghost vertices",
     R"({"body": [{"type": 0, "fixture": [
         {"loop": {"vertices": {"x": [0, 1, 1, 0], "y": [0, 0, 1, 1]}}},
         {"chain": {"vertices": {"x": [0, 1, 2], "y": [0, 0, 0]}, "hasPrevVertex": true,
          "prevVertex": {"x": -1, "y": 1}, "hasNextVertex": true, "nextVertex": {"x": 3, "y": 1}}}]}]})",
     [](b2World* w, Veldrin&) {
         std::vector<b2Fixture*> fixtures = VisibleFixtures(w->GetBodyList());
         ASSERT_EQ(fixtures.size(), 2u);
         // Element 0 is the chain, although the loop comes first in the document: the fixture
         // created last is listed first.
         auto* chain = static_cast<b2ChainShape*>(fixtures[0]->GetShape());
         auto* loop = static_cast<b2ChainShape*>(fixtures[1]->GetShape());
         // Four vertices are given and five are stored.
         EXPECT_EQ(loop->m_count, 5);  // the closing vertex repeated
         EXPECT_EQ(loop->m_vertices[4], loop->m_vertices[0]);
         physics::ChainNeighbours n = physics::GetChainNeighbours(*chain);
         EXPECT_TRUE(n.hasPrevVertex && n.hasNextVertex);
         EXPECT_EQ(n.prevVertex, b2Vec2(-1.0f, 1.0f));
         EXPECT_EQ(n.nextVertex, b2Vec2(3.0f, 1.0f));
     }},
    {"mouse joint holds body B at anchorB and pulls toward target",
     R"({"body": [{"type": 0}, {"type": 2, "position": {"x": 1, "y": 1}, "massData-mass": 1,
                  "massData-I": 1}],
         "joint": [{"type": "mouse", "bodyA": 0, "bodyB": 1, "anchorB": {"x": 1.5, "y": 1},
                    "target": {"x": 4, "y": 2}, "maxForce": 100, "frequency": 5,
                    "dampingRatio": 0.7}]})",
     [](b2World* w, Veldrin&) {
         ASSERT_EQ(w->GetJointCount(), 1);
         auto* mouse = static_cast<b2MouseJoint*>(w->GetJointList());
         // The target and the held point must be kept apart. Box2D fixes the held point from the
         // target given at creation, so the joint has to be made with "anchorB" and moved to
         // "target" afterwards. Created straight at (4, 2), it would hold the body at (4, 2)
         // instead of (1.5, 1).
         EXPECT_EQ(mouse->GetTarget(), b2Vec2(4.0f, 2.0f));
         b2Vec2 held = mouse->GetAnchorB();
         EXPECT_FLOAT_EQ(held.x, 1.5f);
         EXPECT_FLOAT_EQ(held.y, 1.0f);
         // "awake" is absent, so false: moving the target to "target" does not wake it.
         EXPECT_FALSE(mouse->GetBodyB()->IsAwake());
         physics::Spring spring = physics::GetSpring(mouse);
         EXPECT_NEAR(spring.frequencyHz, 5.0f, 1e-4f);
         EXPECT_NEAR(spring.dampingRatio, 0.7f, 1e-4f);
     }},
    {"gear joint first in a hand-made document couples by creation-order numbers",
     R"({"body": [{"type": 0}, {"type": 2, "massData-mass": 1, "massData-I": 1},
                  {"type": 2, "massData-mass": 1, "massData-I": 1}],
         "joint": [{"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 2.0},
                   {"type": "revolute", "bodyA": 0, "bodyB": 1, "name": "r1"},
                   {"type": "revolute", "bodyA": 0, "bodyB": 2, "name": "r2"}]})",
     [](b2World* w, Veldrin& v) {
         ASSERT_EQ(w->GetJointCount(), 3);
         // The gear stands first in the document but needs both hinges to exist, so it is created
         // after them. "joint1" and "joint2" count in creation order: r1 is 0, r2 is 1 and the
         // gear is 2. Taken as positions in the array, joint1 = 0 would be the gear itself.
         auto* gear = static_cast<b2GearJoint*>(w->GetJointList());  // created last
         ASSERT_EQ(gear->GetType(), e_gearJoint);
         EXPECT_EQ(gear->GetJoint1(), v.getJointByName("r1"));
         EXPECT_EQ(gear->GetJoint2(), v.getJointByName("r2"));
         EXPECT_EQ(gear->GetRatio(), 2.0f);
     }},
    {"names go into the tables",
     R"({"body": [{"type": 2, "name": "b", "fixture": [{"name": "f", "circle": {"radius": 1}}]},
                  {"type": 0, "name": "g"}],
         "joint": [{"type": "friction", "bodyA": 1, "bodyB": 0, "name": "j"}]})",
     [](b2World* w, Veldrin& v) {
         b2Body* b = v.getBodyByName("b");
         ASSERT_NE(b, nullptr);
         // A fixture's name is found through the same instance as body and joint names, without
         // going through its body.
         EXPECT_EQ(v.getFixtureByName("f"), *physics::Fixtures(b).begin());
         EXPECT_EQ(v.getBodyByName("g")->GetType(), b2_staticBody);
         EXPECT_EQ(v.getJointByName("j"), w->GetJointList());
     }},
};

TEST(ReadDocument, TableOfDocuments) {
    for (const ReadCase& c : k_readCases) {
        SCOPED_TRACE(c.name);
        // A new instance for each row, so that names and tables left by one document cannot
        // satisfy the check of another.
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.document, &output);
        // Unlike a failed ASSERT inside a check, this one leaves the test, and the remaining rows
        // are not run.
        ASSERT_NE(world, nullptr) << output;
        c.check(world.get(), veldrin);
    }
}

// A tree built through JsonCpp's interface, not parsed, can leave gaps in an array set by
// index: a missing body ends the body list as a null one does, a missing coordinate reads 0.
TEST(ReadDocument, ArraysWithGapsFromTheJsonInterface) {
    Json::Value root(Json::objectValue);
    // Only elements 0 and 2 are set, so the array has size 3 with nothing at 1. Reading stops at
    // the gap, which leaves one body.
    root["body"][0]["type"] = 2;
    root["body"][2]["type"] = 2;
    Json::Value& vertices = root["body"][0]["fixture"][0]["polygon"]["vertices"];
    // The arrays end up as x = [gap, 1, 0] and y = [0, gap, 1, gap, gap, 7]. The length of "x"
    // decides how many points are read, here 3, and a gap counts as 0, which gives (0, 0), (1, 0)
    // and (0, 1).
    vertices["x"][1] = 1;
    vertices["x"][2] = 0;
    vertices["y"][0] = 0;
    vertices["y"][2] = 1;
    vertices["y"][5] = 7;  // beyond the length of "x": not read
    Veldrin veldrin(true);
    b2World* read = nullptr;
    test_util::CapturedOutput([&] { read = veldrin.j2b2World(root); });
    // j2b2World hands back a raw pointer that the caller owns. Wrapping it before the first
    // assertion frees the world also when an assertion leaves the test early.
    WorldPtr world(read);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1);
    std::vector<b2Fixture*> fixtures = VisibleFixtures(world->GetBodyList());
    ASSERT_EQ(fixtures.size(), 1u);
    auto* polygon = static_cast<b2PolygonShape*>(fixtures[0]->GetShape());
    ASSERT_EQ(polygon->m_count, 3);
    // The vertices have to keep the document's order, starting point included, not just describe
    // the same triangle.
    EXPECT_EQ(polygon->m_vertices[0], b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(polygon->m_vertices[1], b2Vec2(1.0f, 0.0f));
    EXPECT_EQ(polygon->m_vertices[2], b2Vec2(0.0f, 1.0f));
}

TEST(ReadDocument, NotesFollowTheWorldSwitches) {
    struct NoteCase {
        const char* document;
        const char* expected;
    } cases[] = {
        {R"({"autoClearForces": true})", ""},
        {"{}",
         "Note: world is not set to auto clear forces.\n"
         "Recreated behaviour may differ from original.\n"},
        {R"({"autoClearForces": true, "warmStarting": true, "continuousPhysics": true,
             "subStepping": true})",
         "Note: world is set to use warm starting.\n"
         "Note: world is set to use continuous physics.\n"
         "Note: world is set to use sub stepping.\n"
         "Recreated behaviour may differ from original.\n"},
    };
    for (const NoteCase& c : cases) {
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.document, &output);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(output, c.expected) << c.document;
    }
}

TEST(ReadDocument, FailuresAndTheirMessages) {
    Veldrin veldrin(true);
    std::string output;
    EXPECT_EQ(Read(veldrin, "", &output), nullptr);
    // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the output is the parser's own text, which is not fixed here; the next check just asks that
    // there is some.
    EXPECT_EQ(output.rfind("Failed to parse string\n", 0), 0u) << output;
    EXPECT_GT(output.size(), std::string("Failed to parse string\n").size());

    // A null path is refused silently: null comes back and nothing is printed, unlike a path that
    // cannot be opened.
    output = CapturedOutput([&] { EXPECT_EQ(veldrin.readFromFile(nullptr), nullptr); });
    EXPECT_EQ(output, "");

    output =
        CapturedOutput([&] { EXPECT_EQ(veldrin.readFromFile("/no/such/dir/w.json"), nullptr); });
    // The reason after the last colon is the system's text for a missing file, so this expectation
    // depends on the platform's wording.
    EXPECT_EQ(output,
              "Could not open file /no/such/dir/w.json for reading: No such file or directory\n");

    std::string path = testing::TempDir() + "veldrin_broken.json";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before readFromFile opens it. The document breaks off inside the array
    // to make the parser fail.
    std::ofstream(path) << "{ \"body\": [ ";
    output = CapturedOutput([&] { EXPECT_EQ(veldrin.readFromFile(path.c_str()), nullptr); });
    // For a file the message names the path, where text passed in directly gives "Failed to parse
    // string".
    EXPECT_EQ(output.rfind("Failed to parse " + path + "\n", 0), 0u) << output;
}

TEST(ReadDocument, TwoDocumentsWithOneInstance) {
    // Gear joints of the second document couple joints of the second document.
    const char* document =
        R"({"body": [{"type": 0}, {"type": 2, "massData-mass": 1, "massData-I": 1},
        {"type": 2, "massData-mass": 1, "massData-I": 1}],
        "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 1},
                  {"type": "revolute", "bodyA": 0, "bodyB": 2},
                  {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1.0}]})";
    Veldrin veldrin(true);
    // The first world stays alive while the second is read. Joint pointers left over from the
    // first document would therefore still be valid, and the mistake would show as a gear tied to
    // the wrong world, which the checks below look for.
    WorldPtr first = Read(veldrin, document);
    WorldPtr second = Read(veldrin, document);
    ASSERT_NE(second, nullptr);
    // The gear is created last and so heads the joint list. The type is checked before the pointer
    // is used as a gear.
    auto* gear = static_cast<b2GearJoint*>(second->GetJointList());
    ASSERT_EQ(gear->GetType(), e_gearJoint);
    EXPECT_EQ(gear->GetJoint1()->GetBodyA()->GetWorld(), second.get());
    EXPECT_EQ(gear->GetJoint2()->GetBodyA()->GetWorld(), second.get());
}

TEST(ReadDocument, FileRoundTripWithThreeSpaceIndentation) {
    WorldPtr world = BuildExampleWorld();
    Veldrin veldrin(true);
    std::string path = testing::TempDir() + "veldrin_example.json";
    veldrin.writeToFile(world.get(), path.c_str());
    std::string text = ReadFile(path);
    // One line checks the indentation of three spaces, the space on each side of the colon and the
    // trailing comma.
    EXPECT_NE(text.find("\n   \"allowSleep\" : true,"), std::string::npos) << text;
    EXPECT_NE(text.find("//dynamic"), std::string::npos);
    b2World* read = nullptr;
    CapturedOutput([&] { read = veldrin.readFromFile(path.c_str()); });
    // Ownership is taken before the assertion, so the world is freed whichever way the test ends.
    // The raw pointer stays usable below because the owner lives to the end of the test.
    WorldPtr owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBodyCount(), 2);

    std::string output =
        CapturedOutput([&] { veldrin.writeToFile(world.get(), "/no/such/dir/out.json"); });
    // The message for writing ends here, without the system's reason that the message for reading
    // adds.
    EXPECT_EQ(output, "Could not open file /no/such/dir/out.json for writing\n");
    output = CapturedOutput([&] {
        // A null world or a null path makes the call do nothing and print nothing; writeToString
        // answers a null world with an empty string.
        veldrin.writeToFile(nullptr, path.c_str());
        veldrin.writeToFile(world.get(), nullptr);
    });
    EXPECT_EQ(output, "");
    EXPECT_EQ(veldrin.writeToString(nullptr), "");
}

// ---------------------------------------------------------------------------------------
// Writer rules

TEST(WriteDocument, KeysWrittenOnlyWhenTheyDifferFromTheirDefaults) {
    b2World world(b2Vec2(0.0f, 0.0f));
    Veldrin veldrin(true);
    Json::Value empty = veldrin.b2j(&world);
    // The six are gravity, allowSleep, autoClearForces, warmStarting, continuousPhysics and
    // subStepping. They are written even when false or zero, so a new key for the world changes
    // this count.
    EXPECT_EQ(empty.getMemberNames().size(), 7u);  // the six world keys and the list order only
    EXPECT_EQ(empty[Veldrin::k_listOrderKey], Veldrin::k_listOrderCreation);
    EXPECT_FALSE(empty.isMember("body"));

    b2Body* bare = sample_worlds::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    // b2j also takes a single body, which allows its keys to be checked without searching the
    // world's array.
    Json::Value body = veldrin.b2j(bare);
    for (const char* key : {"fixture", "massData-mass", "massData-center", "massData-I",
                            "linearDamping", "gravityScale", "bullet", "name"}) {
        EXPECT_FALSE(body.isMember(key)) << key;
    }
    Json::Value noJoints = veldrin.b2j(&world);
    // The arrays appear only once they have an element: one body brings "body", while "joint"
    // stays absent.
    EXPECT_TRUE(noJoints.isMember("body"));
    EXPECT_FALSE(noJoints.isMember("joint"));

    // A centred dynamic body: no centre key, inertia about the centre.
    b2Body* box = sample_worlds::AddBody(&world, b2_dynamicBody, b2Vec2(1.0f, 2.0f));
    sample_worlds::AddBox(box, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
    Json::Value boxValue = veldrin.b2j(box);
    EXPECT_FALSE(boxValue.isMember("massData-center"));
    // The body stands at (1, 2), which must not matter: mass data is in the body's own frame,
    // where the centre is (0, 0).
    EXPECT_FLOAT_EQ(boxValue["massData-I"].asFloat(), box->GetInertia());

    // An off-centre one writes its centre as an object and the inertia about the origin.
    b2Body* offset = sample_worlds::AddBody(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
    sample_worlds::AddBox(offset, 0.5f, 0.5f, b2Vec2(0.0f, 2.0f), 0.0f, 1.0f);
    Json::Value offsetValue = veldrin.b2j(offset);
    // JsonCpp compares the type as well as the value, so this also requires that 0 is written as
    // an integer.
    EXPECT_EQ(offsetValue["massData-center"], Parse(R"({"x": 0, "y": 2.0})"));
    // A 1 by 1 square of mass 1 has inertia (1 + 1) / 12 = 1/6 about its centre. The centre is 2
    // from the origin, which adds mass times distance squared, 1 * 4.
    EXPECT_FLOAT_EQ(offsetValue["massData-I"].asFloat(), (4.0f * 1.0f) + 1.0f / 6.0f);
}

TEST(WriteDocument, GearJointsAfterTheJointsTheyCouple) {
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    Veldrin veldrin(true);
    Json::Value doc = veldrin.b2j(world.get());
    const Json::Value& joints = doc["joint"];
    ASSERT_EQ(joints.size(), 10u);
    EXPECT_EQ(joints[9]["type"].asString(), "gear");
    EXPECT_EQ(joints[9]["ratio"].type(), Json::realValue);
    // The written array is in the order the numbers refer to, so "joint1" and "joint2" can be used
    // as indices into it directly. Both must be below 9, the gear's own place.
    int j1 = joints[9]["joint1"].asInt();
    int j2 = joints[9]["joint2"].asInt();
    EXPECT_EQ(joints[j1]["type"].asString(), "revolute");
    EXPECT_EQ(joints[j2]["type"].asString(), "prismatic");
    // A gear ratio of 1 stays a real, while other floats of 1 are the integer 1.
    auto* gear = static_cast<b2GearJoint*>(world->GetJointList());
    gear->SetRatio(1.0f);
    // The cast selects the overload for a general joint; the writer then has to find out the kind
    // by itself.
    Json::Value gearValue = veldrin.b2j(static_cast<b2Joint*>(gear));
    EXPECT_EQ(gearValue["ratio"].type(), Json::realValue);
}

TEST(WriteDocument, JointAnchorsPulleyLengthsAndKindsOfTheInstalledLibrary) {
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    Veldrin veldrin(true);
    Json::Value doc = veldrin.b2j(world.get());
    // Keeps one joint for each type, a later one replacing an earlier one, so the counts below
    // show that a kind is present but not how often.
    std::map<std::string, Json::Value> byType;
    for (const Json::Value& joint : doc["joint"]) {
        byType[joint["type"].asString()] = joint;
    }
    for (const char* kind : {"revolute", "prismatic", "distance", "pulley", "mouse", "gear",
                             "wheel", "weld", "friction", "rope"}) {
        EXPECT_EQ(byType.count(kind), 1u) << kind;
    }
    EXPECT_NEAR(byType["distance"]["frequency"].asDouble(), 4.0, 1e-4);
    EXPECT_NEAR(byType["distance"]["dampingRatio"].asDouble(), 0.5, 1e-4);
    EXPECT_NEAR(byType["wheel"]["springFrequency"].asDouble(), 3.0, 1e-4);
    EXPECT_NEAR(byType["wheel"]["springDampingRatio"].asDouble(), 0.6, 1e-4);
    EXPECT_NEAR(byType["rope"]["maxLength"].asDouble(), 2.0, 1e-6);
    // Compared as a Json::Value, so the zero must be the integer 0, while y is compared as a
    // number with a tolerance.
    EXPECT_EQ(byType["rope"]["anchorA"]["x"], Json::Value(0));
    EXPECT_NEAR(byType["rope"]["anchorA"]["y"].asDouble(), 0.3, 1e-6);

    // The mouse joint's anchorB is a world point; the others are in the body's frame.
    b2Body* held = nullptr;
    b2Joint* pulley = nullptr;
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        if (j->GetType() == e_mouseJoint) {
            // Remembered only to show, after the loop, that a mouse joint was found; without it
            // the anchor checks inside the loop could be missed in silence.
            held = j->GetBodyB();
            b2Vec2 anchor = j->GetAnchorB();
            EXPECT_FLOAT_EQ(byType["mouse"]["anchorB"]["x"].asFloat(), anchor.x);
            EXPECT_FLOAT_EQ(byType["mouse"]["anchorB"]["y"].asFloat(), anchor.y);
        }
        if (j->GetType() == e_pulleyJoint) {
            pulley = j;
        }
    }
    ASSERT_NE(held, nullptr);
    // The pulley's lengths follow the bodies' current positions.
    ASSERT_NE(pulley, nullptr);
    float before = veldrin.b2j(pulley)["lengthA"].asFloat();
    // Body A is moved down by 1 and turned, and the length must grow by 1. A length remembered
    // from the joint's creation would still equal "before" and fail.
    pulley->GetBodyA()->SetTransform(pulley->GetBodyA()->GetPosition() + b2Vec2(0.0f, -1.0f), 0.3f);
    EXPECT_NEAR(veldrin.b2j(pulley)["lengthA"].asFloat(), before + 1.0f, 1e-4f);
}

TEST(WriteDocument, ChainsAndGhostEdgesAreWrittenOnce) {
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    Veldrin veldrin(true);
    Json::Value doc = veldrin.b2j(world.get());
    int chains = 0;
    int ghostEdges = 0;
    int closed = 0;
    for (const Json::Value& body : doc["body"]) {
        // The values are const, so looking up "fixture" on a body without fixtures gives a null
        // value with nothing to loop over and adds no key.
        for (const Json::Value& fixture : body["fixture"]) {
            if (fixture.isMember("chain")) {
                ++chains;
                const Json::Value& chain = fixture["chain"];
                const Json::Value& xs = chain["vertices"]["x"];
                const Json::Value& ys = chain["vertices"]["y"];
                // The format written here has no separate mark for a closed chain: it is
                // recognised by its last vertex repeating the first. It needs both neighbours so
                // that the seam is smooth, and an open chain without neighbours leaves the flags
                // out.
                if (xs[0] == xs[xs.size() - 1] && ys[0] == ys[ys.size() - 1]) {
                    ++closed;
                    EXPECT_TRUE(chain["hasPrevVertex"].asBool());
                    EXPECT_TRUE(chain["hasNextVertex"].asBool());
                } else {
                    EXPECT_FALSE(chain.isMember("hasPrevVertex"));
                }
            }
            if (fixture.isMember("edge") && fixture["edge"].isMember("hasVertex0")) {
                ++ghostEdges;
                EXPECT_EQ(fixture["edge"]["vertex0"], Parse(R"({"x": 12.0, "y": 0})"));
                EXPECT_EQ(fixture["edge"]["vertex3"], Parse(R"({"x": 16.0, "y": 2.0})"));
                EXPECT_EQ(fixture["filter-groupIndex"].asInt(), -3);
            }
        }
    }
    // One closed and one open chain. A chain written once for each of its segments, or a ghost
    // edge written twice, would raise these counts.
    EXPECT_EQ(chains, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ghostEdges, 1);
}

}  // namespace

namespace {

// The streamed text must be what the styled writer makes of the value tree, byte for byte.
TEST(WriteDocument, TextIsTheStyledWritersTextOfTheTree) {
    std::vector<WorldPtr> worlds;
    worlds.push_back(sample_worlds::BuildEveryKindWorld(2));
    worlds.push_back(BuildExampleWorld());
    worlds.push_back(WorldPtr(new b2World(b2Vec2(0.0f, 0.0f))));

    // Long and short vertex lists, odd names, a motor joint (not a kind of the format).
    WorldPtr odd(new b2World(b2Vec2(0.5f, -9.8f)));
    b2Body* ground = sample_worlds::AddBody(odd.get(), b2_staticBody, b2Vec2(0.0f, 0.0f));
    std::vector<b2Vec2> points;
    for (int i = 0; i < 40; ++i) {
        points.emplace_back(0.37f * i, std::sin(0.3f * i));
    }
    // The counts lie on both sides of the styled writer's switch to one element per line. It makes
    // that switch when three times the size reaches its margin of 74: 24 elements give 72 and may
    // stay on one line, 25 give 75 and may not. Long numbers can force the switch earlier.
    for (int count : {2, 5, 9, 12, 24, 25, 40}) {
        b2ChainShape chain;
        physics::CreateChain(&chain, points.data(), count);
        physics::CreateFixture(ground, &chain, 0.0f);
    }
    b2Body* box = sample_worlds::AddBody(odd.get(), b2_dynamicBody, b2Vec2(1.0f, 1.0f), 0.7f);
    sample_worlds::AddBox(box, 0.5f, 0.5f, b2Vec2(0.25f, 0.0f), 0.1f, 2.0f);
    b2MotorJointDef motor;
    motor.Initialize(ground, box);
    physics::CreateJoint(odd.get(), motor);
    b2Body* third = sample_worlds::AddBody(odd.get(), b2_kinematicBody, b2Vec2(-1.0f, 0.0f));
    // Moving the owner does not move the world, so ground, box and third remain valid for the
    // naming below as long as the vector lives.
    worlds.push_back(std::move(odd));

    for (bool readable : {true, false}) {
        for (const WorldPtr& world : worlds) {
            Veldrin veldrin(readable);
            // The names are set for every world in turn, though these bodies belong to the last
            // one. For the others this shows that names of foreign bodies do not reach the text.
            veldrin.setBodyName(box, "quote \" backslash \\ tab \t caf\xC3\xA9");
            veldrin.setBodyName(ground, "");
            // The string has 10 characters, but it is passed as a C string and so ends at the NUL:
            // the name is "nul".
            veldrin.setBodyName(third, std::string("nul\0inside", 10).c_str());
            // Two control characters, which the streamed text has to escape or pass through just
            // as JsonCpp does.
            veldrin.setFixtureName(*physics::Fixtures(box).begin(), "\x01\x7F");
            std::string streamed;
            std::string styled;
            test_util::CapturedOutput([&] {
                streamed = veldrin.writeToString(world.get());
                // The comments after body types are part of the comparison, so the tree from b2j
                // has to carry them as well.
                styled = Json::StyledWriter().write(veldrin.b2j(world.get()));
            });
            EXPECT_EQ(streamed, styled) << "readable " << readable;
        }
    }
}

}  // namespace

namespace {

// The fuzzer's seed documents are whole worlds: nothing in them is skipped.
TEST(SeedDocuments, ReadWithoutSkippingAnything) {
    // The counts are tied to the contents of the files: a seed that gains or loses a body or joint
    // needs its row changed too.
    struct Seed {
        const char* file;
        int bodies;
        int joints;
    } seeds[] = {
        {"example.json", 2, 1},
        {"every_kind_readable.json", 10, 10},
        {"every_kind_hex.json", 10, 10},
        {"hand_made.json", 3, 5},
        // Two gears over a hinge the reader rebuilds.
        {"static_hub_gears.json", 4, 5},
    };
    for (const Seed& seed : seeds) {
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world =
            Read(veldrin, ReadFile(std::string(VELDRIN_CORPUS_DIR "/") + seed.file), &output);
        // A seed file that is missing also ends here, since ReadFile then gives an empty text and
        // reading that gives no world.
        ASSERT_NE(world, nullptr) << seed.file << ": " << output;
        // The counts below cover bodies and joints; this check also catches things that are
        // skipped without changing either count, such as a fixture.
        EXPECT_EQ(output.find("Skipped"), std::string::npos) << seed.file << ": " << output;
        EXPECT_EQ(world->GetBodyCount(), seed.bodies) << seed.file;
        EXPECT_EQ(world->GetJointCount(), seed.joints) << seed.file;
    }
}

}  // namespace
