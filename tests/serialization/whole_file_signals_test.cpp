// file_output::WriteWhole when a stop signal comes during the write, or the write meets a
// file-size limit: the signal takes effect only once no temporary file is left, and the file is
// the whole new text or the old one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "serialization/FileOutput.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// A directory of the test's own.
class Scratch : public testsupport::ScratchDirectory {
public:
    Scratch() : ScratchDirectory("whole_file") {}
};

struct SignalCase {
    const char* name;
    int signal;
    rlim_t fileSizeLimit;  // RLIM_INFINITY: the write succeeds
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class AStopSignalDuringAWrite : public ::testing::TestWithParam<SignalCase> {};

TEST_P(AStopSignalDuringAWrite, EndsTheProcessOnlyOnceNoTemporaryFileIsLeft) {
    const SignalCase& c = GetParam();
    Scratch directory;
    const std::string path = directory / "world.json";
    std::ofstream(path, std::ios::binary) << "the earlier file";
    const std::string text(200000, 'w');  // beyond the writer's buffer: several writes
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(c.signal, SIG_DFL);
        if (c.fileSizeLimit != RLIM_INFINITY) {
            signal(SIGXFSZ, SIG_IGN);  // as the programs hold it
            rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        file_output::WriteWhole(path.c_str(), [&](std::ostream& out) {
            out << text.substr(0, text.size() / 2);
            out.flush();
            raise(c.signal);  // half-way, with the temporary file on disk
            out << text.substr(text.size() / 2);
        });
        _exit(0);  // the held signal should have ended the process before this
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "wait status " << status;
    EXPECT_EQ(directory.Names(), std::vector<std::string>{"world.json"});
    const std::string expected = c.fileSizeLimit == RLIM_INFINITY ? text : "the earlier file";
    EXPECT_TRUE(ReadFile(path) == expected)
        << "the file holds " << ReadFile(path).size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(StopSignals, AStopSignalDuringAWrite,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM, RLIM_INFINITY},
                                           SignalCase{"Sigint", SIGINT, RLIM_INFINITY},
                                           SignalCase{"Sighup", SIGHUP, RLIM_INFINITY},
                                           SignalCase{"SigtermOverASizeLimit", SIGTERM, 150000}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
