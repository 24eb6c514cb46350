#include "scenes/tutorial/StickyProjectiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "tests/scenes/scene_fixture.h"
#include "tests/support/gl_context.h"

namespace {

using scenetest::BodyNear;
using scenetest::ContactBetween;
using scenetest::FixtureCount;

class StickyProjectilesTest : public scenetest::SceneFixture<zentar_StickyProjectiles> {
protected:
    // An extra arrow-shaped body (not a target) at `position`, touching whatever is there
    // once the world has looked for contacts.
    b2Body* AddProbeArrow(const b2Vec2& position, float angle = 0.0f) {
        b2Body* body = testsupport::AddBody(scene->World(), b2_dynamicBody, position, angle);
        b2PolygonShape shape;
        physics::SetPolygon(&shape, zentar_StickyProjectiles::ArrowPoints(),
                            zentar_StickyProjectiles::k_arrowPointCount);
        physics::CreateFixture(body, &shape, 1.0f);
        return body;
    }

    // Lets the world find and update contacts without solving them (no PostSolve).
    void FindContacts() { scene->World()->Step(0.0f, 8, 3); }

    bool IsInWorld(const b2Body* body) const {
        for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
            if (b == body) {
                return true;
            }
        }
        return false;
    }

    b2Body* TiltedPlank() { return BodyNear(scene->World(), b2Vec2(0.0f, 5.0f), b2_staticBody); }
    b2Body* HangingPlank() {
        return BodyNear(scene->World(), b2Vec2(15.0f, 20.0f), b2_dynamicBody);
    }
};

TEST_F(StickyProjectilesTest, FirstFrameHoldsTheArrowOnTheWheelPointingRight) {
    Frame();
    b2Body* arrow = scene->m_loadedArrow;
    EXPECT_NEAR(arrow->GetPosition().x, -31.5f, 1e-4f);
    EXPECT_NEAR(arrow->GetPosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(arrow->GetAngle(), 0.0f, 1e-6f);
    EXPECT_NEAR(arrow->GetWorldPoint(b2Vec2(0.6f, 0.0f)).x, -30.9f, 1e-4f);
    EXPECT_EQ(arrow->GetGravityScale(), 0.0f);
    EXPECT_TRUE(HasLine("Number of arrows: 0"));
    EXPECT_TRUE(HasLine("Current stick-in mode: weld joint"));
}

TEST_F(StickyProjectilesTest, FiringLaunchesFromTheWheelRimAndLoadsANewArrow) {
    b2Body* first = scene->m_loadedArrow;
    scene->Keyboard('q');

    EXPECT_NEAR(first->GetPosition().x, -32.0f, 1e-4f);
    EXPECT_NEAR(first->GetPosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(first->GetLinearVelocity().x, 50.0f, 1e-4f);
    EXPECT_NEAR(first->GetLinearVelocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(first->GetGravityScale(), 1.0f);
    ASSERT_EQ(scene->m_firedArrows.size(), 1u);
    EXPECT_EQ(scene->m_firedArrows[0], first);
    ASSERT_NE(scene->m_loadedArrow, first);

    // The new arrow is put at the wheel before the world step, which lets the departing
    // arrow nudge it.
    Frame();
    EXPECT_NEAR(scene->m_loadedArrow->GetPosition().x, -31.5f, 0.1f);
    EXPECT_NEAR(scene->m_loadedArrow->GetPosition().y, 5.0f, 0.1f);
    EXPECT_TRUE(HasLine("Number of arrows: 1"));
}

TEST_F(StickyProjectilesTest, LaunchSpeedKeysScaleBySmallSteps) {
    for (int i = 0; i < 10; ++i) {
        scene->Keyboard('a');
    }
    EXPECT_NEAR(scene->m_launchSpeed, 50.0f * std::pow(1.02f, 10.0f), 1e-3f);
    Frame();
    EXPECT_TRUE(HasLine("Current launch velocity: 60.9"));

    scene->Keyboard('s');
    EXPECT_NEAR(scene->m_launchSpeed, 50.0f * std::pow(1.02f, 10.0f) * 0.98f, 1e-3f);
}

TEST_F(StickyProjectilesTest, HoldingASpeedKeyNeverOverflowsTheLaunchSpeed) {
    for (int i = 0; i < 20000; ++i) {
        scene->Keyboard('a');
    }
    EXPECT_TRUE(std::isfinite(scene->m_launchSpeed));
    scene->Keyboard('q');
    Frames(5);  // drag on the fast arrow stays finite
    EXPECT_TRUE(physics::IsFinite(scene->m_firedArrows[0]->GetPosition()));
}

TEST_F(StickyProjectilesTest, ModeKeyTogglesStickInMode) {
    scene->Keyboard('m');
    Frame();
    EXPECT_FALSE(scene->m_stickWithWeld);
    EXPECT_TRUE(HasLine("Current stick-in mode: create new fixture"));
    scene->Keyboard('m');
    EXPECT_TRUE(scene->m_stickWithWeld);
}

// The impact must exceed the target's hardness; circles never stick and are never stuck into.
struct ImpactCase {
    const char* name;
    b2Vec2 probePosition;  // where an extra arrow is put (unless ballOnLift)
    bool ballOnLift;       // use the ball's contact with the lift instead of a probe arrow
    b2Vec2 targetNear;     // a point near the target body's origin
    b2BodyType targetType;
    float impulseOverHardness;
    float hardness;
    bool sticks;
};

void PrintTo(const ImpactCase& c, std::ostream* os) {
    *os << c.name;
}

class StickyImpactTest : public StickyProjectilesTest,
                         public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(StickyImpactTest, RecordsAStickInOnlyForAHarderImpactOnANonCircle) {
    const ImpactCase& c = GetParam();
    Frame();  // the loaded arrow moves onto the wheel
    b2Body* target = BodyNear(scene->World(), c.targetNear, c.targetType);
    b2Body* projectile = c.ballOnLift
                             ? BodyNear(scene->World(), b2Vec2(40.0f, 54.75f), b2_dynamicBody)
                             : AddProbeArrow(c.probePosition);
    FindContacts();
    b2Contact* contact = ContactBetween(projectile, target);
    ASSERT_NE(contact, nullptr);

    b2ContactImpulse impulse = {};
    impulse.count = 1;
    impulse.normalImpulses[0] = c.hardness + c.impulseOverHardness;
    scene->PostSolve(contact, &impulse);

    if (c.sticks) {
        ASSERT_EQ(scene->m_stickyInfos.size(), 1u);
        EXPECT_EQ(scene->m_stickyInfos[0].projectileBody, projectile);
        EXPECT_EQ(scene->m_stickyInfos[0].targetBody, target);
    } else {
        EXPECT_TRUE(scene->m_stickyInfos.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Impacts, StickyImpactTest,
    ::testing::Values(
        ImpactCase{
            "FloorEqual", {-20.0f, 1.05f}, false, {0.0f, 0.0f}, b2_staticBody, 0.0f, 5.0f, false},
        ImpactCase{
            "FloorHarder", {-20.0f, 1.05f}, false, {0.0f, 0.0f}, b2_staticBody, 0.001f, 5.0f, true},
        ImpactCase{"LeftWallEqual",
                   {-48.95f, 20.0f},
                   false,
                   {0.0f, 0.0f},
                   b2_staticBody,
                   0.0f,
                   100.0f,
                   false},
        ImpactCase{"LeftWallHarder",
                   {-48.95f, 20.0f},
                   false,
                   {0.0f, 0.0f},
                   b2_staticBody,
                   0.01f,
                   100.0f,
                   true},
        ImpactCase{"TiltedPlankEqual",
                   {0.0f, 6.0f},
                   false,
                   {0.0f, 5.0f},
                   b2_staticBody,
                   0.0f,
                   1.0f,
                   false},
        ImpactCase{"TiltedPlankHarder",
                   {0.0f, 6.0f},
                   false,
                   {0.0f, 5.0f},
                   b2_staticBody,
                   1e-4f,
                   1.0f,
                   true},
        // the ball is a target: arrows stick into it, but it sticks into nothing
        ImpactCase{"ArrowIntoBall",
                   {40.0f, 54.75f},
                   false,
                   {40.0f, 54.75f},
                   b2_dynamicBody,
                   1e-3f,
                   1.0f,
                   true},
        ImpactCase{
            "BallOnLift", {0.0f, 0.0f}, true, {40.0f, 50.0f}, b2_kinematicBody, 1e6f, 5.0f, false},
        ImpactCase{"ArrowOnWheel",
                   {-34.0f, 5.0f},
                   false,
                   {-35.0f, 5.0f},
                   b2_dynamicBody,
                   1e6f,
                   0.0f,
                   false}),
    [](const ::testing::TestParamInfo<ImpactCase>& info) { return info.param.name; });

// Two records for one arrow in one step: it is handled once.
class StickInModeTest : public StickyProjectilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StickInModeTest, DuplicateRecordsForOneArrowStickItInOnce) {
    scene->m_stickWithWeld = GetParam();
    scene->Keyboard('q');
    b2Body* arrow = scene->m_firedArrows[0];
    b2Body* plank = TiltedPlank();
    const int joints = scene->World()->GetJointCount();
    const int bodies = scene->World()->GetBodyCount();
    const int fixtures = FixtureCount(scene->GroundBody()) + FixtureCount(plank);

    settings.pause = 1;  // no world step: only the records below
    scene->m_stickyInfos.push_back({arrow, scene->GroundBody()});
    scene->m_stickyInfos.push_back({arrow, plank});
    scene->m_stickyInfos.push_back({arrow, scene->GroundBody()});
    Frame();

    EXPECT_TRUE(scene->m_stickyInfos.empty());
    if (GetParam()) {
        EXPECT_EQ(scene->World()->GetJointCount(), joints + 1);
        EXPECT_EQ(scene->World()->GetBodyCount(), bodies);
        EXPECT_EQ(scene->m_firedArrows.size(), 1u);
    } else {
        EXPECT_EQ(scene->World()->GetJointCount(), joints);
        EXPECT_EQ(scene->World()->GetBodyCount(), bodies - 1);
        EXPECT_EQ(FixtureCount(scene->GroundBody()) + FixtureCount(plank), fixtures + 1);
        EXPECT_FALSE(IsInWorld(arrow));
        EXPECT_TRUE(scene->m_firedArrows.empty());
    }
    Frames(3);  // drag never reaches a destroyed arrow
}

// A fired arrow flies point first into the tilted plank and sticks there.
TEST_P(StickInModeTest, ArrowFiredAtStartSticksIntoTheTiltedPlank) {
    scene->m_stickWithWeld = GetParam();
    b2Body* plank = TiltedPlank();
    const int joints = scene->World()->GetJointCount();
    scene->Keyboard('q');
    b2Body* arrow = scene->m_firedArrows[0];

    bool stuck = false;
    float misalignment = 0.0f;  // in the last frame of the flight
    for (int i = 0; i < 120 && !stuck; ++i) {
        if (GetParam()) {
            const b2Vec2 v = arrow->GetLinearVelocity();
            misalignment = std::fabs(arrow->GetAngle() - std::atan2(v.y, v.x));
        }
        Frame();
        stuck = GetParam() ? scene->World()->GetJointCount() > joints : !IsInWorld(arrow);
    }
    ASSERT_TRUE(stuck);
    if (GetParam()) {
        // the launch nudge set it swinging; drag has turned it point first by now
        EXPECT_LT(misalignment, 0.03f);
        b2Joint* weld = scene->World()->GetJointList();
        ASSERT_EQ(weld->GetType(), e_weldJoint);
        EXPECT_EQ(weld->GetBodyA(), plank);
        EXPECT_EQ(weld->GetBodyB(), arrow);
        EXPECT_EQ(scene->m_firedArrows.size(), 1u);
    } else {
        EXPECT_EQ(FixtureCount(plank), 2);
        EXPECT_TRUE(scene->m_firedArrows.empty());
    }
    EXPECT_TRUE(IsInWorld(scene->m_loadedArrow));
}

INSTANTIATE_TEST_SUITE_P(Modes, StickInModeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Weld" : "NewFixture";
                         });

TEST_F(StickyProjectilesTest, WeldedArrowSwingsWithItsPlank) {
    b2Body* plank = HangingPlank();
    b2Body* arrow = AddProbeArrow(plank->GetPosition() + b2Vec2(-0.9f, 0.0f));
    settings.pause = 1;
    scene->m_stickyInfos.push_back({arrow, plank});
    Frame();
    settings.pause = 0;

    const b2Vec2 tipInPlank = plank->GetLocalPoint(arrow->GetWorldPoint(b2Vec2(0.6f, 0.0f)));
    plank->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
    Frames(30);
    const b2Vec2 tipNow = plank->GetLocalPoint(arrow->GetWorldPoint(b2Vec2(0.6f, 0.0f)));
    EXPECT_NEAR(tipNow.x, tipInPlank.x, 0.02f);
    EXPECT_NEAR(tipNow.y, tipInPlank.y, 0.02f);
    EXPECT_GT(std::fabs(plank->GetAngle()), 0.01f) << "the plank did swing";
}

TEST_F(StickyProjectilesTest, NewFixtureTakesTheArrowsPlaceOnTheTarget) {
    scene->m_stickWithWeld = false;
    b2Body* plank = HangingPlank();
    b2Body* arrow = AddProbeArrow(plank->GetPosition() + b2Vec2(-0.9f, 0.5f), 0.3f);
    const b2Vec2 tip = arrow->GetWorldPoint(b2Vec2(0.6f, 0.0f));
    const b2Vec2 tail = arrow->GetWorldPoint(b2Vec2(-1.4f, 0.0f));
    settings.pause = 1;
    scene->m_stickyInfos.push_back({arrow, plank});
    Frame();

    ASSERT_FALSE(IsInWorld(arrow));
    ASSERT_EQ(FixtureCount(plank), 2);
    b2Fixture* added = *physics::Fixtures(plank).begin();  // the library prepends new fixtures
    EXPECT_TRUE(added->TestPoint(tip - 0.05f * (tip - tail)));
    EXPECT_TRUE(added->TestPoint(tail + 0.05f * (tip - tail)));
    EXPECT_EQ(physics::GetUserData<float>(added), nullptr) << "the new fixture is no target";
    EXPECT_FLOAT_EQ(added->GetDensity(), 1.0f);
}

TEST_F(StickyProjectilesTest, LoadedArrowTurnedIntoAFixtureIsReplaced) {
    scene->m_stickWithWeld = false;
    const int bodies = scene->World()->GetBodyCount();
    const int groundFixtures = FixtureCount(scene->GroundBody());
    settings.pause = 1;
    scene->m_stickyInfos.push_back({scene->m_loadedArrow, scene->GroundBody()});
    Frame();

    // (the new arrow may reuse the old one's memory, so compare counts, not pointers)
    EXPECT_EQ(FixtureCount(scene->GroundBody()), groundFixtures + 1);
    EXPECT_EQ(scene->World()->GetBodyCount(), bodies);
    ASSERT_TRUE(IsInWorld(scene->m_loadedArrow));
    EXPECT_EQ(scene->m_loadedArrow->GetGravityScale(), 0.0f);
    settings.pause = 0;
    Frame();
    EXPECT_NEAR(scene->m_loadedArrow->GetPosition().x, -31.5f, 0.1f);
    scene->Keyboard('q');
    Frames(2);
    EXPECT_EQ(scene->m_firedArrows.size(), 1u);
}

TEST_F(StickyProjectilesTest, BodiesConsumedInOneStepAreNotTouchedAgain) {
    // The arrow sticks into the plank while the plank sticks into the floor: whichever
    // comes first, the other record must not use a destroyed body.
    scene->m_stickWithWeld = false;
    scene->Keyboard('q');
    b2Body* arrow = scene->m_firedArrows[0];
    b2Body* plank = HangingPlank();
    settings.pause = 1;
    scene->m_stickyInfos.push_back({arrow, plank});
    scene->m_stickyInfos.push_back({plank, scene->GroundBody()});
    Frame();
    EXPECT_FALSE(IsInWorld(plank));
    Frames(3);
    EXPECT_TRUE(scene->m_firedArrows.empty() || IsInWorld(scene->m_firedArrows[0]));
}

TEST_F(StickyProjectilesTest, TheGroundIsNeverConsumedAsAProjectile) {
    scene->m_stickWithWeld = false;
    settings.pause = 1;
    scene->m_stickyInfos.push_back({scene->GroundBody(), HangingPlank()});
    scene->m_stickyInfos.push_back({scene->m_kinematicPlank, HangingPlank()});
    Frame();
    EXPECT_TRUE(IsInWorld(scene->GroundBody()));
    EXPECT_TRUE(IsInWorld(scene->m_kinematicPlank));
    settings.pause = 0;
    Frames(2);
}

TEST_F(StickyProjectilesTest, LiftCarriesTheBallAtXForty) {
    Frames(120);
    const b2Vec2 lift = scene->m_kinematicPlank->GetPosition();
    EXPECT_NEAR(lift.x, 40.0f, 1e-3f);
    EXPECT_GT(lift.y, 50.5f) << "rising with the sine";
    b2Body* ball = BodyNear(scene->World(), lift + b2Vec2(0.0f, 4.75f), b2_dynamicBody);
    EXPECT_NEAR(ball->GetPosition().y - lift.y, 4.75f, 0.05f);
}

// The arrow graphic, read back from the window: a thin shaft line instead of a filled
// diamond. The view is zoomed onto the loaded arrow (shaft along y = 5).
class ArrowGraphicTest : public StickyProjectilesTest {
protected:
    // Draws one frame of `s` zoomed onto its loaded arrow; returns the brightness of a
    // pixel on the shaft and of one inside the diamond but off the shaft.
    std::pair<float, float> DrawArrow(zentar_StickyProjectiles* s) {
        testsupport::SetWorldProjection(-33.0f, -30.0f, 4.0f, 6.0f);  // 640 x 480 pixels
        testsupport::ClearWindow();
        s->StepFrame(&settings);
        auto brightness = [](const std::array<float, 3>& rgb) { return rgb[0] + rgb[1] + rgb[2]; };
        // body point (-0.5, 0) is world (-32, 5): pixel x = (1 / 3) * 640, y = 240
        // the shaft lies on the boundary between two pixel rows
        const float onShaft = std::max(brightness(testsupport::ReadPixel(213, 239)),
                                       brightness(testsupport::ReadPixel(213, 240)));
        // body point (-0.5, 0.04) lies inside the diamond, 9.6 pixels above the shaft
        const float offShaft = brightness(testsupport::ReadPixel(213, 250));
        return {onShaft, offShaft};
    }
};

TEST_F(ArrowGraphicTest, ArrowsAreDrawnAsALineGraphicOrAsFilledDiamonds) {
    auto [onShaft, offShaft] = DrawArrow(scene.get());
    EXPECT_GT(onShaft, 1.5f) << "white-to-red shaft";
    EXPECT_LT(offShaft, 0.05f) << "no fill";

    scene->Keyboard('w');
    std::tie(onShaft, offShaft) = DrawArrow(scene.get());
    EXPECT_GT(offShaft, 0.1f) << "translucent fill";
}

TEST_F(ArrowGraphicTest, GraphicSwitchStartsOverInANewSceneInstance) {
    scene->Keyboard('w');
    ASSERT_FALSE(scene->m_arrowDraw.ShowsArrowGraphic());
    scene.reset();
    auto next = std::make_unique<zentar_StickyProjectiles>();
    EXPECT_TRUE(next->m_arrowDraw.ShowsArrowGraphic());
    EXPECT_LT(DrawArrow(next.get()).second, 0.05f) << "the line graphic again";
    EXPECT_TRUE(next->m_stickWithWeld) << "the stick-in mode starts over";
    EXPECT_FLOAT_EQ(next->m_launchSpeed, 50.0f);
}

TEST_F(ArrowGraphicTest, OtherPolygonsKeepTheUsualDrawing) {
    // A box has no two corners closer than 0.25: drawn filled even with the graphic on.
    testsupport::SetWorldProjection(-1.0f, 1.0f, -1.0f, 1.0f);
    testsupport::ClearWindow();
    const b2Vec2 square[4] = {b2Vec2(-0.5f, -0.5f), b2Vec2(0.5f, -0.5f), b2Vec2(0.5f, 0.5f),
                              b2Vec2(-0.5f, 0.5f)};
    scene->m_arrowDraw.DrawSolidPolygon(square, 4, b2Color(0.9f, 0.7f, 0.7f));
    const std::array<float, 3> centre = testsupport::ReadPixel(320, 240);
    EXPECT_NEAR(centre[0], 0.45f * 0.5f, 0.02f);
}

}  // namespace
