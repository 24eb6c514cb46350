// A script may go on past the run's last frame: the first part of a long recording is
// replayed with a smaller --frames. The events after the last frame are set aside, with a
// note that says so, rather than refused.
#pragma once

#include <string>
#include <vector>

#include "session/Script.h"

namespace runner {

// Takes the events after `lastFrame` out of `events` (ordered by frame, as the parser gives
// them). Returns the note for the user ("" when every event is reached), naming the script
// at `scriptPath`, how many were left out and the first of them.
std::string SetAsideUnreached(int lastFrame, const std::string& scriptPath,
                              std::vector<session::ScriptEvent>* events);

}  // namespace runner
