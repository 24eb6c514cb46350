// What each machine scene builds: its bodies, fixtures, joints and moving mass.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

#include "scenes/joints/Car.h"
#include "scenes/joints/Dominos.h"
#include "scenes/joints/Pinball.h"
#include "scenes/joints/SliderCrank.h"
#include "scenes/joints/TheoJansen.h"

namespace {

struct ConstructionCase {
    const char* name;
    ::Test* (*create)();
    int staticBodies;  // the base's ground body included
    int dynamicBodies;
    int visibleFixtures;
    std::map<b2JointType, int> joints;
    float dynamicMass;  // checks the shapes' sizes and densities together
};

void PrintTo(const ConstructionCase& c, std::ostream* os) {
    *os << c.name;
}

class MachineConstruction : public ::testing::TestWithParam<ConstructionCase> {};

TEST_P(MachineConstruction, BuildsItsBodiesFixturesAndJoints) {
    const ConstructionCase& c = GetParam();
    std::unique_ptr<::Test> scene(c.create());
    b2World* world = scene->World();

    int staticBodies = 0;
    int dynamicBodies = 0;
    float dynamicMass = 0.0f;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody) {
            ++staticBodies;
        } else if (body->GetType() == b2_dynamicBody) {
            ++dynamicBodies;
            dynamicMass += body->GetMass();
        }
    }
    EXPECT_EQ(staticBodies, c.staticBodies);
    EXPECT_EQ(dynamicBodies, c.dynamicBodies);
    EXPECT_NEAR(dynamicMass, c.dynamicMass, 1e-4f * c.dynamicMass);
    EXPECT_EQ(physics::VisibleFixtureCount(world), c.visibleFixtures);

    std::map<b2JointType, int> joints;
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        ++joints[physics::GetJointType(joint)];
    }
    EXPECT_EQ(joints, c.joints);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineConstruction,
    ::testing::Values(
        // Car: 26 ground edges, teeter, 20 planks, 5 boxes, the car and its two wheels.
        ConstructionCase{
            "Car", Car::Create, 2, 29, 55, {{e_revoluteJoint, 22}, {e_wheelJoint, 2}}, 26.9078096f},
        // Pinball: the table loop, two flippers and the ball.
        ConstructionCase{"Pinball", Pinball::Create, 2, 3, 4, {{e_revoluteJoint, 2}}, 1.5256637f},
        // Walker: 3 ground edges, 40 pebbles, chassis, wheel and six legs of two bodies,
        // each leg with four distance joints and a hinge on the chassis.
        ConstructionCase{"TheoJansen",
                         TheoJansen::Create,
                         2,
                         54,
                         57,
                         {{e_revoluteJoint, 7}, {e_distanceJoint, 24}},
                         91.2364588f},
        // Dominos: ground, shelf, ramp and post; ten dominoes, lever, weight, a bucket of
        // three boxes, lid, rod and four balls.
        ConstructionCase{"Dominos",
                         Dominos::Create,
                         5,
                         19,
                         25,
                         {{e_revoluteJoint, 4}, {e_distanceJoint, 1}},
                         145.5265482f},
        // Slider crank: ground edge, crank, rod, piston and payload.
        ConstructionCase{"SliderCrank",
                         SliderCrank::Create,
                         2,
                         4,
                         5,
                         {{e_revoluteJoint, 3}, {e_prismaticJoint, 1}},
                         60.0f}),
    [](const ::testing::TestParamInfo<ConstructionCase>& info) { return info.param.name; });

}  // namespace
