// Going back in time in a running scene, moving along its time line, and slow motion: the
// shell's run kept as a time line of the inputs that acted on it and as checkpoints of the
// scene, so that any earlier step is had again by restoring the checkpoint before it and
// replaying the rest. Used by the program's frame loop, keys and panel and by the runner's
// script.
#pragma once

#include <functional>

#include "app/Checkpoints.h"
#include "app/Shell.h"
#include "framework/Settings.h"
#include "physics/physics.h"
#include "session/RunHost.h"
#include "session/Script.h"
#include "session/Timeline.h"

// A client of the shell's public entry points: the shell knows it only as the one it asks to
// step back (StepBackRequests).
class TimeControls : public session::TimelineHost, public StepBackRequests {
public:
    // The time line starts at the shell's scene as it stands now, which must be freshly built;
    // Backspace and "Step Back" ask these time controls from now on.
    // Checkpoints take at most `checkpointBudgetBytes` (0: none, every move replays from the
    // start).
    explicit TimeControls(Shell* shell,
                          size_t checkpointBudgetBytes = CheckpointStore::k_defaultBudgetBytes);
    ~TimeControls() override;
    TimeControls(const TimeControls&) = delete;
    TimeControls& operator=(const TimeControls&) = delete;

    // --- The frame loop ---
    // One live frame (Shell::Frame): the steps this displayed frame takes (none while held,
    // else by the speed), each one a call of the scene's step on the time line (a step on it
    // unless paused).
    void Frame(FrameStages* stages = nullptr);
    // An input before the next step. Inputs that only move the view leave the time line (and
    // a hold) alone; every other one ends a hold and drops the recorded future.
    void Record(const session::ScriptEvent& event);

    // --- Moves in time, by steps; each pauses the scene and holds it at the step reached ---
    // Returns whether the step was reached (false when `keepGoing` stopped the replay).
    bool StepBack(int steps);
    bool GoTo(int step);
    void SetSpeed(float speed) { m_pacer.SetSpeed(speed); }
    float Speed() const { return m_pacer.Speed(); }
    // Acts on a script's time event: a speed at once; a move (back, timeline) is asked for, as
    // the user's moves are, and moves asked for one after another add up to one, done by
    // PerformRequest before the next input or frame.
    void Apply(const session::ScriptEvent& event);
    // A script's event at the frame it stands at, as the runner and the program's --replay
    // play it: a time event by Apply; any other after the moves asked before it, recorded on
    // the time line and delivered to the shell as a played input, which no recording hears.
    void Play(const session::ScriptEvent& event);

    // --- The user's moves: the keys and the panel ask, the frame loop acts before its steps,
    // so that the panel never sees the settings a replay leaves as its own changes ---
    void RequestStepBack() override;  // one step further back than the last request, if any
    void RequestGoTo(int step);
    void RequestSpeed(float speed);  // at once
    // Does what was asked since the last frame; returns whether the step was reached.
    bool PerformRequest();
    bool HasRequest() const { return m_requested >= 0; }

    // Calls of the scene's step between checkpoints near the newest place (tests take one
    // every call).
    void SetCheckpointSpacing(int calls) { m_checkpoints.SetSpacing(calls); }
    const CheckpointStore& Checkpoints() const { return m_checkpoints; }

    int CurrentStep() const { return m_timeline.Current(); }
    int NewestStep() const { return m_timeline.Newest(); }
    bool Held() const { return m_timeline.Held(); }

    // Asked during a replay, after each call of the scene's step, with the calls done and to
    // do: returning false
    // stops it. Also where the program shows progress.
    std::function<bool(int done, int total)> keepGoing;
    // After the drawing of a replay's last frame: where the program keeps its picture.
    std::function<void()> replayDrawn;
    // Told of every move the user asks for, as a script event: what a recording writes.
    std::function<void(const session::ScriptEvent&)> moveRequested;

    // session::TimelineHost
    int RestoreBetween(int after, int upTo) override;
    void Replayed(int calls) override;
    void DeliverEvent(const session::ScriptEvent& event) override;
    void StepFrame(bool draw) override;

private:
    bool Replay(int step);
    // Asks for a move, `steps` further back than the last one asked for (or than the step the
    // run is at), or to `step` (held to the time line); PerformRequest does it.
    void AskBack(int steps);
    void AskGoTo(int step);
    // The scene and the run's state as at step 0, built anew.
    void RebuildStart();
    // The time line took another future: the checkpoints past it go.
    void DropCheckpointsPastNewest();
    int StepsThisFrame();

    Shell* m_shell;
    session::Timeline m_timeline;
    CheckpointStore m_checkpoints;
    session::SpeedPacer m_pacer;
    // The run's state at step 0.
    Settings m_startSettings;
    session::RunState m_startRun;
    int m_startRow;
    physics::NarrowPhaseCounters m_startCounters;
    // A held frame is paused; this is the run state the replay had left before, which a
    // replay on from there puts back, and which the run records once it goes on from there.
    session::RunState m_replayed;
    int m_requested = -1;       // the step asked for, -1 for none
    bool m_replayDrew = false;  // the last replay drew the place it reached
};

// Whether a script event acts on the scene (as opposed to the view or time alone).
bool ActsOnTheRun(const session::ScriptEvent& event);
