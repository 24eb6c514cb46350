/*
 * Keeps the recorded inputs in frame order and moves a run through time by stepping its host
 * again. Live inputs and steps extend the record, first cutting off whatever lay ahead of the
 * current frame. Moves in time leave the record alone and only shift the current frame.
 */
#include "session/Timeline.h"

#include <algorithm>

namespace session {

void Timeline::DropFuture() {
    // At the newest frame, inputs waiting for the next step carry frame m_newest + 1 and must
    // survive, so nothing is erased.
    if (m_current >= m_newest) {
        return;
    }
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                  [this](const ScriptEvent& e) { return e.frame > m_current; }),
                   m_events.end());
    m_newest = m_current;
}

void Timeline::Record(ScriptEvent event) {
    DropFuture();
    // The caller's frame number is overwritten. Appending current + 1 after the cut keeps m_events
    // sorted, which ReplayTo relies on.
    event.frame = m_current + 1;
    m_events.push_back(event);
    m_held = false;
}

void Timeline::Stepped() {
    DropFuture();
    ++m_current;
    m_newest = m_current;
    m_held = false;
}

bool Timeline::GoTo(int frame, TimelineHost& host,
                    const std::function<bool(int done, int total)>& keepGoing) {
    host.RebuildStart();
    m_current = 0;
    m_held = true;
    return ReplayTo(frame, host, keepGoing);
}

bool Timeline::GoOnTo(int frame, TimelineHost& host,
                      const std::function<bool(int done, int total)>& keepGoing) {
    m_held = true;
    return ReplayTo(frame, host, keepGoing);
}

bool Timeline::ReplayTo(int frame, TimelineHost& host,
                        const std::function<bool(int done, int total)>& keepGoing) {
    // Never goes backwards: with current 4 and newest 10, a request for 50 gives 10 and one for 2
    // gives 4, which takes no step.
    const int target = std::max(m_current, std::min(frame, m_newest));
    // Events are in frame order; those of the frames stepped already were delivered.
    size_t next = 0;
    while (next < m_events.size() && m_events[next].frame <= m_current) {
        ++next;
    }
    while (m_current < target) {
        const int stepping = m_current + 1;
        while (next < m_events.size() && m_events[next].frame <= stepping) {
            host.DeliverEvent(m_events[next]);
            ++next;
        }
        host.StepFrame(stepping == target);
        m_current = stepping;
        // Not asked after the final step, so a reached target always returns true.
        if (keepGoing && m_current < target && !keepGoing(m_current, target)) {
            return false;
        }
    }
    return true;
}

// At speed 0.25 the debt grows 0.25, 0.5, 0.75, 1.0; the fourth call returns 1 and leaves 0.
int SpeedPacer::StepsThisFrame() {
    m_owed += m_speed;
    const int steps = static_cast<int>(m_owed);
    m_owed -= static_cast<float>(steps);
    return steps;
}

}  // namespace session
