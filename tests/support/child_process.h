// Programs a test starts: an environment that keeps them out of the user's own files, and a
// process group that ends with the test however the test ends.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A directory of the test's own under /tmp, removed with all it holds when this goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix = "scenelab_test");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The variables that name places of the user's own (HOME, the XDG base directories, the GL
// driver's shader cache): a program a test starts gets directories of the test's for them.
const std::vector<std::string>& UserPlaceVariables();

// This process's environment for a program a test starts: each variable of
// UserPlaceVariables() names a directory under `sandbox` instead (made here), and each of
// `overrides` ("NAME=value") is set; every name appears once, whatever this process's
// environment holds, since the first of two entries is the one a program reads. The display
// stays reachable: XAUTHORITY keeps naming the display's key, found where HOME had it.
std::vector<std::string> IsolatedEnvironment(const std::string& sandbox,
                                             const std::vector<std::string>& overrides = {});

// "ASAN_OPTIONS=..." with this process's options and no leak check at exit: a sanitized
// program's check then scans the GL driver's memory, which unloads itself first and looks
// lost. The programs' own memory is checked in process by their unit tests.
std::string AsanOptionsWithoutLeakCheck();

// `environment` without any entry of `name`, as for a program run without a display.
std::vector<std::string> Without(std::vector<std::string> environment, const std::string& name);

// The value of `name` in an environment as IsolatedEnvironment makes it; empty if none.
std::string ValueIn(const std::vector<std::string>& environment, const std::string& name);

struct ProcessOptions {
    ProcessOptions(std::vector<std::string> args = {}, std::vector<std::string> environment = {})
        : args(std::move(args)), environment(std::move(environment)) {}

    std::vector<std::string> args;         // after the program's path
    std::vector<std::string> environment;  // the whole of it; see IsolatedEnvironment
    std::string workingDirectory;          // empty: the test's
    std::string stdoutPath;                // empty: the test's own stdout
    std::string stderrPath;                // empty: the test's own stderr; may be stdout's
    // Writes past this many bytes fail, as on a full disk, if the program ignores SIGXFSZ, as
    // it should; otherwise the signal ends it (the default action is left as it is).
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// A program a test runs, in a process group of its own whose id is the program's pid. The
// group is killed when this object goes, and, by a watchdog process, when the test's process
// dies in any way (an abort, ctest's SIGKILL at its timeout): nothing the test started may live
// on holding the test's output pipes, which ctest waits to see closed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { KillGroup(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False, with the reason in `error`, if the program could not be started.
    bool Start(const std::string& program, const ProcessOptions& options, std::string* error);

    pid_t Pid() const { return m_pid; }
    pid_t WatchdogPid() const { return m_watchdog; }
    bool Started() const { return m_pid > 0; }

    // True while the program has not ended (as far as a look without waiting tells).
    bool Running();
    // Waits up to `timeout` for the program to end; false if it still runs. `status` is the
    // raw wait status.
    bool WaitForExit(std::chrono::milliseconds timeout, int* status);
    // A signal to the program alone, not its group.
    void Signal(int signal) const;
    // Kills the whole group, reaps the program and lets the watchdog go.
    void KillGroup();

private:
    void Reaped(int status);

    pid_t m_pid = -1;
    pid_t m_watchdog = -1;
    int m_watchdogLine = -1;  // write end; the watchdog kills the group when it closes
    bool m_exited = false;
    int m_status = -1;
};

struct RunResult {
    bool finished = false;  // ended before the deadline (killed otherwise)
    int status = -1;        // raw wait status
    std::string out;        // captured unless ProcessOptions named a file
    std::string err;

    bool ExitedWith(int code) const;
    // How it ended and what it printed, for a failure's message.
    std::string Describe() const;
};

// Runs `program` to its end, or kills it at `deadline`. Its stdout and stderr are captured
// unless `options` sends them to files of the caller's.
RunResult RunToEnd(const std::string& program, ProcessOptions options,
                   std::chrono::milliseconds deadline);

std::string ReadWholeFile(const std::string& path);

}  // namespace testsupport
