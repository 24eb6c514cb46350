// The runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CheckpointMemory.h"
#include "session/SettingFields.h"
#include "tools/runner/PictureOptions.h"
#include "tools/runner/SpreadOptions.h"

namespace runner {

struct DumpRequest {
    int frame = 0;  // 0: the world as the scene built it, before any frame
    std::string path;
};

struct Options {
    bool help = false;
    bool all = false;
    bool markdown = false;  // --all's table in Markdown
    std::string scene;      // exact catalogue name or row number; empty with --all
    std::string worldPath;  // --world: a JSON world document run as the scene
    int frames = 600;
    std::vector<session::SettingChange> settings;  // --set, in command-line order
    std::string scriptPath;
    int textFrame = 0;  // 0: no --text
    std::vector<DumpRequest> dumps;
    PictureRequests pictures;                           // --png, --svg, --video
    size_t checkpointBytes = k_defaultCheckpointBytes;  // --checkpoint-memory MB
    bool soak = false;  // --soak: random input from soakSeed instead of a script
    uint32_t soakSeed = 0;
    SpreadOptions spread;  // --jobs, --shard, --json, --baseline, --compare, --at
};

// Parses argv[1..argc-1]. Returns false with a one-line `error` on anything it cannot use:
// unknown options, missing or malformed values, frames outside the run, options that do not
// go together.
bool ParseCommandLine(int argc, const char* const* argv, Options* options, std::string* error);

// The text --help prints.
std::string UsageText();

}  // namespace runner
