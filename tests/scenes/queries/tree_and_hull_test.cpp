/*
 * Checks two scenes that work on geometry directly: a tree of moving boxes with a box query and a
 * ray, and the convex hull of random points. The tree tests compare the marks a frame leaves on
 * the actors with a plain search over the whole pool, then press keys with the pool full and with
 * it empty. The hull tests watch when the points change, and overwrite them with sets that have no
 * hull. Both fixtures reach straight into the scene's public state, so a test has to keep that
 * state consistent itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "physics/physics.h"
#include "scenes/queries/ConvexHull.h"
#include "scenes/queries/DynamicTreeTest.h"
#include "tests/scenes/scene_fixture.h"

namespace {

class DynamicTreeScene : public scenetest::SceneFixture<DynamicTreeTest> {
protected:
    // A proxyId of -1 marks a pool slot that is not in the tree.
    int LiveActors() const {
        int count = 0;
        for (const DynamicTreeTest::TreeActor& actor : scene->m_actorPool) {
            count += actor.proxyId != -1 ? 1 : 0;
        }
        return count;
    }
    // Empties the tree behind the scene's back. The id is needed to destroy the proxy, so it is
    // overwritten with -1 afterwards; leaving the old id would make the slot look live.
    void RemoveAll() {
        for (DynamicTreeTest::TreeActor& actor : scene->m_actorPool) {
            if (actor.proxyId != -1) {
                scene->m_actorTree.DestroyProxy(actor.proxyId);
                actor.proxyId = -1;
            }
        }
    }
};

TEST_F(DynamicTreeScene, TheSameBoxesEveryTimeItStarts) {
    // The fixture's scene is already built. Disturbing the generator before the second one is
    // built shows that the boxes do not depend on the random state found at construction.
    SeedRandom(1);  // whatever ran before
    DynamicTreeTest other;
    for (int i = 0; i < DynamicTreeTest::k_actorCount; ++i) {
        EXPECT_EQ(scene->m_actorPool[i].box.lowerBound, other.m_actorPool[i].box.lowerBound);
        const b2Vec2 size =
            scene->m_actorPool[i].box.upperBound - scene->m_actorPool[i].box.lowerBound;
        EXPECT_NEAR(size.x, 1.0f, 1e-5f);
        EXPECT_NEAR(size.y, 1.0f, 1e-5f);
    }
    EXPECT_EQ(LiveActors(), DynamicTreeTest::k_actorCount);
}

TEST_F(DynamicTreeScene, QueryAndRayMarkExactlyWhatTheyFind) {
    Frame();
    // Starts at the full length of the ray. With the strict comparison a later actor wins only by
    // being closer, and on a tie the earlier one in the pool stays.
    float closest = 1.0f;
    const DynamicTreeTest::TreeActor* closestActor = nullptr;
    for (const DynamicTreeTest::TreeActor& actor : scene->m_actorPool) {
        EXPECT_EQ(actor.inQuery, b2TestOverlap(scene->m_queryBox, actor.box));
        b2RayCastOutput output;
        if (actor.box.RayCast(&output, scene->m_ray) && output.fraction < closest) {
            closest = output.fraction;
            closestActor = &actor;
        }
    }
    // Compares addresses: both point into the scene's own pool, or both are null when the ray
    // meets nothing.
    EXPECT_EQ(scene->m_hitActor, closestActor);
    if (closestActor != nullptr) {
        EXPECT_FLOAT_EQ(closestActor->hitFraction, closest);
    }
    EXPECT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test that leaves the height open.
    EXPECT_EQ(lines[0].rfind("dynamic tree height = ", 0), 0u);
}

TEST_F(DynamicTreeScene, KeysAtTheLimitsChangeNothing) {
    scene->Keyboard('c');  // all 128 are in: no free actor to add
    EXPECT_EQ(LiveActors(), DynamicTreeTest::k_actorCount);

    RemoveAll();
    const b2AABB before = scene->m_actorPool[0].box;
    // With no live actor, removing and moving have nothing to pick. The unchanged box in slot 0
    // shows that a free slot is not moved by mistake.
    scene->Keyboard('d');
    scene->Keyboard('m');
    EXPECT_EQ(LiveActors(), 0);
    EXPECT_EQ(scene->m_actorPool[0].box.lowerBound, before.lowerBound);
    Frame();
    EXPECT_EQ(scene->m_hitActor, nullptr);
}

TEST_F(DynamicTreeScene, NudgedBoxesKeepTheirCentreInTheField) {
    scene->Keyboard('a');
    settings.pause = 1;  // the scene runs the same paused or not
    Frames(60);
    for (const DynamicTreeTest::TreeActor& actor : scene->m_actorPool) {
        const b2Vec2 centre = actor.box.GetCenter();
        // The limits hold for the centre, so a unit box may reach half a unit outside the field.
        // The small slack is for rounding.
        EXPECT_GE(centre.x, -15.0f - 1e-4f);
        EXPECT_LE(centre.x, 15.0f + 1e-4f);
        EXPECT_GE(centre.y, -1e-4f);
        EXPECT_LE(centre.y, 30.0f + 1e-4f);
    }
    EXPECT_EQ(scene->StepCount(), 0);
}

class ConvexHullScene : public scenetest::SceneFixture<ConvexHull> {};

TEST_F(ConvexHullScene, PointsStayInTheSquareAndGMakesNewOnes) {
    const b2Vec2 first = scene->m_hullPoints[0];
    for (const b2Vec2& p : scene->m_hullPoints) {
        EXPECT_LE(std::abs(p.x), 8.0f);
        EXPECT_LE(std::abs(p.y), 8.0f);
    }
    scene->Keyboard('g');
    EXPECT_NE(scene->m_hullPoints[0], first);
    Frame();
    EXPECT_TRUE(HasLine("Press g to generate a new random convex hull"));
}

TEST_F(ConvexHullScene, AutomaticModeMakesNewPointsEveryFrame) {
    scene->Keyboard('a');
    const b2Vec2 before = scene->m_hullPoints[3];
    Frame();
    EXPECT_NE(scene->m_hullPoints[3], before);
    // The second press turns the automatic mode off again, so the next frame must leave the points
    // alone.
    scene->Keyboard('a');
    const b2Vec2 still = scene->m_hullPoints[3];
    Frame();
    EXPECT_EQ(scene->m_hullPoints[3], still);
}

// Points clamped onto one corner or one side of the square have no hull; the scene then
// draws the points alone instead of bringing the library's assertion down.
TEST_F(ConvexHullScene, PointsWithoutAHullAreDrawnWithoutAPolygon) {
    const b2Vec2 corner(8.0f, 8.0f);
    for (b2Vec2& p : scene->m_hullPoints) {
        p = corner;
    }
    Frame();
    for (int i = 0; i < ConvexHull::k_pointCount; ++i) {
        // These points are distinct, unlike the corner case, so merging duplicates does not reveal
        // the problem: they span no area because they share x = 8.
        scene->m_hullPoints[i].Set(8.0f, -8.0f + 2.0f * static_cast<float>(i));  // one side
    }
    Frame();
    b2PolygonShape hull;
    // Confirms that the points just drawn really have no hull; otherwise the frame above would not
    // have exercised the case.
    EXPECT_FALSE(physics::SetPolygon(&hull, scene->m_hullPoints, ConvexHull::k_pointCount));
    EXPECT_TRUE(HasLine("Press g to generate a new random convex hull"));
}

}  // namespace
