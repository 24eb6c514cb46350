// The harness for programs a test starts: what environment they get, and that nothing of
// theirs outlives the test, however the test ends.
#include "tests/support/child_process.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::IsolatedEnvironment;
using testsupport::ProcessOptions;
using testsupport::RunToEnd;
using testsupport::TemporaryDirectory;

// This process's environment replaced by `entries` for the life of the object, duplicates
// and all, as a caller's shell may pass them.
class ScopedEnviron {
public:
    // The strings are moved into m_entries before their addresses are taken, and neither vector
    // changes afterwards, so the pointers in environ stay valid. The null at the end stops a walk
    // over environ. Swapping the whole pointer allows two entries of one name, which setenv would
    // not.
    explicit ScopedEnviron(std::vector<std::string> entries) : m_entries(std::move(entries)) {
        for (std::string& entry : m_entries) {
            m_pointers.push_back(entry.data());
        }
        m_pointers.push_back(nullptr);
        m_saved = environ;
        environ = m_pointers.data();
    }
    // Runs before the members are destroyed, so environ never points at freed strings.
    ~ScopedEnviron() { environ = m_saved; }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
    char** m_saved = nullptr;
};

// Compares name and '=' at position 0 only, so "HOME" finds "HOME=/a" but not "HOMEPAGE=/b". It
// returns every match, which lets the tests count duplicates.
std::vector<std::string> EntriesNamed(const std::vector<std::string>& environment,
                                      const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& entry : environment) {
        if (entry.rfind(name + "=", 0) == 0) {
            found.push_back(entry);
        }
    }
    return found;
}

struct EnvironmentCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    std::vector<std::string> callers;
    std::vector<std::string> overrides;
    // name -> the one value the program must see ("@" stands for the sandbox)
    std::vector<std::pair<std::string, std::string>> expected;
};

class IsolatedEnvironmentOf : public ::testing::TestWithParam<EnvironmentCase> {};

// Checks two things for each case: every user place has one entry, under the sandbox unless the
// case names it, and every expected name has one entry with exactly the given value.
TEST_P(IsolatedEnvironmentOf, HoldsEachNameOnceWithTheUsersPlacesInTheSandbox) {
    TemporaryDirectory sandbox;
    ASSERT_FALSE(sandbox.Path().empty());
    std::vector<std::string> environment;
    {
        // The callers' environment is in force for this call alone; the block's end restores the
        // real one before the checks run.
        ScopedEnviron callers(GetParam().callers);
        environment = IsolatedEnvironment(sandbox.Path(), GetParam().overrides);
    }
    for (const std::string& name : testsupport::UserPlaceVariables()) {
        const std::vector<std::string> entries = EntriesNamed(environment, name);
        ASSERT_EQ(entries.size(), 1u) << name;
        bool overridden = false;
        for (const auto& [expectedName, value] : GetParam().expected) {
            // A place listed in `expected` is left to the exact check below, since it may lie
            // outside the sandbox, as /tmp/shared_config does.
            overridden = overridden || expectedName == name;
        }
        if (!overridden) {
            EXPECT_EQ(entries[0].rfind(name + "=" + sandbox.Path() + "/", 0), 0u) << entries[0];
        }
    }
    for (const auto& [name, value] : GetParam().expected) {
        const std::vector<std::string> entries = EntriesNamed(environment, name);
        std::string expected = value;
        // With a sandbox of /tmp/s, "@/config" becomes "/tmp/s/config". A value without the "@" is
        // compared as written.
        if (expected.rfind("@", 0) == 0) {
            expected = sandbox.Path() + expected.substr(1);
        }
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0], name + "=" + expected);
    }
    // The sandbox's directories exist, so a program may write under them at once.
    EXPECT_EQ(access((sandbox.Path() + "/config").c_str(), W_OK), 0);
    EXPECT_EQ(access((sandbox.Path() + "/home").c_str(), W_OK), 0);
}

// The cases go from a full set of the user's variables down to an empty environment, where there
// is no HOME to derive XAUTHORITY from. The lambda at the end names each run after its case.
INSTANTIATE_TEST_SUITE_P(
    Callers, IsolatedEnvironmentOf,
    ::testing::Values(
        EnvironmentCase{"UsersOwnPlacesAndOthers",
                        {"HOME=/home/user", "XDG_CONFIG_HOME=/home/user/.config",
                         "XDG_CACHE_HOME=/home/user/.cache", "PATH=/usr/bin:/bin", "DISPLAY=:7",
                         "XAUTHORITY=/run/user/1000/xauth"},
                        {},
                        {{"XDG_CONFIG_HOME", "@/config"},
                         {"HOME", "@/home"},
                         {"PATH", "/usr/bin:/bin"},
                         {"DISPLAY", ":7"},
                         {"XAUTHORITY", "/run/user/1000/xauth"}}},
        // The first of two entries is the one getenv finds: a second never reaches the program.
        EnvironmentCase{"TwoEntriesOfOneName",
                        {"XDG_CONFIG_HOME=/home/user/.config", "XDG_CONFIG_HOME=/elsewhere",
                         "ASAN_OPTIONS=a=1", "ASAN_OPTIONS=b=2", "HOME=/home/user"},
                        {"ASAN_OPTIONS=c=3"},
                        {{"XDG_CONFIG_HOME", "@/config"}, {"ASAN_OPTIONS", "c=3"}}},
        EnvironmentCase{"OverriddenPlace",
                        {"HOME=/home/user", "XDG_CONFIG_HOME=/home/user/.config"},
                        {"XDG_CONFIG_HOME=/tmp/shared_config"},
                        {{"XDG_CONFIG_HOME", "/tmp/shared_config"}, {"HOME", "@/home"}}},
        // Xlib would look for the display's key in the sandbox's HOME.
        EnvironmentCase{"NoXauthority",
                        {"HOME=/home/user", "DISPLAY=:7"},
                        {},
                        {{"XAUTHORITY", "/home/user/.Xauthority"}, {"HOME", "@/home"}}},
        EnvironmentCase{"NothingOfTheUsers", {}, {}, {{"HOME", "@/home"}}}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

// What a real program reads: env lists every entry it was given, duplicates too.
TEST(IsolatedEnvironment, AProgramSeesTheSandboxAloneWhereverTheCallersSettingsAre) {
    TemporaryDirectory sandbox;
    ASSERT_FALSE(sandbox.Path().empty());
    // Stays in place through the run, but reaches the program only by way of IsolatedEnvironment,
    // because Start passes on the environment in the options and not environ.
    ScopedEnviron callers({"PATH=/usr/bin:/bin", "HOME=/home/user",
                           "XDG_CONFIG_HOME=/home/user/.config", "XDG_CONFIG_HOME=/other"});
    const testsupport::RunResult result =
        RunToEnd("/usr/bin/env", ProcessOptions{{}, IsolatedEnvironment(sandbox.Path())}, 10s);
    ASSERT_TRUE(result.ExitedWith(0)) << result.Describe();
    std::vector<std::string> lines;
    std::istringstream text(result.out);
    // Each line of env's output has the form of an entry, so EntriesNamed can search the lines; a
    // name passed twice would give two matches.
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // The whole list is compared, so a leftover /home/user/.config or /other fails the test even
    // if the right entry comes first.
    EXPECT_EQ(EntriesNamed(lines, "XDG_CONFIG_HOME"),
              std::vector<std::string>{"XDG_CONFIG_HOME=" + sandbox.Path() + "/config"})
        << result.out;
    EXPECT_EQ(EntriesNamed(lines, "HOME"),
              std::vector<std::string>{"HOME=" + sandbox.Path() + "/home"})
        << result.out;
}

// Takes RunToEnd through its three outcomes: a program that exits, one that is killed at its
// deadline and one that can't be started.
TEST(RunToEnd, GivesTheStatusAndOutputsAndKillsAProgramAtItsDeadline) {
    TemporaryDirectory sandbox;
    const std::vector<std::string> environment = IsolatedEnvironment(sandbox.Path());
    // No paths are set, so each stream goes to a capture file of its own and must hold its own
    // text alone.
    const testsupport::RunResult printed = RunToEnd(
        "/bin/sh", ProcessOptions{{"-c", "echo out; echo err >&2; exit 3"}, environment}, 10s);
    EXPECT_TRUE(printed.ExitedWith(3)) << printed.Describe();
    EXPECT_EQ(printed.out, "out\n");
    EXPECT_EQ(printed.err, "err\n");

    // The sleep would last 1000 s and the deadline is 300 ms, so returning within 5 s shows that
    // the kill ended the run.
    const auto start = std::chrono::steady_clock::now();
    const testsupport::RunResult slow =
        RunToEnd("/bin/sh", ProcessOptions{{"-c", "sleep 1000"}, environment}, 300ms);
    EXPECT_FALSE(slow.finished);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_NE(slow.Describe().find("killed"), std::string::npos) << slow.Describe();

    // Here execve fails in the child, its errno comes back through Start's pipe, and RunToEnd puts
    // the message in `err`. No program ran, so `finished` keeps its initial false.
    const testsupport::RunResult missing =
        RunToEnd("/nonexistent/program", ProcessOptions{{}, environment}, 10s);
    EXPECT_FALSE(missing.finished);
    EXPECT_NE(missing.err.find("cannot run /nonexistent/program"), std::string::npos)
        << missing.err;
}

// --- Nothing a test started outlives it -------------------------------------------------

// The processes of group `group` that still run (zombies are gone), as "pid name" lines.
std::string LiveMembersOf(pid_t group) {
    std::string members;
    DIR* proc = opendir("/proc");
    // Callers take an empty string to mean that the group is gone, so a /proc that can't be read
    // must give some text. Without a newline it counts as no member in CountLines.
    if (proc == nullptr) {
        return "no /proc";
    }
    while (const dirent* entry = readdir(proc)) {
        // Process directories are named by pid; the other entries of /proc don't start with a
        // digit.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        std::getline(file, stat);
        // The last ')' ends the name, which may itself hold spaces and parentheses. In "412 (sh) S
        // 400 412" nameEnd is 7 and the fields start at 9: state S, parent 400, group 412. The
        // line added for group 412 is "412 (sh) S".
        const size_t nameEnd = stat.rfind(')');
        // A process may end between readdir and the read; its line is then empty and it is
        // skipped.
        if (nameEnd == std::string::npos) {
            continue;
        }
        std::istringstream rest(stat.substr(nameEnd + 2));
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        rest >> state >> parent >> processGroup;
        if (processGroup == group && state != 'Z') {
            members += stat.substr(0, nameEnd + 1) + " " + state + "\n";
        }
    }
    closedir(proc);
    return members;
}

// LiveMembersOf ends each member's line with a newline, so on its result this counts processes.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// How the test's process ends once its program runs.
enum class TestEnd { Returns, Aborts, Exits, IsKilled };

struct EndCase {
    const char* name;
    TestEnd end;
};

class ProgramOfATestThat : public ::testing::TestWithParam<EndCase> {};

// A program deaf to the polite signals, with a child of its own in its group, is started by a
// test process whose stdout and stderr are a pipe, as ctest's are. However that process ends,
// the pipe closes within seconds (ctest would wait on it to its timeout) and the group is gone.
TEST_P(ProgramOfATestThat, EndsIsGoneAndHoldsNoneOfItsOutput) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    // The child plays the test's process and comes to the end under test. This process stays
    // outside, as ctest would, and watches the pipe.
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        close(output[0]);
        // No output paths are set below, so the program and its child inherit these two
        // descriptors and hold the pipe open for as long as they live.
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(output[1]);
        // Keeps the Aborts case from leaving a core file.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        {
            // Declared before `stubborn` and so destroyed after it: in the Returns case the group
            // is dead before its directories are removed.
            TemporaryDirectory sandbox;
            ChildProcess stubborn;
            std::string error;
            if (!stubborn.Start("/bin/sh",
                                ProcessOptions{{"-c", "trap '' TERM INT HUP; sleep 1000 & wait"},
                                               IsolatedEnvironment(sandbox.Path())},
                                &error)) {
                std::printf("cannot start: %s\n", error.c_str());
                _exit(2);
            }
            // Its child too, before the end comes.
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            // Two members are the shell and its sleep. If the end came before the shell had
            // forked, the case would show nothing about the program's own child.
            while (CountLines(LiveMembersOf(stubborn.Pid())) < 2 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(10ms);
            }
            std::printf("group %d\n", static_cast<int>(stubborn.Pid()));
            // Output to a pipe is buffered, and _exit and SIGKILL don't flush it, so without this
            // the group's id could be lost.
            std::fflush(stdout);
            // Returns leaves the block and ~ChildProcess kills the group. The other three ends run
            // no destructor, so it falls to the watchdog to kill the whole group.
            switch (GetParam().end) {
                case TestEnd::Returns:
                    break;
                case TestEnd::Aborts:
                    std::abort();
                case TestEnd::Exits:
                    _exit(1);
                case TestEnd::IsKilled:
                    kill(getpid(), SIGKILL);
                    break;
            }
        }
        _exit(0);
    }
    // With this process's own write end open, the pipe would never report its end.
    close(output[1]);

    // All the pipe's writers gone: the test, its program, the program's child, the watchdog.
    std::string seen;
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // poll waits at most 100 ms a round, so the deadline is checked even when nothing arrives. A
    // bare read would block for as long as any writer lived.
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        pollfd reader = {output[0], POLLIN, 0};
        if (poll(&reader, 1, 100) > 0) {
            char buffer[256];
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            // Printed text comes first; a read of 0 bytes then means that no process holds a write
            // end any more.
            closed = got <= 0;
            seen.append(buffer, got > 0 ? got : 0);
        }
    }
    close(output[0]);
    // Reaps the forked process. Its status is not compared, since it differs from case to case.
    waitpid(test, nullptr, 0);
    const size_t at = seen.find("group ");
    ASSERT_NE(at, std::string::npos) << seen;
    // Skips the six characters of "group ": "group 4127" gives 4127.
    const pid_t group = std::atoi(seen.c_str() + at + 6);
    // Also guards the kill at the end: atoi gives 0 where there is no number, and kill with 0
    // would signal this process's own group, with -1 every process it may signal.
    ASSERT_GT(group, 1) << seen;
    EXPECT_TRUE(closed) << "the test's output is still held open 10 s after it ended; in the "
                           "group:\n"
                        << LiveMembersOf(group);

    std::string left = LiveMembersOf(group);
    const auto goneBy = std::chrono::steady_clock::now() + 5s;
    // The pipe may close a moment before the killed processes have left the group, so they get up
    // to 5 s more.
    while (!left.empty() && std::chrono::steady_clock::now() < goneBy) {
        std::this_thread::sleep_for(20ms);
        left = LiveMembersOf(group);
    }
    EXPECT_EQ(left, "") << "still running after the test ended";
    if (!left.empty()) {
        // Keeps a failed run from leaving its sleep behind for the rest of the 1000 s.
        kill(-group, SIGKILL);
    }
}

// Each way of ending is a test of its own, named after its case, so a failure shows which end left
// something running.
INSTANTIATE_TEST_SUITE_P(Ends, ProgramOfATestThat,
                         ::testing::Values(EndCase{"Returns", TestEnd::Returns},
                                           EndCase{"Aborts", TestEnd::Aborts},
                                           EndCase{"ExitsAbruptly", TestEnd::Exits},
                                           EndCase{"IsKilled", TestEnd::IsKilled}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return info.param.name;
                         });

}  // namespace
