#include "scenes/collision/Breakable.h"

#include <gtest/gtest.h>

#include "tests/scenes/scene_fixture.h"

namespace {

class BreakableTest : public scenetest::SceneFixture<Breakable> {
protected:
    int DynamicBodyCount() {
        int count = 0;
        for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
            count += body->GetType() == b2_dynamicBody ? 1 : 0;
        }
        return count;
    }

    // A box resting on the ground, so that a touching contact with two points exists.
    b2Contact* RestingContact() {
        b2Body* box =
            testsupport::AddBox(scene->World(), b2_dynamicBody, b2Vec2(20.0f, 0.5f), 0.5f, 0.5f);
        Frames(2);
        for (b2ContactEdge* edge = box->GetContactList(); edge; edge = edge->next) {
            if (edge->contact->IsTouching()) {
                return edge->contact;
            }
        }
        return nullptr;
    }

    // Frames until the impact requests the split (at most five seconds); false if none did.
    bool RunUntilBreakRequested() {
        for (int i = 0; i < 300 && !scene->m_breakRequested; ++i) {
            Frame();
        }
        return scene->m_breakRequested;
    }
};

TEST_F(BreakableTest, BuildsOneTiltedBodyOfTwoSquarePieces) {
    b2Body* body = scene->m_breakableBody;
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(0.0f, 40.0f));
    EXPECT_EQ(body->GetAngle(), 0.7853982f);
    EXPECT_EQ(physics::VisibleFixtureCount(body), 2);
    EXPECT_EQ(scene->m_leftPiece->GetBody(), body);
    EXPECT_EQ(scene->m_rightPiece->GetBody(), body);
    EXPECT_EQ(scene->m_leftShape.m_centroid, b2Vec2(-0.5f, 0.0f));
    EXPECT_EQ(scene->m_rightShape.m_centroid, b2Vec2(0.5f, 0.0f));
    EXPECT_EQ(scene->m_leftPiece->GetDensity(), 1.0f);
    EXPECT_EQ(scene->m_rightPiece->GetDensity(), 1.0f);
    EXPECT_NEAR(body->GetMass(), 2.0f, 1e-5f);
    EXPECT_FALSE(scene->m_broken);
    EXPECT_FALSE(scene->m_breakRequested);
}

// Only a largest normal impulse strictly above 40 requests the split; a contact without
// manifold points yields 0 whatever its impulse record holds.
TEST_F(BreakableTest, RequestsTheSplitOnlyAboveTheThreshold) {
    struct Case {
        float impulse0;
        float impulse1;
        bool withPoints;
        bool breaks;
    };
    const Case cases[] = {
        {40.0f, 0.0f, true, false}, {0.0f, 40.0f, true, false},       {40.01f, 0.0f, true, true},
        {3.0f, 40.01f, true, true}, {1000.0f, 1000.0f, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        b2Contact* contact = RestingContact();
        ASSERT_NE(contact, nullptr);
        ASSERT_EQ(contact->GetManifold()->pointCount, 2);
        ASSERT_FALSE(scene->m_breakRequested);

        b2ContactImpulse impulse = {};
        impulse.normalImpulses[0] = c.impulse0;
        impulse.normalImpulses[1] = c.impulse1;
        impulse.count = 2;
        if (!c.withPoints) {
            contact->GetManifold()->pointCount = 0;
        }
        scene->PostSolve(contact, &impulse);
        EXPECT_EQ(scene->m_breakRequested, c.breaks)
            << c.impulse0 << ", " << c.impulse1 << (c.withPoints ? "" : " without points");
        contact->GetManifold()->pointCount = 2;
    }
}

// The fall onto the ground breaks it. The split waits for the start of the next frame, which
// here is a paused one, so the pieces show the velocities the split gave them: those of their
// own points of the whole body as it moved before the impact.
TEST_F(BreakableTest, SplitsAtTheStartOfTheNextFrameWithTheCachedMotion) {
    ASSERT_TRUE(RunUntilBreakRequested());
    EXPECT_FALSE(scene->m_broken);
    EXPECT_EQ(DynamicBodyCount(), 1);

    b2Body* body1 = scene->m_breakableBody;
    const b2Vec2 center = body1->GetWorldCenter();
    const b2Vec2 position = body1->GetPosition();
    const float angle = body1->GetAngle();
    const b2Vec2 v = scene->m_cachedVelocity;
    const float w = scene->m_cachedAngularVelocity;
    EXPECT_LT(v.y, -20.0f);  // cached before the impact: still falling fast

    settings.pause = 1;
    Frame();
    EXPECT_TRUE(scene->m_broken);
    EXPECT_FALSE(scene->m_breakRequested);
    ASSERT_EQ(DynamicBodyCount(), 2);

    b2Body* body2 = scene->m_rightPiece->GetBody();
    EXPECT_EQ(scene->m_leftPiece->GetBody(), body1);
    EXPECT_NE(body2, body1);
    EXPECT_EQ(physics::VisibleFixtureCount(body1), 1);
    EXPECT_EQ(physics::VisibleFixtureCount(body2), 1);
    EXPECT_EQ(body2->GetPosition(), position);
    EXPECT_EQ(body2->GetAngle(), angle);
    EXPECT_EQ(scene->m_rightPiece->GetDensity(), 1.0f);

    for (b2Body* piece : {body1, body2}) {
        const b2Vec2 expected = v + b2Cross(w, piece->GetWorldCenter() - center);
        EXPECT_NEAR(piece->GetLinearVelocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(piece->GetLinearVelocity().y, expected.y, 1e-4f);
        EXPECT_EQ(piece->GetAngularVelocity(), w);
        EXPECT_NEAR(piece->GetMass(), 1.0f, 1e-5f);
    }
}

// Broken is final: later impacts are ignored and the cached motion no longer follows.
TEST_F(BreakableTest, SplitsOnlyOnce) {
    ASSERT_TRUE(RunUntilBreakRequested());
    Frame();
    ASSERT_TRUE(scene->m_broken);
    const b2Vec2 cached = scene->m_cachedVelocity;

    b2Contact* contact = RestingContact();
    ASSERT_NE(contact, nullptr);
    b2ContactImpulse impulse = {};
    impulse.normalImpulses[0] = 100.0f;
    impulse.count = 1;
    scene->PostSolve(contact, &impulse);
    EXPECT_FALSE(scene->m_breakRequested);

    scene->m_rightPiece->GetBody()->SetTransform(b2Vec2(0.0f, 40.0f), 0.0f);
    Frames(300);
    EXPECT_FALSE(scene->m_breakRequested);
    EXPECT_EQ(DynamicBodyCount(), 3);  // the two pieces and the resting box
    EXPECT_EQ(scene->m_cachedVelocity, cached);
}

}  // namespace
