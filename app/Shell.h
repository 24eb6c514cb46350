// The application shell: the running scene, the settings the control panel edits, the view,
// and what every window event does to them. The window system is reached only through
// ShellWindow, so the whole shell runs (and is tested) without a window.
#pragma once

#include <box2d/b2_math.h>

#include <string>

#include "app/FrameTimes.h"
#include "app/TestEntries.h"
#include "app/View.h"
#include "framework/SettingsTable.h"
#include "framework/Test.h"

class TimeControls;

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

// What a frame loop adds to the shell's frame, at its stages.
class FrameStages {
public:
    virtual ~FrameStages() = default;
    virtual void SceneStepped() {}  // after the scene's step, before its title
    virtual void Held() {}          // before SceneStepped, in a frame that took no step
    virtual void BeforeShow() {}    // over the scene and its title: the control panel
    virtual void Shown() {}         // the picture shown, before a new selection is applied
};

// Told of every input the shell passes on to the scene or acts on itself, as the scene gets
// it (mouse positions as world points), before it takes effect: what a recording of the run
// needs to play it again.
class ShellInputLog {
public:
    virtual ~ShellInputLog() = default;
    virtual void Key(unsigned char key) = 0;
    virtual void SpecialKey(int key) = 0;  // only the keys the shell acts on
    virtual void KeyUp(unsigned char key) = 0;
    virtual void MouseDown(const b2Vec2& p, bool shift) = 0;
    virtual void MouseMove(const b2Vec2& p) = 0;
    virtual void MouseUp(const b2Vec2& p) = 0;
    virtual void Restart() = 0;  // the "Restart" button
    virtual void Quit() = 0;     // Escape, "Quit", the close button or a stop signal: the end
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

// The view a list-box switch and Home return to.
constexpr float k_startViewZoom = 1.0f;
const b2Vec2 k_startViewCenter = Settings().viewCenter;

struct Shell {
    // `entries` must stay valid for the shell's life; `panelWidth` pixels at the window's
    // right edge belong to the control panel.
    Shell(const TestEntry* entries, ShellWindow* window, int panelWidth);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Counts the catalogue, picks the start row and creates its scene. Returns false, and
    // creates nothing, when the catalogue has no row.
    bool Start();

    // One frame, as the program, the runner and a replay run it: the picture cleared, the
    // scene stepped (StepScene), its title, the stages' own drawing, the picture shown, then
    // a row picked meanwhile replaces the scene (SwitchToSelection). `stages` may be null.
    void Frame(FrameStages* stages);

    // --- The frame's parts, in the order Frame calls them ---
    // Status text from the top again, the "Hertz" value into the settings, one scene step
    // (its time goes into frameTimes), and a new projection if the step moved the view.
    void StepScene();
    // The running row's name as the scene title, at pixel (5, 15).
    void DrawTitle();
    // Replaces the scene when the list box (or "[" / "]") selected another row, and resets
    // the view.
    void SwitchToSelection();

    // --- Window events ---
    void Resize(int w, int h);
    void ApplyProjection();  // the view onto the drawing area; skipped while it is empty

    // --- Panel buttons ---
    void Pause();
    void SingleStep();
    void Restart();
    void Exit(int code);

    // --- The shell's own keys (k_shellKeys and k_shellSpecialKeys bind them) ---
    void Quit();  // Exit(0)
    void ZoomOut();
    void ZoomIn();
    void RestartByKey();   // the scene anew; the key itself is what a recording keeps
    void DropBomb();       // a bomb from a random point above the scene
    void PreviousScene();  // selects the row before, which the next frame switches to
    void NextScene();
    void PanLeft();
    void PanRight();
    void PanUp();
    void PanDown();
    void ResetView();
    void FitView();   // the view shows every fixture of the world; nothing without one
    void StepBack();  // asks the time controls for the frame before; nothing without them

    // --- Input ---
    void Keyboard(unsigned char key);
    void KeyboardSpecial(int key);
    void KeyboardUp(unsigned char key);
    void Mouse(int button, int state, int x, int y);
    void MouseWheel(int wheel, int direction, int x, int y);
    void MouseMotion(int x, int y);

    // The world point under a window pixel, with the current view and drawing area.
    b2Vec2 ScreenToWorld(int x, int y) const;

    // The variable the control of a float settings field edits: for hz the "Hertz" value,
    // which every frame copies into settings.hz; otherwise the settings' own field.
    float* FloatControlValue(const SettingField& field);

    // --- State ---
    Settings settings;
    float settingsHz = settings.hz;  // the "Hertz" control; copied into settings.hz every frame
    int testSelection = 0;           // the row the list box shows
    std::string sceneFilter;         // the list shows only the rows whose names hold this
    int testIndex = 0;               // the row that runs
    int testCount = 0;
    const TestEntry* entry = nullptr;
    Test* test = nullptr;
    float viewZoom = k_startViewZoom;
    int width = 640;
    int height = 480;
    DrawingArea area;  // tx, ty, tw, th: the part of the window left of the panel
    bool rMouseDown = false;
    b2Vec2 lastp{0.0f, 0.0f};
    ShellInputLog* inputLog = nullptr;     // null: nothing is told
    FrameTimes frameTimes;                 // the frame loop adds each whole frame's time
    TimeControls* timeControls = nullptr;  // null: the run cannot go back

    const TestEntry* const entries;
    ShellWindow* const window;
    const int panelWidth;

private:
    void RecreateScene();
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
