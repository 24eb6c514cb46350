#include "session/Timeline.h"

#include <algorithm>

namespace session {

void Timeline::DropFuture() {
    if (m_calls >= m_newestCalls) {
        return;
    }
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                  [this](const ScriptEvent& e) { return e.frame > m_calls; }),
                   m_events.end());
    m_stepCalls.resize(static_cast<size_t>(m_current));
    m_newestCalls = m_calls;
}

void Timeline::Record(ScriptEvent event) {
    DropFuture();
    event.frame = m_calls + 1;
    m_events.push_back(event);
    m_held = false;
}

void Timeline::Stepped(bool advanced) {
    DropFuture();
    ++m_calls;
    if (advanced) {
        m_stepCalls.push_back(m_calls);
        ++m_current;
    }
    m_newestCalls = m_calls;
    m_held = false;
}

int Timeline::CallsAt(int place) const {
    // Up to the call before the step that made the next place; the newest place ends with
    // the newest call.
    return place < Newest() ? m_stepCalls[static_cast<size_t>(place)] - 1 : m_newestCalls;
}

void Timeline::StandAfter(int calls) {
    m_calls = calls;
    m_current = static_cast<int>(std::upper_bound(m_stepCalls.begin(), m_stepCalls.end(), calls) -
                                 m_stepCalls.begin());
}

bool Timeline::GoTo(int place, TimelineHost& host,
                    const std::function<bool(int done, int total)>& keepGoing) {
    const int wanted = std::max(0, std::min(place, Newest()));
    StandAfter(std::max(0, host.RestoreBetween(-1, LastRestorable(CallsAt(wanted)))));
    m_held = true;
    return ReplayTo(place, host, keepGoing);
}

int Timeline::LastRestorable(int calls) {
    // The place's last call is replayed, never restored, so that it draws the place as it was
    // shown: the scene's own drawing and text come only from its step.
    return std::max(0, calls - 1);
}

bool Timeline::GoOnTo(int place, TimelineHost& host,
                      const std::function<bool(int done, int total)>& keepGoing) {
    const int wanted = std::max(0, std::min(place, Newest()));
    if (LastRestorable(CallsAt(wanted)) > m_calls) {
        StandAfter(host.RestoreBetween(m_calls, LastRestorable(CallsAt(wanted))));
    }
    m_held = true;
    return ReplayTo(place, host, keepGoing);
}

bool Timeline::ReplayTo(int place, TimelineHost& host,
                        const std::function<bool(int done, int total)>& keepGoing) {
    const int wanted = std::max(0, std::min(place, Newest()));
    const int target = std::max(m_calls, CallsAt(wanted));
    // Events are in call order; those of the calls made already were delivered.
    size_t next = 0;
    while (next < m_events.size() && m_events[next].frame <= m_calls) {
        ++next;
    }
    while (m_calls < target) {
        const int calling = m_calls + 1;
        while (next < m_events.size() && m_events[next].frame <= calling) {
            host.DeliverEvent(m_events[next]);
            ++next;
        }
        host.StepFrame(calling == target);
        m_calls = calling;
        if (m_current < Newest() && m_stepCalls[static_cast<size_t>(m_current)] == calling) {
            ++m_current;
        }
        host.Replayed(m_calls);
        // Stopped only where a place ends, so that the run stands at a place of its own.
        const bool placeEnds = m_current < Newest()
                                   ? m_stepCalls[static_cast<size_t>(m_current)] == m_calls + 1
                                   : m_calls == m_newestCalls;
        if (keepGoing && m_calls < target && placeEnds && !keepGoing(m_calls, target)) {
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
