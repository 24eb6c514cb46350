/*
 * Cuts a script's events off after the run's last frame and words a note about the ones removed.
 */
#include "tools/runner/UnreachedEvents.h"

#include <algorithm>

namespace runner {

std::string SetAsideUnreached(int lastFrame, const std::string& scriptPath,
                              std::vector<session::ScriptEvent>* events) {
    // Relies on the order by frame. With lastFrame 100 and events at 20, 100, 150 and 160, the one
    // at 100 stays and two are removed.
    const auto firstUnreached =
        std::find_if(events->begin(), events->end(),
                     [lastFrame](const session::ScriptEvent& e) { return e.frame > lastFrame; });
    if (firstUnreached == events->end()) {
        return std::string();
    }
    const size_t count = static_cast<size_t>(events->end() - firstUnreached);
    // Worded before the erase, which invalidates firstUnreached.
    const std::string note =
        "note: the run ends after frame " + std::to_string(lastFrame) + " (--frames), so " +
        std::to_string(count) + (count == 1 ? " event" : " events") + " of " + scriptPath +
        (count == 1 ? " was" : " were") + " not reached; the first is at line " +
        std::to_string(firstUnreached->line) + ", frame " + std::to_string(firstUnreached->frame);
    events->erase(firstUnreached, events->end());
    return note;
}

}  // namespace runner
