// Peak memory of reading documents of 1, 10 and 100 MB of the shapes that cost the JSON
// tree the most per byte, against the reader's memory budget. Each read runs in a child
// process of its own, which reports its peak resident size (VmHWM) before and after the read:
// the growth is what the read took. Each document is read twice: with the default budget
// (1 GB), where a document over it is refused before its tree is built, and with no budget,
// which shows what the tree would take beside the reader's estimate (up to 100 MB of zeros
// without a budget takes about 5.6 GB; run with --no-unbudgeted to leave those out).
//
// Shapes:
//   zeros       {"body": [], "pad": [0,0,0,...]}: two bytes a value
//   empty lists {"body": [], "pad": [[],[],...]}: three bytes a value
//   objects     {"body": [], "pad": [{"a":0},{"a":0},...]}: a member and a container
//   bodies      {"body": [{"type":0},{"type":0},...]}: bodies the reader builds
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "serialization/DocumentScan.h"
#include "serialization/Veldrin.h"

namespace {

struct Shape {
    const char* name;
    const char* head;
    const char* first;
    const char* next;
    const char* tail;
};

const Shape k_shapes[] = {
    {"zeros", "{\"body\": [], \"pad\": [", "0", ",0", "]}"},
    {"empty lists", "{\"body\": [], \"pad\": [", "[]", ",[]", "]}"},
    {"objects", "{\"body\": [], \"pad\": [", "{\"a\":0}", ",{\"a\":0}", "]}"},
    {"bodies", "{\"body\": [", "{\"type\":0}", ",{\"type\":0}", "]}"},
};

std::string Document(const Shape& shape, size_t bytes) {
    std::string text = shape.head;
    text += shape.first;
    const size_t next = std::strlen(shape.next);
    text.reserve(bytes + 16);
    while (text.size() + next + std::strlen(shape.tail) <= bytes) {
        text += shape.next;
    }
    text += shape.tail;
    return text;
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// In a child: the document built, the peak noted, the read, the peak again; the line printed.
void ReadInChild(const Shape& shape, size_t megabytes, bool budgeted) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const std::string text = Document(shape, megabytes << 20);
        const std::uint64_t estimate = document_scan::EstimatedTreeBytes(
            document_scan::ScanDocument(text.data(), text.data() + text.size()));
        Veldrin veldrin(true);
        std::ostringstream messages;
        veldrin.setMessageStream(&messages);
        if (!budgeted) {
            veldrin.setMaxMemory(UINTMAX_MAX);
        }
        const long before = PeakKilobytes();
        std::unique_ptr<b2World> world(veldrin.readFromString(text));
        const long after = PeakKilobytes();
        std::printf(
            "%-12s %4zu MB  %-10s estimate %7.0f MB  read took %7.0f MB  %s\n", shape.name,
            megabytes, budgeted ? "1 GB" : "none", static_cast<double>(estimate) / (1 << 20),
            static_cast<double>(after - before) / 1024.0, world != nullptr ? "read" : "refused");
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        std::printf("%-12s %4zu MB  %-10s ended by signal %d\n", shape.name, megabytes,
                    budgeted ? "1 GB" : "none", WTERMSIG(status));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool unbudgeted = !(argc > 1 && std::strcmp(argv[1], "--no-unbudgeted") == 0);
    std::printf("%-12s %7s  %-10s %-20s %-21s\n", "shape", "size", "budget", "estimate",
                "peak growth");
    for (const Shape& shape : k_shapes) {
        for (size_t megabytes : {1, 10, 100}) {
            ReadInChild(shape, megabytes, true);
            if (unbudgeted) {
                ReadInChild(shape, megabytes, false);
            }
        }
    }
    return 0;
}
