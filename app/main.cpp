// The program: one window with the running scene on the left and the control panel on the
// right, driven by freeglut's main loop and a 16 ms frame timer.
#include <GL/freeglut.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "app/ControlPanel.h"
#include "app/DisplayCheck.h"
#include "app/FileWriting.h"
#include "app/GlProjection.h"
#include "app/HeldPicture.h"
#include "app/PanelInput.h"
#include "app/ProgramOptions.h"
#include "app/ProgramWindow.h"
#include "app/RememberedState.h"
#include "app/Replay.h"
#include "app/SaveWorld.h"
#include "app/SceneLookup.h"
#include "app/Shell.h"
#include "app/Snapshot.h"
#include "app/StatusNote.h"
#include "app/TestEntries.h"
#include "app/TimeControls.h"
#include "app/WorldDocument.h"
#include "framework/Random.h"
#include "physics/physics.h"
#include "serialization/Veldrin.h"
#include "session/EventDelivery.h"
#include "session/InputRecorder.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class GlutWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ApplyGlProjection(area, view);
    }

    int Modifiers() override;

    void Quit(int code) override;

    void ClearFrame() override { ClearGlFrame(); }

    void ShowFrame() override { glutSwapBuffers(); }
};

constexpr int k_frameMilliseconds = 16;

GlutWindow glutWindow;
// Lives until the process exits; the scene running then is not deleted.
Shell* shell = nullptr;
PanelInput panelInput;
int mainWindow = 0;
// Every input of the run goes to the time controls, and with --record to a script too.
session::InputRecorder* recorder = nullptr;
TimeControls* timeControls = nullptr;
// What the frames that take no step show: the picture of the last one that did.
HeldPicture heldPicture;
// F12 and Shift+F12: the next frame's picture as a PNG or an SVG file.
WindowSnapshots snapshots;
std::string windowTitle;
// With --replay: the recording watched, until the user takes the run over.
RecordingPlayback* playback = nullptr;
// A file written, or why not, for a few seconds at the foot of the drawing area.
StatusNote statusNote;

// Ctrl+S and "Save World": the world as it stands, beside the program. Not an input of the
// run: nothing is recorded and the time line does not hear of it.
void SaveTheWorld() {
    if (shell->Scene() == nullptr) {
        return;
    }
    const std::string path = SavedWorldFileName(shell->SceneName(), timeControls->CurrentStep());
    const SavedWorld saved = SaveWorldDocument(shell->Scene()->World(), path);
    std::fprintf(saved.written ? stdout : stderr, "scenelab: %s\n", saved.message.c_str());
    std::fflush(saved.written ? stdout : stderr);
    statusNote.Show(saved.message);
}

// A replay (going back) runs inside one frame; the window's events are let through now and
// then, and its title shows how far it got. What they bring is kept and applied in order once
// the move is done, so that no press, release or motion is lost (held Backspace adds up, a
// slider let go meanwhile is let go). Escape, or a stop signal, stops the move at the place it
// reached, which the recording takes as a move there, and ends the program: the recording
// replays to the end world the program left.
bool replaying = false;
bool quitAfterReplay = false;
bool escapeAfterThisFrame = false;

struct QueuedInput {
    enum Kind { Key, KeyUp, Special, SpecialUp, Button, Wheel, Motion, PassiveMotion } kind;
    int code;   // the key, the button or the wheel
    int state;  // the button's state or the wheel's direction
    int x;
    int y;
    int modifiers;
};
std::vector<QueuedInput> inputDuringReplay;
// The modifiers of the queued event being applied, -1 outside one: freeglut knows them only
// inside its own input callbacks.
int queuedModifiers = -1;

int Modifiers() {
    return queuedModifiers >= 0 ? queuedModifiers : glutGetModifiers();
}

// Ctrl+S: the program's own, never the scene's.
bool IsSaveKey(unsigned char key) {
    return key == 19 || ((key == 's' || key == 'S') && (Modifiers() & GLUT_ACTIVE_CTRL));
}
// Set from Ctrl+S's press to its key's release, which may come with Ctrl let go first.
bool saveKeyDown = false;

bool IsSaveKeyRelease(unsigned char key) {
    const bool release = saveKeyDown && (key == 19 || key == 's' || key == 'S');
    if (release) {
        saveKeyDown = false;
    }
    return release;
}

// While a recording is watched, a key that would go to the shell: "p" pauses the watching,
// Escape ends the run where the watching stands. True for a key taken.
bool watchingPauseKeyDown = false;  // until its release, which is the watching's too

bool TakenByTheWatching(unsigned char key) {
    if (playback == nullptr || !playback->Active()) {
        return false;
    }
    if (key == 'p' && playback->TogglePlaying()) {
        watchingPauseKeyDown = true;
        return true;
    }
    if (key == 27) {
        // That step, recorded as a move there, and a frame of its own, so that the replay's
        // world at the frame before the end is the world the program left.
        playback->TakeOver();
        escapeAfterThisFrame = true;
        return true;
    }
    return false;
}

// During a replay: keeps the event for later and returns true.
bool KeptForLater(QueuedInput::Kind kind, int code, int state, int x, int y) {
    if (!replaying) {
        return false;
    }
    inputDuringReplay.push_back(QueuedInput{kind, code, state, x, y, glutGetModifiers()});
    return true;
}

int GlutWindow::Modifiers() {
    return ::Modifiers();
}

// SIGINT, SIGTERM or SIGHUP (a closed terminal), once received: the next timer tick ends the
// program the way "Quit" does, so that a recording gets its end, and then the signal ends the
// process as it would have.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    if (stopSignal != 0) {
        // A second one: the program did not get round to the first (a scene stuck in its
        // step, say), so this one ends it at once.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// What the program remembers between runs, and where; the path is empty when there is no
// configuration directory. Read at start, brought up to date and written at the end.
RememberedState remembered;
std::string rememberedPath;

// False, with the message printed, when the file could not be written.
bool RememberTheRun() {
    if (rememberedPath.empty()) {
        return true;
    }
    if (shell->Width() > 0 && shell->Height() > 0) {
        // Never more than the screen: a window larger than it would open so next time.
        const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
        const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
        remembered.width = std::min(shell->Width(), k_maxWindowSide);
        remembered.height = std::min(shell->Height(), k_maxWindowSide);
        if (screenWidth > 0 && screenHeight > 0) {
            remembered.width = std::min(remembered.width, screenWidth);
            remembered.height = std::min(remembered.height, screenHeight);
        }
    }
    // Where the window's frame is, which is where the next start asks to put it; freeglut
    // reports the inside's corner. (Without a window manager both are the same.)
    const auto onScreen = [](int at) { return std::min(std::max(at, 0), k_maxWindowPosition); };
    remembered.x = onScreen(glutGet(GLUT_WINDOW_X) - glutGet(GLUT_WINDOW_BORDER_WIDTH));
    remembered.y = onScreen(glutGet(GLUT_WINDOW_Y) - glutGet(GLUT_WINDOW_HEADER_HEIGHT));
    remembered.hasPosition = true;
    if (shell->Row() < CountTestEntries(g_testEntries)) {  // not a --world document
        remembered.scene = shell->SceneName();
    }
    remembered.TakeSwitches(shell->CurrentSettings());
    std::string error;
    if (!SaveRememberedState(rememberedPath, remembered, &error)) {
        std::fprintf(stderr, "scenelab: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Reads what the last run left, unless the user asked for a fresh start. A file that cannot be
// taken whole is ignored, with one line on stderr.
void RecallTheLastRun(const ProgramOptions& options) {
    rememberedPath = RememberedStatePath();
    if (options.fresh || rememberedPath.empty()) {
        return;
    }
    RememberedState loaded;
    std::string error;
    bool unreadable = false;
    if (LoadRememberedState(rememberedPath, &loaded, &error, &unreadable)) {
        if (loaded.scene.empty() || FindTestEntry(g_testEntries, loaded.scene.c_str()) >= 0) {
            remembered = loaded;
            return;
        }
        error = "no scene is called \"" + loaded.scene + "\"";
    }
    if (unreadable) {
        std::fprintf(stderr, "scenelab: %s; the settings file is ignored\n", error.c_str());
    } else if (!error.empty()) {
        std::fprintf(stderr, "scenelab: ignoring the settings file %s: %s\n",
                     rememberedPath.c_str(), error.c_str());
    }
}

// Set once the program has begun to end. freeglut's own exit handler destroys the window,
// which calls the close callback once more, after the program's statics are gone.
bool leaving = false;

void GlutWindow::Quit(int code) {
    if (leaving) {
        return;
    }
    leaving = true;
    bool written = RememberTheRun();
    if (recorder != nullptr) {
        for (const std::string& failure : recorder->Failures()) {
            std::fprintf(stderr, "scenelab: %s\n", failure.c_str());
            written = false;
        }
    }
    glutLeaveMainLoop();
    if (!written) {
        std::exit(1);  // whatever ended the run: what it should have left is not all there
    }
    if (stopSignal != 0) {
        std::signal(stopSignal, SIG_DFL);
        std::raise(stopSignal);
    }
    std::exit(code);
}

void DrawPanel() {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    panelInput.FrameStarted();
    DrawControlPanel(*shell, timeControls, SaveTheWorld);
    DrawStatusNote(statusNote, shell->Area());
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    panelInput.FrameDone();
}

using Clock = std::chrono::steady_clock;

void ShowReplayProgress(int done, int total) {
    char progress[64];
    std::snprintf(progress, sizeof progress, " - going back: frame %d of %d", done, total);
    glutSetWindowTitle((windowTitle + progress).c_str());
}

// Asked after every replayed step: past a quarter of a second the title shows progress, and
// the window's events get through every twentieth of one.
bool ReplayGoesOn(Clock::time_point start, Clock::time_point* lastLook, int done, int total) {
    const auto now = Clock::now();
    if (now - start > std::chrono::milliseconds(250) &&
        now - *lastLook > std::chrono::milliseconds(50)) {
        *lastLook = now;
        ShowReplayProgress(done, total);
        glutMainLoopEvent();
    }
    return !quitAfterReplay;  // the move stops, at a place of its own, which is recorded
}

void ApplyInputKeptDuringReplay();

void GoWhereAsked() {
    if (!timeControls->HasRequest()) {
        return;
    }
    const auto start = Clock::now();
    auto lastLook = start;
    timeControls->keepGoing = [start, &lastLook](int done, int total) {
        return ReplayGoesOn(start, &lastLook, done, total);
    };
    replaying = true;
    timeControls->PerformRequest();
    replaying = false;
    timeControls->keepGoing = nullptr;
    glutSetWindowTitle(windowTitle.c_str());
    if (quitAfterReplay) {
        if (stopSignal != 0) {
            shell->Exit(128 + stopSignal);
        }
        // Escape once the frame that shows where the move stopped is done: a frame of its
        // own in the recording, so that the replay's world at the frame before the end is
        // the world the program left.
        escapeAfterThisFrame = true;
        // What came during the move never took effect and was never recorded: the program
        // ends as the move stopped.
        inputDuringReplay.clear();
        return;
    }
    ApplyInputKeptDuringReplay();
}

void KeepPicture() {
    heldPicture.Capture(shell->Area(), shell->Run().viewCenter, shell->ViewZoom());
}

// The program's part of a frame: the recorder counts it and watches the panel, which is
// drawn over the scene; the whole frame is timed.
class ProgramFrame : public FrameStages {
public:
    // A frame without a step (slow motion between its steps, a frame gone back to) shows the
    // picture of the last one that stepped, or the world alone where that picture will not do.
    void Held() override {
        held = true;
        if (snapshots.WantsShapes() ||
            !heldPicture.Show(shell->Area(), shell->Run().viewCenter, shell->ViewZoom())) {
            shell->DrawHeldFrame();  // the view moved, or the window changed
        }
    }
    void SceneStepped() override {
        if (recorder != nullptr) {
            recorder->FrameStepped();
        }
    }
    void BeforeShow() override {
        snapshots.SceneDrawn(*shell);
        if (!held && timeControls->Speed() < 1.0f) {
            KeepPicture();  // for the frames until the next step
        }
        if (recorder != nullptr) {
            recorder->BeforePanel(shell->SelectedSceneName());
        }
        const int pausedBefore = shell->Run().pause;
        DrawPanel();
        if (playback != nullptr) {
            playback->PanelDrawn(pausedBefore);
        }
        if (recorder != nullptr) {
            recorder->AfterPanel(shell->SelectedSceneName());
        }
        snapshots.PanelDrawn(*shell);
    }
    void Shown() override {
        const std::chrono::duration<float, std::milli> frameTime =
            std::chrono::steady_clock::now() - start;
        shell->Times().frame.Add(frameTime.count());
    }

    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool held = false;
};

void SimulationLoop() {
    if (replaying) {
        return;  // a replay's progress let a redisplay through
    }
    ProgramFrame frame;
    GoWhereAsked();
    if (playback != nullptr) {
        playback->Advance();
    }
    snapshots.FrameStarting(*shell);
    timeControls->Frame(&frame);
    if (escapeAfterThisFrame) {
        shell->Keyboard(27);  // as it came: recorded, and the end of the run
    }
    if (playback != nullptr) {
        // Every frame while watching: a move in time puts the plain title back meanwhile.
        static std::string shownTitle;
        const std::string title = windowTitle + playback->TitleNote();
        if (playback->Active() || title != shownTitle) {
            glutSetWindowTitle(title.c_str());
            shownTitle = title;
        }
    }
}

void Timer(int) {
    if (stopSignal != 0 && replaying) {
        quitAfterReplay = true;  // the replay stops, then the program ends as "Quit" ends it
    } else if (stopSignal != 0) {
        shell->Exit(128 + stopSignal);  // the status a shell reports for a signal, should the
                                        // signal itself not end the process
    }
    glutSetWindow(mainWindow);
    glutPostRedisplay();
    glutTimerFunc(k_frameMilliseconds, Timer, 0);
}

void Resize(int w, int h) {
    ImGui_ImplGLUT_ReshapeFunc(w, h);
    shell->Resize(w, h);
}

void Keyboard(unsigned char key, int x, int y) {
    if (replaying && key == 27) {
        quitAfterReplay = true;
        return;
    }
    if (KeptForLater(QueuedInput::Key, key, 0, x, y)) {
        return;
    }
    if (IsSaveKey(key)) {
        saveKeyDown = true;
        SaveTheWorld();
        return;
    }
    if (panelInput.Key(key, true, Modifiers(), x, shell->Area()) && !TakenByTheWatching(key)) {
        shell->Keyboard(key);
    }
}

void KeyboardUp(unsigned char key, int x, int y) {
    if (KeptForLater(QueuedInput::KeyUp, key, 0, x, y) || IsSaveKeyRelease(key)) {
        return;
    }
    if (key == 'p' && watchingPauseKeyDown) {
        watchingPauseKeyDown = false;
        return;
    }
    if (panelInput.Key(key, false, Modifiers(), x, shell->Area())) {
        shell->KeyboardUp(key);
    }
}

void KeyboardSpecial(int key, int x, int y) {
    if (KeptForLater(QueuedInput::Special, key, 0, x, y)) {
        return;
    }
    if (key == GLUT_KEY_F12) {  // the program's own: neither the panel's nor the scene's
        const bool shift = (Modifiers() & GLUT_ACTIVE_SHIFT) != 0;
        snapshots.Ask(shift ? WindowSnapshots::Kind::Svg : WindowSnapshots::Kind::Png);
        return;
    }
    if (panelInput.SpecialKey(key, true, Modifiers(), x, shell->Area())) {
        shell->KeyboardSpecial(key);
    }
}

void KeyboardSpecialUp(int key, int x, int y) {
    if (KeptForLater(QueuedInput::SpecialUp, key, 0, x, y)) {
        return;
    }
    panelInput.SpecialKey(key, false, Modifiers(), x, shell->Area());
}

void Mouse(int button, int state, int x, int y) {
    if (KeptForLater(QueuedInput::Button, button, state, x, y)) {
        return;
    }
    if (panelInput.MouseButton(button, state, x, y, shell->Area())) {
        shell->Mouse(button, state, x, y);
    }
}

void MouseWheel(int wheel, int direction, int x, int y) {
    if (KeptForLater(QueuedInput::Wheel, wheel, direction, x, y)) {
        return;
    }
    if (panelInput.MouseWheel(direction, x, y, shell->Area())) {
        shell->MouseWheel(wheel, direction, x, y);
    }
}

void MouseMotion(int x, int y) {
    if (KeptForLater(QueuedInput::Motion, 0, 0, x, y)) {
        return;
    }
    if (panelInput.MouseMotion(x, y)) {
        shell->MouseMotion(x, y);
    }
}

void PassiveMotion(int x, int y) {
    if (KeptForLater(QueuedInput::PassiveMotion, 0, 0, x, y)) {
        return;
    }
    panelInput.PassiveMotion(x, y);
}

// The events kept during a move, through the same callbacks, in the order they came. Those
// that ask for another move (Backspace) add up to one, done at the next frame.
void ApplyInputKeptDuringReplay() {
    std::vector<QueuedInput> kept;
    kept.swap(inputDuringReplay);
    for (const QueuedInput& input : kept) {
        queuedModifiers = input.modifiers;
        switch (input.kind) {
            case QueuedInput::Key:
                Keyboard(static_cast<unsigned char>(input.code), input.x, input.y);
                break;
            case QueuedInput::KeyUp:
                KeyboardUp(static_cast<unsigned char>(input.code), input.x, input.y);
                break;
            case QueuedInput::Special:
                KeyboardSpecial(input.code, input.x, input.y);
                break;
            case QueuedInput::SpecialUp:
                KeyboardSpecialUp(input.code, input.x, input.y);
                break;
            case QueuedInput::Button:
                Mouse(input.code, input.state, input.x, input.y);
                break;
            case QueuedInput::Wheel:
                MouseWheel(input.code, input.state, input.x, input.y);
                break;
            case QueuedInput::Motion:
                MouseMotion(input.x, input.y);
                break;
            case QueuedInput::PassiveMotion:
                PassiveMotion(input.x, input.y);
                break;
        }
    }
    queuedModifiers = -1;
}

// Tells the window manager (and anyone who looks, such as the tests) which process owns the
// window, by the _NET_WM_PID property; freeglut leaves it unset. The window is the current GL
// context's drawable.
void NameTheWindowsProcess() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);
}

// The window manager's close button ends the program through the same path as "Quit".
void CloseButton() {
    if (!leaving) {
        shell->Exit(0);
    }
}

void StartPanel() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel keeps no state of its own between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    StyleControlPanel();
    ImGui_ImplGLUT_Init();
    PanelInput::InstallKeyMap();
    ImGui_ImplOpenGL2_Init();
    ImGui_ImplGLUT_ReshapeFunc(shell->Width(), shell->Height());
}

}  // namespace

int main(int argc, char** argv) {
    HoldFileSizeSignal();
    ProgramOptions options;
    std::string error;
    if (!TakeProgramOptions(&argc, argv, &options, &error)) {
        if (options.unknownOption) {
            std::fprintf(stderr, "scenelab: %s\n%s", error.c_str(), ProgramUsage().c_str());
            return 1;
        }
        std::fprintf(stderr, "scenelab: %s (scenelab --help lists the options)\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(ProgramUsage().c_str(), stdout);
        return 0;
    }
    RecallTheLastRun(options);
    static Recording recording;
    if (!options.replayPath.empty()) {
        if (!options.worldPath.empty()) {
            std::fprintf(stderr,
                         "scenelab: --replay and --world cannot both be given: a recording "
                         "names its own scene\n");
            return 1;
        }
        if (!ReadRecording(options.replayPath, &recording, &error)) {
            std::fprintf(stderr, "scenelab: %s\n", error.c_str());
            return 1;
        }
        options.worldPath = recording.worldPath;
        SetSceneSeed(recording.seed);
    }
    // A world document runs in a row of its own after the catalogue's, and first; otherwise
    // the scene that ran last.
    const TestEntry* entries = g_testEntries;
    int startRow =
        remembered.scene.empty() ? 0 : FindTestEntry(g_testEntries, remembered.scene.c_str());
    static WorldDocumentCatalogue worldCatalogue;
    if (!options.worldPath.empty()) {
        if (!worldCatalogue.Open(g_testEntries, options.worldPath, &error)) {
            std::fprintf(stderr, "scenelab: %s\n", error.c_str());
            return 1;
        }
        entries = worldCatalogue.Entries();
        startRow = worldCatalogue.WorldRow();
    }
    if (!options.replayPath.empty()) {
        if (!recording.sceneName.empty()) {
            startRow = FindScene(entries, recording.sceneName, &error);
        }
        if (startRow < 0 || !CheckRecordingScenes(recording, entries, &error)) {
            std::fprintf(stderr, "scenelab: %s: %s\n", options.replayPath.c_str(), error.c_str());
            return 1;
        }
    }

    shell = new Shell(entries, &glutWindow, k_panelWidth);
    shell->SetStartRow(startRow);
    Settings startSettings = shell->CurrentSettings();
    remembered.ApplySwitches(&startSettings);
    if (options.stepBudgetMs > 0.0f) {
        startSettings.stepBudgetMs = options.stepBudgetMs;  // the shell keeps it from here on
    }
    shell->SetSettings(startSettings);
    if (options.width > 0) {
        shell->SetWindowSize(options.width, options.height);
    } else if (remembered.width > 0) {
        shell->SetWindowSize(remembered.width, remembered.height);
    }
    if (!shell->Start()) {
        std::fprintf(stderr, "scenelab: the scene catalogue is empty\n");
        return 1;
    }
    for (const session::SettingChange& change : recording.settings) {
        session::ApplySetting(change, *shell);  // as the recorded run had them
    }
    static TimeControls timeLine(shell, options.checkpointBytes);
    timeControls = &timeLine;
    static session::InputRecorder inputRecorder;
    if (!options.replayPath.empty()) {
        static RecordingPlayback watched(shell, &timeLine, recording);
        playback = &watched;
    }
    inputRecorder.eventRecorded = [](const session::ScriptEvent& event) {
        if (playback != nullptr) {
            playback->BeforeRecorded(event);  // an input of the user's own takes over first
        }
        timeControls->Record(event);
    };
    inputRecorder.writeWhole = [](const std::string& path, const std::string& text) {
        std::string failure;
        WriteFileWhole(path, text, &failure);
        return failure;
    };
    inputRecorder.endWorld = []() {
        return shell->Scene() != nullptr ? Veldrin(true).writeToString(shell->Scene()->World())
                                         : std::string();
    };
    session::RecordingHead head;
    head.sceneName = shell->SceneName();
    head.worldPath = options.worldPath;
    if (!options.worldPath.empty()) {
        head.worldText = worldCatalogue.DocumentText();
    }
    head.seed = SceneSeed();
    // Before the recording is begun: without a display the run never starts.
    DisplayConnection display;
    if (!display.Open(argc, argv, &error)) {
        std::fprintf(stderr, "scenelab: %s\n", error.c_str());
        return 1;
    }
    error.clear();
    if (!options.recordPath.empty() && !options.force) {
        error = RecordingInTheWay(options.recordPath);
    }
    if (!error.empty() || !inputRecorder.Start(options.recordPath, shell, head, &error)) {
        std::fprintf(stderr, "scenelab: %s\n", error.c_str());
        return 1;
    }
    recorder = &inputRecorder;
    shell->SetInputLog(recorder);
    timeLine.moveRequested = [](const session::ScriptEvent& move) {
        if (playback == nullptr || !playback->TakesMove(move)) {
            recorder->TimeMove(move);
        }
    };
    timeLine.replayDrawn = KeepPicture;

    CatchStopSignals();
    WindowPlace place;
    place.width = shell->Width();
    place.height = shell->Height();
    place.hasPosition = remembered.hasPosition;
    place.x = remembered.x;
    place.y = remembered.y;
    windowTitle = WindowTitle();
    WindowPlace opened;
    mainWindow = OpenProgramWindow(&argc, argv, place, windowTitle, &opened);
    display.Close();
    shell->SetWindowSize(opened.width, opened.height);  // until the window's own size comes
    NameTheWindowsProcess();

    glutDisplayFunc(SimulationLoop);
    glutReshapeFunc(Resize);
    glutKeyboardFunc(Keyboard);
    glutSpecialFunc(KeyboardSpecial);
    glutMouseFunc(Mouse);
    glutMouseWheelFunc(MouseWheel);
    glutMotionFunc(MouseMotion);
    glutKeyboardUpFunc(KeyboardUp);
    // Only the panel sees these: hovering and leaving its controls.
    glutSpecialUpFunc(KeyboardSpecialUp);
    glutPassiveMotionFunc(PassiveMotion);
    glutCloseFunc(CloseButton);
    // Should the close callback ever return, freeglut must not end the process behind its back.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);

    StartPanel();
    if (playback != nullptr) {
        auto lastLook = Clock::now();
        playback->Load([&lastLook](int done, int total) {
            const auto now = Clock::now();
            if (now - lastLook > std::chrono::milliseconds(50)) {
                lastLook = now;
                char progress[64];
                std::snprintf(progress, sizeof progress, " - loading the replay: frame %d of %d",
                              done, total);
                glutSetWindowTitle((windowTitle + progress).c_str());
            }
        });
        recorder->Continue(playback->Replayed(), playback->FramesReplayed());
        playback->recordMove = [](const session::ScriptEvent& move) { recorder->TimeMove(move); };
        playback->StartWatching();
        glutSetWindowTitle(windowTitle.c_str());
    }
    glutTimerFunc(k_frameMilliseconds, Timer, 0);
    glutMainLoop();
    return 0;
}
