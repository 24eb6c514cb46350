// Going back in time in a running scene, moving along its time line, and slow motion: the
// shell's run kept as a time line of the inputs that acted on it, replayed to any earlier
// frame. Used by the program's frame loop and keys and by the runner's script.
#pragma once

#include <functional>

#include "framework/Settings.h"
#include "session/Script.h"
#include "session/Timeline.h"

struct Shell;

class TimeControls : public runner::TimelineHost {
public:
    // The time line starts at the shell's scene as it stands now, which must be freshly built.
    explicit TimeControls(Shell* shell);

    // --- The frame loop ---
    // How many steps this displayed frame takes: none while held, else by the speed.
    int StepsThisFrame();
    // After each live step of the scene.
    void Stepped() { m_timeline.Stepped(); }
    // An input before the next step. Inputs that only move the view leave the time line (and
    // a hold) alone; every other one ends a hold and drops the recorded future.
    void Record(const runner::ScriptEvent& event);

    // --- Moves in time; each pauses the scene and holds it at the frame reached ---
    // Returns whether the frame was reached (false when `keepGoing` stopped the replay).
    bool StepBack(int frames);
    bool GoTo(int frame);
    void SetSpeed(float speed) { m_pacer.SetSpeed(speed); }
    float Speed() const { return m_pacer.Speed(); }

    // Acts on a script's time event (back, timeline, speed).
    void Apply(const runner::ScriptEvent& event);

    int CurrentFrame() const { return m_timeline.Current(); }
    int NewestFrame() const { return m_timeline.Newest(); }
    bool Held() const { return m_timeline.Held(); }
    const runner::Timeline& Line() const { return m_timeline; }

    // Asked during a replay, after each step, with the frames done and to do: returning false
    // stops it. Also where the program shows progress.
    std::function<bool(int done, int total)> keepGoing;
    // Set: each replayed step that is not drawn has its drawing discarded; otherwise drawn.
    std::function<void(bool discard)> discardDrawing;
    // Called after the replay's last step, drawn: where the program keeps its picture.
    std::function<void()> replayDrawn;

    // runner::TimelineHost
    void RebuildStart() override;
    void DeliverEvent(const runner::ScriptEvent& event) override;
    void StepFrame(bool draw) override;

private:
    bool Replay(int frame);

    Shell* m_shell;
    runner::Timeline m_timeline;
    runner::SpeedPacer m_pacer;
    // The run's state at frame 0.
    Settings m_startSettings;
    float m_startHz;
    int m_startRow;
    // Whether a move in time paused a running scene: the pause is part of the run from the
    // frame held at, once the run goes on from there.
    bool m_pausedByMove = false;
};

// Whether a script event acts on the scene (as opposed to the view or time alone).
bool ActsOnTheRun(const runner::ScriptEvent& event);
