#include "scenes/collision/SensorTest.h"

#include <gtest/gtest.h>

#include "tests/scenes/scene_fixture.h"

namespace {

const b2Vec2 k_sensorCentre(0.0f, 10.0f);

class SensorTestTest : public scenetest::SceneFixture<SensorTest> {
protected:
    // Without gravity a ball's velocity changes only by the sensor's pull (and contacts).
    void SwitchGravityOff() { scene->World()->SetGravity(b2Vec2(0.0f, 0.0f)); }

    // Ball 0 alone at `position`, at rest or moving; the other balls are put far away.
    b2Body* PlaceBall(const b2Vec2& position, const b2Vec2& velocity = b2Vec2(0.0f, 0.0f)) {
        for (int i = 1; i < SensorTest::k_sensorBallCount; ++i) {
            scene->m_balls[i]->SetTransform(b2Vec2(-30.0f + 3.0f * i, 40.0f), 0.0f);
        }
        b2Body* ball = scene->m_balls[0];
        ball->SetTransform(position, 0.0f);
        ball->SetLinearVelocity(velocity);
        return ball;
    }

    // A dynamic body with `flag` as its user data and a box for its shape.
    b2Body* AddFlaggedBox(const b2Vec2& position, bool* flag) {
        b2Body* body = testsupport::AddBox(scene->World(), b2_dynamicBody, position, 0.5f, 0.5f);
        physics::SetUserData(body, flag);
        return body;
    }

    // The contact between the sensor and `body`, touching or not, or null.
    b2Contact* SensorContact(b2Body* body) {
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            if (physics::FixtureA(edge->contact) == scene->m_sensorFixture ||
                physics::FixtureB(edge->contact) == scene->m_sensorFixture) {
                return edge->contact;
            }
        }
        return nullptr;
    }
};

TEST_F(SensorTestTest, BuildsTheSensorAboveTheGroundAndSevenBallsLinkedToTheirFlags) {
    const b2Fixture* sensor = scene->m_sensorFixture;
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->IsSensor());
    EXPECT_EQ(sensor->GetBody()->GetType(), b2_staticBody);
    EXPECT_NE(sensor->GetBody(), scene->GroundBody());
    EXPECT_EQ(physics::GetUserData<bool>(sensor->GetBody()), nullptr);
    ASSERT_EQ(sensor->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(sensor->GetShape());
    EXPECT_EQ(circle->m_radius, 5.0f);
    EXPECT_EQ(circle->m_p, k_sensorCentre);

    for (int i = 0; i < SensorTest::k_sensorBallCount; ++i) {
        const b2Body* ball = scene->m_balls[i];
        EXPECT_EQ(ball->GetType(), b2_dynamicBody);
        EXPECT_EQ(ball->GetPosition(), b2Vec2(-10.0f + 3.0f * i, 20.0f));
        EXPECT_EQ(physics::GetUserData<bool>(ball), &scene->m_ballTouching[i]);
        EXPECT_FALSE(scene->m_ballTouching[i]);
        ASSERT_EQ(physics::VisibleFixtureCount(ball), 1);
        EXPECT_EQ((*physics::Fixtures(ball).begin())->GetShape()->m_radius, 1.0f);
        EXPECT_EQ((*physics::Fixtures(ball).begin())->GetDensity(), 1.0f);
    }
}

// The balls above the sensor fall through it (the pull is weaker than the speed they gain)
// and the ones beside it fall past; all end on the ground with their flags down.
TEST_F(SensorTestTest, RaisesTheFlagsOfTheBallsThatFallThroughTheSensor) {
    bool everTouching[SensorTest::k_sensorBallCount] = {};
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        for (int i = 0; i < SensorTest::k_sensorBallCount; ++i) {
            everTouching[i] = everTouching[i] || scene->m_ballTouching[i];
        }
    }
    const bool overSensor[SensorTest::k_sensorBallCount] = {false, false, true, true,
                                                            true,  true,  false};
    for (int i = 0; i < SensorTest::k_sensorBallCount; ++i) {
        EXPECT_EQ(everTouching[i], overSensor[i]) << "ball " << i;
        EXPECT_FALSE(scene->m_ballTouching[i]) << "ball " << i;
        EXPECT_NEAR(scene->m_balls[i]->GetPosition().y, 1.0f, 0.05f) << "ball " << i;
    }
}

// Circle against circle: the sensor, made before the balls, is fixture A. Polygon against
// circle: the library always puts the polygon first, so the sensor is fixture B.
TEST_F(SensorTestTest, RaisesAndLowersTheFlagWithTheSensorAsFixtureAOrB) {
    SwitchGravityOff();
    b2Body* ball = PlaceBall(k_sensorCentre + b2Vec2(-2.0f, 0.0f));
    bool boxFlag = false;
    b2Body* box = AddFlaggedBox(k_sensorCentre + b2Vec2(2.0f, 0.0f), &boxFlag);

    Frame();
    ASSERT_NE(SensorContact(ball), nullptr);
    ASSERT_NE(SensorContact(box), nullptr);
    EXPECT_EQ(physics::FixtureA(SensorContact(ball)), scene->m_sensorFixture);
    EXPECT_EQ(physics::FixtureB(SensorContact(box)), scene->m_sensorFixture);
    EXPECT_TRUE(scene->m_ballTouching[0]);
    EXPECT_TRUE(boxFlag);

    ball->SetTransform(b2Vec2(-20.0f, 30.0f), 0.0f);
    box->SetTransform(b2Vec2(20.0f, 30.0f), 0.0f);
    Frame();
    EXPECT_FALSE(scene->m_ballTouching[0]);
    EXPECT_FALSE(boxFlag);
}

TEST_F(SensorTestTest, ContactsWithoutTheSensorOrWithoutAFlagChangeNothing) {
    // The sensor overlapping a body without user data.
    SwitchGravityOff();
    PlaceBall(b2Vec2(-20.0f, 30.0f));
    b2Body* plain = AddFlaggedBox(k_sensorCentre, nullptr);
    Frame();
    EXPECT_NE(SensorContact(plain), nullptr);
    for (bool touching : scene->m_ballTouching) {
        EXPECT_FALSE(touching);
    }

    // A ball touching another ball, away from the sensor.
    scene->m_balls[1]->SetTransform(b2Vec2(-20.0f, 31.5f), 0.0f);
    Frame();
    ASSERT_NE(scenetest::ContactBetween(scene->m_balls[0], scene->m_balls[1]), nullptr);
    EXPECT_FALSE(scene->m_ballTouching[0]);
    EXPECT_FALSE(scene->m_ballTouching[1]);
}

// The flag goes up in the first frame's world step and the pull, applied after it, moves the
// ball in the second: 100 / mass over one step, straight at the centre.
TEST_F(SensorTestTest, PullsAnOverlappingBallTowardTheCentreFromTheNextStep) {
    SwitchGravityOff();
    b2Body* ball = PlaceBall(k_sensorCentre + b2Vec2(-3.0f, 4.0f));
    Frame();
    ASSERT_TRUE(scene->m_ballTouching[0]);
    EXPECT_EQ(ball->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));

    Frame();
    const float speed = 100.0f / ball->GetMass() / settings.hz;
    const b2Vec2 velocity = ball->GetLinearVelocity();
    EXPECT_NEAR(velocity.x, 0.6f * speed, 1e-4f);
    EXPECT_NEAR(velocity.y, -0.8f * speed, 1e-4f);
}

// Leaving at speed: pulled back while inside, let go in the frame its end-contact arrives,
// so its velocity holds from then on.
TEST_F(SensorTestTest, LetsGoOfALeavingBallInTheFrameItsEndContactArrives) {
    SwitchGravityOff();
    b2Body* ball = PlaceBall(k_sensorCentre + b2Vec2(0.0f, 4.0f), b2Vec2(0.0f, 20.0f));
    Frame();
    ASSERT_TRUE(scene->m_ballTouching[0]);

    float previousSpeed = ball->GetLinearVelocity().y;
    int frames = 0;
    while (scene->m_ballTouching[0] && frames < 60) {
        Frame();
        ++frames;
        if (scene->m_ballTouching[0]) {
            EXPECT_LT(ball->GetLinearVelocity().y, previousSpeed);
        }
        previousSpeed = ball->GetLinearVelocity().y;
    }
    ASSERT_FALSE(scene->m_ballTouching[0]);
    const b2Vec2 velocityWhenLetGo = ball->GetLinearVelocity();
    Frames(3);
    EXPECT_EQ(ball->GetLinearVelocity(), velocityWhenLetGo);
}

// Below the square of the float epsilon there is no direction to pull in; just above it a
// ball is pulled like any other.
TEST_F(SensorTestTest, GivesNoForceToABallAtTheCentre) {
    struct Case {
        float offset;
        bool pulled;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0e-7f, false}, Case{2.0e-7f, true}}) {
        SetUp();
        SwitchGravityOff();
        b2Body* ball = PlaceBall(k_sensorCentre + b2Vec2(c.offset, 0.0f));
        Frames(2);
        ASSERT_TRUE(scene->m_ballTouching[0]);
        const b2Vec2 velocity = ball->GetLinearVelocity();
        EXPECT_TRUE(physics::IsFinite(velocity)) << "offset " << c.offset;
        if (c.pulled) {
            EXPECT_LT(velocity.x, 0.0f) << "offset " << c.offset;
        } else {
            EXPECT_EQ(velocity, b2Vec2(0.0f, 0.0f)) << "offset " << c.offset;
        }
    }
}

}  // namespace
