/*
 * Presses keys in the shape-editing scene and checks what they leave on the edited body: its
 * fixtures, its mass, the sensor flag and the printed text. A table of key sequences covers the
 * state after one frame. Two further tests first let the body fall asleep on the ground, because
 * being woken or pushed off its place only shows against a body at rest.
 */
#include "scenes/collision/ShapeEditing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/scenes/scene_fixture.h"

namespace {

class ShapeEditingTest : public scenetest::SceneFixture<ShapeEditing> {
protected:
    // The whole sequence reaches the scene with no step between keys, so the next step sees only
    // the state they end in; an empty string presses nothing.
    void Press(const std::string& keys) {
        for (char key : keys) {
            scene->Keyboard(static_cast<unsigned char>(key));
        }
    }

    // Steps until the edited body sleeps on the ground.
    bool SettleAsleep() {
        // The limit of 600 frames ends the loop if the body stays awake; the return value then
        // reports the failure.
        for (int frame = 0; frame < 600 && scene->m_editBody->IsAwake(); ++frame) {
            Frame();
        }
        return !scene->m_editBody->IsAwake();
    }
};

// The state after a sequence of key presses.
struct KeysCase {
    const char* keys;
    bool hasCircle;
    bool sensorFlag;
    // Compared only when hasCircle is set.
    bool circleIsSensor;
};

std::ostream& operator<<(std::ostream& out, const KeysCase& row) {
    return out << '"' << row.keys << '"';
}

class KeySequence : public ShapeEditingTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(KeySequence, LeavesTheCircleAndTheFlagAsDescribed) {
    const KeysCase& row = GetParam();
    Press(row.keys);
    Frame();

    b2Body* body = scene->m_editBody;
    // A mismatch must end the test here, since the branch below dereferences the circle.
    ASSERT_EQ(scene->m_circleFixture != nullptr, row.hasCircle);
    EXPECT_EQ(scenetest::FixtureCount(body), row.hasCircle ? 2 : 1);
    EXPECT_EQ(scene->m_sensorFlag, row.sensorFlag);
    const float boxMass = 10.0f * 8.0f * 8.0f;
    // A sensor still counts toward the mass: with a circle the body weighs 640 + 282.7, about
    // 922.7, whether the circle is solid or not.
    const float circleMass = 10.0f * b2_pi * 9.0f;
    EXPECT_NEAR(body->GetMass(), boxMass + (row.hasCircle ? circleMass : 0.0f), 0.01f);
    if (row.hasCircle) {
        const b2Fixture* circle = scene->m_circleFixture;
        EXPECT_EQ(circle->IsSensor(), row.circleIsSensor);
        EXPECT_EQ(circle->GetBody(), body);
        EXPECT_EQ(circle->GetDensity(), 10.0f);
        const auto* shape = static_cast<const b2CircleShape*>(circle->GetShape());
        EXPECT_EQ(shape->m_radius, 3.0f);
        EXPECT_EQ(shape->m_p, b2Vec2(0.5f, -4.0f));
    }
    const std::string flagLine = row.sensorFlag ? "sensor = 1" : "sensor = 0";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Press: (c) create a shape, (d) destroy a shape.");
    EXPECT_EQ(lines[1], flagLine);
}

// In csdcs the first s raises the flag, d removes the circle but not the flag, c adds a solid
// circle, and the second s flips the flag down, so the circle stays solid.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequence,
    ::testing::Values(KeysCase{"", false, false, false}, KeysCase{"c", true, false, false},
                      KeysCase{"cs", true, true, true}, KeysCase{"css", true, false, false},
                      KeysCase{"csd", false, true, false},
                      // The flag survives the circle; the new circle is solid all the same.
                      KeysCase{"csdc", true, true, false}, KeysCase{"csdcs", true, false, false},
                      KeysCase{"d", false, false, false}, KeysCase{"s", false, false, false},
                      KeysCase{"cc", true, false, false}, KeysCase{"cdd", false, false, false},
                      KeysCase{"xq1", false, false, false}),
    [](const ::testing::TestParamInfo<KeysCase>& info) {
        const std::string keys = info.param.keys;
        return keys.empty() ? std::string("NoKeys") : "Keys_" + keys;
    });

TEST_F(ShapeEditingTest, KeysWakeTheBodyOnlyWhenTheyChangeSomething) {
    ASSERT_TRUE(SettleAsleep());
    Press("ds");
    EXPECT_FALSE(scene->m_editBody->IsAwake());

    Press("c");
    EXPECT_TRUE(scene->m_editBody->IsAwake());
    ASSERT_TRUE(SettleAsleep());
    b2Fixture* circle = scene->m_circleFixture;
    Press("c");
    EXPECT_FALSE(scene->m_editBody->IsAwake());
    // The same pointer shows that the second c did not replace the circle.
    EXPECT_EQ(scene->m_circleFixture, circle);

    Press("d");
    EXPECT_TRUE(scene->m_editBody->IsAwake());
}

// A circle created where the box rests reaches into the ground: solid, it heaves the body
// off its place; as a sensor it passes through and the box stays where it lies.
TEST_F(ShapeEditingTest, SensorCirclePassesThroughTheGroundAndASolidOneDoesNot) {
    ASSERT_TRUE(SettleAsleep());
    const b2Vec2 resting = scene->m_editBody->GetPosition();

    // Both keys act before the next step, so the solver never meets this circle as a solid.
    Press("cs");
    Frames(60);
    EXPECT_NEAR(scene->m_editBody->GetPosition().y, resting.y, 0.02f);
    EXPECT_NEAR(scene->m_editBody->GetAngle(), 0.0f, 1e-3f);

    Press("s");  // solid again
    Frames(60);
    const b2Vec2 moved = scene->m_editBody->GetPosition() - resting;
    // Lift and tilt are added as absolute values, so either one alone can pass the limit and
    // opposite signs cannot cancel.
    EXPECT_GT(std::fabs(moved.y) + std::fabs(scene->m_editBody->GetAngle()), 0.5f);
}

}  // namespace
