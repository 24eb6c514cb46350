// A document gives back the world it was written from: the order of its lists, the joints'
// local anchors wherever the bodies are, velocities of spinning bodies, the weld's spring;
// and every object the reader does not build as written has its own line.
#include <fstream>
#include <sstream>

#include "test_util.h"

namespace {

using test_util::Read;
using test_util::WorldPtr;

// Writes Box2D worlds to JSON text, reads the text back through test_util::Read and compares the
// copy with the original. Most comparisons are exact, on the text or on the getters' values, and
// several tests feed the copy's text into the next trip so that small errors would add up. Other
// tests start from handwritten documents and check the messages collected while reading together
// with what was built. Joint types are gathered in Box2D's list order, newest first, so equal
// lists also mean equal creation order.
std::vector<b2JointType> JointTypes(b2World* world) {
    std::vector<b2JointType> types;
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        types.push_back(joint->GetType());
    }
    return types;
}

// ---------------------------------------------------------------------------------------
// Order

// Ground, two bodies, a hinge, a slider, the gear over them, then another hinge: a gear
// created before another joint.
WorldPtr BuildGearBetweenJoints() {
    WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
    b2Body* ground = sample_worlds::AddBody(world.get(), b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* wheel = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(0.0f, 2.0f));
    b2Body* rack = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(3.0f, 2.0f));
    sample_worlds::AddBox(wheel, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
    sample_worlds::AddBox(rack, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
    b2RevoluteJointDef hinge;
    hinge.Initialize(ground, wheel, wheel->GetPosition());
    b2Joint* hingeJoint = physics::CreateJoint(world.get(), hinge);
    b2PrismaticJointDef slider;
    slider.Initialize(ground, rack, rack->GetPosition(), b2Vec2(1.0f, 0.0f));
    b2Joint* sliderJoint = physics::CreateJoint(world.get(), slider);
    // A gear definition points at two existing joints, so the hinge and the slider have to be
    // created first. Its bodies are the moving ones, which are bodyB of the hinge and bodyB of the
    // slider; the ground is bodyA of both.
    b2GearJointDef gear;
    gear.bodyA = wheel;
    gear.bodyB = rack;
    gear.joint1 = hingeJoint;
    gear.joint2 = sliderJoint;
    gear.ratio = 2.0f;
    physics::CreateJoint(world.get(), gear);
    // With this joint created after the gear, a reader that leaves gears to the end gives a
    // different order from the original.
    b2RevoluteJointDef second;
    second.Initialize(wheel, rack, b2Vec2(1.5f, 2.0f));
    physics::CreateJoint(world.get(), second);
    return world;
}

TEST(ListOrder, GearBetweenJointsKeepsItsPlace) {
    WorldPtr original = BuildGearBetweenJoints();
    Veldrin veldrin(true);
    const std::string text = veldrin.writeToString(original.get());
    Json::Value document = test_util::Parse(text);
    // Numbers follow creation: hinge 0, slider 1, gear 2, second hinge 3. The gear's "joint1" and
    // "joint2" use the same numbering.
    ASSERT_EQ(document["joint"][2]["type"], "gear");
    EXPECT_EQ(document["joint"][2]["joint1"], 0);
    EXPECT_EQ(document["joint"][2]["joint2"], 1);

    std::string output;
    WorldPtr copy = Read(veldrin, text, &output);
    ASSERT_NE(copy, nullptr) << output;
    EXPECT_EQ(JointTypes(copy.get()), JointTypes(original.get()));
    EXPECT_EQ(veldrin.writeToString(copy.get()), text);

    // Without the marker, as a document written before: gears are created after every other
    // joint, whatever their place, and their numbers count the document's joints.
    document.removeMember(Veldrin::k_listOrderKey);
    WorldPtr old = Read(veldrin, Json::StyledWriter().write(document), &output);
    ASSERT_NE(old, nullptr) << output;
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << output;
    // The list starts with the newest joint, so a gear at the front was created last. In the
    // original the front is the second hinge.
    EXPECT_EQ(JointTypes(old.get()).front(), e_gearJoint);

    // A marker of another value is named and read as absent.
    document[Veldrin::k_listOrderKey] = "newest";
    old = Read(veldrin, Json::StyledWriter().write(document), &output);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(output.find("Ignored \"listOrder\": not \"creation\""), std::string::npos) << output;
    EXPECT_EQ(JointTypes(old.get()).front(), e_gearJoint);
}

// A gear listed before a joint it couples waits for it.
TEST(ListOrder, GearBeforeTheJointItCouplesWaitsForIt) {
    // The gear is joint 0 of the document and names joints 1 and 2, which don't exist yet when its
    // turn comes. It has to be put off until both are built, and its numbers must go on meaning
    // places in the document.
    const char* document = R"({"listOrder": "creation",
        "body": [{"type": 0}, {"type": 2, "position": {"x": 0, "y": 2}},
                 {"type": 2, "position": {"x": 3, "y": 2}}],
        "joint": [{"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 1, "joint2": 2, "ratio": 1.0},
                  {"type": "revolute", "bodyA": 0, "bodyB": 1},
                  {"type": "prismatic", "bodyA": 0, "bodyB": 2,
                   "localAxisA": {"x": 1, "y": 0}}]})";
    Veldrin veldrin(true);
    std::string output;
    WorldPtr world = Read(veldrin, document, &output);
    ASSERT_NE(world, nullptr) << output;
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << output;
    EXPECT_EQ(world->GetJointCount(), 3);
}

// ---------------------------------------------------------------------------------------
// Precision far from the origin

struct FarCase {
    const char* kind;
    // Takes the world, body A, body B, then the local anchors of A and of B.
    std::function<b2Joint*(b2World*, b2Body*, b2Body*, b2Vec2, b2Vec2)> make;
    // Gives the joint's local anchors, A first, in the coordinates of their own bodies.
    std::function<std::pair<b2Vec2, b2Vec2>(b2Joint*)> localAnchors;
};

// The cast is unchecked, so Joint must be the real class of the joint; each table entry pairs it
// with the definition that creates that class.
template <typename Joint>
std::pair<b2Vec2, b2Vec2> Anchors(b2Joint* joint) {
    auto* typed = static_cast<Joint*>(joint);
    return {typed->GetLocalAnchorA(), typed->GetLocalAnchorB()};
}

// Fills in the parts the definitions have in common. The local anchors are set directly:
// Initialize would derive them from a world point, and near 1e8 neighbouring floats are 8 apart,
// so an anchor of 0.12 would be lost. The definition is taken by value, so fields the caller has
// set, such as a length, are kept.
template <typename Def>
b2Joint* Make(b2World* world, Def def, b2Body* a, b2Body* b, b2Vec2 anchorA, b2Vec2 anchorB) {
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = anchorA;
    def.localAnchorB = anchorB;
    return physics::CreateJoint(world, def);
}

// One entry for each kind of joint under test. A new kind needs a way to create it with given
// local anchors and a way to read them back.
const FarCase k_farCases[] = {
    {"revolute",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         return Make(w, b2RevoluteJointDef(), a, b, la, lb);
     },
     Anchors<b2RevoluteJoint>},
    {"prismatic",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         return Make(w, b2PrismaticJointDef(), a, b, la, lb);
     },
     Anchors<b2PrismaticJoint>},
    {"distance",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         physics::DistanceJointDef def;
         def.length = 1.25f;
         return Make(w, def, a, b, la, lb);
     },
     Anchors<b2DistanceJoint>},
    {"weld",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         return Make(w, physics::WeldJointDef(), a, b, la, lb);
     },
     Anchors<b2WeldJoint>},
    {"wheel",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         return Make(w, physics::WheelJointDef(), a, b, la, lb);
     },
     Anchors<b2WheelJoint>},
    {"friction",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         return Make(w, b2FrictionJointDef(), a, b, la, lb);
     },
     Anchors<b2FrictionJoint>},
    {"rope",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         // A rope definition yields a b2DistanceJoint, which is why this entry reads its anchors
         // through that class.
         physics::RopeJointDef def;
         def.maxLength = 2.0f;
         return Make(w, def, a, b, la, lb);
     },
     Anchors<b2DistanceJoint>},
    {"pulley",
     [](b2World* w, b2Body* a, b2Body* b, b2Vec2 la, b2Vec2 lb) {
         b2PulleyJointDef def;
         def.groundAnchorA.Set(0.0f, 0.0f);
         def.groundAnchorB.Set(1.0f, 0.0f);
         // The lengths need not fit the distance between the anchors, because the world is never
         // stepped.
         def.lengthA = 1e3f;
         def.lengthB = 1e3f;
         return Make(w, def, a, b, la, lb);
     },
     [](b2Joint* joint) {
         // b2PulleyJoint has no getters for its local anchors, so the Anchors template does not
         // fit and the physics helpers are used.
         auto* pulley = static_cast<b2PulleyJoint*>(joint);
         return std::make_pair(physics::GetPulleyLocalAnchorA(pulley),
                               physics::GetPulleyLocalAnchorB(pulley));
     }},
};

// Anchors on bodies at 1e4, 1e6 and 1e8 come back bit for bit, and stay so over many trips.
TEST(FarFromTheOrigin, JointAnchorsComeBackExactly) {
    // These decimals have no exact float form, so the text needs enough digits to bring back the
    // same bits.
    const b2Vec2 anchorA(0.123456f, -0.0371f);
    const b2Vec2 anchorB(-0.2901f, 0.04447f);
    // The gaps between neighbouring floats are about 0.001 at 1e4, 0.0625 at 1e6 and 8 at 1e8. A
    // conversion to world coordinates and back would round the anchors by amounts of that size.
    for (float distance : {1e4f, 1e6f, 1e8f}) {
        for (const FarCase& c : k_farCases) {
            SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(distance));
            WorldPtr world(new b2World(b2Vec2(0.0f, 0.0f)));
            b2Body* a = sample_worlds::AddBody(world.get(), b2_dynamicBody,
                                               b2Vec2(distance, distance), 0.7f);
            // At 1e8 adding 1 rounds back to 1e8, so both bodies stand at the same position there.
            // Their different angles mean a detour through world coordinates would have to rotate
            // the anchors as well.
            b2Body* b = sample_worlds::AddBody(world.get(), b2_dynamicBody,
                                               b2Vec2(distance + 1.0f, distance), -0.4f);
            sample_worlds::AddBox(a, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
            sample_worlds::AddBox(b, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
            ASSERT_NE(c.make(world.get(), a, b, anchorA, anchorB), nullptr);

            Veldrin veldrin(true);
            std::string text = veldrin.writeToString(world.get());
            for (int trip = 0; trip < 5; ++trip) {
                std::string output;
                WorldPtr copy = Read(veldrin, text, &output);
                ASSERT_NE(copy, nullptr) << output;
                ASSERT_NE(copy->GetJointList(), nullptr) << output;
                const auto anchors = c.localAnchors(copy->GetJointList());
                EXPECT_EQ(anchors.first, anchorA) << "trip " << trip;
                EXPECT_EQ(anchors.second, anchorB) << "trip " << trip;
                std::string again = veldrin.writeToString(copy.get());
                EXPECT_EQ(again, text) << "trip " << trip;
                // The next trip reads what this copy wrote, so an error too small to matter once
                // would grow over the five trips.
                text = again;
            }
        }
    }
}

// A spinning body whose centre of mass is off its origin keeps the velocity written, awake
// or asleep, however far out, over many trips.
TEST(FarFromTheOrigin, SpinningBodyGainsNoVelocity) {
    for (float distance : {0.0f, 1e3f, 1e6f}) {
        // Box2D's SetAwake(false) clears a body's velocities, and setting a nonzero velocity wakes
        // it. A sleeping body that still has a velocity therefore can't be restored by calling
        // those two in turn.
        for (bool awake : {true, false}) {
            SCOPED_TRACE("at " + std::to_string(distance) + (awake ? ", awake" : ", asleep"));
            WorldPtr world(new b2World(b2Vec2(0.0f, 0.0f)));
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(distance, -distance);
            def.angle = 0.3f;
            def.angularVelocity = 3.0f;
            def.linearVelocity.Set(0.25f, -0.5f);
            def.awake = awake;
            b2Body* body = physics::CreateBody(world.get(), def);
            sample_worlds::AddBox(body, 0.5f, 0.25f, b2Vec2(1.5f, 0.75f), 0.2f, 2.0f);
            // Taken after the box is added, because Box2D corrects the linear velocity of a
            // spinning body when its centre of mass moves: at 3 radians per second a shift of (1,
            // 0) adds (0, 3). The value to keep is this one, not the (0.25, -0.5) of the
            // definition. Reading adds the fixture again, so the same correction must not remain
            // in the copy.
            const b2Vec2 velocity = body->GetLinearVelocity();

            Veldrin veldrin(true);
            std::string text = veldrin.writeToString(world.get());
            for (int trip = 0; trip < 5; ++trip) {
                std::string output;
                WorldPtr copy = Read(veldrin, text, &output);
                ASSERT_NE(copy, nullptr) << output;
                b2Body* read = copy->GetBodyList();
                EXPECT_EQ(read->IsAwake(), awake);
                EXPECT_EQ(read->GetLinearVelocity(), velocity) << "trip " << trip;
                EXPECT_EQ(read->GetAngularVelocity(), 3.0f);
                text = veldrin.writeToString(copy.get());
            }
        }
    }
}

// What the library derives from a definition comes back bit for bit: a prismatic joint's
// axis, which it normalises, and the normals of a box made at an angle, which it rotates
// rather than computes from the vertices.
TEST(DerivedValues, PrismaticAxisAndRotatedBoxNormalsComeBackExactly) {
    WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
    b2Body* ground = sample_worlds::AddBody(world.get(), b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* slider = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(-10.0f, 10.0f));
    sample_worlds::AddBox(slider, 2.0f, 0.5f, b2Vec2(0.3f, -0.2f), 0.7f, 5.0f);
    for (b2Vec2 direction : {b2Vec2(2.0f, 1.0f), b2Vec2(-12.195652f, 0.0f), b2Vec2(0.3f, -7.0f)}) {
        // Normalising a vector that is already close to unit length can still change its last bit.
        // The library does this when the joint is created, so an axis read back and normalised
        // again could drift from trip to trip.
        direction.Normalize();
        b2PrismaticJointDef def;
        def.Initialize(ground, slider, b2Vec2(0.0f, 0.0f), direction);
        physics::CreateJoint(world.get(), def);
    }

    Veldrin veldrin(true);
    std::string text = veldrin.writeToString(world.get());
    for (int trip = 0; trip < 3; ++trip) {
        std::string output;
        WorldPtr copy = Read(veldrin, text, &output);
        ASSERT_NE(copy, nullptr) << output;
        // The reader checks the normals of a polygon against its faces. Those the writer took from
        // a live shape have to pass, although they may differ in the last bits from normals
        // computed from the vertices.
        EXPECT_EQ(output.find("Changed"), std::string::npos) << output;
        for (b2Joint *a = world->GetJointList(), *b = copy->GetJointList(); a && b;
             a = a->GetNext(), b = b->GetNext()) {
            EXPECT_EQ(static_cast<b2PrismaticJoint*>(a)->GetLocalAxisA(),
                      static_cast<b2PrismaticJoint*>(b)->GetLocalAxisA());
        }
        // The slider is the newest body, so it is the head of the copy's list, and the box is its
        // only fixture.
        auto* live = static_cast<b2PolygonShape*>((*physics::Fixtures(slider).begin())->GetShape());
        auto* read = static_cast<b2PolygonShape*>(
            (*physics::Fixtures(copy->GetBodyList()).begin())->GetShape());
        ASSERT_EQ(read->m_count, live->m_count);
        for (int32 i = 0; i < live->m_count; ++i) {
            EXPECT_EQ(read->m_normals[i], live->m_normals[i]) << "normal " << i;
        }
        text = veldrin.writeToString(copy.get());
    }
    EXPECT_NE(text.find("\"normals\""), std::string::npos);

    // Normals that are not the faces' own are ignored, with a line.
    Json::Value document = test_util::Parse(text);
    // Changes one component of the first normal of the slider's box. The fixture is still built
    // and the reading succeeds; only the given normals are dropped.
    document["body"][1]["fixture"][0]["polygon"]["normals"]["x"][0] = 0.5;
    std::string output;
    WorldPtr copy = Read(veldrin, Json::StyledWriter().write(document), &output);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(output.find("Changed fixture 0 of body 1: \"normals\" ignored: not the unit "
                          "normals of its faces"),
              std::string::npos)
        << output;
}

// ---------------------------------------------------------------------------------------
// The weld's spring

TEST(WeldSpring, SoftWeldKeepsItsSpringAndRigidOneWritesNone) {
    struct Case {
        float frequency;
        float dampingRatio;
    };
    // A rigid weld, a damped spring and an undamped one. The two members are left out
    // independently: the last case writes "frequency" but no "dampingRatio".
    for (const Case& c : {Case{0.0f, 0.0f}, Case{2.5f, 0.3f}, Case{4.0f, 0.0f}}) {
        SCOPED_TRACE("frequency " + std::to_string(c.frequency));
        WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
        b2Body* a = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(0.0f, 0.0f));
        b2Body* b = sample_worlds::AddBody(world.get(), b2_dynamicBody, b2Vec2(1.0f, 0.0f));
        sample_worlds::AddBox(a, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
        sample_worlds::AddBox(b, 0.5f, 0.5f, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f);
        physics::WeldJointDef def;
        def.Initialize(a, b, b2Vec2(0.5f, 0.0f));
        def.frequencyHz = c.frequency;
        def.dampingRatio = c.dampingRatio;
        physics::CreateJoint(world.get(), def);

        Veldrin veldrin(true);
        Json::Value weld = veldrin.b2j(world.get())["joint"][0];
        EXPECT_EQ(weld.isMember("frequency"), c.frequency != 0.0f);
        EXPECT_EQ(weld.isMember("dampingRatio"), c.dampingRatio != 0.0f);
        std::string output;
        WorldPtr copy = Read(veldrin, veldrin.writeToString(world.get()), &output);
        ASSERT_NE(copy, nullptr) << output;
        physics::Spring spring =
            physics::GetSpring(static_cast<b2WeldJoint*>(copy->GetJointList()));
        // Exact comparison: 0.3f has no short exact form, so a rounded ratio would show here.
        EXPECT_EQ(spring.frequencyHz, c.frequency);
        EXPECT_EQ(spring.dampingRatio, c.dampingRatio);
    }
}

// ---------------------------------------------------------------------------------------
// What the reader does not build as written: one line each

struct DropCase {
    const char* name;
    const char* document;
    // Searched for as a substring, so an entry may give only the start of its line.
    const char* line;  // expected among the messages
    // This and the next two are the counts in the world after reading, which show that a fault in
    // one object leaves the others standing.
    int bodies;
    int fixtures;
    int joints;
};

// A macro rather than a constant, because the cases join it to their own text as adjacent string
// literals. It has no outer braces: a case opens the object, then adds its "joint" member. The
// valid body numbers are 0 and 1.
#define TWO_BODIES R"("body": [{"type": 0}, {"type": 2, "position": {"x": 0, "y": 2}}])"

// "Skipped" lines go with an object that is not built, "Changed" lines with one that is built
// differently. In the concave case the vertex (1, 1) lies inside the square of the other four, so
// 5 vertices become a hull of 4. In the polygon with too few y values the fourth vertex becomes
// (0, 0), the same point as the first, and a fixture is still made.
const DropCase k_dropCases[] = {
    {"joint naming a body out of range",
     "{" TWO_BODIES R"(, "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 7}]})",
     "Skipped joint 0 (revolute): \"bodyB\" is 7, not a body of the document (2 bodies)\n", 2, 0,
     0},
    {"joint naming a negative body",
     "{" TWO_BODIES R"(, "joint": [{"type": "weld", "bodyA": -1, "bodyB": 1}]})",
     "Skipped joint 0 (weld): \"bodyA\" is -1, not a body of the document (2 bodies)\n", 2, 0, 0},
    {"body index given as a string",
     "{" TWO_BODIES R"(, "joint": [{"type": "revolute", "bodyA": "0", "bodyB": 1}]})",
     "Skipped joint 0 (revolute): \"bodyA\" is not a body number\n", 2, 0, 0},
    {"misspelt joint type",
     "{" TWO_BODIES R"(, "joint": [{"type": "revolut", "bodyA": 0, "bodyB": 1}]})",
     "Skipped joint 0: unknown type \"revolut\"\n", 2, 0, 0},
    {"joint without a type", "{" TWO_BODIES R"(, "joint": [{"bodyA": 0, "bodyB": 1}]})",
     "Skipped joint 0: no \"type\"\n", 2, 0, 0},
    {"empty fixture", R"({"body": [{"type": 2, "fixture": [{}]}]})",
     "Skipped fixture 0 of body 0: no shape (\"circle\", \"edge\", \"loop\", \"chain\" or "
     "\"polygon\")\n",
     1, 0, 0},
    {"null polygon", R"({"body": [{"type": 2, "fixture": [{"density": 1, "polygon": null}]}]})",
     "Skipped fixture 0 of body 0: no shape", 1, 0, 0},
    {"fixture of two shapes",
     R"({"body": [{"type": 2, "fixture": [{"circle": {"radius": 1},
         "polygon": {"vertices": {"x": [0, 1, 0], "y": [0, 0, 1]}}}]}]})",
     "Changed fixture 0 of body 0: it holds more than one shape; kept \"circle\", ignored "
     "\"polygon\"\n",
     1, 1, 0},
    {"body without a type", R"({"body": [{"position": {"x": 1, "y": 2}}]})",
     "Changed body 0: no \"type\", read as static (0)\n", 1, 0, 0},
    {"concave polygon",
     R"({"body": [{"type": 0, "fixture": [{"polygon": {"vertices":
         {"x": [0, 2, 1, 2, 0], "y": [0, 0, 1, 2, 2]}}}]}]})",
     "Changed fixture 0 of body 0: polygon of 5 vertices is not convex and counter-clockwise; "
     "read as its convex hull of 4 vertices\n",
     1, 1, 0},
    {"clockwise polygon",
     R"({"body": [{"type": 0, "fixture": [{"polygon": {"vertices":
         {"x": [0, 0, 1], "y": [0, 1, 0]}}}]}]})",
     "Changed fixture 0 of body 0: polygon of 3 vertices is not convex and counter-clockwise", 1, 1,
     0},
    {"vertex lists of different lengths",
     R"({"body": [{"type": 0, "fixture": [{"polygon": {"vertices":
         {"x": [0, 1, 1, 0], "y": [0, 0, 1]}}}]}]})",
     "Changed fixture 0 of body 0: \"vertices\" holds 4 x and 3 y values; read 4 vertices, a "
     "missing y as 0\n",
     1, 1, 0},
    {"chain whose vertex lists differ",
     R"({"body": [{"type": 0, "fixture": [{"chain": {"vertices":
         {"x": [0, 1, 2], "y": [0, 0, 0, 5]}}}]}]})",
     "Changed fixture 0 of body 0: \"vertices\" holds 3 x and 4 y values", 1, 1, 0},
};

TEST(DroppedObjects, EachHasItsLine) {
    for (const DropCase& c : k_dropCases) {
        SCOPED_TRACE(c.name);
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.document, &output);
        ASSERT_NE(world, nullptr) << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        EXPECT_EQ(world->GetBodyCount(), c.bodies);
        EXPECT_EQ(physics::VisibleFixtureCount(world.get()), c.fixtures);
        EXPECT_EQ(world->GetJointCount(), c.joints);
    }
}

TEST(DroppedObjects, ConvexCounterClockwisePolygonHasNoLine) {
    Veldrin veldrin(true);
    std::string output;
    // The vertices (1, 0), (1, 1), (0, 0) turn left: the cross product of the first two edges, (0,
    // 1) and (-1, -1), is 1. Nothing has to be altered, so the output must be empty and not merely
    // free of a "Changed" line.
    WorldPtr world = Read(veldrin, R"({"autoClearForces": true,
        "body": [{"type": 0, "fixture": [{"polygon": {"vertices":
        {"x": [1, 1, 0], "y": [0, 1, 0]}}}]}]})",
                          &output);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(output, "");
    EXPECT_EQ(physics::VisibleFixtureCount(world.get()), 1);
}

// ---------------------------------------------------------------------------------------
// The text around the document

TEST(DocumentText, TextAfterTheDocumentIsASyntaxError) {
    struct Case {
        const char* text;
        bool reads;
    };
    // Comments and white space may follow the document, but no further value or bracket. The last
    // case has a closing brace inside a string, which must not be taken for the end of the
    // document.
    for (const Case& c :
         {Case{"{} x", false}, Case{"{}{}", false}, Case{"{\"body\": []}\n]", false},
          Case{"{}\n\n  7", false}, Case{"{} // a comment\n", true},
          Case{"{} /* and */ \n\t", true}, Case{"{\"a\": \"}\"}", true}}) {
        SCOPED_TRACE(c.text);
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.text, &output);
        EXPECT_EQ(world != nullptr, c.reads) << output;
        if (!c.reads) {
            // rfind with position 0 can match only at the start, so this asks whether the output
            // begins with the text.
            EXPECT_EQ(output.rfind("Failed to parse string\n", 0), 0u) << output;
            EXPECT_NE(output.find("Syntax error: text after the end of the document"),
                      std::string::npos)
                << output;
        }
    }
    Veldrin veldrin(true);
    std::string output;
    Read(veldrin, "{}\n\n  7", &output);
    EXPECT_NE(output.find("* Line 3, Column 3\n"), std::string::npos) << output;
}

TEST(DocumentText, OverTheMemoryBudgetIsRefusedBeforeTheTree) {
    // Builds 100001 zeros of about two bytes each. The text is some 200 KB, well under the 4 MB
    // budget, but the estimate for its values is about 11 MB, so it is the parsed size that
    // decides and not the length of the text.
    std::string zeros = "{\"body\": [], \"pad\": [0";
    for (int i = 0; i < 100000; ++i) {
        zeros += ",0";
    }
    zeros += "]}";
    Veldrin veldrin(true);
    // The shift gives 4 * 1048576 = 4194304 bytes, the 4 MB named in the message.
    veldrin.setMaxMemory(std::uintmax_t(4) << 20);
    std::string output;
    EXPECT_EQ(Read(veldrin, zeros, &output), nullptr);
    EXPECT_EQ(output,
              "Could not read string: its values would take about 11 MB of memory, over the memory "
              "budget of 4 MB\n");

    const std::string path = testing::TempDir() + "veldrin_budget.json";
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before it is read.
    std::ofstream(path) << zeros;
    output =
        test_util::CapturedOutput([&] { EXPECT_EQ(veldrin.readFromFile(path.c_str()), nullptr); });
    EXPECT_EQ(output.rfind("Could not read file " + path + ": its values would take about", 0), 0u)
        << output;

    // The same text reads under the default budget, so the refusals above came from the limit and
    // not from the document.
    veldrin.setMaxMemory(Veldrin::k_defaultMaxMemory);
    EXPECT_NE(Read(veldrin, zeros, &output), nullptr) << output;
    std::remove(path.c_str());
}

TEST(DocumentText, AnOpenFailureGivesTheSystemsReason) {
    Veldrin veldrin(true);
    // /etc/passwd is a regular file, so a path that goes through it fails with "Not a directory"
    // rather than with the more usual "No such file or directory". The message has to carry the
    // reason for this particular failure.
    std::string output = test_util::CapturedOutput(
        [&] { EXPECT_EQ(veldrin.readFromFile("/etc/passwd/w.json"), nullptr); });
    EXPECT_EQ(output, "Could not open file /etc/passwd/w.json for reading: Not a directory\n");
}

}  // namespace
