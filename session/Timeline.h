// A run's time line: the inputs that acted on the scene, each with the stepped frame before
// which it arrived, so that any earlier frame can be had again exactly by building the scene
// anew and replaying them up to it. (Saved states would not do: a world document carries no
// warm starts, and a scene's own state, counters and timers, lives outside the world.)
//
// Frames here count the scene's steps, one per call of the scene's Step, paused ones
// included; frame 0 is the scene as built.
#pragma once

#include <functional>
#include <vector>

#include "session/Script.h"

namespace session {

// Whoever runs the scene: what a replay needs done.
class TimelineHost {
public:
    virtual ~TimelineHost() = default;
    // The scene and the run's state (settings, row, random numbers) as at frame 0.
    virtual void RebuildStart() = 0;
    virtual void DeliverEvent(const ScriptEvent& event) = 0;
    // One step of the scene; `draw` false discards what it draws.
    virtual void StepFrame(bool draw) = 0;
};

class Timeline {
public:
    int Current() const { return m_current; }
    int Newest() const { return m_newest; }
    // After a move in time, until an input or a step lets the run go on from there.
    bool Held() const { return m_held; }

    // An input that arrived before the next stepped frame. Behind the newest frame it starts
    // a new future: the recorded one is dropped.
    void Record(ScriptEvent event);
    // The scene was stepped live.
    void Stepped();

    // Replays from frame 0 to `frame` (held to [0, Newest()]): frames before it discard their
    // drawing, the last one draws. `keepGoing(done, total)` is asked after every step;
    // returning false stops the replay there, which leaves the run at that frame. Returns
    // whether the frame was reached. The run is held afterwards.
    bool GoTo(int frame, TimelineHost& host,
              const std::function<bool(int done, int total)>& keepGoing = nullptr);
    // The same for a later frame, replaying on from the one held at, without building the
    // scene anew: the host must have put the run back as the replay left it.
    bool GoOnTo(int frame, TimelineHost& host,
                const std::function<bool(int done, int total)>& keepGoing = nullptr);

    const std::vector<ScriptEvent>& Events() const { return m_events; }

private:
    void DropFuture();
    bool ReplayTo(int target, TimelineHost& host,
                  const std::function<bool(int done, int total)>& keepGoing);

    std::vector<ScriptEvent> m_events;  // by frame; ScriptEvent::frame is the stepped frame
    int m_current = 0;
    int m_newest = 0;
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
