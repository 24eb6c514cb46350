// The application shell: the running scene, the settings the control panel edits, the view,
// and what every window event does to them. The window system is reached only through
// ShellWindow, so the whole shell runs (and is tested) without a window.
#pragma once

#include <box2d/b2_math.h>

#include <memory>
#include <string>

#include "app/FrameTimes.h"
#include "app/ProgramWindow.h"
#include "app/TestEntries.h"
#include "app/View.h"
#include "framework/SceneCheckpoint.h"
#include "framework/SettingsTable.h"
#include "framework/Test.h"
#include "physics/region.h"
#include "session/RunHost.h"

// What the shell needs from the window system.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;

    // Sets the viewport to `area` and the projection so that it shows `view`.
    virtual void SetProjection(const DrawingArea& area, const ViewBounds& view) = 0;

    // The modifier keys held during the input event being handled (freeglut's
    // GLUT_ACTIVE_SHIFT, GLUT_ACTIVE_CTRL and GLUT_ACTIVE_ALT bits).
    virtual int Modifiers() = 0;

    // Leaves the main loop and ends the process with `code`.
    virtual void Quit(int code) = 0;

    // A frame's picture starts on a cleared back buffer (under the world projection) and ends
    // shown; a shell without a window does neither.
    virtual void ClearFrame() {}
    virtual void ShowFrame() {}
};

// What one frame does. A live frame takes the steps its speed gives (none while held) and
// shows its picture; a replayed frame, on the way to a frame gone back to, draws nothing and
// shows nothing; the replay's last frame draws, to be kept, but is not shown either.
struct FramePlan {
    int steps = 1;
    bool drawn = true;  // false: every drawing of the frame, title included, is discarded
    bool shown = true;  // the picture goes to the window
};

// What a frame loop adds to the shell's frame, at its stages.
class FrameStages {
public:
    virtual ~FrameStages() = default;
    // After each call of the scene's step; `advanced` is false for one taken while paused
    // (a single step is not), which the time line does not count as a step.
    virtual void Stepped(bool /*advanced*/) {}
    virtual void Held() {}          // before SceneStepped, in a frame that took no step
    virtual void SceneStepped() {}  // after the scene's steps, before its title
    virtual void Drawn() {}         // the scene's picture and title drawn (drawn frames only)
    virtual void BeforeShow() {}    // over the scene and its title: the control panel
    virtual void Shown() {}         // the picture shown, before a new selection is applied
};

// Whoever can take the run back in time (the time controls): what Backspace and the "Step
// Back" button ask for. The shell knows it only as this.
class StepBackRequests {
public:
    virtual ~StepBackRequests() = default;
    virtual void RequestStepBack() = 0;
};

// Freeglut's codes, repeated here so that the shell needs no window headers.
namespace shellcodes {
constexpr int k_modifierShift = 1;
constexpr int k_keyF1 = 1;
constexpr int k_keyLeft = 100;
constexpr int k_keyUp = 101;
constexpr int k_keyRight = 102;
constexpr int k_keyDown = 103;
constexpr int k_keyHome = 106;
constexpr int k_keyEnd = 107;
constexpr int k_leftButton = 0;
constexpr int k_rightButton = 2;
constexpr int k_buttonPressed = 0;
constexpr int k_buttonReleased = 1;
}  // namespace shellcodes

// The shell's run as it stood between two frames: the scene bit for bit (its region and the
// random state), which row it is, the settings, the run state and the library's counters.
// The view is the user's and stays out of it. It can be restored only while the scene it
// holds is the one alive: a restart or a switch since then destroyed what the scene's drawer
// keeps outside the region.
class ShellCheckpoint {
public:
    size_t Bytes() const { return m_scene.Bytes() + sizeof(*this); }

private:
    friend class Shell;
    SceneCheckpoint m_scene;
    int m_generation = -1;
    int m_selection = 0;
    Settings m_settings;
    float m_settingsHz = 0.0f;
    session::RunState m_run;
    physics::NarrowPhaseCounters m_counters{};
};

// The view a list-box switch and Home return to.
constexpr float k_startViewZoom = 1.0f;
const b2Vec2 k_startViewCenter = Settings().viewCenter;

// The shell is the program's one owner of the running scene, its settings, the run's clock
// state and the view; live input, a replay and the recorder reach them through these entry
// points alike (session::RunHost is the part a script needs).
class Shell : public session::RunHost {
public:
    // `entries` must stay valid for the shell's life; `panelWidth` pixels at the window's
    // right edge belong to the control panel.
    Shell(const TestEntry* entries, ShellWindow* window, int panelWidth);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // --- Before Start ---
    void SetStartRow(int row);         // the row Start runs (held to the catalogue)
    void SetWindowSize(int w, int h);  // the size the window will open at: no projection

    // Counts the catalogue, picks the start row and creates its scene. Returns false, and
    // creates nothing, when the catalogue has no row.
    bool Start();

    // --- Who hears of the inputs, and who goes back in time ---
    void SetInputLog(session::InputLog* log);  // null: nothing is told
    // While false, the log hears nothing: the inputs of a replay are not new ones.
    void SetInputsHeard(bool heard) { inputsHeard = heard; }
    void SetStepBackRequests(StepBackRequests* requests);  // null: the run cannot go back

    // The one place a frame is put together, for the program, the runner, a replay and the
    // tests alike: the picture cleared (drawn frames), the scene stepped `plan.steps` times
    // (only the last step's drawing kept; a row picked meanwhile replaces the scene between
    // steps, as a replay of them switches), its title, the stages' own drawing, the picture
    // shown (shown frames), then a row picked meanwhile replaces the scene. `stages` may be
    // null.
    void Frame(FrameStages* stages = nullptr, const FramePlan& plan = FramePlan());

    // Draws the world as it stands, without stepping the scene, and the status lines of the
    // last frame stepped (the scene's own drawing is not in it): for a frame that took no step
    // and has no picture of its own to show.
    void DrawHeldFrame();

    // --- Window events ---
    void Resize(int w, int h);
    void ApplyProjection();  // the view onto the drawing area; skipped while it is empty

    // --- Panel buttons ---
    void Pause();
    void SingleStep();
    void Restart() override;
    void Exit(int code);

    // --- The shell's own keys (k_shellKeys and k_shellSpecialKeys bind them) ---
    void Quit();  // Exit(0)
    void ZoomOut();
    void ZoomIn();
    void RestartByKey();       // the scene anew; the key itself is what a recording keeps
    void DropBomb() override;  // a bomb from a random point above the scene
    void PreviousScene();      // selects the row before, which the next frame switches to
    void NextScene();
    void PanLeft();
    void PanRight();
    void PanUp();
    void PanDown();
    void ResetView();
    void FitView();   // the view shows every fixture of the world; nothing without one
    void StepBack();  // asks for the frame before; nothing when nobody can go back

    // --- Input at window points, as the window reports it ---
    void Keyboard(unsigned char key) override;
    void KeyboardSpecial(int key) override;
    void KeyboardUp(unsigned char key) override;
    void Mouse(int button, int state, int x, int y);
    void MouseWheel(int wheel, int direction, int x, int y);
    void MouseMotion(int x, int y);

    // --- Input at world points: what the window points above come to, and a script's ---
    void MouseDownAt(const b2Vec2& p, bool shift) override;
    void MouseMoveTo(const b2Vec2& p) override;
    void MouseUpAt(const b2Vec2& p) override;
    bool SwitchToScene(const std::string& scene) override;

    // The world point under a window pixel, with the current view and drawing area.
    b2Vec2 ScreenToWorld(int x, int y) const;

    // --- Settings and run state ---
    Settings CurrentSettings() const override;
    void SetSettings(const Settings& settings) override;
    session::RunState Run() const override { return run; }
    void SetRun(const session::RunState& state) override;

    // --- Checkpoints: the run kept between frames and put back ---
    void SaveCheckpoint(ShellCheckpoint* checkpoint) const;  // reuses its buffers
    // Puts the run back as it stood; false, and nothing changes, when the scene it holds is
    // no longer the one alive.
    bool RestoreCheckpoint(const ShellCheckpoint& checkpoint);
    bool CanRestore(const ShellCheckpoint& checkpoint) const {
        return checkpoint.m_generation == sceneGeneration && test != nullptr;
    }

    // --- The view ---
    float ViewZoom() const { return viewZoom; }
    void SetView(const b2Vec2& center, float zoom);  // and the projection follows
    bool Panning() const { return rMouseDown; }      // the right button is held: motion pans
    int Width() const { return width; }
    int Height() const { return height; }
    const DrawingArea& Area() const { return area; }  // the part left of the panel

    // --- The catalogue and the scene ---
    Test* Scene() const { return test.get(); }  // null before Start
    const TestEntry* Entries() const { return entries; }
    int Rows() const { return testCount; }
    int Row() const { return testIndex; }            // the row that runs
    const char* SceneName() const;                   // the running row's name
    int Selection() const { return testSelection; }  // the row the list box shows
    void Select(int row) { testSelection = row; }    // switched to at the frame's end
    std::string SelectedSceneName() const;           // empty when the selection is no row
    // The list shows only the rows whose names hold this.
    const std::string& SceneFilter() const { return sceneFilter; }
    void SetSceneFilter(const std::string& filter) { sceneFilter = filter; }
    // The scene of `row` anew and selected, as a run starts; nothing is told of it.
    void RestartAt(int row);

    FrameTimes& Times() { return frameTimes; }  // the frame loop adds each whole frame's time

private:
    // --- The frame's parts, in the order Frame calls them ---
    // Status text from the top again, the "Hertz" value and the run state into the settings
    // the step reads, one scene step (its time goes into the frame times), the run state back
    // from the step, and a new projection if the step moved the view.
    // Returns false for a step taken while paused.
    bool StepScene();
    // The running row's name as the scene title, at pixel (5, 15).
    void DrawTitle();
    // Replaces the scene when the list box (or "[" / "]") selected another row, and resets
    // the view.
    void SwitchToSelection();

    void RecreateScene();
    // Every call into the scene is made with the scene's region active, so that all it
    // allocates lives there and a checkpoint holds all of it.
    physics::ActiveRegion InScene() { return physics::ActiveRegion(&sceneMemory); }
    // The log, while it hears; null otherwise.
    session::InputLog* Heard() const { return inputsHeard ? inputLog : nullptr; }

    Settings settings;               // what the step reads; its run-state fields come from `run`
    float settingsHz = settings.hz;  // the "Hertz" control; copied into settings.hz every frame
    session::RunState run;           // the run's clock and where the view looks
    int testSelection = 0;
    std::string sceneFilter;
    int testIndex = 0;
    int testCount = 0;
    const TestEntry* entry = nullptr;
    physics::Region sceneMemory;  // before the scene, which lives in it
    std::unique_ptr<Test> test;
    int sceneGeneration = 0;  // counts the scenes built
    float viewZoom = k_startViewZoom;
    int width = k_defaultWindowWidth;
    int height = k_defaultWindowHeight;
    DrawingArea area;
    bool rMouseDown = false;
    b2Vec2 lastp{0.0f, 0.0f};
    session::InputLog* inputLog = nullptr;
    bool inputsHeard = true;
    FrameTimes frameTimes;
    StepBackRequests* stepBackRequests = nullptr;

    const TestEntry* const entries;
    ShellWindow* const window;
    const int panelWidth;
};

// A key the shell acts on itself, with the words the panel's "Keys" section shows for it.
struct ShellKey {
    int code;  // the character, or freeglut's number of a special key
    const char* name;
    const char* action;
    void (Shell::*act)();
};

// The shell's ordinary keys; every other key goes to the running scene.
inline constexpr ShellKey k_shellKeys[] = {
    {27, "Esc", "quit", &Shell::Quit},
    {'z', "z", "zoom out", &Shell::ZoomOut},
    {'x', "x", "zoom in", &Shell::ZoomIn},
    {'r', "r", "restart", &Shell::RestartByKey},
    {' ', "Space", "drop a bomb", &Shell::DropBomb},
    {'p', "p", "pause", &Shell::Pause},
    {'[', "[", "previous scene", &Shell::PreviousScene},
    {']', "]", "next scene", &Shell::NextScene},
    {8, "Backspace", "step back (held: further)", &Shell::StepBack},
};

// The special keys the shell acts on; the view follows at once.
inline constexpr ShellKey k_shellSpecialKeys[] = {
    {shellcodes::k_keyLeft, "Left", "pan left", &Shell::PanLeft},
    {shellcodes::k_keyF1, "F1", "pan left", &Shell::PanLeft},
    {shellcodes::k_keyRight, "Right", "pan right", &Shell::PanRight},
    {shellcodes::k_keyUp, "Up", "pan up", &Shell::PanUp},
    {shellcodes::k_keyDown, "Down", "pan down", &Shell::PanDown},
    {shellcodes::k_keyHome, "Home", "reset the view", &Shell::ResetView},
    {shellcodes::k_keyEnd, "End", "show every body", &Shell::FitView},
};
