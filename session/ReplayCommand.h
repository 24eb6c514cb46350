// The line of a recording's head that says how to play it again, with the --frames that
// reaches its end: the frame of the Escape that ended the run, which the runner delivers
// before it would step that frame. That frame is known only when the run ends, so the head
// is written with a line of the same width that the end overwrites in place.
#pragma once

#include <string>

namespace session {

// "#   scene_runner --script PATH --frames N", padded with spaces to the width of
// PendingReplayLine(path); no line end.
std::string ReplayLine(const std::string& path, int frames);

// What the head says while the run goes on, and keeps should it never end (a crash).
std::string PendingReplayLine(const std::string& path);

// `path` as a shell reads it back: as it is when it holds only safe characters, otherwise in
// single quotes.
std::string ShellWord(const std::string& path);

}  // namespace session
