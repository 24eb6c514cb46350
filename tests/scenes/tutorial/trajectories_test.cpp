#include "scenes/tutorial/Trajectories.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>

#include "tests/scenes/scene_fixture.h"

namespace {

using TrajectoriesTest = scenetest::SceneFixture<zentar_Trajectories>;

TEST_F(TrajectoriesTest, AtStartTheBoxWaitsAtTheLaunchPointAndTheApexIsItsHeight) {
    Frame();
    const b2Vec2 box = scene->m_playerProjectile->GetPosition();
    EXPECT_NEAR(box.x, -12.0f, 1e-4f);
    EXPECT_NEAR(box.y, 5.0f, 1e-4f);
    EXPECT_NEAR(scene->ApexHeight(b2Vec2(-12.0f, 5.0f), b2Vec2(10.0f, 0.0f)), 5.0f, 1e-5f);
    EXPECT_NEAR(scene->m_computerProjectile->GetPosition().x, 15.0f, 1e-5f);
    EXPECT_NEAR(scene->m_computerProjectile->GetPosition().y, 5.0f, 1e-5f);
}

// The path, the points and the apex line switch on smoothing and blending only while they
// draw: left on, they would smooth and blend what the next scene draws.
TEST_F(TrajectoriesTest, ItsDrawingLeavesSmoothingAndBlendingOff) {
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    Frames(3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
}

TEST_F(TrajectoriesTest, StatusLinesLeaveOneEmptyLineBeforeTheComputerKeys) {
    Frame();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Rotate the circle on the left to change launch direction");
    EXPECT_EQ(lines[2], "Use q/w to launch and reset the projectile");
    EXPECT_EQ(lines[3], "Use d/f to launch and reset the computer controlled projectile");
    EXPECT_EQ(lines[4], "Hold down m and use the left mouse button to move the computer's target");
    EXPECT_EQ(scene->TextLine(), 30 + 15 + 15 + 30 + 15 + 15);
}

TEST_F(TrajectoriesTest, PredictedPointsFollowTheIntegrator) {
    // The world's own step at 60 Hz reaches the predicted points exactly.
    scene->Keyboard('q');
    const b2Vec2 p0(-12.0f, 5.0f);
    const b2Vec2 u(10.0f, 0.0f);
    for (int n = 1; n <= 20; ++n) {
        Frame();
        const b2Vec2 predicted = scene->TrajectoryPoint(p0, u, static_cast<float>(n));
        EXPECT_NEAR(scene->m_playerProjectile->GetPosition().x, predicted.x, 1e-3f) << n;
        EXPECT_NEAR(scene->m_playerProjectile->GetPosition().y, predicted.y, 1e-3f) << n;
    }
}

TEST_F(TrajectoriesTest, ComputerBallPeaksJustAboveTheCupAtSixtyHertz) {
    Frame();
    scene->Keyboard('d');
    b2Body* ball = scene->m_computerProjectile;
    b2Vec2 apex = ball->GetPosition();
    for (int i = 0; i < 150; ++i) {
        Frame();
        if (ball->GetPosition().y > apex.y) {
            apex = ball->GetPosition();
        }
    }
    EXPECT_NEAR(apex.x, 11.25f, 0.05f);
    EXPECT_NEAR(apex.y, 22.26f, 0.05f);
}

struct LowCupCase {
    b2Vec2 cup;
    float expectedVx;
};

void PrintTo(const LowCupCase& c, std::ostream* os) {
    *os << "cup at (" << c.cup.x << ", " << c.cup.y << ")";
}

class LowCupTest : public TrajectoriesTest, public ::testing::WithParamInterface<LowCupCase> {};

TEST_P(LowCupTest, CupBelowTheLaunchHeightGetsAFlatShotAwayFromIt) {
    // Moved with the mouse: a click updates the mouse point, "m" puts the cup there.
    scene->MouseDown(GetParam().cup);
    scene->MouseUp(GetParam().cup);
    scene->Keyboard('m');
    EXPECT_NEAR(scene->m_computerTarget->GetPosition().x, GetParam().cup.x, 1e-5f);
    EXPECT_NEAR(scene->m_computerTarget->GetPosition().y, GetParam().cup.y, 1e-5f);

    const b2Vec2 v = scene->ComputerLaunchVelocity();
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.x, GetParam().expectedVx, 1e-2f);
    Frame();  // the aim line is drawn without trouble
}

INSTANTIATE_TEST_SUITE_P(Cups, LowCupTest,
                         ::testing::Values(LowCupCase{{5.0f, 3.0f}, -60.0f * (5.25f - 15.0f)},
                                           LowCupCase{{18.0f, 2.0f}, -60.0f * (17.75f - 15.0f)},
                                           LowCupCase{{11.0f, 4.73f}, -60.0f * (11.25f - 15.0f)}));

TEST_F(TrajectoriesTest, CupJustAboveLaunchHeightGivesAFastButFiniteShot) {
    // A rise just above zero leaves the apex a fraction of a step away: a very fast shot,
    // which the world must still take.
    for (float y = 4.7399f; y < 4.7401f; y = std::nextafter(y, 5.0f)) {
        scene->m_computerTarget->SetTransform(b2Vec2(11.0f, y), 0.0f);
        ASSERT_TRUE(physics::IsFinite(scene->ComputerLaunchVelocity())) << y;
    }
    scene->Keyboard('d');
    Frames(3);
    EXPECT_TRUE(physics::IsFinite(scene->m_computerProjectile->GetPosition()));
}

struct PathCase {
    const char* name;
    b2Vec2 p0;
    b2Vec2 u;
    b2Vec2 expectedHit;
    float tolerance;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PathTest : public TrajectoriesTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, PathEndsAtTheFirstFixtureItMeets) {
    const PathCase& c = GetParam();
    const zentar_Trajectories::PredictedPath path = scene->PredictPath(c.p0, c.u);
    ASSERT_TRUE(path.hit);
    EXPECT_NEAR(path.hitPoint.x, c.expectedHit.x, c.tolerance);
    EXPECT_NEAR(path.hitPoint.y, c.expectedHit.y, c.tolerance);
    EXPECT_EQ(path.vertices.back().x, path.hitPoint.x);
    EXPECT_EQ(path.vertices.back().y, path.hitPoint.y);
    EXPECT_EQ(path.vertices.front().x, c.p0.x);
    EXPECT_EQ(path.vertices.front().y, c.p0.y);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(
        // from the launch point at start: falls onto the floor's top (y = 1)
        PathCase{"Floor", {-12.0f, 5.0f}, {10.0f, 0.0f}, {-3.139f, 1.0f}, 0.01f},
        // straight up under the upper ledge: its underside at y = 34.75
        PathCase{"UpperLedge", {3.0f, 30.0f}, {0.0f, 20.0f}, {3.0f, 34.75f}, 1e-3f},
        // up to the lower ledge from below
        PathCase{"LowerLedge", {13.0f, 25.0f}, {0.0f, 20.0f}, {13.0f, 29.75f}, 1e-3f},
        // fast to the right: the right wall's inner face at x = 19
        PathCase{"RightWall", {10.0f, 10.0f}, {60.0f, 0.0f}, {19.0f, 9.875f}, 1e-3f},
        // upwards and left: the left wall's inner face at x = -19
        PathCase{"LeftWall", {-10.0f, 10.0f}, {-30.0f, 10.0f}, {-19.0f, 12.525f}, 1e-3f}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST_F(TrajectoriesTest, PathPassesThroughTheBoxButNotOtherBodies) {
    const b2Vec2 p0(-12.0f, 5.0f);
    const b2Vec2 u(10.0f, 0.0f);
    const b2Vec2 onPath = scene->TrajectoryPoint(p0, u, 30.0f);

    // The box itself in the way: ignored.
    scene->m_playerLaunched = true;
    scene->m_playerProjectile->SetTransform(onPath, 0.0f);
    zentar_Trajectories::PredictedPath path = scene->PredictPath(p0, u);
    ASSERT_TRUE(path.hit);
    EXPECT_NEAR(path.hitPoint.y, 1.0f, 1e-3f) << "on to the floor";

    // The ball at the same place: the path stops there.
    scene->m_computerProjectile->SetTransform(onPath, 0.0f);
    path = scene->PredictPath(p0, u);
    ASSERT_TRUE(path.hit);
    EXPECT_LT(b2Distance(path.hitPoint, onPath), 0.3f);
}

TEST_F(TrajectoriesTest, PathOfAShotThatStallsAtOnceIsStillTraced) {
    // Straight up at exactly one step of gravity: the first two points coincide, a ray of no
    // length that must not reach the library.
    const b2Vec2 p0(-15.0f, 8.0f);
    const b2Vec2 u(0.0f, 1.0f / 6.0f);
    ASSERT_EQ(scene->TrajectoryPoint(p0, u, 1.0f).y, p0.y);
    const zentar_Trajectories::PredictedPath path = scene->PredictPath(p0, u);
    ASSERT_TRUE(path.hit);
    EXPECT_NEAR(path.hitPoint.y, 7.0f, 1e-3f) << "falls back onto the wheel";

    scene->m_launcherWheel->SetTransform(b2Vec2(-15.0f, 5.0f), 0.5f * b2_pi);
    Frames(2);
}

TEST_F(TrajectoriesTest, ResetPutsTheFlyingBoxBackAtTheLaunchPoint) {
    Frame();
    scene->Keyboard('q');
    Frames(30);
    EXPECT_GT(scene->m_playerProjectile->GetPosition().x, -8.0f);

    // Put back before the world step, which then moves it on with the velocity it kept.
    scene->Keyboard('w');
    Frame();
    const b2Vec2 drift = (1.0f / 60.0f) * scene->m_playerProjectile->GetLinearVelocity();
    EXPECT_NEAR(scene->m_playerProjectile->GetPosition().x - drift.x, -12.0f, 1e-3f);
    EXPECT_NEAR(scene->m_playerProjectile->GetPosition().y - drift.y, 5.0f, 1e-3f);
    EXPECT_EQ(scene->m_playerProjectile->GetGravityScale(), 0.0f);

    scene->Keyboard('q');
    EXPECT_NEAR(scene->m_playerProjectile->GetLinearVelocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(scene->m_playerProjectile->GetLinearVelocity().y, 0.0f, 1e-4f);
    EXPECT_TRUE(scene->m_playerLaunched);
}

TEST_F(TrajectoriesTest, ComputerResetHoldsTheBallAtItsLaunchPointAgain) {
    Frame();
    scene->Keyboard('d');
    Frames(20);
    EXPECT_GT(scene->m_computerProjectile->GetPosition().y, 6.0f);
    scene->Keyboard('f');
    Frame();
    const b2Vec2 drift = (1.0f / 60.0f) * scene->m_computerProjectile->GetLinearVelocity();
    EXPECT_NEAR(scene->m_computerProjectile->GetPosition().x - drift.x, 15.0f, 1e-3f);
    EXPECT_NEAR(scene->m_computerProjectile->GetPosition().y - drift.y, 5.0f, 1e-3f);
    EXPECT_FALSE(scene->m_computerLaunched);
    EXPECT_EQ(scene->m_computerProjectile->GetGravityScale(), 0.0f);
}

TEST_F(TrajectoriesTest, SpeedKeysScaleTheLaunchSpeedAndItsPath) {
    scene->Keyboard('a');
    EXPECT_NEAR(scene->m_launchSpeed, 10.2f, 1e-5f);
    scene->Keyboard('s');
    EXPECT_NEAR(scene->m_launchSpeed, 10.2f * 0.98f, 1e-5f);
    for (int i = 0; i < 20000; ++i) {
        scene->Keyboard('a');
    }
    EXPECT_TRUE(std::isfinite(scene->m_launchSpeed));
    Frame();  // the path of a very fast shot is still traced
    scene->Keyboard('q');
    Frames(3);
    EXPECT_TRUE(physics::IsFinite(scene->m_playerProjectile->GetPosition()));
}

}  // namespace
