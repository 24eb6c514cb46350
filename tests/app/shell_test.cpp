// The shell's frame steps, scene replacement and input routing, driven without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/shell_fixture.h"

namespace {

using namespace shellcodes;

// --- Start-up and the catalogue -------------------------------------------------------

TEST(Catalogue, CountStopsAtTheFirstRowWithoutCreateWhateverItsName) {
    // Row 0 lacks a name yet counts, row 2 has a name yet ends the count, and row 3 has a Create
    // that is not reached, so the result is 2 and not 3.
    const TestEntry unnamedRow[] = {{nullptr, ProbeScene<0>::Create},
                                    {"b", ProbeScene<1>::Create},
                                    {"named but empty", nullptr},
                                    {"c", ProbeScene<2>::Create},
                                    {nullptr, nullptr}};
    EXPECT_EQ(CountTestEntries(unnamedRow), 2);
    const TestEntry empty[] = {{"only a name", nullptr}};
    EXPECT_EQ(CountTestEntries(empty), 0);
    EXPECT_EQ(CountTestEntries(g_probeEntries), 3);
}

TEST(Catalogue, ProgramRowsAreTerminatedAndStartWithStickyProjectiles) {
    const int count = CountTestEntries(g_testEntries);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(g_testEntries[0].name, "Sticky projectiles");
    // The row at index count is the one that stopped the count, so reading it stays inside the
    // table. Both its fields must be null, because the count itself looks at create alone.
    EXPECT_EQ(g_testEntries[count].name, nullptr);
    EXPECT_EQ(g_testEntries[count].create, nullptr);
}

// A plain TEST rather than TEST_F, because the fixture's constructor expects Start to succeed.
TEST(ShellStart, RefusesAnEmptyCatalogueWithoutCreatingAnything) {
    // The log is one global shared by the tests, and outside the fixture nothing else resets it.
    g_probeLog = ProbeLog();
    RecordingWindow window;
    const TestEntry empty[] = {{"no scene", nullptr}};
    // The shell keeps working through this window pointer, so the window is declared first and is
    // destroyed after the shell.
    Shell shell(empty, &window, 190);
    EXPECT_FALSE(shell.Start());
    EXPECT_EQ(shell.Scene(), nullptr);
    EXPECT_EQ(g_probeLog.created, 0);
}

TEST_F(ShellTest, StartsRowZeroWithTheSelectionOnIt) {
    EXPECT_EQ(shell.Rows(), 3);
    EXPECT_EQ(shell.Row(), 0);
    EXPECT_EQ(shell.Selection(), 0);
    EXPECT_STREQ(shell.SceneName(), g_probeEntries[0].name);
    // Exactly one entry: neither Start nor the fixture's Resize creates a second scene.
    EXPECT_EQ(g_probeLog.createdRows, std::vector<int>{0});
}

// --- The frame ------------------------------------------------------------------------

TEST_F(ShellTest, StepStartsStatusTextAtLine30AndUsesTheHertzControl) {
    // Lines drawn outside a frame move the next line down; the frame starts again at line 30.
    for (int line = 0; line < 10; ++line) {
        shell.Scene()->DrawStatusLine("left over");
    }
    // Ten lines at 15 pixels each move the next line from 30 to 180. This has to hold first, or
    // the check for 30 after the frame would prove nothing.
    ASSERT_EQ(shell.Scene()->TextLine(), 30 + 10 * 15);
    ChangeSettings(shell, [](Settings& s) { s.hz = 120.0f; });
    shell.Frame();
    // The probe copies its text line on entry to Step. The log starts at -1, so a frame that did
    // not step the scene fails here too.
    EXPECT_EQ(g_probeLog.textLineAtStep, 30);
    EXPECT_EQ(g_probeLog.hzAtStep, 120.0f);
    EXPECT_EQ(shell.CurrentSettings().hz, 120.0f);
    // The fixture clears this count after its own Start and Resize, so it covers the test body
    // alone.
    EXPECT_EQ(window.projections, 0);  // the view did not move
}

TEST_F(ShellTest, StepThatMovesTheViewRenewsTheProjection) {
    // The probe clears this flag when it acts on it, so one frame moves the view and later ones
    // would not.
    g_probeLog.moveViewOnStep = true;
    g_probeLog.moveViewTo = b2Vec2(10.0f, 20.0f);
    shell.Frame();
    ASSERT_EQ(window.projections, 1);
    // The midpoint of the left and right edges is the view centre's x, which shows that the
    // projection was computed from the moved centre and not from the one before the step.
    EXPECT_FLOAT_EQ(0.5f * (window.lastView.lower.x + window.lastView.upper.x), 10.0f);
}

TEST_F(ShellTest, ListBoxSwitchReplacesTheSceneAndResetsTheViewButKeepsSettings) {
    shell.SetView(b2Vec2(3.0f, 4.0f), 2.5f);
    shell.Pause();
    ChangeSettings(shell, [](Settings& s) { s.velocityIterations = 42; });
    // Cleared after the set-up calls, so that the counts below belong to the frames.
    window.projections = 0;
    ::Test* before = shell.Scene();

    shell.Frame();  // selection unchanged: nothing happens
    EXPECT_EQ(shell.Scene(), before);
    EXPECT_EQ(window.projections, 0);

    // Selecting does not replace the scene by itself; the next frame finds the selection different
    // from the row and makes the switch.
    shell.Select(2);
    shell.Frame();
    EXPECT_EQ(shell.Row(), 2);
    EXPECT_STREQ(shell.SceneName(), g_probeEntries[2].name);
    // Row 1 is passed over without being created, and the one destroyed scene is the old row 0.
    EXPECT_EQ(g_probeLog.createdRows, (std::vector<int>{0, 2}));
    EXPECT_EQ(g_probeLog.destroyed, 1);
    // Zoom 1 around (0, 20) is the start view, in place of the zoom 2.5 around (3, 4) set above.
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(0.0f, 20.0f));
    EXPECT_EQ(window.projections, 1);
    // Pause is held in the run state and the iteration count in the settings; a switch has to
    // carry both over.
    EXPECT_EQ(shell.Run().pause, 1);
    EXPECT_EQ(shell.CurrentSettings().velocityIterations, 42);
}

TEST_F(ShellTest, SelectionOutsideTheCatalogueIsDropped) {
    // Valid rows here are 0 to 2. The frame sets the selection back to the running row, so a bad
    // value does not linger and be tried again.
    shell.Select(7);
    shell.Frame();
    EXPECT_EQ(shell.Row(), 0);
    EXPECT_EQ(shell.Selection(), 0);
    EXPECT_EQ(g_probeLog.created, 1);
}

TEST_F(ShellTest, RestartRecreatesTheSceneAndKeepsViewAndPause) {
    // Moving off row 0 first tells a restart of the current row from a return to the first one.
    shell.Select(1);
    shell.Frame();
    shell.SetView(b2Vec2(-4.0f, 8.0f), 0.5f);
    // This sets the pause as well as the step request. No frame runs afterwards to use the request
    // up, so both must still be 1 after the restart.
    shell.SingleStep();
    window.projections = 0;

    shell.Restart();
    EXPECT_EQ(g_probeLog.createdRows, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(g_probeLog.destroyed, 2);
    EXPECT_EQ(shell.ViewZoom(), 0.5f);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(-4.0f, 8.0f));
    EXPECT_EQ(shell.Run().pause, 1);
    EXPECT_EQ(shell.Run().singleStep, 1);
    // The view is the same as before, yet Restart renews the projection once.
    EXPECT_EQ(window.projections, 1);

    // "r" does the same without renewing the projection.
    shell.Keyboard('r');
    // A third scene of row 1 is created and the second destroyed, while the projection count stays
    // at the 1 left by Restart.
    EXPECT_EQ(g_probeLog.createdRows, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(g_probeLog.destroyed, 3);
    EXPECT_EQ(shell.ViewZoom(), 0.5f);
    EXPECT_EQ(window.projections, 1);
    EXPECT_TRUE(g_probeLog.keys.empty());
}

TEST_F(ShellTest, PauseTogglesAndSingleStepPauses) {
    shell.Pause();
    EXPECT_EQ(shell.Run().pause, 1);
    shell.Pause();
    EXPECT_EQ(shell.Run().pause, 0);
    // The shell is running at this point, so the pause seen next comes from SingleStep itself.
    shell.SingleStep();
    EXPECT_EQ(shell.Run().pause, 1);
    EXPECT_EQ(shell.Run().singleStep, 1);
}

TEST_F(ShellTest, QuitAndEscapeEndWithStatusZero) {
    shell.Exit(0);
    // 27 is the ASCII code of Escape. The recording window's Quit returns, so both requests can be
    // made in one test and are logged in order.
    shell.Keyboard(27);
    EXPECT_EQ(window.quitCodes, (std::vector<int>{0, 0}));
    EXPECT_TRUE(g_probeLog.keys.empty());
}

// --- Projection -----------------------------------------------------------------------

TEST_F(ShellTest, ProjectionCoversTheAreaLeftOfThePanelAndFollowsResizes) {
    shell.Resize(800, 600);
    ASSERT_EQ(window.projections, 1);
    // 800 - 190 = 610 pixels remain beside the panel.
    EXPECT_EQ(window.lastArea.width, 610);
    EXPECT_EQ(window.lastArea.height, 600);
    EXPECT_FLOAT_EQ(window.lastView.upper.y - window.lastView.lower.y, 50.0f);
    // At zoom 1 the view is 50 units high, and the width follows the shape of the area: 50 x 610 /
    // 600, about 50.83.
    EXPECT_FLOAT_EQ(window.lastView.upper.x - window.lastView.lower.x, 50.0f * 610.0f / 600.0f);
}

TEST_F(ShellTest, EmptyDrawingAreaSkipsTheProjectionAndTheMouse) {
    // One resize takes away the height and the other the width; either is enough to leave no area,
    // and with it no world point for a pixel.
    shell.Resize(640, 0);
    shell.Resize(0, 480);
    EXPECT_EQ(window.projections, 0);
    shell.Mouse(k_leftButton, k_buttonPressed, 10, 10);
    shell.MouseMotion(20, 20);
    EXPECT_TRUE(g_probeLog.mouseDowns.empty());
    shell.Resize(640, 480);
    // The single projection comes from this last resize, which shows that the shell recovers once
    // there is an area again.
    EXPECT_EQ(window.projections, 1);
}

// --- Keys -----------------------------------------------------------------------------

TEST_F(ShellTest, ReleaseWithoutAWorldPointStillEndsTheAim) {
    // With Shift held the left press aims a bomb instead of calling the scene's MouseDown. The
    // right press below starts a pan, so two actions are in progress when the area vanishes.
    window.modifiers = k_modifierShift;
    shell.Mouse(k_leftButton, k_buttonPressed, 225, 240);
    ASSERT_TRUE(shell.Scene()->BombSpawning());
    shell.Mouse(k_rightButton, k_buttonPressed, 225, 240);
    shell.Resize(640, 0);  // no drawing area is left
    // Pixel (50, 50) has no world point now, yet the release must get through or the scene would
    // go on aiming. The scene is given the last known point instead.
    shell.Mouse(k_leftButton, k_buttonReleased, 50, 50);
    shell.Mouse(k_rightButton, k_buttonReleased, 50, 50);
    EXPECT_FALSE(shell.Scene()->BombSpawning());
    EXPECT_FALSE(shell.Panning());
    // Two buttons were released but one call arrived: the right button's release ends the pan and
    // is not passed to the scene.
    ASSERT_EQ(g_probeLog.mouseUps.size(), 1u);
    EXPECT_NEAR(g_probeLog.mouseUps[0].y, 20.0f, 1e-4f);  // where the aim started
    // Without anything in progress a release there reaches nobody.
    shell.Mouse(k_leftButton, k_buttonReleased, 50, 50);
    EXPECT_EQ(g_probeLog.mouseUps.size(), 1u);
}

TEST_F(ShellTest, ZoomKeysRenewTheProjectionAndStopAtTheirLimits) {
    shell.Keyboard('z');
    EXPECT_FLOAT_EQ(shell.ViewZoom(), 1.1f);
    EXPECT_EQ(window.projections, 1);
    // 1.1 to the power 31 is about 19.2 and to the power 32 about 21.1, so the limit of 20 is met
    // at the 32nd press and the rest leave it there.
    for (int press = 0; press < 40; ++press) {
        shell.Keyboard('z');
    }
    EXPECT_EQ(shell.ViewZoom(), 20.0f);
    // From 20 down to 0.02 in steps of 0.9 takes 66 presses; 100 leaves a margin. The limits can
    // be compared exactly because the zoom is set to them, not multiplied up to them.
    for (int press = 0; press < 100; ++press) {
        shell.Keyboard('x');
    }
    EXPECT_EQ(shell.ViewZoom(), 0.02f);
    EXPECT_TRUE(g_probeLog.keys.empty());
}

TEST_F(ShellTest, WheelGoesPastTheKeyLimits) {
    // Fifty steps divide the zoom by 1.1 to the power 50, giving about 0.0085, below the keys'
    // lower limit.
    for (int step = 0; step < 50; ++step) {
        shell.MouseWheel(0, 1, 100, 100);
    }
    EXPECT_LT(shell.ViewZoom(), 0.02f);
    EXPECT_EQ(window.projections, 50);
    shell.Keyboard('x');
    // The key multiplies by 0.9 and then applies its limit, so from below the limit this zoom-in
    // key makes the zoom larger.
    EXPECT_EQ(shell.ViewZoom(), 0.02f);
}

TEST_F(ShellTest, WheelZoomThatOverflowsSetsNoViewAndGivesTheSceneNoPoint) {
    // A float ends near 3.4e38, which steps of 1.1 pass after roughly 930 turns, so 1200 reach
    // infinity for certain.
    for (int step = 0; step < 1200; ++step) {
        shell.MouseWheel(0, -1, 100, 100);
    }
    ASSERT_FALSE(std::isfinite(shell.ViewZoom()));
    window.projections = 0;
    shell.ApplyProjection();
    EXPECT_EQ(window.projections, 0);
    // No pixel has a finite world point in such a view, so neither a press nor the start of a pan
    // may come of these calls.
    shell.Mouse(k_leftButton, k_buttonPressed, 100, 100);
    shell.Mouse(k_rightButton, k_buttonPressed, 100, 100);
    shell.MouseMotion(120, 100);
    EXPECT_TRUE(g_probeLog.mouseDowns.empty());
    EXPECT_FALSE(shell.Panning());
    // Home sets the zoom rather than scaling it, so it leads back even from infinity, and the
    // projection is renewed again.
    shell.KeyboardSpecial(k_keyHome);
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
    EXPECT_EQ(window.projections, 1);
}

TEST_F(ShellTest, SceneKeysWrapAroundTheCatalogue) {
    shell.Keyboard('[');
    EXPECT_EQ(shell.Selection(), 2);
    EXPECT_EQ(shell.Row(), 0);  // the switch itself happens at the end of the frame
    // The step is taken from the selection, 2, and wraps to 0. Taken from the running row, 0, it
    // would give 1. No frame runs in this test, so the two stay apart.
    shell.Keyboard(']');
    EXPECT_EQ(shell.Selection(), 0);
    shell.Keyboard(']');
    shell.Keyboard(']');
    EXPECT_EQ(shell.Selection(), 2);
    shell.Keyboard(']');  // on the last row
    EXPECT_EQ(shell.Selection(), 0);
    EXPECT_TRUE(g_probeLog.keys.empty());
}

TEST_F(ShellTest, PKeyTogglesPauseAndItsReleaseStillReachesTheScene) {
    shell.Keyboard('p');
    EXPECT_EQ(shell.Run().pause, 1);
    // The shell keeps the press for itself but passes releases on, so the scene can get a release
    // without having seen its press.
    shell.KeyboardUp('p');
    shell.Keyboard('p');
    EXPECT_EQ(shell.Run().pause, 0);
    EXPECT_TRUE(g_probeLog.keys.empty());
    EXPECT_EQ(g_probeLog.keysUp, "p");
}

TEST_F(ShellTest, OtherKeysAndUpperCaseGoToTheScene) {
    // The shell's letter commands are lower case: Z, X, R and P must reach the scene and leave
    // zoom, pause and the running scene to it.
    for (unsigned char key : {'q', 'Z', 'X', 'R', 'P', 'a', '1'}) {
        shell.Keyboard(key);
        shell.KeyboardUp(key);
    }
    EXPECT_EQ(g_probeLog.keys, "qZXRPa1");
    EXPECT_EQ(g_probeLog.keysUp, "qZXRPa1");
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
    EXPECT_EQ(shell.Run().pause, 0);
}

TEST_F(ShellTest, SpaceLaunchesOneBomb) {
    shell.Keyboard(' ');
    b2Body* first = shell.Scene()->Bomb();
    ASSERT_NE(first, nullptr);
    shell.Keyboard(' ');
    EXPECT_NE(shell.Scene()->Bomb(), nullptr);
    // A second launch replaces the first bomb; if it added one, the count would be 3. The first
    // pointer is not used again after that launch, since its body is gone.
    EXPECT_EQ(shell.Scene()->World()->GetBodyCount(), 2);  // ground and one bomb
    EXPECT_TRUE(g_probeLog.keys.empty());
}

// One key and the view centre expected after a single press from the start view at (0, 20).
struct SpecialKeyCase {
    int key;
    b2Vec2 center;
};

// ShellTest already derives from gtest's Test, so the parameter comes in through
// WithParamInterface rather than TestWithParam. Each case gets a fresh shell.
class SpecialKeys : public ShellTest, public ::testing::WithParamInterface<SpecialKeyCase> {};

TEST_P(SpecialKeys, PanByHalfAUnitAndRenewTheProjection) {
    shell.KeyboardSpecial(GetParam().key);
    // Exact comparison works because 0.5, 19.5, 20 and 20.5 have exact float values.
    EXPECT_EQ(shell.Run().viewCenter, GetParam().center);
    EXPECT_EQ(window.projections, 1);
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
}

// F1 pans to the left just as the left arrow does.
INSTANTIATE_TEST_SUITE_P(ArrowsAndF1, SpecialKeys,
                         ::testing::Values(SpecialKeyCase{k_keyLeft, b2Vec2(-0.5f, 20.0f)},
                                           SpecialKeyCase{k_keyF1, b2Vec2(-0.5f, 20.0f)},
                                           SpecialKeyCase{k_keyRight, b2Vec2(0.5f, 20.0f)},
                                           SpecialKeyCase{k_keyUp, b2Vec2(0.0f, 20.5f)},
                                           SpecialKeyCase{k_keyDown, b2Vec2(0.0f, 19.5f)}));

TEST_F(ShellTest, HomeResetsTheViewAndOtherSpecialKeysAreIgnored) {
    for (int key : {104 /* Page Up */, 105 /* Page Down */, 2 /* F2 */}) {
        shell.KeyboardSpecial(key);
    }
    EXPECT_EQ(window.projections, 0);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(0.0f, 20.0f));
    EXPECT_TRUE(g_probeLog.keys.empty());

    shell.SetView(b2Vec2(5.0f, 5.0f), 3.0f);
    window.projections = 0;
    shell.KeyboardSpecial(k_keyHome);
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(0.0f, 20.0f));
    EXPECT_EQ(window.projections, 1);
}

// End fits the view to everything the scene shows; Home then still returns to the start view.
TEST_F(ShellTest, EndShowsEveryFixtureAndHomeStillResetsTheView) {
    // A 640 x 480 window: the drawing area is 450 x 480, 25 x 450/480 units each side at zoom 1.
    b2World* world = shell.Scene()->World();
    // A default b2BodyDef is static and sits at the origin.
    const b2BodyDef staticDef;
    b2Body* far = world->CreateBody(&staticDef);
    b2PolygonShape box;
    // SetAsBox takes half sizes, so this covers x 22 to 26 and y -61 to -59. The offset lies in
    // the shape here and in the body's position for the circle below, so the fit has to apply
    // both.
    box.SetAsBox(2.0f, 1.0f, b2Vec2(24.0f, -60.0f), 0.0f);
    physics::CreateFixture(far, &box, 0.0f);
    b2BodyDef movedDef;
    movedDef.position.Set(-40.0f, 10.0f);
    b2Body* moved = world->CreateBody(&movedDef);
    b2CircleShape circle;
    // Around the body at (-40, 10) this covers x -41 to -39 and y 9 to 11.
    circle.m_radius = 1.0f;
    physics::CreateFixture(moved, &circle, 0.0f);

    shell.KeyboardSpecial(shellcodes::k_keyEnd);
    EXPECT_EQ(window.projections, 1);
    // The box from x -41 to 26 and y -61 to 11 is in view, with a little room around it ...
    const ViewBounds& view = window.lastView;
    EXPECT_LT(view.lower.x, -41.0f);
    EXPECT_GT(view.upper.x, 26.0f);
    EXPECT_LT(view.lower.y, -61.0f);
    EXPECT_GT(view.upper.y, 11.0f);
    // ... and the tighter side, y (72 high, 67 wide in an area 450/480 as wide as high), spans
    // a tenth more than the box (and the polygon's skin).
    EXPECT_NEAR(view.upper.y - view.lower.y, 1.1f * 72.0f, 0.05f);
    // The middle of the joint box: (-41 + 26) / 2 = -7.5 and (-61 + 11) / 2 = -25. The tolerance
    // leaves room for the polygon's skin.
    EXPECT_NEAR(shell.Run().viewCenter.x, -7.5f, 0.01f);
    EXPECT_NEAR(shell.Run().viewCenter.y, -25.0f, 0.01f);

    shell.KeyboardSpecial(shellcodes::k_keyHome);
    EXPECT_EQ(shell.ViewZoom(), 1.0f);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(0.0f, 20.0f));
}

TEST_F(ShellTest, EndLeavesTheViewOfASceneWithoutFixturesAlone) {
    // A zoom other than 1 makes a reset to the start view visible as well as a fit. The scene's
    // ground body carries no fixture, so there is no box to fit.
    shell.SetView(shell.Run().viewCenter, 3.0f);
    shell.KeyboardSpecial(shellcodes::k_keyEnd);
    EXPECT_EQ(shell.ViewZoom(), 3.0f);
    EXPECT_EQ(shell.Run().viewCenter, b2Vec2(0.0f, 20.0f));
    EXPECT_TRUE(g_probeLog.keys.empty());
}

// --- Mouse ----------------------------------------------------------------------------

struct ModifierCase {
    const char* what;
    // Modifier bits as the window reports them: 1 Shift, 2 Ctrl, 4 Alt. They add up, so 5 is Shift
    // with Alt.
    int modifiers;
    bool aims;  // ShiftMouseDown rather than MouseDown
};

class LeftPress : public ShellTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(LeftPress, AimsABombOnlyWithExactlyShift) {
    window.modifiers = GetParam().modifiers;
    // The centre of the 450-pixel-wide drawing area is the view centre.
    shell.Mouse(k_leftButton, k_buttonPressed, 225, 240);
    EXPECT_EQ(shell.Scene()->BombSpawning(), GetParam().aims) << GetParam().what;
    // An aiming press must not reach MouseDown as well, so the log stays empty in that case.
    EXPECT_EQ(g_probeLog.mouseDowns.size(), GetParam().aims ? 0u : 1u) << GetParam().what;
    // Whichever way the press goes, the scene is told the cursor's world point.
    EXPECT_NEAR(shell.Scene()->MouseWorld().x, 0.0f, 1e-4f);
    EXPECT_NEAR(shell.Scene()->MouseWorld().y, 20.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modifiers, LeftPress,
                         ::testing::Values(ModifierCase{"none", 0, false},
                                           ModifierCase{"shift", 1, true},
                                           ModifierCase{"ctrl", 2, false},
                                           ModifierCase{"shift+ctrl", 3, false},
                                           ModifierCase{"shift+alt", 5, false}));

TEST_F(ShellTest, LeftReleaseGoesToMouseUpAtTheWorldPoint) {
    shell.Mouse(k_leftButton, k_buttonPressed, 0, 480);
    shell.Mouse(k_leftButton, k_buttonReleased, 0, 480);
    ASSERT_EQ(g_probeLog.mouseUps.size(), 1u);
    // The lower left corner of the 450 x 480 area: x is 0 - 25 x 450 / 480 = -23.4375 and y is 20
    // - 25 = -5.
    EXPECT_NEAR(g_probeLog.mouseUps[0].x, -23.4375f, 1e-3f);
    EXPECT_NEAR(g_probeLog.mouseUps[0].y, -5.0f, 1e-3f);
}

TEST_F(ShellTest, MiddleButtonDoesNothing) {
    shell.Mouse(1, k_buttonPressed, 100, 100);
    shell.Mouse(1, k_buttonReleased, 100, 100);
    EXPECT_TRUE(g_probeLog.mouseDowns.empty());
    EXPECT_TRUE(g_probeLog.mouseUps.empty());
    EXPECT_FALSE(shell.Panning());
}

TEST_F(ShellTest, RightDragKeepsTheGrabbedWorldPointUnderTheCursor) {
    // At zoom 0.7 a pixel is 50 x 0.7 / 480, about 0.073 units, so a pan that left the zoom out of
    // its sums would drift off the grabbed point.
    shell.SetView(shell.Run().viewCenter, 0.7f);
    // Taken before the press, while the view is still the one in which the point is grabbed.
    const b2Vec2 grabbed = shell.ScreenToWorld(100, 100);
    shell.Mouse(k_rightButton, k_buttonPressed, 100, 100);
    EXPECT_TRUE(shell.Panning());
    shell.MouseMotion(180, 130);
    // The scene gets the cursor's world point in the view before the pan.
    const b2Vec2 seenByScene = shell.ScreenToWorld(260, 300);
    shell.MouseMotion(260, 300);
    EXPECT_EQ(shell.Scene()->MouseWorld(), seenByScene);
    // The same pixel again, now in the view after the pan, where it must show the point grabbed at
    // (100, 100).
    const b2Vec2 under = shell.ScreenToWorld(260, 300);
    EXPECT_NEAR(under.x, grabbed.x, 1e-4f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-4f);
    // One from SetView and one from each of the two motions; the press itself moves nothing.
    EXPECT_EQ(window.projections, 3);

    shell.Mouse(k_rightButton, k_buttonReleased, 260, 300);
    EXPECT_FALSE(shell.Panning());
    const b2Vec2 center = shell.Run().viewCenter;
    // With the pan ended, a motion far from the last position must leave the centre where it is.
    shell.MouseMotion(10, 10);
    EXPECT_EQ(shell.Run().viewCenter, center);
}

}  // namespace
