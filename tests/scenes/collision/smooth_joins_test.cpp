// A box slid across a join between two collinear pieces of a chain, a loop or a ground of
// edges with neighbour vertices: its speed falls only by friction, it neither hops nor tips,
// from above a face as from inside a loop.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "scenes/collision/CharacterCollision.h"
#include "scenes/collision/EdgeTest.h"
#include "tests/scenes/scene_fixture.h"

namespace {

struct SlideCase {
    const char* name;
    ::Test* (*create)();
    b2Vec2 start;  // resting on the face, the box's half size above it
    float speed;   // along x
    float joinX;
};

std::ostream& operator<<(std::ostream& out, const SlideCase& row) {
    return out << row.name;
}

class SmoothJoin : public scenetest::SceneFixture<::Test>,
                   public ::testing::WithParamInterface<SlideCase> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene.reset(GetParam().create());
        scene->Drawer().SetTextSink(&lines);
        // Only the slid box moves.
        for (b2Body* body = scene->World()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            if (body->GetType() == b2_dynamicBody) {
                physics::SetActive(body, false);
            }
        }
    }
};

TEST_P(SmoothJoin, BoxSlidesAcrossWithoutSnagging) {
    const SlideCase& row = GetParam();
    b2Body* box = testsupport::AddBox(scene->World(), b2_dynamicBody, row.start, 0.25f, 0.25f);
    box->SetLinearVelocity(b2Vec2(row.speed, 0.0f));  // friction 0.2

    // Friction takes mu * g * dt off the speed each step; a snag would take much more.
    const float frictionLoss = 0.2f * 10.0f / settings.hz;
    const float direction = row.speed > 0.0f ? 1.0f : -1.0f;
    float previousSpeed = std::fabs(row.speed);
    bool crossed = false;
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
        const b2Vec2 velocity = box->GetLinearVelocity();
        const float speed = direction * velocity.x;
        ASSERT_LE(previousSpeed - speed, frictionLoss + 0.002f) << "frame " << frame;
        ASSERT_LT(std::fabs(velocity.y), 0.05f) << "frame " << frame;
        ASSERT_LT(std::fabs(box->GetAngle()), 0.01f) << "frame " << frame;
        ASSERT_NEAR(box->GetPosition().y, row.start.y, 0.02f) << "frame " << frame;
        previousSpeed = speed;
        crossed =
            crossed || direction * (box->GetPosition().x - row.joinX) > 0.25f;  // wholly across
    }
    EXPECT_TRUE(crossed) << "stopped at x = " << box->GetPosition().x;
}

INSTANTIATE_TEST_SUITE_P(
    ChainsAndEdges, SmoothJoin,
    ::testing::Values(
        // The hill loop's top joins two flat pieces at (-10, 6), its floor at (-10, 4).
        SlideCase{"HillLoopTopLeftward", CharacterCollision::Create, b2Vec2(-9.2f, 6.25f), -3.0f,
                  -10.0f},
        SlideCase{"HillLoopTopRightward", CharacterCollision::Create, b2Vec2(-10.8f, 6.25f), 3.0f,
                  -10.0f},
        SlideCase{"HillLoopFloorFromInsideLeftward", CharacterCollision::Create,
                  b2Vec2(-8.8f, 4.25f), -3.0f, -10.0f},
        SlideCase{"HillLoopFloorFromInsideRightward", CharacterCollision::Create,
                  b2Vec2(-11.2f, 4.25f), 3.0f, -10.0f},
        // The ground's flat edges meet at the origin.
        SlideCase{"EdgeTestGroundRightward", EdgeTest::Create, b2Vec2(-1.2f, 0.25f), 3.0f, 0.0f},
        SlideCase{"EdgeTestGroundLeftward", EdgeTest::Create, b2Vec2(1.2f, 0.25f), -3.0f, 0.0f}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

}  // namespace
