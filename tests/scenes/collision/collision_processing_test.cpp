#include "scenes/collision/CollisionProcessing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

bool IsInWorld(b2World* world, const b2Body* body) {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b == body) {
            return true;
        }
    }
    return false;
}

// The scene with its six random bodies cleared away, so that a test can place its own.
class CollisionProcessingTest : public scenetest::SceneFixture<CollisionProcessing> {
protected:
    void ClearDynamicBodies() {
        b2Body* body = scene->World()->GetBodyList();
        while (body) {
            b2Body* next = body->GetNext();
            if (body->GetType() == b2_dynamicBody) {
                scene->World()->DestroyBody(body);
            }
            body = next;
        }
    }

    // A dynamic square box with half extent `half`, density 1: heavier the larger it is.
    b2Body* AddBox(const b2Vec2& position, float half) {
        return testsupport::AddBox(scene->World(), b2_dynamicBody, position, half, half);
    }

    bool Exists(const b2Body* body) { return IsInWorld(scene->World(), body); }
};

TEST_F(CollisionProcessingTest, BuildsSixShapesAtRandomPlacesDrawnYBeforeX) {
    SeedRandom(SceneSeed());  // as the scene's creation does
    std::vector<b2Vec2> expected;
    for (int i = 0; i < 6; ++i) {
        const float y = RandomFloat(2.0f, 35.0f);
        const float x = RandomFloat(-5.0f, 5.0f);
        expected.emplace_back(x, y);
    }
    SetUp();

    // The library lists the newest body first.
    std::vector<b2Body*> bodies;
    for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_dynamicBody) {
            bodies.insert(bodies.begin(), body);
        }
    }
    ASSERT_EQ(bodies.size(), 6u);
    const float pi = b2_pi;
    const float masses[6] = {2.0f, 8.0f, 2.0f, 8.0f, pi, 4.0f * pi};
    const b2Shape::Type types[6] = {b2Shape::e_polygon, b2Shape::e_polygon, b2Shape::e_polygon,
                                    b2Shape::e_polygon, b2Shape::e_circle,  b2Shape::e_circle};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bodies[i]->GetPosition(), expected[i]) << "body " << i;
        EXPECT_NEAR(bodies[i]->GetMass(), masses[i], 1e-4f) << "body " << i;
        ASSERT_EQ(physics::VisibleFixtureCount(bodies[i]), 1);
        const b2Fixture* fixture = *physics::Fixtures(bodies[i]).begin();
        EXPECT_EQ(fixture->GetType(), types[i]) << "body " << i;
        EXPECT_EQ(fixture->GetFriction(), 0.2f);
    }
    const auto* smallTriangle =
        static_cast<const b2PolygonShape*>((*physics::Fixtures(bodies[0]).begin())->GetShape());
    EXPECT_EQ(smallTriangle->m_count, 3);
}

TEST_F(CollisionProcessingTest, DestroysTheLighterOfTwoTouchingBodies) {
    ClearDynamicBodies();
    b2Body* heavy = AddBox(b2Vec2(0.0f, 10.0f), 1.0f);
    b2Body* light = AddBox(b2Vec2(0.0f, 11.2f), 0.5f);
    Frame();
    EXPECT_FALSE(Exists(light));
    EXPECT_TRUE(Exists(heavy));
}

// On equal masses the point's fixture B goes.
TEST_F(CollisionProcessingTest, DestroysTheSecondBodyOfAnEqualPair) {
    ClearDynamicBodies();
    b2Body* first = AddBox(b2Vec2(0.0f, 10.0f), 0.5f);
    b2Body* second = AddBox(b2Vec2(0.0f, 10.9f), 0.5f);
    const b2Fixture* firstFixture = *physics::Fixtures(first).begin();
    Frame();
    ASSERT_GT(scene->PointCount(), 0);
    const bool firstWasA = scene->Points()[0].fixtureA == firstFixture;
    EXPECT_EQ(Exists(first), firstWasA);
    EXPECT_EQ(Exists(second), !firstWasA);
}

// Bodies on the ground alone (mass 0 on the other side) are never touched, whatever their
// number of points.
TEST_F(CollisionProcessingTest, LeavesBodiesTouchingOnlyTheGround) {
    ClearDynamicBodies();
    std::vector<b2Body*> boxes;
    for (int i = 0; i < 8; ++i) {
        boxes.push_back(AddBox(b2Vec2(-20.0f + 5.0f * i, 0.5f), 0.5f));
    }
    Frames(120);
    for (b2Body* box : boxes) {
        EXPECT_TRUE(Exists(box));
    }
}

// A light box touching two heavy ones yields several points and is destroyed once (a second
// destruction would be a double free).
TEST_F(CollisionProcessingTest, DestroysABodyListedSeveralTimesOnce) {
    ClearDynamicBodies();
    b2Body* left = AddBox(b2Vec2(-1.4f, 10.0f), 1.0f);
    b2Body* right = AddBox(b2Vec2(1.4f, 10.0f), 1.0f);
    b2Body* light = AddBox(b2Vec2(0.0f, 10.0f), 0.5f);
    Frame();
    EXPECT_GE(scene->PointCount(), 3);
    EXPECT_FALSE(Exists(light));
    EXPECT_TRUE(Exists(left));
    EXPECT_TRUE(Exists(right));
}

// Seven separate light-on-heavy pairs: the first six qualifying points name at most six of
// the light boxes, so at least one survives the first frame; the next frames take the rest.
TEST_F(CollisionProcessingTest, UsesAtMostSixQualifyingPointsPerFrame) {
    ClearDynamicBodies();
    std::vector<b2Body*> lights;
    for (int i = 0; i < 7; ++i) {
        const float x = -30.0f + 10.0f * i;
        AddBox(b2Vec2(x, 10.0f), 1.0f);
        lights.push_back(AddBox(b2Vec2(x, 11.2f), 0.5f));
    }
    Frame();
    int survivors = 0;
    for (b2Body* light : lights) {
        survivors += Exists(light) ? 1 : 0;
    }
    EXPECT_GE(survivors, 1);
    EXPECT_LE(survivors, 6);
    EXPECT_EQ(scene->World()->GetBodyCount(), 2 + 7 + survivors);

    Frames(5);
    for (b2Body* light : lights) {
        EXPECT_FALSE(Exists(light));
    }
}

// The bomb is lighter than the box it lands in, yet neither goes.
TEST_F(CollisionProcessingTest, NeverDestroysTheBomb) {
    ClearDynamicBodies();
    b2Body* heavy = AddBox(b2Vec2(0.0f, 10.0f), 1.5f);
    scene->LaunchBomb(b2Vec2(0.0f, 11.6f), b2Vec2(0.0f, 0.0f));
    b2Body* bomb = scene->Bomb();
    ASSERT_LT(bomb->GetMass(), heavy->GetMass());
    Frame();
    ASSERT_GT(scene->PointCount(), 0);
    EXPECT_TRUE(Exists(bomb));
    EXPECT_EQ(scene->Bomb(), bomb);
    EXPECT_TRUE(Exists(heavy));
}

// The dragged body goes and takes its mouse joint with it; the drag ends cleanly.
TEST_F(CollisionProcessingTest, ClearsTheDragOfADestroyedBody) {
    ClearDynamicBodies();
    AddBox(b2Vec2(0.0f, 10.0f), 1.0f);
    b2Body* light = AddBox(b2Vec2(5.0f, 10.0f), 0.5f);
    scene->MouseDown(light->GetPosition());
    ASSERT_NE(scene->MouseJoint(), nullptr);
    light->SetTransform(b2Vec2(0.0f, 11.2f), 0.0f);
    Frame();
    EXPECT_FALSE(Exists(light));
    EXPECT_EQ(scene->MouseJoint(), nullptr);
    EXPECT_EQ(scene->World()->GetJointCount(), 0);
    scene->MouseMove(b2Vec2(1.0f, 12.0f));
    scene->MouseUp(b2Vec2(1.0f, 12.0f));
    Frame();
}

}  // namespace
