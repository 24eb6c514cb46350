// The sweeping rays of Ray-Cast and Edge Shapes: Ray-Cast's three modes and the bodies it
// cannot see, the ray's turn on stepped frames only, and Edge Shapes' downward ray.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenes/queries/EdgeShapes.h"
#include "scenes/queries/RayCast.h"
#include "tests/scenes/queries/dropped_body.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// Gives the tests three shortcuts over the scene: put a body at a chosen place, line boxes up on
// the ray, and cast the ray. A body goes into the live world, so its effect shows in the next
// Cast() without a frame in between.
class RayCastScene : public scenetest::SceneFixture<RayCast> {
protected:
    // The qualified call is needed: inside this class a plain DropAt would find this member and
    // hide the free function of the same name.
    b2Body* DropAt(unsigned char key, const b2Vec2& position) {
        return scenetest::DropAt(*scene, key, position);
    }

    // The ray at angle 0 runs from (0, 10) to (11, 10). Boxes (key 4) centred on it at
    // `centres` show their left face, half a unit before the centre.
    void BoxesOnTheRay(std::initializer_list<float> centres) {
        for (float x : centres) {
            DropAt('4', b2Vec2(x, 10.0f));
        }
    }

    // Uses the scene's current angle and mode. The tests that count on the ray lying level call
    // this before stepping a frame, because a stepped frame turns the ray and the boxes would no
    // longer be centred on it.
    RayCast::RayHits Cast() const { return scene->CastRay(RayCast::k_rayOrigin, scene->RayEnd()); }
};

TEST_F(RayCastScene, MCyclesThroughTheThreeModes) {
    // The scene starts in mode 0, so the third press has to come back to 0; the fourth shows that
    // the cycle goes on from there.
    const int32 expected[] = {1, 2, 0, 1};
    for (int32 mode : expected) {
        scene->Keyboard('m');
        EXPECT_EQ(scene->m_rayMode, mode);
        Frame();
        EXPECT_TRUE(HasLine("Mode = " + std::to_string(mode)));
    }
    EXPECT_EQ(lines.front(), "Press 1-5 to drop stuff, m to change the mode");
}

TEST_F(RayCastScene, TheRayMissesInEveryModeWhenNothingIsInItsWay) {
    for (int32 mode = 0; mode < 3; ++mode) {
        scene->m_rayMode = mode;
        EXPECT_EQ(Cast().count, 0) << "mode " << mode;
    }
}

TEST_F(RayCastScene, ClosestModeReportsTheNearestFace) {
    // The nearest box is the second one dropped, so neither "first created" nor "last created"
    // would pass for "closest". Its centre is at 3, which puts the face at 3 - 0.5 = 2.5.
    BoxesOnTheRay({9.0f, 3.0f, 6.0f});
    const RayCast::RayHits hits = Cast();
    ASSERT_EQ(hits.count, 1);
    EXPECT_NEAR(hits.points[0].x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits.points[0].y, 10.0f, 1e-4f);
    // The ray travels towards +x, so the normal of the face it meets points back along -x.
    EXPECT_NEAR(hits.normals[0].x, -1.0f, 1e-4f);
}

TEST_F(RayCastScene, AnyModeStopsAtTheFirstBodyTheWorldReports) {
    BoxesOnTheRay({9.0f, 3.0f, 6.0f});
    scene->m_rayMode = RayCast::e_anyHit;
    const RayCast::RayHits hits = Cast();
    ASSERT_EQ(hits.count, 1);
    const float face = hits.points[0].x;
    // The world reports fixtures in the order of its tree, not by distance. The face of each box
    // is therefore accepted: 3 - 0.5, 6 - 0.5 or 9 - 0.5.
    EXPECT_TRUE(std::fabs(face - 2.5f) < 1e-4f || std::fabs(face - 5.5f) < 1e-4f ||
                std::fabs(face - 8.5f) < 1e-4f)
        << face;
}

// Records every fixture the world reports, unfiltered and unclipped.
class ReportOrder : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float) override {
        fixtures.push_back(fixture);
        points.push_back(point);
        // Returning 1 leaves the ray at its full length, so the reports go on. Returning the
        // fraction would clip the ray and hide farther boxes, and 0 would end the cast.
        return 1.0f;
    }
    std::vector<b2Fixture*> fixtures;
    std::vector<b2Vec2> points;
};

TEST_F(RayCastScene, MultipleModeKeepsTheFirstThreeReportsInTheWorldsOrder) {
    // Four boxes are one more than the scene can hold, so the limit is reached and one report has
    // to be dropped.
    BoxesOnTheRay({9.0f, 3.0f, 7.0f, 5.0f});
    b2Body* hidden = DropAt('1', b2Vec2(1.5f, 9.5f));  // a triangle across the ray, unseen
    scene->m_rayMode = RayCast::e_multipleHits;
    const RayCast::RayHits hits = Cast();
    ASSERT_EQ(hits.count, RayCast::k_maxRayHits);

    ReportOrder world;
    // The same ray is cast again over an unchanged world, so the reports come in the order that
    // the scene's own cast met them.
    physics::RayCast(scene->World(), &world, RayCast::k_rayOrigin, scene->RayEnd());
    std::vector<b2Vec2> expected;
    for (size_t i = 0; i < world.fixtures.size(); ++i) {
        // Taking out the triangle leaves the four box points in report order. The scene's three
        // hits must equal the first three of them.
        if (world.fixtures[i]->GetBody() != hidden) {
            expected.push_back(world.points[i]);
        }
    }
    // Proves that the triangle does lie across the ray. If it were missed here, its absence from
    // the scene's hits would show nothing.
    ASSERT_EQ(world.fixtures.size(), 5u);  // four boxes and the triangle
    for (int32 i = 0; i < hits.count; ++i) {
        EXPECT_EQ(hits.points[i], expected[i]) << i;
    }
}

// In every mode a body dropped with key 1 is not there for the ray: alone on the ray it
// gives no hit, in front of a box the box is hit; bodies of the other keys are seen.
class RayCastInvisibleTest : public scenetest::SceneFixture<RayCast>,
                             public ::testing::WithParamInterface<int32> {};

TEST_P(RayCastInvisibleTest, BodiesOfKeyOneAreNeverHit) {
    scene->m_rayMode = GetParam();
    scenetest::DropAt(*scene, '1', b2Vec2(4.0f, 9.5f));
    EXPECT_EQ(scene->CastRay(RayCast::k_rayOrigin, scene->RayEnd()).count, 0);

    // The box stands behind the triangle at x = 4. A hit at 8 - 0.5 = 7.5 means the ray went
    // through the triangle without being stopped or clipped by it.
    scenetest::DropAt(*scene, '4', b2Vec2(8.0f, 10.0f));
    const RayCast::RayHits hits = scene->CastRay(RayCast::k_rayOrigin, scene->RayEnd());
    ASSERT_EQ(hits.count, 1);
    EXPECT_NEAR(hits.points[0].x, 7.5f, 1e-4f);

    // A thin triangle (key 2) in front of the box is seen.
    scenetest::DropAt(*scene, '2', b2Vec2(6.0f, 9.5f));
    const RayCast::RayHits seen = scene->CastRay(RayCast::k_rayOrigin, scene->RayEnd());
    // The count depends on the mode: one hit in the closest and any-hit modes, while the multiple
    // mode can report both the triangle and the box.
    ASSERT_GE(seen.count, 1);
    bool triangleHit = false;
    for (int32 i = 0; i < seen.count; ++i) {
        triangleHit = triangleHit || std::fabs(seen.points[i].x - 6.0f) < 0.1f;
        // The bound lies between the unseen triangle at 4 and the seen one at 6, so a hit on the
        // key 1 body fails here in whichever mode is running.
        EXPECT_GT(seen.points[i].x, 5.0f);
    }
    // Any-hit mode may stop at the box if the world reports it first, so the triangle is demanded
    // of the other two modes only.
    EXPECT_TRUE(triangleHit || GetParam() == RayCast::e_anyHit);
}

INSTANTIATE_TEST_SUITE_P(Modes, RayCastInvisibleTest,
                         ::testing::Values(RayCast::e_closestHit, RayCast::e_anyHit,
                                           RayCast::e_multipleHits));

TEST_F(RayCastScene, TheRayHasLengthElevenFromItsOrigin) {
    // The angles include a negative one and one beyond a full turn (10 is more than 2 pi), since
    // the scene does not keep its angle within a range.
    for (float angle : {0.0f, 1.0f, 2.5f, -0.7f, 10.0f}) {
        scene->m_rayAngle = angle;
        EXPECT_NEAR(b2Distance(RayCast::k_rayOrigin, scene->RayEnd()), 11.0f, 1e-4f);
    }
    EXPECT_EQ(RayCast::k_rayOrigin, b2Vec2(0.0f, 10.0f));
}

TEST_F(RayCastScene, DroppedBodiesNeverMove) {
    for (unsigned char key : {'1', '2', '3', '4', '5', '4', '4'}) {
        scene->Keyboard(key);
    }
    std::vector<b2Vec2> before;
    for (int i = 0; i < scene->m_nextBodySlot; ++i) {
        before.push_back(scene->m_droppedBodies[i]->GetPosition());
    }
    Frames(60);
    for (int i = 0; i < scene->m_nextBodySlot; ++i) {
        // Compared without a tolerance, so even slight settling during the 60 frames fails the
        // test.
        EXPECT_EQ(scene->m_droppedBodies[i]->GetPosition(), before[i]);
    }
}

// The ray turns a quarter of a degree on each frame that steps the world, and not otherwise.
template <typename Scene>
class SweepingRay : public scenetest::SceneFixture<Scene> {};
using SweepingRayScenes = ::testing::Types<RayCast, EdgeShapes>;
TYPED_TEST_SUITE(SweepingRay, SweepingRayScenes);

// Runs once for each scene type. The base class depends on the template parameter, so its members
// have to be reached through this->.
TYPED_TEST(SweepingRay, TurnsOnlyOnFramesThatStep) {
    struct FrameCase {
        const char* what;
        int32 pause;
        int32 singleStep;
        bool turns;
    };
    // The cases run in order on one scene, and the angle carries over from one to the next. That
    // is why the loop reads the angle afresh before each frame.
    const FrameCase cases[] = {
        {"running", 0, 0, true},
        {"paused", 1, 0, false},
        {"single step", 1, 1, true},
        {"paused after the single step", 1, 0, false},
        {"running with a stale single step", 0, 1, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        this->settings.pause = c.pause;
        this->settings.singleStep = c.singleStep;
        const float before = this->scene->m_rayAngle;
        this->Frame();
        // 0.004363323 is 0.25 * pi / 180. The comparison is exact, so the scene has to add this
        // same float once, in a single addition.
        const float expected = c.turns ? before + 0.004363323f : before;
        EXPECT_EQ(this->scene->m_rayAngle, expected);
        // A paused frame uses up the single step and resets it to 0. A running frame leaves the
        // flag as it was, so the last case still has 1 afterwards.
        EXPECT_EQ(this->settings.singleStep, c.pause != 0 ? 0 : c.singleStep);
    }
}

TYPED_TEST(SweepingRay, AFullTurnTakes1440StepsAndIsNeverWrapped) {
    // 1440 * 0.25 degrees is 360 degrees. The tolerance covers the rounding that builds up over
    // that many float additions.
    this->Frames(1440);
    EXPECT_NEAR(this->scene->m_rayAngle, 2.0f * b2_pi, 1e-3f);
    this->Frames(10);
    // Ten more steps add 2.5 degrees. An angle wrapped at the full turn would be close to 0.04
    // here instead of above 2 pi.
    EXPECT_GT(this->scene->m_rayAngle, 2.0f * b2_pi);
}

TEST(EdgeShapesRay, NeverRisesAboveItsOriginAndRunsLevelAtZeroAndPi) {
    EdgeShapes scene;
    // Covers two full turns in quarter degree steps. Each angle comes from a multiplication, so
    // rounding does not add up as it does when frames turn the ray.
    for (int i = 0; i <= 2880; ++i) {
        scene.m_rayAngle = i * 0.004363323f;
        const b2Vec2 end = scene.RayEnd();
        ASSERT_LE(end.y, 10.0f) << "angle " << scene.m_rayAngle;
        EXPECT_NEAR(b2Distance(EdgeShapes::k_rayOrigin, end), 25.0f, 1e-3f);
    }
    const struct {
        float angle;
        b2Vec2 end;
    } level[] = {{0.0f, b2Vec2(25.0f, 10.0f)}, {b2_pi, b2Vec2(-25.0f, 10.0f)}};
    for (const auto& c : level) {
        scene.m_rayAngle = c.angle;
        EXPECT_NEAR(scene.RayEnd().x, c.end.x, 1e-4f);
        EXPECT_NEAR(scene.RayEnd().y, c.end.y, 1e-4f);
    }
    scene.m_rayAngle = 0.5f * b2_pi;
    // Straight down from height 10 with length 25 ends at 10 - 25 = -15. The ray points down at
    // 1.5 pi as well as at 0.5 pi, though the sine has opposite signs there.
    EXPECT_NEAR(scene.RayEnd().y, -15.0f, 1e-4f);
    scene.m_rayAngle = 1.5f * b2_pi;
    EXPECT_NEAR(scene.RayEnd().y, -15.0f, 1e-4f);
}

class EdgeShapesScene : public scenetest::SceneFixture<EdgeShapes> {};

TEST_F(EdgeShapesScene, DroppedBodiesFallOntoTheWaves) {
    for (unsigned char key : {'1', '2', '3', '4', '5'}) {
        scene->Keyboard(key);
    }
    Frames(300);
    EXPECT_EQ(lines.back(), "Press 1-5 to drop stuff");
    for (int i = 0; i < 5; ++i) {
        const b2Vec2 p = scene->m_droppedBodies[i]->GetPosition();
        // The upper bound asks that the body has come down to the waves; the lower one fails for a
        // body that passed through them and kept falling.
        EXPECT_LT(p.y, 5.0f) << i;
        EXPECT_GT(p.y, -3.0f) << i;
    }
}

}  // namespace
