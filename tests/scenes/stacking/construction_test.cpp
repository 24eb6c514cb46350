// What each stacking and material scene builds, as one table: body, joint and fixture counts,
// gravity, sample bodies with their place and material, and the status lines of a paused
// frame.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "scenes/stacking/AddPair.h"
#include "scenes/stacking/ApplyForce.h"
#include "scenes/stacking/BodyTypes.h"
#include "scenes/stacking/Confined.h"
#include "scenes/stacking/Pyramid.h"
#include "scenes/stacking/SphereStack.h"
#include "scenes/stacking/Tiles.h"
#include "scenes/stacking/Tumbler.h"
#include "scenes/stacking/VaryingFriction.h"
#include "scenes/stacking/VaryingRestitution.h"
#include "scenes/stacking/VerticalStack.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;

// A body expected at `position`, with the material of its newest visible fixture and the
// half width of that fixture's box in the body's frame (a circle's radius).
struct Probe {
    // Takes the values that the table states for its bodies. The rarer properties keep their
    // defaults unless one of the chained setters below changes them.
    Probe(const b2Vec2& position, b2BodyType type, float density, float friction, float restitution,
          float halfWidth)
        : position(position),
          type(type),
          density(density),
          friction(friction),
          restitution(restitution),
          halfWidth(halfWidth) {}

    // This setter and the three after it return the probe itself, so that a table entry can chain
    // them. The entry is copied into the list before the temporary ends.
    Probe& Angle(float a) {
        angle = a;
        return *this;
    }
    Probe& Velocity(const b2Vec2& v) {
        velocity = v;
        return *this;
    }
    Probe& Bullet() {
        bullet = true;
        return *this;
    }
    Probe& NeverSleeps() {
        sleepingAllowed = false;
        return *this;
    }

    b2Vec2 position;
    b2BodyType type;
    float density;
    float friction;
    float restitution;
    float halfWidth;
    // Defaults for an ordinary body: upright, at rest, not a bullet, and allowed to sleep. They
    // are compared as well, so a scene that sets one of these without the table saying so fails.
    float angle = 0.0f;
    b2Vec2 velocity{0.0f, 0.0f};
    bool bullet = false;
    bool sleepingAllowed = true;
};

// Fixes the restitution at 0; bodies with another value use the constructor directly.
Probe Dynamic(const b2Vec2& position, float density, float friction, float halfWidth) {
    return Probe(position, b2_dynamicBody, density, friction, 0.0f, halfWidth);
}
// Fixes density 0, friction 0.2 and restitution 0, so a static body with different friction, such
// as the one in Apply Force, needs the constructor.
Probe Static(const b2Vec2& position, float halfWidth) {
    return Probe(position, b2_staticBody, 0.0f, 0.2f, 0.0f, halfWidth);
}

// Filled by position in the table, so a new field has to be added to the entries in the same
// place. The counts are exact and cover the whole world, not just the probed bodies.
struct SceneFacts {
    const char* name;
    // Builds the scene on the heap; the test that calls it takes ownership.
    Test* (*create)();
    int dynamicBodies;
    int staticBodies;  // the base's ground body included
    int joints;
    // Counted through the physics layer's visible fixture count, the same notion of "visible" that
    // picks the fixture a probe is compared with.
    int fixtures;
    b2Vec2 gravity;
    std::vector<Probe> probes;
    // Regular expressions that have to match a whole line, for lines with values that vary, such
    // as a time. Literal brackets, dots and asterisks must be escaped.
    std::vector<std::string> pausedLines;  // patterns of the status lines, in order
};

// Makes failure messages name the scene instead of dumping the structure.
void PrintTo(const SceneFacts& facts, std::ostream* os) {
    *os << facts.name;
}

// These constants have to stay above the table. Objects in one source file are initialised in
// order of definition, and the table copies their values.
const b2Vec2 k_earth(0.0f, -10.0f);
const b2Vec2 k_none(0.0f, 0.0f);
const char* const k_paused = "\\*\\*\\*\\*PAUSED\\*\\*\\*\\*";

// Some numbers can be checked against each other. The 210 bodies of Pyramid and Tiles are rows of
// 20, 19, ... 1 boxes: 20 * 21 / 2. The top one lies at x = -7 + 19 * 0.5625 = 3.6875. In Tiles,
// 2210 fixtures less those 210 leave 2000 for the ground. Varying Restitution has 9 bodies but 8
// fixtures, because the base's ground body carries none.
const SceneFacts k_scenes[] = {
    {"Varying Restitution",
     VaryingRestitution::Create,
     7,
     2,
     0,
     8,
     k_earth,
     {Probe({-10.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.0f, 1.0f),
      Probe({-7.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.1f, 1.0f),
      Probe({-4.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.3f, 1.0f),
      Probe({-1.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.5f, 1.0f),
      Probe({2.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.75f, 1.0f),
      Probe({5.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 0.9f, 1.0f),
      Probe({8.0f, 20.0f}, b2_dynamicBody, 1.0f, 0.2f, 1.0f, 1.0f), Static({0.0f, 0.0f}, 40.0f)},
     {k_paused}},
    {"Tumbler",
     Tumbler::Create,
     1,
     2,
     1,
     4,
     k_earth,
     {Dynamic({0.0f, 10.0f}, 5.0f, 0.2f, 10.0f).NeverSleeps()},
     {k_paused}},
    {"Tiles",
     Tiles::Create,
     210,
     2,
     0,
     2210,
     k_earth,
     {Dynamic({-7.0f + 19.0f * 0.5625f, 24.5f}, 5.0f, 0.2f, 0.5f), Static({0.0f, -0.5f}, 0.5f)},
     {"dynamic tree height = \\d+, min = 13", k_paused,
      "create time = +[0-9.]+ ms, fixture count = 2210"}},
    {"Body Types",
     BodyTypes::Create,
     3,
     2,
     2,
     4,
     k_earth,
     {Dynamic({0.0f, 3.0f}, 2.0f, 0.2f, 0.5f), Dynamic({-4.0f, 5.0f}, 2.0f, 0.6f, 4.0f),
      Dynamic({0.0f, 8.0f}, 2.0f, 0.6f, 0.75f), Static({0.0f, 0.0f}, 20.0f)},
     {k_paused, "Keys: \\(d\\) dynamic, \\(s\\) static, \\(k\\) kinematic"}},
    {"Apply Force",
     ApplyForce::Create,
     11,
     2,
     10,
     16,
     k_none,
     {Dynamic({0.0f, 2.0f}, 2.0f, 0.2f, 0.44725961f).Angle(b2_pi).NeverSleeps(),
      Dynamic({0.0f, 5.0f}, 1.0f, 0.3f, 0.5f), Dynamic({0.0f, 18.86f}, 1.0f, 0.3f, 0.5f),
      Probe({0.0f, 20.0f}, b2_staticBody, 0.0f, 0.2f, 0.4f, 20.0f)},
     {k_paused}},
    {"Vertical Stack",
     VerticalStack::Create,
     80,
     2,
     0,
     82,
     k_earth,
     {Dynamic({0.0f, 0.752f}, 1.0f, 0.3f, 0.5f),
      Dynamic({-10.0f, 0.752f + 1.54f * 15.0f}, 1.0f, 0.3f, 0.5f),
      Dynamic({10.0f, 0.752f}, 1.0f, 0.3f, 0.5f)},
     {k_paused, "Press: \\(,\\) to launch a bullet\\."}},
    {"SphereStack",
     SphereStack::Create,
     10,
     2,
     0,
     11,
     k_earth,
     {Dynamic({0.0f, 4.0f}, 1.0f, 0.2f, 1.0f).Velocity({0.0f, -50.0f}),
      Dynamic({0.0f, 31.0f}, 1.0f, 0.2f, 1.0f).Velocity({0.0f, -50.0f})},
     {k_paused}},
    {"Confined",
     Confined::Create,
     0,
     2,
     0,
     4,
     k_none,
     {Static({0.0f, 0.0f}, 10.0f)},
     {k_paused, "Press 'c' to create a circle\\."}},
    {"Pyramid",
     Pyramid::Create,
     210,
     2,
     0,
     211,
     k_earth,
     {Dynamic({-7.0f, 0.75f}, 5.0f, 0.2f, 0.5f),
      Dynamic({-7.0f + 19.0f * 1.125f, 0.75f}, 5.0f, 0.2f, 0.5f),
      Dynamic({-7.0f + 19.0f * 0.5625f, 24.5f}, 5.0f, 0.2f, 0.5f)},
     {k_paused}},
    {"Varying Friction",
     VaryingFriction::Create,
     5,
     7,
     0,
     11,
     k_earth,
     {Dynamic({-15.0f, 28.0f}, 25.0f, 0.75f, 0.5f), Dynamic({-11.0f, 28.0f}, 25.0f, 0.5f, 0.5f),
      Dynamic({-7.0f, 28.0f}, 25.0f, 0.35f, 0.5f), Dynamic({-3.0f, 28.0f}, 25.0f, 0.1f, 0.5f),
      Dynamic({1.0f, 28.0f}, 25.0f, 0.0f, 0.5f), Static({-4.0f, 22.0f}, 13.0f).Angle(-0.25f),
      Static({10.5f, 19.0f}, 0.25f), Static({4.0f, 14.0f}, 13.0f).Angle(0.25f),
      Static({-10.5f, 11.0f}, 0.25f), Static({-4.0f, 6.0f}, 13.0f).Angle(-0.25f)},
     {k_paused}},
    {"Add Pair Stress Test",
     AddPair::Create,
     401,
     1,
     0,
     401,
     k_none,
     {Dynamic({-40.0f, 5.0f}, 1.0f, 0.2f, 1.5f).Velocity({150.0f, 0.0f}).Bullet()},
     {k_paused}},
};

class StackingConstructionTest : public ::testing::TestWithParam<SceneFacts> {
protected:
    void SetUp() override { scene.reset(GetParam().create()); }

    // The leading :: is required. Inside a class derived from GoogleTest's Test, the plain name
    // would mean that class and not the framework's scene base.
    std::unique_ptr<::Test> scene;
};

// Measures in the body's own frame by using the identity transform, so a tilted plank such as
// those at 0.25 radians is not measured wider or narrower than it is. Child 0 is the whole shape
// for a circle, an edge or a polygon. A box of half width 0.5 spans -0.51 to 0.51 with its skin:
// 0.5 * 1.02 - 0.01 = 0.5.
float HalfWidth(const b2Fixture* fixture) {
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, identity, 0);
    // Edges and polygons carry the skin radius, a circle only its own.
    const float skin =
        fixture->GetShape()->GetType() == b2Shape::e_circle ? 0.0f : fixture->GetShape()->m_radius;
    return 0.5f * (box.upperBound.x - box.lowerBound.x) - skin;
}

TEST_P(StackingConstructionTest, BuildsItsBodiesJointsAndFixtures) {
    const SceneFacts& facts = GetParam();
    b2World* world = scene->World();
    // Kinematic bodies are counted too, so that a body of an unexpected type is reported and not
    // just missing from the other two counts.
    int dynamic = 0, statics = 0, kinematic = 0;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        dynamic += body->GetType() == b2_dynamicBody ? 1 : 0;
        statics += body->GetType() == b2_staticBody ? 1 : 0;
        kinematic += body->GetType() == b2_kinematicBody ? 1 : 0;
    }
    EXPECT_EQ(dynamic, facts.dynamicBodies);
    EXPECT_EQ(statics, facts.staticBodies);
    EXPECT_EQ(kinematic, 0);
    EXPECT_EQ(world->GetJointCount(), facts.joints);
    EXPECT_EQ(physics::VisibleFixtureCount(world), facts.fixtures);
    EXPECT_EQ(world->GetGravity().x, facts.gravity.x);
    EXPECT_EQ(world->GetGravity().y, facts.gravity.y);

    for (const Probe& probe : facts.probes) {
        SCOPED_TRACE(testing::Message()
                     << "body at (" << probe.position.x << ", " << probe.position.y << ")");
        // The search returns the nearest body of the type, however far away it is, so the position
        // still has to be compared. At (0, 0) the base's ground body can tie with the scene's own.
        // The first in the list is kept, and the library puts the newest body first, so the
        // scene's body is the one found.
        b2Body* body = BodyNear(world, probe.position, probe.type);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetPosition().x, probe.position.x, 1e-4f);
        EXPECT_NEAR(body->GetPosition().y, probe.position.y, 1e-4f);
        EXPECT_FLOAT_EQ(body->GetAngle(), probe.angle);
        EXPECT_EQ(body->GetLinearVelocity().x, probe.velocity.x);
        EXPECT_EQ(body->GetLinearVelocity().y, probe.velocity.y);
        EXPECT_EQ(body->IsBullet(), probe.bullet);
        EXPECT_EQ(body->IsSleepingAllowed(), probe.sleepingAllowed);
        // Takes the first visible fixture, which is the newest. On a body with several fixtures
        // the probe therefore describes the one that was added last.
        const b2Fixture* fixture = *physics::Fixtures(body).begin();
        ASSERT_NE(fixture, nullptr);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), probe.density);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), probe.friction);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), probe.restitution);
        EXPECT_NEAR(HalfWidth(fixture), probe.halfWidth, 1e-5f);
    }
}

TEST_P(StackingConstructionTest, PausedFramePrintsItsLinesAroundTheBaseLines) {
    std::vector<std::string> lines;
    // The sink has to be in place before the frame, since the lines are collected while the frame
    // draws them.
    scene->Drawer().SetTextSink(&lines);
    Settings settings;
    // Pausing adds the PAUSED line, and its place among the other lines shows which text the scene
    // prints before the base and which after it.
    settings.pause = 1;
    scene->StepFrame(&settings);

    const std::vector<std::string>& patterns = GetParam().pausedLines;
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i])))
            << "line " << i << ": \"" << lines[i] << "\"";
    }
    // The text position starts at 30 and moves down 15 for each line: one line ends at 45, the
    // three lines of Tiles at 75. A line printed without advancing it would overlap the next.
    EXPECT_EQ(scene->TextLine(), 30 + 15 * static_cast<int>(lines.size()));
}

// Test names may not contain spaces, so "Add Pair Stress Test" becomes "AddPairStressTest". The
// results must stay non-empty and distinct, so two scenes must not differ only in spaces or
// punctuation.
std::string SceneName(const ::testing::TestParamInfo<SceneFacts>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, StackingConstructionTest, ::testing::ValuesIn(k_scenes),
                         SceneName);

}  // namespace
