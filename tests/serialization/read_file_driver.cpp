// Reads documents from files the way the program does, for a run under valgrind: the JSON
// library is not built with the sanitizers, so only valgrind sees a read of its freed memory.
// Reads a generated document of about 200 KB with a syntax error at its end, then each file
// named on the command line.
#include <cstdio>
#include <fstream>
#include <string>

#include "serialization/Veldrin.h"

int main(int argc, char** argv) {
    std::string text = "{\"body\": [";
    for (int i = 0; i < 4000; ++i) {
        text += "{\"type\": 2, \"position\": {\"x\": 1.5, \"y\": 2.5}},\n";
    }
    text += "{\"type\": }]}";
    const std::string path =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
        "/veldrin_read_file_driver.json";
    std::ofstream(path, std::ios::binary) << text;

    Veldrin veldrin(true);
    delete veldrin.readFromFile(path.c_str());
    std::remove(path.c_str());
    for (int i = 1; i < argc; ++i) {
        delete veldrin.readFromFile(argv[i]);
    }
    return 0;
}
