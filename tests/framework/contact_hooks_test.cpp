// The scene base's contact hooks see contacts in visible terms: a two-sided chain begins and
// ends touching a fixture once, and every hook's contact names the chain's visible fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Test.h"
#include "tests/support/bodies.h"

namespace {

// Counts the hooks it is given and checks that each contact's fixtures are visible ones
// with the chain on one side.
class HookScene : public Test {
public:
    void BeginContact(b2Contact* contact) override {
        ++begins;
        Check(contact);
    }
    void EndContact(b2Contact* contact) override {
        ++ends;
        Check(contact);
    }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override {
        ++preSolves;
        Check(contact);
        Test::PreSolve(contact, oldManifold);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override {
        ++postSolves;
        Check(contact);
    }

    void Check(b2Contact* contact) {
        b2Fixture* a = physics::FixtureA(contact);
        b2Fixture* b = physics::FixtureB(contact);
        allVisible &= !physics::IsBackSide(a) && !physics::IsBackSide(b);
        allWithTheChain &= a == chain || b == chain;
    }

    b2Fixture* chain = nullptr;
    int begins = 0, ends = 0, preSolves = 0, postSolves = 0;
    bool allVisible = true;
    bool allWithTheChain = true;
};

struct HookCase {
    const char* name;
    bool chainIsSensor;
    bool circleIsSensor;
    float startY;
    float velocityY;  // with no gravity: the circle rests where it starts when 0
    int begins;
    int ends;
    bool solved;  // PreSolve and PostSolve are called (never for sensors)
};

void PrintTo(const HookCase& c, std::ostream* os) {
    *os << c.name;
}

// The chain runs left to right along y = 0: the library's colliding face is its underside,
// so a circle on top touches only the hidden back side, and a sensor overlaps both sides.
const HookCase k_hookCases[] = {
    {"circleRestingOnTheChain", false, false, 0.5f, 0.0f, 1, 0, true},
    {"circleThroughASensorChain", true, false, 2.0f, -5.0f, 1, 1, false},
    {"sensorCircleThroughTheChain", false, true, 2.0f, -5.0f, 1, 1, false},
    {"sensorCircleResting", false, true, 0.0f, 0.0f, 1, 0, false},
};

class ContactHooks : public ::testing::TestWithParam<HookCase> {};

TEST_P(ContactHooks, EachVisiblePairBeginsAndEndsOnce) {
    const HookCase& c = GetParam();
    HookScene scene;
    scene.World()->SetGravity(b2Vec2(0.0f, 0.0f));
    const b2Vec2 points[] = {{-20, 0}, {-10, 0}, {0, 0}, {10, 0}, {20, 0}};
    b2FixtureDef chainMaterial;
    chainMaterial.isSensor = c.chainIsSensor;
    scene.chain = testsupport::AddChainFixture(scene.GroundBody(), points, 5, chainMaterial);
    ASSERT_NE(scene.chain, nullptr);

    b2Body* circle =
        testsupport::AddCircle(scene.World(), b2_dynamicBody, b2Vec2(5.0f, c.startY), 0.5f);
    circle->SetLinearVelocity(b2Vec2(0.0f, c.velocityY));
    physics::SetSensor(*physics::Fixtures(circle).begin(), c.circleIsSensor);

    for (int i = 0; i < 60; ++i) {
        scene.World()->Step(1.0f / 60.0f, 8, 3);
    }
    EXPECT_EQ(scene.begins, c.begins);
    EXPECT_EQ(scene.ends, c.ends);
    EXPECT_EQ(scene.preSolves > 0, c.solved);
    EXPECT_EQ(scene.postSolves > 0, c.solved);
    EXPECT_TRUE(scene.allVisible);
    EXPECT_TRUE(scene.allWithTheChain);
    if (c.solved) {
        ASSERT_GT(scene.PointCount(), 0);
        EXPECT_TRUE(scene.Points()[0].fixtureA == scene.chain ||
                    scene.Points()[0].fixtureB == scene.chain);
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, ContactHooks, ::testing::ValuesIn(k_hookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A body destroyed while it touches the chain ends its pair once.
TEST(ContactHooksTest, DestroyingTheOtherBodyEndsThePairOnce) {
    HookScene scene;
    scene.World()->SetGravity(b2Vec2(0.0f, 0.0f));
    const b2Vec2 points[] = {{-20, 0}, {0, 0}, {20, 0}};
    b2FixtureDef sensor;
    sensor.isSensor = true;
    scene.chain = testsupport::AddChainFixture(scene.GroundBody(), points, 3, sensor);
    ASSERT_NE(scene.chain, nullptr);

    const b2Vec2 onTheChain(5.0f, 0.0f);
    b2Body* circle = testsupport::AddCircle(scene.World(), b2_dynamicBody, onTheChain, 0.5f);
    scene.World()->Step(1.0f / 60.0f, 8, 3);
    ASSERT_EQ(scene.begins, 1);

    scene.World()->DestroyBody(circle);
    EXPECT_EQ(scene.ends, 1);

    // A new body in the same place begins a new pair.
    testsupport::AddCircle(scene.World(), b2_dynamicBody, onTheChain, 0.5f);
    scene.World()->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(scene.begins, 2);
}

}  // namespace
