// A script's event handed to the shell as the program would have got it: the replay of a
// recorded run, in the runner and in the program's own step back.
#pragma once

#include "session/Script.h"

struct Shell;

// Delivers `event` to the shell and its scene. Mouse events carry world points and go to the
// scene's mouse operations; a scene pick switches at once. Time events (back, timeline, speed)
// are not the shell's: the caller acts on them.
void DeliverScriptEvent(const runner::ScriptEvent& event, Shell& shell);
