// --soak SEED: a scene driven for its frames by random input made from the seed: every key
// the shell and the scenes react to and their releases, drags, shift-drags and bombs around
// the view, pause, single step, restart, scene switches, and settings changes across and at
// the edges of the control panel's limits. The same seed gives the same events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/Script.h"

struct TestEntry;

namespace runner {

// The events of a soak of `frames` frames, ordered by frame, all within the run.
std::vector<session::ScriptEvent> MakeSoakEvents(uint32_t seed, int frames);

// Runs the soak of one catalogue row in a child process of its own and watches it: the run
// fails when the child crashes (a sanitizer report included), when a body holds a value that
// is not finite after a frame, or when it does not finish within `timeLimit` seconds. On
// failure returns false with `failure` naming the frame and the last event delivered.
bool SoakScene(const TestEntry* entries, int row, int frames, uint32_t seed, unsigned timeLimit,
               std::string* failure);

}  // namespace runner
