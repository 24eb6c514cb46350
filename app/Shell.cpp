/*
 * Runs one catalogue scene at a time and turns keys, mouse events and panel buttons into changes
 * of that scene, the run or the view. Frame drives it: StepScene advances the scene, the stages
 * add their drawing, and SwitchToSelection then swaps in a newly picked row. The pause, the single
 * step and the view center belong to `run`; a step gets them through `settings` and hands them
 * back. Building, stepping and feeding the scene happen under InScene, which keeps its memory in
 * the region that checkpoints take whole. Start has to come first, since it counts the rows and
 * builds the first scene.
 */
#include "app/Shell.h"

#include <algorithm>

#include "app/SceneLookup.h"
#include "physics/physics.h"

Shell::Shell(const TestEntry* entries, ShellWindow* window, int panelWidth)
    : entries(entries), window(window), panelWidth(panelWidth) {
    area = ComputeDrawingArea(width, height, panelWidth);
}

Shell::~Shell() {
    // Reset by hand, because the scene has to be destroyed while its region is active; the
    // members' own destruction would come after this guard is gone.
    const auto scene = InScene();
    test.reset();
}

void Shell::SetStartRow(int row) {
    testIndex = row;
}

void Shell::SetWindowSize(int w, int h) {
    width = w;
    height = h;
    area = ComputeDrawingArea(width, height, panelWidth);
}

void Shell::SetInputLog(session::InputLog* log) {
    inputLog = log;
}

void Shell::SetStepBackRequests(StepBackRequests* requests) {
    stepBackRequests = requests;
}

bool Shell::Start() {
    testCount = CountTestEntries(entries);
    if (testCount == 0) {
        return false;
    }
    // With 5 rows, a start row of 9 becomes 4 and one of -3 becomes 0.
    testIndex = std::max(std::min(testIndex, testCount - 1), 0);
    entry = entries + testIndex;
    testSelection = testIndex;
    const auto scene = InScene();
    test = entry->create();
    ++sceneGeneration;
    return true;
}

void Shell::RecreateScene() {
    const auto scene = InScene();
    test.reset();  // the old scene goes before the new one is built, as a restart expects
    entry = entries + testIndex;
    test = entry->create();
    // A new generation makes CanRestore refuse the checkpoints of the scene just destroyed, even
    // when the same row was built again.
    ++sceneGeneration;
}

// The zoom is not kept, while the view center goes along as part of the run state.
void Shell::SaveCheckpoint(ShellCheckpoint* checkpoint) const {
    checkpoint->m_scene.Take(sceneMemory);
    checkpoint->m_generation = sceneGeneration;
    checkpoint->m_selection = testSelection;
    checkpoint->m_settings = settings;
    checkpoint->m_settingsHz = settingsHz;
    checkpoint->m_run = run;
    checkpoint->m_counters = physics::ReadNarrowPhaseCounters();
}

bool Shell::RestoreCheckpoint(const ShellCheckpoint& checkpoint) {
    if (!CanRestore(checkpoint)) {
        return false;
    }
    // The scene's memory comes back whole, at the same address: the scene alive now is the
    // one it holds (no scene was built since), so the shell's pointer and row stay as they are.
    checkpoint.m_scene.Restore(&sceneMemory);
    testSelection = checkpoint.m_selection;
    settings = checkpoint.m_settings;
    settingsHz = checkpoint.m_settingsHz;
    // SetRun instead of a plain assignment, so that the projection follows if the view center
    // changes.
    SetRun(checkpoint.m_run);
    physics::WriteNarrowPhaseCounters(checkpoint.m_counters);
    return true;
}

bool Shell::StepScene() {
    if (test == nullptr) {
        return false;
    }
    // Worked out before the step, which clears singleStep: pause 1 with singleStep 1 counts as an
    // advance, pause 1 with singleStep 0 does not.
    const bool advancing = run.pause == 0 || run.singleStep != 0;
    settings.hz = settingsHz;
    settings.pause = run.pause;
    settings.singleStep = run.singleStep;
    settings.viewCenter = run.viewCenter;
    {
        const auto scene = InScene();
        test->StepFrame(&settings);
    }
    frameTimes.step.Add(test->World()->GetProfile().step);
    // The step takes a single step (and clears it) and may follow a body with the view.
    run.pause = settings.pause;
    run.singleStep = settings.singleStep;
    // The projection is set again only when the step really moved the center, not on every step.
    if (run.viewCenter.x != settings.viewCenter.x || run.viewCenter.y != settings.viewCenter.y) {
        run.viewCenter = settings.viewCenter;
        ApplyProjection();
    }
    return advancing;
}

// For a drawn frame of 3 steps, steps 0 and 1 discard their drawing and may be followed by a
// switch, and step 2 draws. A switch due after step 2 waits until the picture is shown, so that
// the title and the stages still belong to the scene that was drawn.
void Shell::Frame(FrameStages* stages, const FramePlan& plan) {
    FrameStages none;
    if (stages == nullptr) {
        stages = &none;
    }
    if (plan.drawn) {
        window->ClearFrame();
    }
    // A scene the caller set to discard its drawing keeps doing so; of the rest, only the
    // last step of a drawn frame draws.
    const bool discarding = test != nullptr && test->Drawer().Discarding();
    for (int step = 0; step < plan.steps; ++step) {
        const bool last = step + 1 == plan.steps;
        if (test != nullptr) {
            test->DiscardDrawing(discarding || !plan.drawn || !last);
        }
        stages->Stepped(StepScene());
        if (!last) {
            SwitchToSelection();  // as a replay of the steps switches
        }
    }
    if (test != nullptr) {
        // A frame of no steps never enters the loop, so the title's drawing is kept or discarded
        // by this call alone.
        test->DiscardDrawing(discarding || !plan.drawn);
    }
    if (plan.steps == 0) {
        stages->Held();
    }
    stages->SceneStepped();
    DrawTitle();
    if (plan.drawn) {
        stages->Drawn();
    }
    if (plan.shown) {
        stages->BeforeShow();
        window->ShowFrame();
        stages->Shown();
    }
    if (test != nullptr) {
        // Gives the caller's own choice back; a scene that replaced the first one during the loop
        // takes it over too.
        test->DiscardDrawing(discarding);
    }
    SwitchToSelection();
}

void Shell::DrawHeldFrame() {
    if (test == nullptr) {
        return;
    }
    const auto scene = InScene();
    DebugDraw* draw = test->WorldDraw();
    // The flags come from the current settings, so a change made on the panel shows even though no
    // step has read it.
    draw->SetFlags(DrawFlagsFromSettings(CurrentSettings()));
    draw->BeginBatch();
    physics::DrawDebugData(test->World());
    draw->EndBatch();
    test->DrawShownStatusLines();
}

void Shell::DrawTitle() {
    if (test != nullptr) {
        test->DrawTitle(5, 15, entry->name);
    }
}

void Shell::SwitchToSelection() {
    if (testSelection == testIndex) {
        return;
    }
    // The selection comes from the list box or the keys; never let it leave the catalogue.
    if (testSelection < 0 || testSelection >= testCount) {
        testSelection = testIndex;
        return;
    }
    // Must come before RecreateScene, which picks the entry by testIndex. The settings and the
    // pause carry over to the new scene; only the view is reset.
    testIndex = testSelection;
    RecreateScene();
    viewZoom = k_startViewZoom;
    run.viewCenter = k_startViewCenter;
    ApplyProjection();
}

void Shell::Resize(int w, int h) {
    width = w;
    height = h;
    DebugDraw::SetWindowSize(w, h);
    ApplyProjection();
}

void Shell::ApplyProjection() {
    area = ComputeDrawingArea(width, height, panelWidth);
    if (area.IsEmpty()) {
        return;
    }
    const ViewBounds view = ComputeViewBounds(run.viewCenter, viewZoom, area);
    // The wheel has no limits, so the zoom can overflow or vanish; such a view cannot be set.
    if (!physics::IsFinite(view.lower) || !physics::IsFinite(view.upper) ||
        !(view.lower.x < view.upper.x) || !(view.lower.y < view.upper.y)) {
        // The window keeps its last projection, while the zoom, the center and the area already
        // hold their new values.
        return;
    }
    window->SetProjection(area, view);
}

void Shell::Pause() {
    run.pause = run.pause ? 0 : 1;
}

// Pausing as well makes the run hold again once the step has cleared singleStep.
void Shell::SingleStep() {
    run.pause = 1;
    run.singleStep = 1;
}

// The log is told here because a panel button has no key to record; RestartByKey leaves that to
// Keyboard. The view stays where it was.
void Shell::Restart() {
    if (session::InputLog* log = Heard()) {
        log->Restart();
    }
    RecreateScene();
    ApplyProjection();
}

// When Escape leads here, the log has already heard the key from Keyboard and hears Quit after it.
void Shell::Exit(int code) {
    if (session::InputLog* log = Heard()) {
        log->Quit();
    }
    window->Quit(code);
}

void Shell::Quit() {
    Exit(0);
}

void Shell::ZoomOut() {
    viewZoom = ZoomOutByKey(viewZoom);
    ApplyProjection();
}

void Shell::ZoomIn() {
    viewZoom = ZoomInByKey(viewZoom);
    ApplyProjection();
}

void Shell::RestartByKey() {
    RecreateScene();
}

void Shell::DropBomb() {
    if (test != nullptr) {
        const auto scene = InScene();
        test->LaunchBomb();
    }
}

// Moves only the selection; the scene runs on until the next SwitchToSelection.
void Shell::PreviousScene() {
    testSelection = PreviousRow(testSelection, testCount);
}

void Shell::NextScene() {
    testSelection = NextRow(testSelection, testCount);
}

// The pan keys, ResetView and FitView change the view without projecting it, since KeyboardSpecial
// does that after each action. The zoom keys come through Keyboard, which does not, so they
// project by themselves.
void Shell::PanLeft() {
    run.viewCenter.x -= 0.5f;
}

void Shell::PanRight() {
    run.viewCenter.x += 0.5f;
}

void Shell::PanUp() {
    run.viewCenter.y += 0.5f;
}

void Shell::PanDown() {
    run.viewCenter.y -= 0.5f;
}

void Shell::ResetView() {
    viewZoom = k_startViewZoom;
    run.viewCenter = k_startViewCenter;
}

void Shell::FitView() {
    if (test == nullptr || area.IsEmpty()) {
        return;
    }
    b2AABB bounds;
    const auto scene = InScene();
    if (!test->ShownBounds(&bounds)) {
        return;
    }
    FitViewToBox(bounds, area, &run.viewCenter, &viewZoom);
}

void Shell::StepBack() {
    if (stepBackRequests != nullptr) {
        stepBackRequests->RequestStepBack();
    }
}

namespace {

template <size_t N>
const ShellKey* FindKey(const ShellKey (&keys)[N], int code) {
    for (const ShellKey& key : keys) {
        if (key.code == code) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace

// The log hears every key, bound or not. A key in k_shellKeys stops at the shell, so the scene
// never gets its press.
void Shell::Keyboard(unsigned char key) {
    if (session::InputLog* log = Heard()) {
        log->Key(key);
    }
    if (const ShellKey* own = FindKey(k_shellKeys, key)) {
        (this->*own->act)();
    } else if (test != nullptr) {
        const auto scene = InScene();
        test->Keyboard(key);
    }
}

// Unlike Keyboard, an unbound key is dropped before the log hears of it.
void Shell::KeyboardSpecial(int key) {
    const ShellKey* own = FindKey(k_shellSpecialKeys, key);
    if (own == nullptr) {
        return;
    }
    if (session::InputLog* log = Heard()) {
        log->SpecialKey(key);
    }
    (this->*own->act)();
    ApplyProjection();
}

// Releases are not matched against the shell's keys, so the scene also gets the release of a key
// whose press the shell took.
void Shell::KeyboardUp(unsigned char key) {
    if (session::InputLog* log = Heard()) {
        log->KeyUp(key);
    }
    if (test != nullptr) {
        const auto scene = InScene();
        test->KeyboardUp(key);
    }
}

b2Vec2 Shell::ScreenToWorld(int x, int y) const {
    // The `::` is needed to reach the free function, which this member's name hides.
    return ::ScreenToWorld(x, y, run.viewCenter, viewZoom, area);
}

// The one place where the "Hertz" value stands for settings.hz.
Settings Shell::CurrentSettings() const {
    Settings current = settings;
    current.hz = settingsHz;
    current.pause = run.pause;
    current.singleStep = run.singleStep;
    current.viewCenter = run.viewCenter;
    return current;
}

void Shell::SetSettings(const Settings& changed) {
    settings = changed;  // its run-state fields are overwritten from `run` before each step
    // Without this the next StepScene would overwrite the new rate with the old "Hertz" value.
    settingsHz = changed.hz;
}

void Shell::SetRun(const session::RunState& state) {
    // Compared before `run` is replaced; afterwards both sides would be equal.
    const bool viewMoved =
        state.viewCenter.x != run.viewCenter.x || state.viewCenter.y != run.viewCenter.y;
    run = state;
    if (viewMoved) {
        ApplyProjection();
    }
}

void Shell::SetView(const b2Vec2& center, float zoom) {
    run.viewCenter = center;
    viewZoom = zoom;
    ApplyProjection();
}

const char* Shell::SceneName() const {
    return entry != nullptr && entry->name != nullptr ? entry->name : "";
}

std::string Shell::SelectedSceneName() const {
    if (testSelection < 0 || testSelection >= testCount || entries[testSelection].name == nullptr) {
        return std::string();
    }
    return entries[testSelection].name;
}

// Switches at once instead of at a frame's end. Naming the row that already runs returns true and
// leaves its scene as it is, not built anew.
bool Shell::SwitchToScene(const std::string& scene) {
    std::string unknown;
    const int row = FindScene(entries, scene, &unknown);
    if (row < 0) {
        return false;
    }
    testSelection = row;
    SwitchToSelection();
    return true;
}

// `row` must be a row of the catalogue, as nothing here checks it. Setting the index and the
// selection alike keeps the next SwitchToSelection from switching again.
void Shell::RestartAt(int row) {
    testIndex = row;
    testSelection = row;
    RecreateScene();
    ApplyProjection();
}

void Shell::Mouse(int button, int state, int x, int y) {
    using namespace shellcodes;
    if (test == nullptr) {
        return;
    }
    // Without a drawing area, or at a zoom the float range cannot hold, a pixel has no world
    // point and the scene must not get one; a drag or aim in progress still ends at the last
    // point the scene saw.
    const bool hasPoint = !area.IsEmpty() && physics::IsFinite(ScreenToWorld(x, y));
    if (button == k_leftButton) {
        if (state == k_buttonPressed && hasPoint) {
            // Shift must be the only modifier: with Ctrl held too the bits differ, and it counts
            // as a plain press.
            MouseDownAt(ScreenToWorld(x, y), window->Modifiers() == k_modifierShift);
        } else if (state == k_buttonReleased) {
            if (hasPoint || test->MouseJoint() != nullptr || test->BombSpawning()) {
                // A release without a point of its own ends the drag or the bomb's aim at the
                // scene's last mouse position; otherwise either would stay in progress with no
                // button held.
                MouseUpAt(hasPoint ? ScreenToWorld(x, y) : test->MouseWorld());
            }
        }
    } else if (button == k_rightButton) {
        if (state == k_buttonPressed && hasPoint) {
            lastp = ScreenToWorld(x, y);
            rMouseDown = true;
        } else if (state == k_buttonReleased) {
            rMouseDown = false;
        }
    }
}

// The point is checked before the log is told, so a recording never holds a press that the scene
// did not get.
void Shell::MouseDownAt(const b2Vec2& p, bool shift) {
    if (test == nullptr || !physics::IsFinite(p)) {
        return;  // the library asserts on non-finite points
    }
    if (session::InputLog* log = Heard()) {
        log->MouseDown(p, shift);
    }
    const auto scene = InScene();
    if (shift) {
        test->ShiftMouseDown(p);
    } else {
        test->MouseDown(p);
    }
}

void Shell::MouseMoveTo(const b2Vec2& p) {
    if (test == nullptr || !physics::IsFinite(p)) {
        return;
    }
    if (session::InputLog* log = Heard()) {
        log->MouseMove(p);
    }
    const auto scene = InScene();
    test->MouseMove(p);
}

void Shell::MouseUpAt(const b2Vec2& p) {
    if (test == nullptr || !physics::IsFinite(p)) {
        return;
    }
    if (session::InputLog* log = Heard()) {
        log->MouseUp(p);
    }
    const auto scene = InScene();
    test->MouseUp(p);
}

void Shell::MouseWheel(int /*wheel*/, int direction, int /*x*/, int /*y*/) {
    viewZoom = ZoomByWheel(viewZoom, direction);
    ApplyProjection();
}

void Shell::MouseMotion(int x, int y) {
    if (test == nullptr || area.IsEmpty()) {
        return;
    }
    const b2Vec2 p = ScreenToWorld(x, y);
    if (!physics::IsFinite(p)) {
        return;  // the library asserts on non-finite points
    }
    MouseMoveTo(p);
    if (rMouseDown) {
        // Moves the view against the mouse: from lastp.x 2 to p.x 3 the center goes 1 to the left,
        // so the world seems to follow the pointer.
        run.viewCenter -= p - lastp;
        ApplyProjection();
        // The same pixel means another world point once the center has moved, so the anchor is
        // taken again under the new view. Keeping `p` would mix points of two views in the next
        // difference.
        lastp = ScreenToWorld(x, y);
    }
}
