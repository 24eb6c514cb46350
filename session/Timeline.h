// A run's time line: the inputs that acted on the scene, each with the call of the scene's
// step before which it arrived, so that any earlier place can be had again exactly by building
// the scene anew and replaying them up to it. (Saved states would not do: a world document
// carries no warm starts, and a scene's own state, counters and timers, lives outside the
// world.)
//
// Places on the time line count physics steps: the calls of the scene's step taken while the
// run was not paused (a single step while paused is one). Calls taken while paused are
// replayed too, since a scene may act on them (Tumbler goes on adding bodies), but they are no
// places of their own: place P is the run as it stood after the last call that still had P
// steps behind it, just before the step that made P + 1. Place 0 is the scene as built, with
// any paused calls before its first step.
#pragma once

#include <functional>
#include <vector>

#include "session/Script.h"

namespace session {

// Whoever runs the scene: what a replay needs done.
class TimelineHost {
public:
    virtual ~TimelineHost() = default;
    // Puts the run back as it stood after a number of calls of the scene's step above
    // `after` and at most `upTo`, as late as it can (a checkpoint), and returns that number;
    // returns `after` and changes nothing when it cannot. With `after` -1 it must: at least
    // the scene and the run's state (settings, row, random numbers) as at place 0, calls 0.
    virtual int RestoreBetween(int after, int upTo) = 0;
    virtual void DeliverEvent(const ScriptEvent& event) = 0;
    // One step of the scene; `draw` false discards what it draws.
    virtual void StepFrame(bool draw) = 0;
    // After each call of a replay, with the calls of the scene's step made so far.
    virtual void Replayed(int /*calls*/) {}
};

class Timeline {
public:
    // The place the run is at, and the newest one reached: counts of steps.
    int Current() const { return m_current; }
    int Newest() const { return static_cast<int>(m_stepCalls.size()); }
    // After a move in time, until an input or a step lets the run go on from there.
    bool Held() const { return m_held; }
    // The calls of the scene's step the run stands after, and those of the newest place.
    int Calls() const { return m_calls; }
    int NewestCalls() const { return m_newestCalls; }

    // An input that arrived before the next call of the scene's step. Behind the newest place
    // it starts a new future: the recorded one is dropped.
    void Record(ScriptEvent event);
    // The scene's step was called live; `advanced` false for a call taken while paused.
    void Stepped(bool advanced = true);

    // Replays to `place` (held to [0, Newest()]) from place 0, or from the latest checkpoint
    // before it the host can restore: the calls before the last
    // discard their drawing, the last one draws. `keepGoing(done, total)` is asked after every
    // call but the last that ends a place, with the calls done and to do; returning false
    // stops the replay there, which leaves the run at the place it reached. Returns whether `place`
    // was reached. The run is held afterwards.
    bool GoTo(int place, TimelineHost& host,
              const std::function<bool(int done, int total)>& keepGoing = nullptr);
    // The same for a later place, replaying on from the one held at (or from a checkpoint
    // between the two) without building the scene anew: the host must have put the run back
    // as the replay left it.
    bool GoOnTo(int place, TimelineHost& host,
                const std::function<bool(int done, int total)>& keepGoing = nullptr);

    const std::vector<ScriptEvent>& Events() const { return m_events; }

private:
    void DropFuture();
    // The calls of the scene's step that end `place`.
    int CallsAt(int place) const;
    bool ReplayTo(int place, TimelineHost& host,
                  const std::function<bool(int done, int total)>& keepGoing);
    // The run put back after `calls` calls: the place those end.
    void StandAfter(int calls);
    // The latest call a move to the place ending with `calls` may restore.
    static int LastRestorable(int calls);

    // In call order; ScriptEvent::frame is the call (from 1) the input came before.
    std::vector<ScriptEvent> m_events;
    // The call (from 1) of each step: [P - 1] made place P.
    std::vector<int> m_stepCalls;
    int m_calls = 0;        // calls of the scene's step so far
    int m_newestCalls = 0;  // the calls that end the newest place
    int m_current = 0;
    bool m_held = false;
};

// How many steps each displayed frame takes at a speed: fractions build up over frames, so
// 1/4 steps once every fourth frame, and 2 twice a frame. The step itself stays 1/hz.
class SpeedPacer {
public:
    void SetSpeed(float speed) { m_speed = speed; }
    float Speed() const { return m_speed; }
    int StepsThisFrame();

private:
    float m_speed = 1.0f;
    float m_owed = 0.0f;  // steps owed so far, below one
};

}  // namespace session
