#include "tools/runner/SceneRun.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdlib>

#include "app/ControlPanel.h"
#include "app/DisplayCheck.h"
#include "app/GlProjection.h"
#include "app/ProgramWindow.h"
#include "app/Shell.h"
#include "app/TestEntries.h"
#include "app/TimeControls.h"
#include "physics/physics.h"
#include "render/GlDriver.h"
#include "session/EventDelivery.h"
#include "tools/runner/FramePictures.h"

namespace runner {

namespace {

// The shell's window operations for the runner's own window. Quitting (Escape) ends the run
// instead of the process, so that the report is still printed.
class RunnerWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ApplyGlProjection(area, view);
    }

    // Scripted mouse events carry world points and go to the scene directly, so no event
    // ever asks the shell for modifiers.
    int Modifiers() override { return 0; }

    void Quit(int /*code*/) override { quitRequested = true; }

    void ClearFrame() override { ClearGlFrame(); }

    // Finished, so that the frame's time holds all of its drawing.
    void ShowFrame() override {
        glutSwapBuffers();
        glFinish();
    }

    bool quitRequested = false;
};

bool windowOpen = false;

void DisplayNothing() {
    // The runner draws its frames itself; expose events must not add steps.
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Everything a frame does but stepping and drawing the scene: what any frame costs at least.
double TimeEmptyFrame(Shell& shell) {
    const auto start = std::chrono::steady_clock::now();
    FramePlan empty;
    empty.steps = 0;
    shell.Frame(nullptr, empty);
    return MillisecondsSince(start);
}

}  // namespace

bool OpenWindow(std::string* error) {
    if (windowOpen) {
        return true;
    }
    // The runner's own options are not freeglut's: it sees only the program name.
    int argc = 1;
    char name[] = "scene_runner";
    char* argv[] = {name, nullptr};
    DisplayConnection display;
    if (!display.Open(argc, argv, error)) {
        return false;
    }
    KeepGlDriverLoaded();
    OpenProgramWindow(&argc, argv, WindowPlace(), WindowTitle("scene_runner - "));
    glutDisplayFunc(DisplayNothing);
    // Unmapped: OpenGL still draws every frame into the back buffer, but no window shows up
    // on the user's screen for each scene.
    glutHideWindow();
    glutMainLoopEvent();
    windowOpen = true;
    return true;
}

bool RunScene(const RunRequest& request, RunReport* report, std::string* error) {
    RunnerWindow window;
    Shell shell(request.entries, &window, k_panelWidth);
    shell.SetStartRow(request.row);
    SetSceneSeed(request.randomSeed);
    // Every run starts as the program does, with the library's statistics at zero, so that
    // what a scene shows of them does not depend on the runs before it.
    physics::WriteNarrowPhaseCounters(physics::NarrowPhaseCounters{});
    if (!shell.Start()) {
        *error = "the scene catalogue is empty";
        return false;
    }
    for (const session::SettingChange& change : request.settings) {
        session::ApplySetting(change, shell);
    }
    shell.Resize(k_defaultWindowWidth, k_defaultWindowHeight);
    TimeControls time(&shell, request.checkpointBytes);
    if (request.checkpointSpacing > 0) {
        time.SetCheckpointSpacing(request.checkpointSpacing);
    }

    FramePictures pictures(request.pictures);
    if (!pictures.Start(shell, error)) {
        return false;
    }

    for (const DumpRequest& dump : request.dumps) {
        if (dump.frame == 0 && !DumpWorld(shell.Scene()->World(), dump.path, error)) {
            return false;
        }
    }

    std::vector<double> stepTimes;
    std::vector<double> frameTimes;
    std::vector<double> emptyFrameTimes;
    stepTimes.reserve(request.frames);
    frameTimes.reserve(request.frames);
    emptyFrameTimes.reserve(request.frames);
    std::vector<std::string> lines;
    size_t nextEvent = 0;
    int frame = 1;
    for (; frame <= request.frames; ++frame) {
        while (nextEvent < request.events.size() && request.events[nextEvent].frame == frame &&
               !window.quitRequested) {
            time.Play(request.events[nextEvent]);
            ++nextEvent;
        }
        if (window.quitRequested) {
            break;
        }
        time.PerformRequest();  // Backspace
        // A key may have replaced the scene ("r"), so the sink is set on the one that runs.
        shell.Scene()->Drawer().SetTextSink(frame == request.textFrame ? &lines : nullptr);
        shell.Scene()->DiscardDrawing(request.discardDrawing);

        // The runner's part of a frame: the text sink closed after the title, the frame, its
        // step and an empty frame timed.
        class RunnerFrame : public FrameStages {
        public:
            RunnerFrame(Shell& shell, FramePictures& pictures, int frame)
                : m_shell(shell), m_pictures(pictures), m_frame(frame) {}
            void BeforeShow() override {
                m_shell.Scene()->Drawer().SetTextSink(nullptr);
                m_pictures.FrameDrawn(m_frame, m_shell);
            }
            // The program shows the picture of the last frame stepped; the runner draws the
            // world and the status lines again, which gives the same text.
            void Held() override {
                held = true;
                m_shell.DrawHeldFrame();
            }
            void Shown() override {
                frameTime = MillisecondsSince(start);
                stepTime = m_shell.Scene()->World()->GetProfile().step;
            }
            const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            double frameTime = 0.0;
            double stepTime = 0.0;
            bool held = false;  // no step this frame: slow motion, or a frame gone back to

        private:
            Shell& m_shell;
            FramePictures& m_pictures;
            int m_frame;
        } stages(shell, pictures, frame);
        pictures.FrameStarting(frame, shell);
        time.Frame(&stages);
        if (pictures.Failed(error)) {
            return false;
        }
        frameTimes.push_back(stages.frameTime);
        if (!stages.held) {
            stepTimes.push_back(stages.stepTime);
        }
        // Measured beside each frame, so that both see the same load on the machine.
        emptyFrameTimes.push_back(TimeEmptyFrame(shell));
        glutMainLoopEvent();  // lets the window system's events through, as the main loop does

        for (const DumpRequest& dump : request.dumps) {
            if (dump.frame == frame && !DumpWorld(shell.Scene()->World(), dump.path, error)) {
                return false;
            }
        }
        if (request.afterFrame &&
            !request.afterFrame(frame, static_cast<int>(nextEvent), shell.Scene())) {
            ++frame;
            break;
        }
    }

    report->row = shell.Row();
    report->sceneName = shell.SceneName();
    report->framesRun = frame - 1;
    report->quit = window.quitRequested;
    report->textLines = lines;
    report->step = Summarize(stepTimes);
    report->frame = Summarize(frameTimes);
    report->emptyFrame = Summarize(emptyFrameTimes);
    b2World* world = shell.Scene()->World();
    report->bodies = world->GetBodyCount();
    report->contacts = physics::VisibleContactCount(world);
    report->joints = world->GetJointCount();

    if (window.quitRequested) {
        for (const DumpRequest& dump : request.dumps) {
            if (dump.frame > report->framesRun) {
                *error = "--dump " + std::to_string(dump.frame) + ":" + dump.path +
                         " not written: the run quit (Escape) after frame " +
                         std::to_string(report->framesRun);
                return false;
            }
        }
        if (request.textFrame > report->framesRun) {
            *error = "--text " + std::to_string(request.textFrame) +
                     ": the run quit (Escape) after frame " + std::to_string(report->framesRun);
            return false;
        }
    }
    const bool picturesWritten = pictures.Finish(report->framesRun, error);
    report->videoFrames = pictures.VideoFrames();
    return picturesWritten;
}

}  // namespace runner
