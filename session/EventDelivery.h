// A script's events and settings changes handed to the run's host as the program would have
// got them: the replay of a recorded run, in the runner and in the program's own going back.
#pragma once

#include "session/RunHost.h"
#include "session/Script.h"
#include "session/SettingFields.h"

namespace session {

// Writes the change where the field's control keeps it (so "hz" sets the "Hertz" value, which
// the next step takes); a run-state field (pause, singleStep, viewCenter) changes the run state.
void ApplySetting(const SettingChange& change, RunHost& host);

// Delivers `event` to the host. Mouse events carry world points and take the shell's own
// mouse path; a scene pick switches at once. Time events (back, timeline, speed) and the head's
// scene, world and seed are not the host's: the caller acts on them.
void DeliverScriptEvent(const ScriptEvent& event, RunHost& host);

}  // namespace session
