// The scene base's step: time step, pause and single step, draw flags and world switches,
// status text, the timing record, contact points and the destruction listener.
#include <cstdio>
#include <cstdlib>

#include "tests/framework/scene_fixture.h"

namespace fwtest {
namespace {

struct StepCase {
    const char* name;
    float hz;
    int32 pause;
    int32 singleStep;
    bool advances;          // the world moves and m_stepCount grows
    bool pauseLine;         // "****PAUSED****" is the first status line
    int32 singleStepAfter;  // settings.singleStep after the step
};

// Test names show the case's name only.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

const StepCase k_stepCases[] = {
    {"running", 60.0f, 0, 0, true, false, 0},
    {"paused", 60.0f, 1, 0, false, true, 0},
    {"pausedSingleStep", 60.0f, 1, 1, true, true, 0},
    {"singleStepIgnoredWhileRunning", 60.0f, 0, 1, true, false, 1},
    {"zeroHz", 0.0f, 0, 0, false, false, 0},
    {"negativeHz", -30.0f, 0, 0, false, false, 0},
    {"pausedSingleStepZeroHz", 0.0f, 1, 1, false, true, 0},
};

class StepRulesTest : public SceneTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepRulesTest, TimeStepPauseAndStepCount) {
    const StepCase& c = GetParam();
    b2Body* box = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 0.5f, 0.5f);
    settings.hz = c.hz;
    settings.pause = c.pause;
    settings.singleStep = c.singleStep;

    const auto printed = StepOnce();

    EXPECT_EQ(scene.StepCount(), c.advances ? 1 : 0);
    EXPECT_EQ(settings.singleStep, c.singleStepAfter);
    if (c.advances) {
        // One step of 1/hz under gravity -10.
        EXPECT_NEAR(box->GetLinearVelocity().y, -10.0f / c.hz, 1e-4f);
        EXPECT_LT(box->GetPosition().y, 10.0f);
    } else {
        EXPECT_EQ(box->GetPosition().y, 10.0f);
        EXPECT_EQ(box->GetLinearVelocity().y, 0.0f);
    }
    if (c.pauseLine) {
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed[0], "****PAUSED****");
        EXPECT_EQ(scene.TextLine(), 45);
    } else {
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(scene.TextLine(), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StepRulesTest, ::testing::ValuesIn(k_stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, SingleStepWhilePausedTakesExactlyOneStep) {
    settings.pause = 1;
    settings.singleStep = 1;
    StepOnce();
    StepOnce();
    StepOnce();
    EXPECT_EQ(scene.StepCount(), 1);
    settings.pause = 0;
    StepOnce();
    EXPECT_EQ(scene.StepCount(), 2);
}

struct FlagCase {
    const char* name;
    int32 shapes, joints, aabbs, pairs, centres;
    uint32 flags;
};

// Test names show the case's name only.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

const FlagCase k_flagCases[] = {
    {"defaults", 1, 1, 0, 0, 0, b2Draw::e_shapeBit | b2Draw::e_jointBit},
    {"none", 0, 0, 0, 0, 0, 0},
    {"all", 1, 1, 1, 1, 1, 0x1f},
    {"boxesAndPairs", 0, 0, 1, 1, 0, b2Draw::e_aabbBit | b2Draw::e_pairBit},
    {"centresOnly", 0, 0, 0, 0, 1, b2Draw::e_centerOfMassBit},
};

class DrawFlagsTest : public SceneTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(DrawFlagsTest, SettingsSelectTheDrawerFlags) {
    const FlagCase& c = GetParam();
    settings.drawShapes = c.shapes;
    settings.drawJoints = c.joints;
    settings.drawAABBs = c.aabbs;
    settings.drawPairs = c.pairs;
    settings.drawCenterOfMasses = c.centres;
    // Switches that the drawer does not see.
    settings.drawContactPoints = 1;
    settings.drawStatistics = 0;
    StepOnce();
    EXPECT_EQ(scene.Drawer().GetFlags(), c.flags);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawFlagsTest, ::testing::ValuesIn(k_flagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, WorldSwitchesFollowTheSettingsEveryStep) {
    settings.enableWarmStarting = 0;
    settings.enableTimeOfImpact = 0;
    settings.enableSubStepping = 1;
    StepOnce();
    EXPECT_FALSE(scene.World()->GetWarmStarting());
    EXPECT_FALSE(scene.World()->GetContinuousPhysics());
    EXPECT_TRUE(scene.World()->GetSubStepping());

    settings.enableWarmStarting = 1;
    settings.enableTimeOfImpact = 1;
    settings.enableSubStepping = 0;
    StepOnce();
    EXPECT_TRUE(scene.World()->GetWarmStarting());
    EXPECT_TRUE(scene.World()->GetContinuousPhysics());
    EXPECT_FALSE(scene.World()->GetSubStepping());
}

// A world whose solver diverges stops stepping where it was, and says so every frame.
TEST_F(SceneTest, ADivergingWorldStopsWhereItWasAndSaysSo) {
    b2Body* body = AddCircle(scene.World(), b2_dynamicBody, b2Vec2(1.0f, 2.0f), 0.5f);
    // A hinge anchored far beyond any sane place: the position solver throws the body there.
    b2RevoluteJointDef hinge;
    hinge.bodyA = scene.GroundBody();
    hinge.bodyB = body;
    hinge.localAnchorA.Set(10.0f * physics::k_divergedCoordinate, 0.0f);
    ASSERT_NE(physics::CreateJoint(scene.World(), hinge), nullptr);

    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<std::string> shown = StepOnce();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], "Stepping stopped at step 1: the solver diverged (restart rebuilds)");
        EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 2.0f));
        EXPECT_EQ(scene.StepStoppedAt(), 1);
        EXPECT_EQ(scene.StepCount(), 0);
    }
}

TEST_F(SceneTest, StepOverTheBudgetStopsSteppingAndSaysSo) {
    // No step takes less than no time: with a budget below zero the first step is over it.
    b2Body* body = AddCircle(scene.World(), b2_dynamicBody, b2Vec2(1.0f, 2.0f), 0.5f);
    settings.stepBudgetMs = -1.0f;
    StepOnce();
    const b2Vec2 afterFirstStep = body->GetPosition();
    EXPECT_LT(afterFirstStep.y, 2.0f);  // the step that went over the budget stands
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<std::string> shown = StepOnce();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].rfind("Stepping stopped at step 1: it took ", 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find("ms, over the step budget of -1 ms (restart rebuilds)"),
                  std::string::npos)
            << shown[0];
        EXPECT_EQ(body->GetPosition(), afterFirstStep);
        EXPECT_EQ(scene.StepCount(), 1);
    }
}

TEST_F(SceneTest, StatisticsLinesReportTheWorldsCounts) {
    // A box resting on the ground box and a second box hinged to the ground far away.
    AddBoxFixture(scene.GroundBody(), 50, 1);
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 1.5f), 0.5f, 0.5f);
    b2Body* hinged = AddBox(scene.World(), b2_dynamicBody, b2Vec2(30, 20), 0.5f, 0.5f);
    b2RevoluteJointDef jd;
    jd.Initialize(scene.GroundBody(), hinged, b2Vec2(30, 21));
    scene.World()->CreateJoint(&jd);

    settings.drawStatistics = 1;
    StepOnce();
    const auto printed = StepOnce();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "bodies/contacts/joints = 3/1/1");
    char expected[128];
    std::snprintf(expected, sizeof(expected), "proxies/height/balance/quality = 3/%d/%d/%g",
                  scene.World()->GetTreeHeight(), scene.World()->GetTreeBalance(),
                  static_cast<double>(scene.World()->GetTreeQuality()));
    EXPECT_EQ(printed[1], expected);
    EXPECT_EQ(scene.TextLine(), 60);
}

TEST_F(SceneTest, StatisticsCountATwoSidedChainOnce) {
    // Four edges, and a box resting on the middle of one of them.
    const b2Vec2 points[] = {{-10, 0}, {-5, 0}, {0, 0}, {5, 0}, {10, 0}};
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, points, 5));
    b2FixtureDef fd;
    fd.shape = &chain;
    ASSERT_NE(physics::CreateFixture(scene.GroundBody(), fd), nullptr);
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(2.5f, 0.5f), 0.5f, 0.5f);

    settings.drawStatistics = 1;
    StepOnce();
    const auto printed = StepOnce();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "bodies/contacts/joints = 2/1/0");
    EXPECT_EQ(printed[1].rfind("proxies/height/balance/quality = 5/", 0), 0u) << printed[1];
}

TEST_F(SceneTest, StatusLinesFollowEachOtherFifteenPixelsApart) {
    settings.pause = 1;
    settings.drawStatistics = 1;
    settings.drawProfile = 1;
    const auto printed = StepOnce();
    ASSERT_EQ(printed.size(), 1u + 2u + 8u);
    EXPECT_EQ(printed[0], "****PAUSED****");
    EXPECT_EQ(printed[1].rfind("bodies/contacts/joints = ", 0), 0u);
    EXPECT_EQ(printed[3].rfind("step [ave] (max) = ", 0), 0u);
    EXPECT_EQ(scene.TextLine(), 30 + 11 * 15);
}

TEST_F(SceneTest, ProfileAverageIsZeroUntilTheFirstPositiveStep) {
    AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 0.5f, 0.5f);
    settings.pause = 1;
    settings.drawProfile = 1;
    StepOnce();
    const auto printed = StepOnce();
    const char* const prefixes[] = {"step",           "collide",        "solve",    "solve init",
                                    "solve velocity", "solve position", "solveTOI", "broad-phase"};
    ASSERT_EQ(printed.size(), 1u + 8u);
    for (int i = 0; i < 8; ++i) {
        const std::string& line = printed[1 + i];
        EXPECT_EQ(line.rfind(std::string(prefixes[i]) + " [ave] (max) = ", 0), 0u) << line;
        EXPECT_NE(line.find("[  0.00]"), std::string::npos) << line;
    }
}

// The per-phase fields of a profile, in the order of the profile lines.
constexpr float b2Profile::*k_phases[] = {
    &b2Profile::step,      &b2Profile::collide,       &b2Profile::solve,
    &b2Profile::solveInit, &b2Profile::solveVelocity, &b2Profile::solvePosition,
    &b2Profile::solveTOI,  &b2Profile::broadphase,
};

TEST_F(SceneTest, TimingRecordFollowsEveryStepPausedOrNot) {
    for (int i = 0; i < 20; ++i) {
        AddBox(scene.World(), b2_dynamicBody, b2Vec2(i - 10.0f, 10.0f + i), 0.4f, 0.4f);
    }
    b2Profile sum = {}, max = {};
    for (int frame = 0; frame < 12; ++frame) {
        settings.pause = frame % 3 == 0;  // every third frame is a zero-length step
        StepOnce();
        const b2Profile& last = scene.World()->GetProfile();
        for (auto phase : k_phases) {
            sum.*phase += last.*phase;
            max.*phase = std::max(max.*phase, last.*phase);
        }
    }
    EXPECT_EQ(scene.StepCount(), 8);
    for (auto phase : k_phases) {
        EXPECT_FLOAT_EQ(scene.TotalProfile().*phase, sum.*phase);
        EXPECT_EQ(scene.MaxProfile().*phase, max.*phase);
    }

    // The printed average divides the sums by the positive steps only.
    settings.pause = 1;
    settings.drawProfile = 1;
    const auto printed = StepOnce();
    const b2Profile& last = scene.World()->GetProfile();
    char expected[128];
    std::snprintf(expected, sizeof(expected), "solveTOI [ave] (max) = %5.2f [%6.2f] (%6.2f)",
                  static_cast<double>(last.solveTOI),
                  static_cast<double>(scene.TotalProfile().solveTOI / 8.0f),
                  static_cast<double>(scene.MaxProfile().solveTOI));
    ASSERT_EQ(printed.size(), 9u);
    EXPECT_EQ(printed[7], expected);
}

TEST_F(SceneTest, WorldDrawsItselfThroughTheDrawerByTheFlags) {
    // A static unit box at (0, 5): its fill shows at the centre, its broad-phase box (the
    // polygon skin and the tree's margin added) just outside its right side.
    AddBox(scene.World(), b2_staticBody, b2Vec2(0, 5), 1, 1);
    const float aabbRight = 1.0f + b2_polygonRadius + b2_aabbExtension;
    auto centre = [&] { return testsupport::ReadPixel(PixelX(0), PixelY(5)); };
    auto aabbEdge = [&] { return testsupport::ReadPixel(PixelX(aabbRight), PixelY(5.5f)); };

    settings.drawShapes = 1;
    settings.drawAABBs = 0;
    StepOnce();
    EXPECT_GT(centre()[0], 0.1f);
    EXPECT_EQ(aabbEdge()[0], 0.0f);

    testsupport::ClearWindow();
    settings.drawShapes = 0;
    settings.drawAABBs = 1;
    StepOnce();
    EXPECT_EQ(centre()[0], 0.0f);
    EXPECT_GT(aabbEdge()[0], 0.1f);
}

// --- contact points ---

// `count` boxes standing side by side on a wide ground, just touching it: two new contact
// points each in the first step.
std::vector<b2Body*> StandBoxesOnGround(Test& scene, int count) {
    AddBoxFixture(scene.GroundBody(), count * 1.5f, 1.0f, b2FixtureDef(), b2Vec2(0, -1.0f));
    std::vector<b2Body*> boxes;
    for (int i = 0; i < count; ++i) {
        boxes.push_back(AddBox(scene.World(), b2_dynamicBody,
                               b2Vec2(-count * 0.75f + i * 1.5f, 0.495f), 0.5f, 0.5f));
    }
    return boxes;
}

class ContactCapTest : public SceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(ContactCapTest, RecordsAtMostTheBufferCapacity) {
    const int boxes = GetParam();
    StandBoxesOnGround(scene, boxes);
    StepOnce();
    EXPECT_EQ(scene.PointCount(), std::min(2 * boxes, k_maxContactPoints));
    for (int i = 0; i < scene.PointCount(); ++i) {
        EXPECT_EQ(scene.Points()[i].state, b2_addState);
    }
}

// Below, at and above 2048 points (two per box).
INSTANTIATE_TEST_SUITE_P(Boxes, ContactCapTest, ::testing::Values(3, 1024, 1100));

TEST_F(SceneTest, ContactPointsAreNewThenPersistAndAreRefilledEveryStep) {
    const auto boxes = StandBoxesOnGround(scene, 1);
    b2Fixture* ground = *physics::Fixtures(scene.GroundBody()).begin();
    b2Fixture* box = *physics::Fixtures(boxes[0]).begin();

    StepOnce();
    ASSERT_EQ(scene.PointCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const ContactPoint& cp = scene.Points()[i];
        EXPECT_EQ(cp.state, b2_addState);
        EXPECT_TRUE((cp.fixtureA == ground && cp.fixtureB == box) ||
                    (cp.fixtureA == box && cp.fixtureB == ground));
        EXPECT_NEAR(std::fabs(cp.normal.y), 1.0f, 1e-5f);
        EXPECT_NEAR(cp.position.y, 0.0f, 0.02f);
        EXPECT_NEAR(std::fabs(cp.position.x - boxes[0]->GetPosition().x), 0.5f, 0.02f);
    }

    // The continuous solver may update a contact a second time in a step, which records its
    // points again.
    StepOnce();
    ASSERT_GE(scene.PointCount(), 2);
    EXPECT_EQ(scene.Points()[0].state, b2_persistState);
    EXPECT_EQ(scene.Points()[1].state, b2_persistState);

    scene.World()->DestroyBody(boxes[0]);
    StepOnce();
    EXPECT_EQ(scene.PointCount(), 0);
}

TEST_F(SceneTest, ContactsWithEitherSideOfAChainNameTheChainsFixture) {
    const b2Vec2 points[] = {{-5, 0}, {0, 0}, {5, 0}};
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, points, 3));
    b2FixtureDef fd;
    fd.shape = &chain;
    b2Fixture* visible = physics::CreateFixture(scene.GroundBody(), fd);
    ASSERT_NE(visible, nullptr);
    b2Body* above = AddBox(scene.World(), b2_dynamicBody, b2Vec2(-2.5f, 0.495f), 0.5f, 0.5f);
    b2Body* below = AddBox(scene.World(), b2_dynamicBody, b2Vec2(2.5f, -0.495f), 0.5f, 0.5f);

    StepOnce();
    bool touchedAbove = false, touchedBelow = false;
    for (int i = 0; i < scene.PointCount(); ++i) {
        const ContactPoint& cp = scene.Points()[i];
        b2Fixture* other = cp.fixtureA == visible ? cp.fixtureB : cp.fixtureA;
        EXPECT_TRUE(cp.fixtureA == visible || cp.fixtureB == visible);
        touchedAbove |= other->GetBody() == above;
        touchedBelow |= other->GetBody() == below;
    }
    EXPECT_TRUE(touchedAbove);
    EXPECT_TRUE(touchedBelow);
}

// Contact overlays are read back as pixels: shapes are off so only the overlays show.
class ContactOverlayTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        settings.drawShapes = 0;
        settings.drawJoints = 0;
        StandBoxesOnGround(scene, 1);
    }

    std::array<float, 3> PixelAt(const b2Vec2& p, int dx = 0, int dy = 0) {
        return testsupport::ReadPixel(PixelX(p.x) + dx, PixelY(p.y) + dy);
    }

    // Runs one frame on a cleared window.
    void Frame() {
        testsupport::ClearWindow();
        StepOnce();
    }
};

TEST_F(ContactOverlayTest, NewPointsAreLargeGreenAndPersistingPointsSmallBlueWithNormals) {
    settings.drawContactPoints = 1;
    settings.drawContactNormals = 1;

    Frame();
    ASSERT_GT(scene.PointCount(), 0);
    const ContactPoint fresh = scene.Points()[0];
    // Beside the vertical normal line, 10 pixels wide.
    testsupport::ExpectPixel(PixelAt(fresh.position, -4, 0), 0.3f, 0.95f, 0.3f);
    testsupport::ExpectPixel(PixelAt(fresh.position, 4, 0), 0.3f, 0.95f, 0.3f);

    Frame();
    ASSERT_GT(scene.PointCount(), 0);
    const ContactPoint resting = scene.Points()[0];
    ASSERT_EQ(resting.state, b2_persistState);
    testsupport::ExpectPixel(PixelAt(resting.position, -2, 0), 0.3f, 0.3f, 0.95f);
    testsupport::ExpectPixel(PixelAt(resting.position, 2, 0), 0.3f, 0.3f, 0.95f);
    testsupport::ExpectPixel(PixelAt(resting.position, 4, 0), 0, 0, 0);  // only 5 pixels wide
    // The normal: a light grey segment of 0.3 units (9.6 pixels) along the normal.
    testsupport::ExpectPixel(PixelAt(resting.position + 0.25f * resting.normal), 0.9f, 0.9f, 0.9f);
    testsupport::ExpectPixel(PixelAt(resting.position + 0.4f * resting.normal), 0, 0, 0);
}

TEST_F(ContactOverlayTest, NormalsAloneDrawNothing) {
    settings.drawContactPoints = 0;
    settings.drawContactNormals = 1;
    Frame();
    Frame();
    ASSERT_GT(scene.PointCount(), 0);
    const ContactPoint cp = scene.Points()[0];
    testsupport::ExpectPixel(PixelAt(cp.position), 0, 0, 0);
    testsupport::ExpectPixel(PixelAt(cp.position + 0.25f * cp.normal), 0, 0, 0);
}

// --- destruction listener ---

TEST_F(SceneTest, DestroyingTheDraggedBodyClearsTheDragWithoutJointDestroyed) {
    b2Body* box = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1);
    scene.MouseDown(b2Vec2(0.2f, 10.3f));
    ASSERT_NE(scene.MouseJoint(), nullptr);

    scene.World()->DestroyBody(box);
    EXPECT_EQ(scene.MouseJoint(), nullptr);
    EXPECT_TRUE(scene.destroyedJoints.empty());
    EXPECT_EQ(scene.World()->GetJointCount(), 0);

    // Moving and releasing after that touch nothing.
    scene.MouseMove(b2Vec2(1, 1));
    scene.MouseUp(b2Vec2(1, 1));
    StepOnce();
}

TEST_F(SceneTest, OtherImplicitlyDestroyedJointsAreReportedToTheScene) {
    b2Body* a = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1);
    b2Body* b = AddBox(scene.World(), b2_dynamicBody, b2Vec2(3, 10), 1, 1);
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, b2Vec2(1.5f, 10));
    b2Joint* hinge = scene.World()->CreateJoint(&jd);
    scene.MouseDown(b2Vec2(0, 10));  // drag the same body
    ASSERT_NE(scene.MouseJoint(), nullptr);

    scene.World()->DestroyBody(a);
    ASSERT_EQ(scene.destroyedJoints.size(), 1u);
    EXPECT_EQ(scene.destroyedJoints[0], hinge);
    EXPECT_EQ(scene.MouseJoint(), nullptr);
}

TEST_F(SceneTest, JointsDestroyedExplicitlyAreNotReported) {
    b2Body* a = AddBox(scene.World(), b2_dynamicBody, b2Vec2(0, 10), 1, 1);
    b2Body* b = AddBox(scene.World(), b2_dynamicBody, b2Vec2(3, 10), 1, 1);
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, b2Vec2(1.5f, 10));
    scene.World()->DestroyJoint(scene.World()->CreateJoint(&jd));
    EXPECT_TRUE(scene.destroyedJoints.empty());
}

TEST_F(SceneTest, ABombDestroyedByTheSceneIsForgotten) {
    scene.LaunchBomb(b2Vec2(0, 5), b2Vec2(0, 0));
    ASSERT_NE(scene.Bomb(), nullptr);
    scene.World()->DestroyBody(scene.Bomb());
    EXPECT_EQ(scene.Bomb(), nullptr);

    // The next launch must not destroy the gone body a second time.
    scene.LaunchBomb(b2Vec2(1, 5), b2Vec2(0, 0));
    ASSERT_NE(scene.Bomb(), nullptr);
    EXPECT_EQ(scene.World()->GetBodyCount(), 2);
}

// --- construction and random numbers ---

TEST_F(SceneTest, ConstructionGivesAnEmptyWorldWithGroundAndListeners) {
    ProbeScene fresh;
    EXPECT_EQ(fresh.World()->GetGravity(), b2Vec2(0, -10));
    EXPECT_EQ(fresh.World()->GetBodyCount(), 1);
    EXPECT_EQ(fresh.GroundBody()->GetType(), b2_staticBody);
    EXPECT_EQ(fresh.GroundBody()->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(fresh.TextLine(), 30);
    EXPECT_EQ(fresh.PointCount(), 0);
    EXPECT_EQ(fresh.StepCount(), 0);
    EXPECT_EQ(fresh.Bomb(), nullptr);
    EXPECT_EQ(fresh.MouseJoint(), nullptr);
    EXPECT_FALSE(fresh.BombSpawning());
    EXPECT_EQ(fresh.Drawer().GetFlags(), 0u);
    EXPECT_EQ(fresh.TotalProfile().step, 0.0f);
    EXPECT_EQ(fresh.MaxProfile().broadphase, 0.0f);
}

// The scenes' generator gives the C library's rand() sequence for a seed, so that layouts
// drawn from a seed are those drawn from rand() before it had a generator of its own.
TEST(RandomFloatTest, GivesTheLibrarySequenceOfASeed) {
    for (const unsigned seed : {0u, 1u, 42u, 888u, 4294967295u}) {
        std::srand(seed);
        SeedRandom(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(RandomInt(), std::rand()) << "seed " << seed << ", draw " << i;
        }
    }
}

// Creating a scene starts the generator again from the scene seed, whatever was drawn before,
// and a scene's draws leave the process-wide rand() alone.
TEST(RandomFloatTest, EverySceneStartsFromTheSceneSeed) {
    SeedRandom(SceneSeed());
    const int first = RandomInt();
    std::srand(7);
    const int libraryFirst = std::rand();
    for (int i = 0; i < 2; ++i) {
        RandomInt();
        std::srand(7);
        ::Test scene;
        EXPECT_EQ(RandomInt(), first) << "scene " << i;
        EXPECT_EQ(std::rand(), libraryFirst);
    }
}

TEST(RandomFloatTest, MapsTheLowBitsOntoTheRange) {
    SeedRandom(42);
    const int first = RandomInt();
    const int second = RandomInt();
    SeedRandom(42);
    EXPECT_FLOAT_EQ(RandomFloat(), 2.0f * (first & 32767) / 32767.0f - 1.0f);
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 6.0f), 4.0f * (second & 32767) / 32767.0f + 2.0f);

    for (int i = 0; i < 1000; ++i) {
        const float r = RandomFloat();
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 1.0f);
        const float s = RandomFloat(-15.0f, 15.0f);
        EXPECT_GE(s, -15.0f);
        EXPECT_LE(s, 15.0f);
    }
}

}  // namespace
}  // namespace fwtest
