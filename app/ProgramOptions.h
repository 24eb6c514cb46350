// The program's own command-line options. Everything else on the command line belongs to the
// window toolkit, which gets it unchanged.
#pragma once

#include <string>

struct ProgramOptions {
    std::string worldPath;   // --world FILE: run this JSON world document as a scene
    std::string recordPath;  // --record FILE: write every input of the run to this script
};

// Takes the program's options (`--world FILE`, `--world=FILE`, likewise `--record`) off
// argv, closing the gaps so that argv[0..*argc] is what is left, in its order. Returns false
// with `error` for an option without its file or given twice.
bool TakeProgramOptions(int* argc, char** argv, ProgramOptions* options, std::string* error);
