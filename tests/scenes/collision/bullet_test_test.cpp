// Bullet Test and Continuous Test: the shared ground and plank, the 60-frame launch cycle and
// the narrow-phase counter lines.
#include "scenes/collision/BulletTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/collision/ContinuousTest.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using Counters = physics::NarrowPhaseCounters;

void SetCounters(const Counters& c) {
    physics::WriteNarrowPhaseCounters(c);
}

bool AllCountersZero() {
    return b2_gjkCalls == 0 && b2_gjkIters == 0 && b2_gjkMaxIters == 0 && b2_toiCalls == 0 &&
           b2_toiIters == 0 && b2_toiMaxIters == 0 && b2_toiRootIters == 0 &&
           b2_toiMaxRootIters == 0;
}

// The static body other than the base's ground body.
b2Body* SceneGround(Test* scene) {
    for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody && body != scene->GroundBody()) {
            return body;
        }
    }
    return nullptr;
}

// Edge and post of the ground, the plank's box: the same in both scenes.
void ExpectGroundAndPlank(Test* scene, b2Body* plank) {
    b2Body* ground = SceneGround(scene);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetPosition(), b2Vec2(0.0f, 0.0f));
    int edges = 0, posts = 0;
    for (b2Fixture* fixture : physics::Fixtures(ground)) {
        const b2AABB box = fixture->GetAABB(0);
        if (fixture->GetType() == b2Shape::e_edge) {
            ++edges;
            EXPECT_NEAR(box.lowerBound.x + b2_polygonRadius, -10.0f, 1e-5f);
            EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, 10.0f, 1e-5f);
        } else {
            ++posts;
            EXPECT_NEAR(box.lowerBound.x + b2_polygonRadius, 0.3f, 1e-5f);
            EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, 0.7f, 1e-5f);
            EXPECT_NEAR(box.lowerBound.y + b2_polygonRadius, 0.0f, 1e-5f);
            EXPECT_NEAR(box.upperBound.y - b2_polygonRadius, 2.0f, 1e-5f);
        }
        EXPECT_EQ(fixture->GetDensity(), 0.0f);
    }
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(posts, 1);

    EXPECT_EQ(plank->GetType(), b2_dynamicBody);
    ASSERT_EQ(physics::VisibleFixtureCount(plank), 1);
    EXPECT_NEAR(plank->GetMass(), 0.8f, 1e-5f);  // 4 x 0.2 at density 1
    EXPECT_NEAR(plank->GetInertia(), 0.8f * (16.0f + 0.04f) / 12.0f, 1e-4f);
}

// The fixture's stepping and lines open to the shared checks below.
template <typename Scene>
class CounterSceneTest : public scenetest::SceneFixture<Scene> {
public:
    using scenetest::SceneFixture<Scene>::Frame;
    using scenetest::SceneFixture<Scene>::lines;
    using scenetest::SceneFixture<Scene>::settings;
};
using BulletTestTest = CounterSceneTest<BulletTest>;
using ContinuousTestTest = CounterSceneTest<ContinuousTest>;

TEST_F(BulletTestTest, BuildsThePlankOnThePostAndFiresTheHeavyBulletFromItsFirstX) {
    ExpectGroundAndPlank(scene.get(), scene->m_plank);
    EXPECT_EQ(scene->m_plank->GetPosition(), b2Vec2(0.0f, 4.0f));

    b2Body* bullet = scene->m_bulletBody;
    EXPECT_EQ(scene->m_bulletX, 0.20352793f);
    EXPECT_EQ(bullet->GetPosition(), b2Vec2(0.20352793f, 10.0f));
    EXPECT_TRUE(bullet->IsBullet());
    EXPECT_EQ(bullet->GetLinearVelocity(), b2Vec2(0.0f, -50.0f));
    EXPECT_NEAR(bullet->GetMass(), 25.0f, 1e-4f);  // 0.5 x 0.5 at density 100
}

TEST_F(ContinuousTestTest, ThrowsThePlankDownSpinningAtARateDrawnOnCreation) {
    SeedRandom(SceneSeed());  // as the scene's creation does
    const float spin = RandomFloat(-50.0f, 50.0f);
    SetUp();
    ExpectGroundAndPlank(scene.get(), scene->m_plank);
    EXPECT_EQ(scene->m_plank->GetPosition(), b2Vec2(0.0f, 20.0f));
    EXPECT_EQ(scene->m_spinRate, spin);
    EXPECT_EQ(scene->m_plank->GetAngularVelocity(), spin);
    EXPECT_EQ(scene->m_plank->GetLinearVelocity(), b2Vec2(0.0f, -100.0f));
    EXPECT_TRUE(scene->m_plank->IsAwake());
}

// The first flight runs 59 frames from the first x; the 60th stepped frame puts plank and
// bullet back, fires from a new random x and clears the counters; and so every 60 frames.
TEST_F(BulletTestTest, RelaunchesEverySixtySteppedFramesAndClearsTheCounters) {
    SeedRandom(5);
    const float firstX = RandomFloat();
    const float secondX = RandomFloat();
    SeedRandom(5);

    Frames(59);
    EXPECT_EQ(scene->m_bulletX, 0.20352793f);
    EXPECT_NE(scene->m_bulletBody->GetLinearVelocity(), b2Vec2(0.0f, -50.0f));
    EXPECT_GT(b2_gjkCalls, 0);

    for (float expectedX : {firstX, secondX}) {
        Frame();
        EXPECT_EQ(scene->StepCount() % 60, 0);
        EXPECT_EQ(scene->m_bulletX, expectedX);
        EXPECT_GE(expectedX, -1.0f);
        EXPECT_LE(expectedX, 1.0f);
        EXPECT_EQ(scene->m_bulletBody->GetPosition(), b2Vec2(expectedX, 10.0f));
        EXPECT_EQ(scene->m_bulletBody->GetLinearVelocity(), b2Vec2(0.0f, -50.0f));
        EXPECT_EQ(scene->m_bulletBody->GetAngularVelocity(), 0.0f);
        EXPECT_EQ(scene->m_plank->GetPosition(), b2Vec2(0.0f, 4.0f));
        EXPECT_EQ(scene->m_plank->GetAngle(), 0.0f);
        EXPECT_EQ(scene->m_plank->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
        EXPECT_TRUE(AllCountersZero());
        Frames(59);
        EXPECT_EQ(scene->m_bulletX, expectedX);
    }
}

// Paused, the step count stands still: at a multiple of 60 every paused frame relaunches
// (as at the very start), anywhere else none does.
TEST_F(BulletTestTest, RelaunchesOnEveryPausedFrameWhileTheCountStandsAtAMultiple) {
    settings.pause = 1;
    SeedRandom(9);
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i) {
        expected.push_back(RandomFloat());
    }
    SeedRandom(9);
    for (float x : expected) {
        Frame();
        EXPECT_EQ(scene->StepCount(), 0);
        EXPECT_EQ(scene->m_bulletX, x);
    }

    settings.pause = 0;
    Frames(10);
    settings.pause = 1;
    const float x = scene->m_bulletX;
    Frames(3);
    EXPECT_EQ(scene->StepCount(), 10);
    EXPECT_EQ(scene->m_bulletX, x);
}

struct LinesCase {
    Counters counters;
    std::vector<std::string> lines;  // printed after the base's "****PAUSED****"
};

const LinesCase k_linesCases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0}, {}},
    {{4, 10, 5, 0, 0, 0, 0, 0}, {"gjk calls = 4, ave gjk iters = 2.5, max gjk iters = 5"}},
    {{0, 0, 0, 3, 4, 2, 10, 6},
     {"toi calls = 3, ave toi iters = 1.3, max toi iters = 2",
      "ave toi root iters = 3.3, max toi root iters = 6"}},
    {{8, 19, 3, 2, 2, 1, 1, 1},
     {"gjk calls = 8, ave gjk iters = 2.4, max gjk iters = 3",
      "toi calls = 2, ave toi iters = 1.0, max toi iters = 1",
      "ave toi root iters = 0.5, max toi root iters = 1"}},
};

// Paused frames show the counters as they stand; a group's lines appear only while its call
// count is above 0.
template <typename Fixture>
void ExpectCounterLines(Fixture* fixture) {
    fixture->settings.pause = 1;
    for (const LinesCase& c : k_linesCases) {
        SetCounters(c.counters);
        fixture->Frame();
        std::vector<std::string> expected = {"****PAUSED****"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(fixture->lines, expected);
    }
}

// Away from a relaunch, which would clear them.
TEST_F(BulletTestTest, ShowsEachCounterGroupOnlyWhileItsCallCountIsAboveZero) {
    Frame();
    ExpectCounterLines(this);
}

TEST_F(ContinuousTestTest, ShowsTheSameCounterLines) {
    ExpectCounterLines(this);
}

// The counters only grow here: whatever stood before the scene ran is still counted.
TEST_F(ContinuousTestTest, NeverClearsTheCounters) {
    SetCounters({1000, 3000, 7, 500, 600, 3, 20, 4});
    int32 previousGjk = b2_gjkCalls;
    int32 previousToi = b2_toiCalls;
    for (int i = 0; i < 180; ++i) {
        Frame();
        EXPECT_GE(b2_gjkCalls, previousGjk);
        EXPECT_GE(b2_toiCalls, previousToi);
        previousGjk = b2_gjkCalls;
        previousToi = b2_toiCalls;
    }
    EXPECT_GT(b2_toiCalls, 500);
    EXPECT_GE(b2_gjkMaxIters, 7);
}

}  // namespace
