// Gears over a hinge whose second body is static, as documents of the 2.3 series hold them:
// the physics layer rebuilds such a hinge reversed for the gear, and the reader's joint table
// and names follow the rebuilt joint.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "stepped_round_trip.h"
#include "test_util.h"

namespace {

using test_util::WorldPtr;

std::string StaticHubGears() {
    std::ifstream file(VELDRIN_CORPUS_DIR "/static_hub_gears.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The same document with its gears moved to the front of "joint": the gears still name the
// hinges by creation order, which counts the other joints first.
std::string WithGearsFirst(const std::string& text) {
    Json::Value root = test_util::Parse(text);
    Json::Value reordered(Json::arrayValue);
    for (int gearPass = 1; gearPass >= 0; --gearPass) {
        for (const Json::Value& joint : root["joint"]) {
            if ((joint["type"].asString() == "gear") == (gearPass == 1)) {
                reordered.append(joint);
            }
        }
    }
    root["joint"] = reordered;
    return Json::FastWriter().write(root);
}

struct Layout {
    const char* name;
    std::string document;
};

std::vector<Layout> Layouts() {
    return {{"gears last", StaticHubGears()}, {"gears first", WithGearsFirst(StaticHubGears())}};
}

bool IsInWorld(b2World* world, const b2Joint* joint) {
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        if (j == joint) {
            return true;
        }
    }
    return false;
}

// The 2.3 relation of a gear over the hub hinge and a wheel's hinge as the document defines
// them: each hinge's angle is its second body's angle minus its first body's (the arm's).
float Relation(b2Body* hub, b2Body* arm, b2Body* wheel, float ratio) {
    return (hub->GetAngle() - arm->GetAngle()) + ratio * (wheel->GetAngle() - arm->GetAngle());
}

TEST(GearsOverReversedHinges, AreReadCouplingTheRebuiltHingeUnderItsName) {
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = test_util::Read(veldrin, layout.document, &output);
        ASSERT_NE(world, nullptr) << output;
        EXPECT_EQ(stepped_round_trip::FirstSkipLine(output), "");
        ASSERT_EQ(world->GetJointCount(), 5);

        b2Body* hub = veldrin.getBodyByName("hub");
        b2Body* arm = veldrin.getBodyByName("arm");
        b2Body* wheel = veldrin.getBodyByName("wheel");
        b2Body* smallWheel = veldrin.getBodyByName("small wheel");
        ASSERT_TRUE(hub != nullptr && arm != nullptr && wheel != nullptr && smallWheel != nullptr);

        // The hub hinge was rebuilt with the hub first; its name went with it.
        b2Joint* hubHinge = veldrin.getJointByName("hub hinge");
        ASSERT_NE(hubHinge, nullptr);
        EXPECT_TRUE(IsInWorld(world.get(), hubHinge));
        EXPECT_EQ(hubHinge->GetBodyA(), hub);
        EXPECT_EQ(hubHinge->GetBodyB(), arm);
        EXPECT_EQ(veldrin.getJointName(hubHinge), "hub hinge");
        std::vector<b2Joint*> named;
        EXPECT_EQ(veldrin.getJointsByName("hub hinge", named), 1);
        // Its limits are mirrored to the rebuilt hinge's own angle.
        auto* hinge = static_cast<b2RevoluteJoint*>(hubHinge);
        EXPECT_FLOAT_EQ(hinge->GetLowerLimit(), -0.8f);
        EXPECT_FLOAT_EQ(hinge->GetUpperLimit(), 1.0f);

        // Both gears couple that one rebuilt hinge, with the opposite ratio for its angle.
        auto* wheelGear = static_cast<b2GearJoint*>(veldrin.getJointByName("wheel gear"));
        auto* smallGear = static_cast<b2GearJoint*>(veldrin.getJointByName("small wheel gear"));
        ASSERT_TRUE(wheelGear != nullptr && smallGear != nullptr);
        ASSERT_EQ(wheelGear->GetType(), e_gearJoint);
        ASSERT_EQ(smallGear->GetType(), e_gearJoint);
        EXPECT_EQ(wheelGear->GetJoint1(), hubHinge);
        EXPECT_EQ(smallGear->GetJoint1(), hubHinge);
        EXPECT_EQ(wheelGear->GetJoint2(), veldrin.getJointByName("wheel hinge"));
        EXPECT_EQ(smallGear->GetJoint2()->GetBodyB(), smallWheel);
        EXPECT_FLOAT_EQ(wheelGear->GetRatio(), -2.0f);
        EXPECT_FLOAT_EQ(smallGear->GetRatio(), -0.5f);

        // The wheels turn on the swinging arm as the 2.3 gears turned them.
        const float wheelStart = Relation(hub, arm, wheel, 2.0f);
        const float smallStart = Relation(hub, arm, smallWheel, 0.5f);
        float largestSwing = 0.0f;
        float largestDrift = 0.0f;
        for (int i = 0; i < 240; ++i) {
            world->Step(1.0f / 60.0f, 8, 3);
            largestSwing = std::max(largestSwing, std::fabs(arm->GetAngle()));
            largestDrift =
                std::max({largestDrift, std::fabs(Relation(hub, arm, wheel, 2.0f) - wheelStart),
                          std::fabs(Relation(hub, arm, smallWheel, 0.5f) - smallStart)});
        }
        EXPECT_GT(largestSwing, 0.3f);
        EXPECT_LT(largestDrift, 0.02f);
    }
}

// Read, stepped, written and read back: the written document holds the rebuilt hinge and
// both gears over it, and reads back as itself.
TEST(GearsOverReversedHinges, ComeBackWholeAfterStepping) {
    for (const Layout& layout : Layouts()) {
        const stepped_round_trip::Outcome outcome = stepped_round_trip::Check(layout.document, 600);
        EXPECT_TRUE(outcome.read) << layout.name;
        EXPECT_EQ(outcome.steps, 600) << layout.name;
        EXPECT_EQ(outcome.failure, "") << layout.name << " after " << outcome.steps << " steps";

        std::string printed;
        auto world = stepped_round_trip::ReadQuietly(layout.document, &printed);
        ASSERT_NE(world, nullptr) << printed;
        const Json::Value written = test_util::Parse(Veldrin(true).writeToString(world.get()));
        int gears = 0;
        for (const Json::Value& joint : written["joint"]) {
            gears += joint["type"].asString() == "gear" ? 1 : 0;
        }
        EXPECT_EQ(gears, 2) << layout.name;
    }
}

// A hinge that must be rebuilt for a gear while another gear couples it is refused with its
// reason, and the world keeps every joint it had: here the wheel became static after the
// document's gears were read, and a gear is read into the world on its own.
TEST(GearsOverReversedHinges, HingeAnotherGearCouplesIsNotRebuilt) {
    Veldrin veldrin(true);
    WorldPtr world = test_util::Read(veldrin, StaticHubGears());
    ASSERT_NE(world, nullptr);
    b2Joint* wheelHinge = veldrin.getJointByName("wheel hinge");
    ASSERT_NE(wheelHinge, nullptr);
    veldrin.getBodyByName("wheel")->SetType(b2_staticBody);
    ASSERT_TRUE(physics::IsRebuiltForGear(wheelHinge));

    const Json::Value gear = test_util::Parse(
        R"({"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 2, "joint2": 1, "ratio": 1})");
    b2Joint* made = nullptr;
    const std::string output =
        test_util::CapturedOutput([&] { made = veldrin.j2b2Joint(world.get(), gear); });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(output,
              "Skipped joint (gear): the joint that \"joint2\" names must be rebuilt reversed, "
              "but another gear couples it\n");
    EXPECT_EQ(world->GetJointCount(), 5);
    EXPECT_TRUE(IsInWorld(world.get(), wheelHinge));
}

}  // namespace
