// Construction facts of the contact-callback, continuous-collision and Dump Shell scenes, and
// a run of each as the shell runs it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "framework/Test.h"
#include "scenes/collision/Breakable.h"
#include "scenes/collision/BulletTest.h"
#include "scenes/collision/CollisionProcessing.h"
#include "scenes/collision/ContinuousTest.h"
#include "scenes/collision/DumpShell.h"
#include "scenes/collision/OneSidedPlatform.h"
#include "scenes/collision/SensorTest.h"
#include "tests/support/gl_context.h"

namespace {

// One row per scene: the totals its freshly built world must show. Both tests below run on each
// row, so a scene that gains a body, fixture or joint needs its row changed too.
struct SceneFacts {
    const char* name;
    ::Test* (*create)();
    int staticBodies;  // the base's empty ground body included
    int dynamicBodies;
    int fixtures;  // visible fixtures
    int joints;
    b2Vec2 gravity;
};

// gtest prints a parameter through this operator, so a failing case shows the scene's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const SceneFacts& facts) {
    return out << facts.name;
}

// The Dump Shell row adds up like this: the empty ground and the frame are its 2 static bodies,
// the bars its 2 dynamic ones, and 2 bar polygons plus 4 frame edges give 6 fixtures.
const SceneFacts k_scenes[] = {
    {"DumpShell", DumpShell::Create, 2, 2, 6, 2, b2Vec2(0.0f, 0.0f)},
    {"OneSidedPlatform", OneSidedPlatform::Create, 3, 1, 3, 0, b2Vec2(0.0f, -10.0f)},
    {"BulletTest", BulletTest::Create, 2, 2, 4, 0, b2Vec2(0.0f, -10.0f)},
    {"ContinuousTest", ContinuousTest::Create, 2, 1, 3, 0, b2Vec2(0.0f, -10.0f)},
    {"Breakable", Breakable::Create, 2, 1, 3, 0, b2Vec2(0.0f, -10.0f)},
    {"CollisionProcessing", CollisionProcessing::Create, 2, 6, 7, 0, b2Vec2(0.0f, -10.0f)},
    {"SensorTest", SensorTest::Create, 2, 7, 9, 0, b2Vec2(0.0f, -10.0f)},
};

class ContactScene : public ::testing::TestWithParam<SceneFacts> {
protected:
    void SetUp() override {
        testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
        // create hands back a raw pointer; the unique_ptr takes it over and deletes the scene when
        // the test ends.
        scene.reset(GetParam().create());
    }

    int BodiesOfType(b2BodyType type) const {
        int count = 0;
        for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
            count += body->GetType() == type ? 1 : 0;
        }
        return count;
    }

    // The leading :: matters: inside a class derived from ::testing::Test, plain Test names that
    // base and not the framework's scene class.
    std::unique_ptr<::Test> scene;
};

TEST_P(ContactScene, BuildsItsBodiesFixturesAndJoints) {
    const SceneFacts& facts = GetParam();
    EXPECT_EQ(BodiesOfType(b2_staticBody), facts.staticBodies);
    EXPECT_EQ(BodiesOfType(b2_dynamicBody), facts.dynamicBodies);
    EXPECT_EQ(BodiesOfType(b2_kinematicBody), 0);
    EXPECT_EQ(physics::VisibleFixtureCount(scene->World()), facts.fixtures);
    EXPECT_EQ(scene->World()->GetJointCount(), facts.joints);
    EXPECT_EQ(scene->World()->GetGravity().x, facts.gravity.x);
    EXPECT_EQ(scene->World()->GetGravity().y, facts.gravity.y);
    EXPECT_EQ(physics::VisibleFixtureCount(scene->GroundBody()), 0);
}

// Ten seconds with the panel's defaults, then ten with contact, statistics and profile drawing
// on, time of impact off and sub-stepping on: every body stays finite, gravity as it was.
TEST_P(ContactScene, RunsWithFiniteBodiesUnderEverySetting) {
    Settings settings;
    for (int frame = 0; frame < 1200; ++frame) {
        // Frames 0 to 599 use the defaults and 600 to 1199 the changed settings. The same scene
        // runs on, so the second half starts from wherever the first left the bodies.
        if (frame == 600) {
            settings.drawContactPoints = 1;
            settings.drawContactNormals = 1;
            settings.drawStatistics = 1;
            settings.drawProfile = 1;
            settings.enableTimeOfImpact = 0;
            settings.enableSubStepping = 1;
        }
        scene->StepFrame(&settings);
    }
    for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
        EXPECT_TRUE(physics::IsFinite(body->GetPosition()));
        EXPECT_TRUE(physics::IsFinite(body->GetAngle()));
    }
    EXPECT_EQ(scene->World()->GetGravity().y, GetParam().gravity.y);
}

INSTANTIATE_TEST_SUITE_P(Collision, ContactScene, ::testing::ValuesIn(k_scenes),
                         [](const ::testing::TestParamInfo<SceneFacts>& info) {
                             // gtest allows only letters, digits and underscores here and needs
                             // each name to be unique, so a new row's name must keep to both.
                             return std::string(info.param.name);
                         });

}  // namespace
