// --all and --soak as the command line asks for them: the rows of a shard, run a number at a
// time, printed in catalogue order as a table, lines of text or JSON objects, and compared
// with an earlier run's record.
#pragma once

#include <functional>
#include <string>

#include "tools/runner/CommandLine.h"

struct TestEntry;

namespace runner {

// Where a sweep's output goes: `print` is standard output (the table, the rows, JSON lines),
// `note` standard error (with --json, the summary; messages).
struct SweepOutput {
    std::function<void(const std::string& text)> print;
    std::function<void(const std::string& text)> note;
};

// --all over `entries` with `options` (frames, settings, markdown and the spread options).
// Returns the exit status: 1 when a scene failed or differs from the compared record.
int RunAllSweep(const TestEntry* entries, const Options& options, unsigned timeLimit,
                const SweepOutput& output);

// --soak over the rows from `first` to `last` of `entries`, each with every seed of the
// command line. Returns the exit status: 1 when a run failed.
int RunSoakSweep(const TestEntry* entries, int first, int last, const Options& options,
                 unsigned timeLimit, const SweepOutput& output);

// For one scene run: compares the record of `sceneName` in `current` with the one in
// `compareDir` and prints the outcome. Returns the exit status (0 also without a compareDir).
int ReportComparison(const std::string& compareDir, const std::string& current,
                     const std::string& sceneName, const SweepOutput& output);

}  // namespace runner
