// The program's own command-line options. Everything else on the command line belongs to the
// window toolkit, which gets it unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "app/CheckpointMemory.h"

struct ProgramOptions {
    std::string worldPath;   // --world FILE: run this JSON world document as a scene
    std::string recordPath;  // --record FILE: write every input of the run to this script
    std::string replayPath;  // --replay FILE: watch this recording (a scene_runner script)
    int width = 0;           // --size WxH: the window's start size; 0 when not given
    int height = 0;
    float stepBudgetMs = 0.0f;  // --step-budget MS: the settings' step budget; 0 when not given
    // --checkpoint-memory MB: what going back's checkpoints may take (0: none)
    size_t checkpointBytes = k_defaultCheckpointBytes;
    bool fresh = false;  // --fresh: ignore what the last run left in the settings file
    bool force = false;  // --force: --record may replace the files of an earlier recording
    bool help = false;   // --help or -h: print the usage and do nothing else
    // Set, alone, when the options fail on an unknown "--" option.
    bool unknownOption = false;
};

// The largest window side --size takes.
constexpr int k_maxWindowSide = 16384;

// Takes the program's options (`--world FILE`, `--world=FILE`, likewise `--record`, `--replay`,
// `--size`, `--step-budget` and `--checkpoint-memory`; `--fresh`, `--force`, `--help`) off argv, closing the
// gaps so that argv[0..*argc] is what is left, in its order. Returns false with `error` for an
// option without its value, with a value it cannot take, or given twice. With --help anywhere it
// returns true at once with `help` set. An argument starting with "--" that is none of these is
// an error too, with `unknownOption` set: the toolkit's own options start with a single dash.
bool TakeProgramOptions(int* argc, char** argv, ProgramOptions* options, std::string* error);

// What --help prints: the program's own options, then where the other arguments go.
std::string ProgramUsage();
