// --all: every catalogue scene run for the same number of frames, each in a child process of
// its own, so that a scene that crashes costs its own row and not the table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/SettingFields.h"
#include "tools/runner/Table.h"

struct TestEntry;

namespace runner {

// Whether a child process can open the runner's window, so that a missing display is one
// message rather than a failure in every row. The child says why on standard error.
bool CanOpenWindow(std::string* error);

// A scene that never finishes its frames must not hold up the table: its child is stopped
// after this many seconds. Generous: a frame takes about a millisecond, a few under
// sanitizers.
unsigned DefaultTimeLimit(int frames);

struct RunRequest;

// Something added to each scene's run, in the child that runs it (the record --baseline
// writes): `before` adjusts the request, `after` finishes once the run is done. Either
// failing fails the row with its error.
struct RunAddition {
    std::function<bool(RunRequest* request, std::string* error)> before;
    std::function<bool(std::string* error)> after;
};
using RunAdditionMaker = std::function<RunAddition()>;

// The row of one catalogue row, run in a child process of its own.
TableRow RunSceneRow(const TestEntry* entries, int row, int frames,
                     const std::vector<session::SettingChange>& settings, unsigned timeLimit,
                     const RunAdditionMaker& addition = nullptr);

// One row per catalogue row, in catalogue order. A child opens its own window, so the
// calling process must not have initialised freeglut itself.
std::vector<TableRow> RunEveryScene(const TestEntry* entries, int frames,
                                    const std::vector<session::SettingChange>& settings,
                                    unsigned timeLimit);

}  // namespace runner
