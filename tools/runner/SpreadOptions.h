// The runner's options for spreading runs over processes and machines and comparing them
// with an earlier run: --jobs, --shard, --json, --baseline, --compare and --at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/runner/Shards.h"

namespace runner {

struct SpreadOptions {
    int jobs = 0;  // --jobs N; 0: the default (all processors for --soak, 1 for --all)
    bool sharded = false;
    Shard shard;                // --shard K/N
    bool json = false;          // --json: one JSON object a line per scene
    std::string baselineDir;    // --baseline DIR: where the run's record goes
    std::string compareDir;     // --compare DIR: the record this run is compared with
    std::vector<int> atFrames;  // --at F,F,...: frames whose world the record keeps
    uint32_t lastSoakSeed = 0;  // --soak FIRST-LAST: the last seed (FIRST alone: FIRST)
};

// Whether `option` ("--jobs", ...) is one of these, and whether it takes a value.
bool IsSpreadOption(const std::string& option);
bool SpreadOptionTakesValue(const std::string& option);

// Parses one of them into `spread`. False with a one-line `error` on a malformed value or an
// option given twice.
bool ParseSpreadOption(const std::string& option, const std::string& value, SpreadOptions* spread,
                       std::string* error);

// --soak's value: SEED or FIRST-LAST (from 0 to 4294967295, FIRST <= LAST).
bool ParseSoakSeeds(const std::string& value, uint32_t* first, uint32_t* last, std::string* error);

// What goes with what, once the whole command line is read: --jobs, --shard and --json with
// --all or --soak (--shard of a soak with --all), --baseline and --compare without --soak,
// --at with one of them and within the run's frames.
bool CheckSpreadOptions(const SpreadOptions& spread, bool all, bool soak, int frames,
                        std::string* error);

// The default of --jobs, as --help describes it.
int JobsFor(const SpreadOptions& spread, bool soak);

}  // namespace runner
