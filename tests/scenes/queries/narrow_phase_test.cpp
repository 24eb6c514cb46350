/*
 * Checks scenes that run Box2D's narrow-phase routines on pairs of shapes and print the results.
 * Typed tests put two polygon scenes through the same keys and compare position, angle and
 * transform after each one. The tests after them run a frame and read the printed lines, taking
 * the expected text from a separate distance call, from the library's counters or from bounds that
 * hold at every angle. A polygon moved by writing its position needs a key press before the next
 * frame, because the keys are what rebuild its transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenes/queries/DistanceTest.h"
#include "scenes/queries/PolyCollision.h"
#include "scenes/queries/TimeOfImpact.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// Computes the distance independently of the scene's own call, from the same polygons and
// transforms.
float DistanceBetween(const PolygonPairScene& scene) {
    b2DistanceInput input;
    input.proxyA.Set(&scene.m_fixedPolygon, 0);
    input.proxyB.Set(&scene.m_movingPolygon, 0);
    input.transformA = scene.m_fixedTransform;
    input.transformB = scene.m_movingTransform;
    // Takes the polygons' skin radii into account: the result is the gap between the skins, and
    // zero once they meet.
    input.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes the routine start from scratch. The count must be set because the
    // struct does not initialise itself.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}

// Compares exactly, without a tolerance, so a transform left over from before the last key press
// shows up at once.
void ExpectTransformOf(const PolygonPairScene& scene) {
    b2Transform expected;
    expected.Set(scene.m_movingPosition, scene.m_movingAngle);
    EXPECT_EQ(scene.m_movingTransform.p, expected.p);
    EXPECT_EQ(scene.m_movingTransform.q.s, expected.q.s);
    EXPECT_EQ(scene.m_movingTransform.q.c, expected.q.c);
}

// Both scenes move their polygon with the same keys and rebuild its transform after each.
template <typename Scene>
class PolygonPairKeys : public scenetest::SceneFixture<Scene> {};
using PolygonPairScenes = ::testing::Types<DistanceTest, PolyCollision>;
TYPED_TEST_SUITE(PolygonPairKeys, PolygonPairScenes);

TYPED_TEST(PolygonPairKeys, KeysMoveAndTurnTheMovingPolygon) {
    PolygonPairScene& scene = *this->scene;
    struct KeyCase {
        unsigned char key;
        b2Vec2 shift;
        float turn;
    };
    // A turn is a tenth of pi, or 18 degrees. The 'x' row stands for a key that moves nothing.
    const KeyCase cases[] = {
        {'a', b2Vec2(-0.1f, 0.0f), 0.0f},       {'d', b2Vec2(0.1f, 0.0f), 0.0f},
        {'s', b2Vec2(0.0f, -0.1f), 0.0f},       {'w', b2Vec2(0.0f, 0.1f), 0.0f},
        {'q', b2Vec2(0.0f, 0.0f), 0.31415927f}, {'e', b2Vec2(0.0f, 0.0f), -0.31415927f},
        {'x', b2Vec2(0.0f, 0.0f), 0.0f},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key));
        // The cases share one scene and their moves add up, so each is measured from the state
        // just before its key.
        const b2Vec2 before = scene.m_movingPosition;
        const float angleBefore = scene.m_movingAngle;
        scene.Keyboard(c.key);
        EXPECT_NEAR(scene.m_movingPosition.x, before.x + c.shift.x, 1e-5f);
        EXPECT_NEAR(scene.m_movingPosition.y, before.y + c.shift.y, 1e-5f);
        EXPECT_NEAR(scene.m_movingAngle, angleBefore + c.turn, 1e-6f);
        ExpectTransformOf(scene);
    }
}

TYPED_TEST(PolygonPairKeys, TwentyTurnsMakeAFullCircleWithoutWrapping) {
    PolygonPairScene& scene = *this->scene;
    const float startAngle = scene.m_movingAngle;
    for (int i = 0; i < 10; ++i) {
        scene.Keyboard('q');
    }
    EXPECT_NEAR(scene.m_movingAngle, startAngle + b2_pi, 1e-5f);
    for (int i = 0; i < 10; ++i) {
        scene.Keyboard('q');
    }
    // The angle has grown by a full two pi and is not brought back into a range, so code reading
    // it must accept values beyond pi.
    EXPECT_NEAR(scene.m_movingAngle, startAngle + 2.0f * b2_pi, 1e-5f);
}

class DistanceTestScene : public scenetest::SceneFixture<DistanceTest> {};

TEST_F(DistanceTestScene, StartsJustApartAndPrintsTheDistance) {
    Frame();
    // Guards the reads of lines[0] and lines[1] below.
    ASSERT_GE(lines.size(), 2u);
    const float distance = DistanceBetween(*scene);
    EXPECT_GT(distance, 0.0f);
    EXPECT_LT(distance, 0.1f);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "distance = %g", static_cast<double>(distance));
    EXPECT_TRUE(HasLine(expected)) << lines[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The iteration count itself is left open.
    EXPECT_EQ(lines[1].rfind("iterations = ", 0), 0u) << lines[1];
}

TEST_F(DistanceTestScene, OverlappingPolygonsAreAtDistanceZero) {
    // Slide the bar down and along onto the long one.
    for (const unsigned char key : {'s', 's', 'a', 'a', 'a', 'a', 'a'}) {
        scene->Keyboard(key);
    }
    Frame();
    EXPECT_TRUE(HasLine("distance = 0"));
}

class PolyCollisionScene : public scenetest::SceneFixture<PolyCollision> {};

// Returns the number from the first matching line, or -1 if there is none. As -1 fails both the
// check for zero and the check for at least one, a missing line cannot pass as "no contact".
int PrintedPointCount(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        int count = -1;
        if (std::sscanf(line.c_str(), "point count = %d", &count) == 1) {
            return count;
        }
    }
    return -1;
}

TEST_F(PolyCollisionScene, ApartThereAreNoPointsTouchingAtMostTwo) {
    Frame();
    EXPECT_EQ(PrintedPointCount(lines), 0);

    // Put the square on the small box, then turn it through a full circle.
    scene->m_movingPosition.Set(0.3f, 0.2f);
    // Writing the position leaves the transform as it was; this key moves nothing but makes the
    // scene rebuild it.
    scene->Keyboard('x');
    for (int i = 0; i < 20; ++i) {
        Frame();
        const int count = PrintedPointCount(lines);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 2);
        // Turning after the check means the starting angle is tested too. Twenty turns of 18
        // degrees cover the circle.
        scene->Keyboard('q');
    }
}

TEST_F(PolyCollisionScene, NeverStepsTheWorldSoPauseChangesNothing) {
    settings.pause = 1;
    Frame();
    EXPECT_FALSE(HasLine("****PAUSED****"));
    // The step count is zero with pause on and stays zero after five frames with pause off.
    EXPECT_EQ(scene->StepCount(), 0);
    settings.pause = 0;
    Frames(5);
    EXPECT_EQ(scene->StepCount(), 0);
}

class TimeOfImpactScene : public scenetest::SceneFixture<TimeOfImpact> {};

TEST_F(TimeOfImpactScene, PrintsTheSweepsTimeOfImpactAndTheLibraryCounters) {
    Frame();
    // These sweeps keep the boxes more than six units apart, so the routine reports the whole
    // interval: the moving box never reaches the fixed one.
    EXPECT_TRUE(HasLine("toi = 1")) << (lines.empty() ? "" : lines[0]);
    // These counters are library globals holding the largest counts so far in the process. The
    // expected text is therefore built from them after the frame instead of being written out.
    char counters[96];
    std::snprintf(counters, sizeof(counters), "max toi iters = %d, max root iters = %d",
                  b2_toiMaxIters, b2_toiMaxRootIters);
    EXPECT_TRUE(HasLine(counters));
}

}  // namespace
