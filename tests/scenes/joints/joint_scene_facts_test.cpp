// Construction facts of the single-joint scenes and the jointed structures: what each scene
// builds, counted by kind, and the status lines of its first frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "scenes/joints/Bridge.h"
#include "scenes/joints/Cantilever.h"
#include "scenes/joints/Chain.h"
#include "scenes/joints/Gears.h"
#include "scenes/joints/Prismatic.h"
#include "scenes/joints/Pulleys.h"
#include "scenes/joints/Revolute.h"
#include "scenes/joints/RopeJoint.h"
#include "scenes/joints/Web.h"
#include "tests/support/gl_context.h"

namespace {

// The world's joints counted by the kind the 2.3 interface names (a rope is a rope, not a
// distance joint), as "gear 3, prismatic 1, revolute 4": kinds in alphabetical order.
std::string JointKinds(b2World* world) {
    std::map<std::string, int> counts;
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        switch (physics::GetJointType(joint)) {
            case e_revoluteJoint:
                ++counts["revolute"];
                break;
            case e_prismaticJoint:
                ++counts["prismatic"];
                break;
            case e_distanceJoint:
                ++counts["distance"];
                break;
            case e_pulleyJoint:
                ++counts["pulley"];
                break;
            case e_gearJoint:
                ++counts["gear"];
                break;
            case e_weldJoint:
                ++counts["weld"];
                break;
            case e_ropeJoint:
                ++counts["rope"];
                break;
            default:
                ++counts["other"];
                break;
        }
    }
    std::string kinds;
    for (const auto& [kind, count] : counts) {
        kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    return kinds;
}

struct SceneFacts {
    const char* name;
    Test* (*create)();
    int staticBodies;  // the base's ground body included
    int dynamicBodies;
    int fixtures;
    const char* joints;
    std::vector<std::string> lines;  // status lines of the first frame (all, when exact)
    bool exactLines;                 // false: the scene prints more lines, with measured values
};

std::ostream& operator<<(std::ostream& out, const SceneFacts& facts) {
    return out << facts.name;
}

const SceneFacts k_scenes[] = {
    // Part A: a static wheel and two bodies; part B: two wheels and a plank.
    {"Gears",
     Gears::Create,
     3,
     5,
     7,
     "gear 3, prismatic 1, revolute 4",
     {"theta1 + 2.00 * theta2 = 0.00", "theta2 + -0.50 * delta = 0.00"},
     true},
    // Fixed beams of 8 and 3 planks (8 and 3 welds), free beams of 8 and 8 (7 welds each),
    // two triangles, two balls.
    {"Cantilever", Cantilever::Create, 2, 31, 32, "weld 25", {}, true},
    {"Prismatic",
     Prismatic::Create,
     2,
     1,
     2,
     "prismatic 1",
     {"Keys: (l) limits, (m) motors, (s) speed"},
     false},
    // The disc, the ball, the platform and the small triangle.
    {"Revolute", Revolute::Create, 2, 4, 5, "revolute 2", {"Keys: (l) limits, (m) motor"}, true},
    // The ground carries the two wheels.
    {"Pulleys", Pulleys::Create, 2, 2, 4, "pulley 1", {"L1 + 1.50 * L2 = 30.00"}, true},
    {"Web",
     Web::Create,
     2,
     4,
     5,
     "distance 8",
     {"This demonstrates a soft distance joint.",
      "Press: (b) to delete a body, (j) to delete a joint"},
     true},
    // Nine links and the weight.
    {"RopeJoint",
     RopeJoint::Create,
     2,
     10,
     11,
     "revolute 10, rope 1",
     {"Press (j) to toggle the rope joint.", "Rope ON"},
     true},
    // Thirty planks, two triangles, three balls; both ends pinned.
    {"Bridge", Bridge::Create, 2, 35, 36, "revolute 31", {}, true},
    {"Chain", Chain::Create, 2, 30, 31, "revolute 30", {}, true},
};

class JointSceneFacts : public ::testing::TestWithParam<SceneFacts> {
protected:
    void SetUp() override {
        testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
        scene.reset(GetParam().create());
        scene->Drawer().SetTextSink(&lines);
    }

    void Frame() {
        lines.clear();
        scene->StepFrame(&settings);
    }

    Settings settings;
    std::vector<std::string> lines;
    std::unique_ptr<::Test> scene;
};

TEST_P(JointSceneFacts, BuildsItsBodiesFixturesAndJoints) {
    const SceneFacts& facts = GetParam();
    b2World* world = scene->World();

    int staticBodies = 0;
    int dynamicBodies = 0;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        staticBodies += body->GetType() == b2_staticBody;
        dynamicBodies += body->GetType() == b2_dynamicBody;
    }
    EXPECT_EQ(staticBodies, facts.staticBodies);
    EXPECT_EQ(dynamicBodies, facts.dynamicBodies);
    EXPECT_EQ(physics::VisibleFixtureCount(world), facts.fixtures);

    EXPECT_EQ(JointKinds(world), facts.joints);
}

TEST_P(JointSceneFacts, PrintsItsStatusLines) {
    const SceneFacts& facts = GetParam();
    Frame();
    if (facts.exactLines) {
        EXPECT_EQ(lines, facts.lines);
    } else {
        ASSERT_GE(lines.size(), facts.lines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + facts.lines.size()),
                  facts.lines);
    }
}

// Ten seconds of the scene as it runs by itself: every body stays finite and above the floor.
TEST_P(JointSceneFacts, RunsTenSecondsWithFinitePositions) {
    for (int i = 0; i < 600; ++i) {
        Frame();
    }
    for (b2Body* body = scene->World()->GetBodyList(); body != nullptr; body = body->GetNext()) {
        // The centre of mass: a body may sit at the origin with its shape far from it.
        EXPECT_TRUE(physics::IsFinite(body->GetWorldCenter()));
        EXPECT_GT(body->GetWorldCenter().y, -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(JointScenes, JointSceneFacts, ::testing::ValuesIn(k_scenes),
                         [](const ::testing::TestParamInfo<SceneFacts>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
