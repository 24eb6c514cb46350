// Writes the manual page of scenelab or scene_runner, made from the very text its --help
// prints, at build time:
//   write_man_page scenelab|scene_runner SOURCE OUTPUT
// SOURCE is the footer's source, as "Scenelab 1.0.0".
#include <cstdio>
#include <fstream>
#include <string>

#include "app/ProgramOptions.h"
#include "tools/manpage/ManPage.h"
#include "tools/runner/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_man_page scenelab|scene_runner SOURCE OUTPUT\n");
        return 2;
    }
    const std::string program = argv[1];
    manpage::PageHead head;
    head.program = program;
    head.source = argv[2];
    std::string usage;
    if (program == "scenelab") {
        head.summary = "run the Box2D demonstration scenes in a window";
        head.seeAlso = {"scene_runner"};
        usage = ProgramUsage();
    } else if (program == "scene_runner") {
        head.summary = "run, time, script, soak and export Scenelab's scenes";
        head.seeAlso = {"scenelab"};
        usage = runner::UsageText();
    } else {
        std::fprintf(stderr, "write_man_page: no program %s\n", program.c_str());
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << manpage::ManPageFromUsage(head, usage);
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_man_page: could not write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
