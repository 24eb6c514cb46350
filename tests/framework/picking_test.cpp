// Dragging bodies with the mouse joint, aiming and launching bombs.
#include <cmath>

#include "tests/framework/scene_fixture.h"

namespace fwtest {
namespace {

void ExpectVec(const b2Vec2& actual, const b2Vec2& expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// The density sets the mass: the 2 by 2 test box weighs 0.4 at density 0.1 and 200 at density 50,
// so the expected force limits are 400 and 200000.
struct PickCase {
    const char* name;
    float density;
};

// Test names show the case's name only.
void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.name;
}

class PickDynamicTest : public SceneTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickDynamicTest, ClickInsideADynamicBoxGrabsItAtTheClickedPoint) {
    b2Body* box = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1, GetParam().density);
    // Put to sleep first, so that the awake check at the end shows that the press woke it.
    box->SetAwake(false);
    // Inside the box but off its centre, so a joint anchored at the body's origin would fail the
    // anchor check.
    const b2Vec2 click(0.3f, 10.7f);

    scene.MouseDown(click);

    ASSERT_NE(scene.MouseJoint(), nullptr);
    EXPECT_EQ(scene.MouseJoint()->GetBodyA(), scene.GroundBody());
    EXPECT_EQ(scene.MouseJoint()->GetBodyB(), box);
    // No step has run yet, so the anchor on the body and the target still coincide and the drag
    // starts with no pull.
    ExpectVec(scene.MouseJoint()->GetAnchorB(), click);
    ExpectVec(scene.MouseJoint()->GetTarget(), click);
    EXPECT_FLOAT_EQ(scene.MouseJoint()->GetMaxForce(), 1000.0f * box->GetMass());
    EXPECT_FALSE(scene.MouseJoint()->GetCollideConnected());
    // Both densities expect the same frequency and damping ratio, so the spring's response must
    // not depend on the mass.
    const physics::Spring spring = physics::GetSpring(scene.MouseJoint());
    EXPECT_NEAR(spring.frequencyHz, 5.0f, 1e-3f);
    EXPECT_NEAR(spring.dampingRatio, 0.7f, 1e-3f);
    EXPECT_TRUE(box->IsAwake());
    ExpectVec(scene.MouseWorld(), click);
}

// Light and heavy boxes: the force limit scales with the mass.
INSTANTIATE_TEST_SUITE_P(Densities, PickDynamicTest,
                         ::testing::Values(PickCase{"light", 0.1f}, PickCase{"heavy", 50.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, DraggingMovesTheBodyAndReleaseEndsTheDrag) {
    settings.hz = 60.0f;
    // With no gravity the mouse joint is the only thing pulling, so the box settles on the target
    // itself.
    scene.World()->SetGravity(b2Vec2(0, 0));
    b2Body* box = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 0.5f, 0.5f);
    // Grabbing the box at its centre lets its position be compared directly with the target later.
    scene.MouseDown(b2Vec2(0, 10));
    ASSERT_NE(scene.MouseJoint(), nullptr);

    const b2Vec2 target(4, 12);
    scene.MouseMove(target);
    // The target moves at once; the body follows only as steps run.
    ExpectVec(scene.MouseJoint()->GetTarget(), target);
    ExpectVec(scene.MouseWorld(), target);
    // 120 steps at 60 Hz give the 5 Hz damped spring two seconds to settle.
    for (int i = 0; i < 120; ++i)
        StepOnce();
    ExpectVec(box->GetPosition(), target, 0.05f);

    scene.MouseUp(target);
    EXPECT_EQ(scene.MouseJoint(), nullptr);
    EXPECT_EQ(scene.World()->GetJointCount(), 0);
    // The release of a drag must not count as the end of a bomb aim.
    EXPECT_EQ(scene.Bomb(), nullptr);
}

struct MissCase {
    const char* name;
    b2BodyType type;
    b2Vec2 click;
};

// Test names show the case's name only.
void PrintTo(const MissCase& c, std::ostream* os) {
    *os << c.name;
}

// A unit box at the origin of each case's type; only dynamic bodies are ever picked, and only
// by a point inside a shape.
const MissCase k_missCases[] = {
    {"staticBox", b2_staticBody, {0.2f, 0.2f}},
    {"kinematicBox", b2_kinematicBody, {0.2f, 0.2f}},
    {"emptySpace", b2_dynamicBody, {5.0f, 5.0f}},
    {"justOutsideTheEdge", b2_dynamicBody, {1.0005f, 0.0f}},
};

// The case 0.0005 beyond the edge at x = 1 still falls inside the slightly enlarged broad-phase
// box, so only the exact point-in-shape test can reject it.
class PickMissTest : public SceneTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(PickMissTest, CreatesNoJoint) {
    const MissCase& c = GetParam();
    AddBox(scene.World(), c.type, b2Vec2(0, 0), 1, 1);
    scene.MouseDown(c.click);
    EXPECT_EQ(scene.MouseJoint(), nullptr);
    EXPECT_EQ(scene.World()->GetJointCount(), 0);
    // The cursor position is recorded even when the press grabs nothing.
    ExpectVec(scene.MouseWorld(), c.click);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickMissTest, ::testing::ValuesIn(k_missCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both points lie in the circle's bounding box, which spans -1 to 1. (0.9, 0.9) is about 1.27 from
// the centre and misses; (0.6, 0.6) is about 0.85 away and hits.
TEST_F(SceneTest, PointInABoundingBoxCornerButOutsideTheCircleIsNotPicked) {
    AddCircle(scene.World(), b2_dynamicBody, b2Vec2(0, 0), 1.0f);
    scene.MouseDown(b2Vec2(0.9f, 0.9f));
    EXPECT_EQ(scene.MouseJoint(), nullptr);
    scene.MouseDown(b2Vec2(0.6f, 0.6f));
    EXPECT_NE(scene.MouseJoint(), nullptr);
}

// The click lies inside both boxes, so the search has to pass over the static one, whichever it
// meets first.
TEST_F(SceneTest, ADynamicBodyOverStaticGroundIsPicked) {
    AddBox(scene.World(), b2_staticBody, b2Vec2(0, 0), 5, 5);
    b2Body* box = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 0), 1, 1);
    scene.MouseDown(b2Vec2(0.5f, 0.5f));
    ASSERT_NE(scene.MouseJoint(), nullptr);
    EXPECT_EQ(scene.MouseJoint()->GetBodyB(), box);
}

TEST_F(SceneTest, PressesDuringADragKeepTheDrag) {
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1);
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(5, 10), 1, 1);
    scene.MouseDown(b2Vec2(0, 10));
    b2MouseJoint* drag = scene.MouseJoint();
    ASSERT_NE(drag, nullptr);

    // This point is the centre of the second box and would start a drag of its own if none were in
    // progress.
    scene.MouseDown(b2Vec2(5, 10));
    EXPECT_EQ(scene.MouseJoint(), drag);
    ExpectVec(scene.MouseWorld(), b2Vec2(5, 10));

    // A shift press during a drag starts no aim either, though it still updates the cursor
    // position.
    scene.ShiftMouseDown(b2Vec2(6, 6));
    EXPECT_FALSE(scene.BombSpawning());
    ExpectVec(scene.MouseWorld(), b2Vec2(6, 6));
    EXPECT_EQ(scene.World()->GetJointCount(), 1);
}

// --- bombs ---

void ExpectBomb(b2Body* bomb) {
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->GetType(), b2_dynamicBody);
    EXPECT_TRUE(bomb->IsBullet());
    b2Fixture* fixture = *physics::Fixtures(bomb).begin();
    ASSERT_NE(fixture, nullptr);
    // No next fixture means that the circle checked here is the bomb's only one.
    EXPECT_EQ(fixture->GetNext(), nullptr);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.3f);
    // The cast relies on the type check above, which leaves the helper when the shape is not a
    // circle.
    ExpectVec(static_cast<b2CircleShape*>(fixture->GetShape())->m_p, b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 20.0f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_FALSE(fixture->IsSensor());
}

TEST_F(SceneTest, ShiftDragLaunchesABombFromThePressPointAwayFromTheRelease) {
    const b2Vec2 a(2, 8), b(1, 6);
    scene.ShiftMouseDown(a);
    EXPECT_TRUE(scene.BombSpawning());
    ExpectVec(scene.BombSpawnPoint(), a);
    // The press only starts the aim; the bomb is created on release.
    EXPECT_EQ(scene.Bomb(), nullptr);

    scene.MouseMove(b);
    ExpectVec(scene.MouseWorld(), b);
    scene.MouseUp(b);

    EXPECT_FALSE(scene.BombSpawning());
    ExpectBomb(scene.Bomb());
    ExpectVec(scene.Bomb()->GetPosition(), a);
    // The launch works like a slingshot: a - b is (1, 2), so the bomb leaves at (30, 60), opposite
    // to the pull.
    ExpectVec(scene.Bomb()->GetLinearVelocity(), 30.0f * (a - b));
}

TEST_F(SceneTest, ShiftClickInPlaceDropsABombWithNoVelocity) {
    const b2Vec2 a(-3, 12);
    scene.ShiftMouseDown(a);
    scene.MouseUp(a);
    ExpectBomb(scene.Bomb());
    ExpectVec(scene.Bomb()->GetLinearVelocity(), b2Vec2(0, 0));
    // The first step shows that the bomb is a live body: gravity pulls it down, and with no
    // sideways speed its x stays put.
    StepOnce();
    EXPECT_LT(scene.Bomb()->GetPosition().y, a.y);
    EXPECT_FLOAT_EQ(scene.Bomb()->GetPosition().x, a.x);
}

// A launch destroys the bomb before it, so the world never holds two. The bullet count confirms
// that the body left beside the ground is a bomb.
TEST_F(SceneTest, TwoQuickBombsLeaveOnlyTheSecond) {
    scene.LaunchBomb();
    scene.LaunchBomb();
    ExpectBomb(scene.Bomb());
    EXPECT_EQ(scene.World()->GetBodyCount(), 2);  // the ground and one bomb
    int bullets = 0;
    for (b2Body* body = scene.World()->GetBodyList(); body; body = body->GetNext()) {
        bullets += body->IsBullet() ? 1 : 0;
    }
    EXPECT_EQ(bullets, 1);

    // From above the middle, aimed down at it.
    const b2Vec2 position = scene.Bomb()->GetPosition();
    EXPECT_FLOAT_EQ(position.y, 30.0f);
    EXPECT_GE(position.x, -15.0f);
    EXPECT_LE(position.x, 15.0f);
    // The velocity points from the bomb towards the origin and grows with the distance: from (10,
    // 30) it would be (-50, -150).
    ExpectVec(scene.Bomb()->GetLinearVelocity(), -5.0f * position);
}

TEST_F(SceneTest, ReleaseWithNothingInProgressDoesNothing) {
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1);
    scene.MouseUp(b2Vec2(0, 10));
    scene.CompleteBombSpawn(b2Vec2(0, 10));
    EXPECT_EQ(scene.Bomb(), nullptr);
    EXPECT_EQ(scene.MouseJoint(), nullptr);
    // The ground and the box: neither call added a body.
    EXPECT_EQ(scene.World()->GetBodyCount(), 2);
    EXPECT_EQ(scene.World()->GetJointCount(), 0);
}

// The first launch is valid on purpose: the refused second one still removes the earlier bomb,
// which leaves only the ground.
TEST_F(SceneTest, BombAtAPositionTheLibraryCannotTakeIsNotLaunched) {
    scene.LaunchBomb(b2Vec2(0, 5), b2Vec2(0, 0));
    scene.LaunchBomb(b2Vec2(std::nanf(""), 5), b2Vec2(0, 0));
    EXPECT_EQ(scene.Bomb(), nullptr);
    EXPECT_EQ(scene.World()->GetBodyCount(), 1);
    // The world must still step normally after the refusal.
    StepOnce();
}

// --- overlays ---

TEST_F(SceneTest, DragOverlayShowsBothEndsInGreenJoinedByAGreyLine) {
    settings.drawShapes = 0;
    settings.pause = 1;  // keep the body where it is
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 5), 1, 1);
    const b2Vec2 grabbed(0, 5), target(4, 5);
    scene.MouseDown(grabbed);
    scene.MouseMove(target);
    // The overlay is drawn during the step, so the press and the move have to come first.
    StepOnce();
    // The 4-pixel points show just above and below the line drawn over them.
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(grabbed.x), PixelY(grabbed.y) + 1), 0, 1,
                             0);
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(target.x), PixelY(target.y) - 1), 0, 1,
                             0);
    // (2, 5) is halfway between the two ends, where only the line can show.
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(2), PixelY(5)), 0.8f, 0.8f, 0.8f);
}

TEST_F(SceneTest, AimOverlayShowsTheSpawnPointInBlueAndALineToTheCursor) {
    const b2Vec2 a(-4, 6), cursor(0, 6);
    scene.ShiftMouseDown(a);
    scene.MouseMove(cursor);
    StepOnce();
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(a.x), PixelY(a.y)), 0, 0, 1);
    // Halfway from the spawn point to the cursor, clear of the blue point.
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(-2), PixelY(6)), 0.8f, 0.8f, 0.8f);

    scene.MouseUp(cursor);
    // Without clearing, the line of the earlier frame would still be in the window and the black
    // check would fail.
    testsupport::ClearWindow();
    // Keeps the bomb just launched from being drawn, so a lit pixel could come only from a
    // leftover aim line.
    settings.drawShapes = 0;
    StepOnce();
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(-2), PixelY(6)), 0, 0, 0);
}

}  // namespace
}  // namespace fwtest
