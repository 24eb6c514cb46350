/*
 * Runs a program in a process group of its own, under an environment that points away from the
 * user's files, and kills that group when its owner is done or dies. Start forks twice: the first
 * child becomes the program through execve, the second is a watchdog that blocks on a pipe whose
 * write end the test's process holds. Running, WaitForExit and KillGroup share the saved pid and
 * wait status, so the program is reaped only once. RunToEnd joins the steps: start, wait, kill the
 * group, then read the output files.
 */
#include "tests/support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// Each user place and the directory under the sandbox that stands in for it.
struct UserPlace {
    const char* variable;
    const char* directory;
};
// UserPlaceVariables() and IsolatedEnvironment both walk this table, so a new row is enough to
// redirect one more variable.
constexpr UserPlace k_userPlaces[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_STATE_HOME", "state"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"MESA_SHADER_CACHE_DIR", "cache/mesa_shader_cache"},
};

// The first '=' ends the name: "A=b=c" gives "A". An entry without '=' is returned whole, since
// substr takes everything up to npos.
std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// Makes the parents in turn, then the path itself. The search starts at 1 to pass the leading '/':
// "/tmp/s/cache/x" makes /tmp, /tmp/s, /tmp/s/cache, then the whole. On a level that already
// exists mkdir just fails and the loop goes on.
void MakeDirectories(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        mkdir(path.substr(0, at).c_str(), 0700);
    }
    mkdir(path.c_str(), 0700);
}

// Closes every descriptor from 3 on but `keep`: a process of the harness's own holds none of
// the test's, so that none of them stays open because of it.
void CloseDescriptorsBut(int keep) {
    rlimit limit;
    int highest = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
    }
    for (int fd = 3; fd < highest; ++fd) {
        if (fd != keep) {
            close(fd);
        }
    }
}

// An empty path leaves `target` as inherited and counts as success. On failure errno is that of
// the first failing call, which Start's child passes on to the parent.
bool Redirect(const std::string& path, int target) {
    if (path.empty()) {
        return true;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && dup2(fd, target) >= 0 && close(fd) == 0;
}

}  // namespace

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    // mkdtemp writes the real name over the X's in place, so pattern can be kept as the path.
    if (mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    if (!m_path.empty()) {
        // With an error_code, remove_all reports a file it can't remove instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

const std::vector<std::string>& UserPlaceVariables() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const UserPlace& place : k_userPlaces) {
            list.push_back(place.variable);
        }
        return list;
    }();
    return names;
}

// The map decides who wins: sandbox places go in first, then XAUTHORITY, then the overrides, each
// replacing an earlier entry of its name. This process's own entries supply only the names the map
// lacks.
std::vector<std::string> IsolatedEnvironment(const std::string& sandbox,
                                             const std::vector<std::string>& overrides) {
    std::map<std::string, std::string> replaced;  // name -> whole entry
    for (const UserPlace& place : k_userPlaces) {
        const std::string directory = sandbox + "/" + place.directory;
        // Made even if an override then points the variable elsewhere.
        MakeDirectories(directory);
        replaced[place.variable] = std::string(place.variable) + "=" + directory;
    }
    // Without XAUTHORITY, Xlib looks for the display's key in $HOME, which is the sandbox's now.
    const char* home = std::getenv("HOME");
    if (std::getenv("XAUTHORITY") == nullptr && home != nullptr) {
        replaced["XAUTHORITY"] = std::string("XAUTHORITY=") + home + "/.Xauthority";
    }
    for (const std::string& entry : overrides) {
        replaced[NameOf(entry)] = entry;
    }
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // Drops every copy of a replaced name, so the one appended from the map below is the only
        // one the program gets.
        if (replaced.count(NameOf(entry)) == 0) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, entry] : replaced) {
        environment.push_back(entry);
    }
    return environment;
}

// detect_leaks=0 goes last because a later option overrides an earlier one. With "a=1" set the
// result is "ASAN_OPTIONS=a=1:detect_leaks=0"; with nothing set there is no ':' either.
std::string AsanOptionsWithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") +
           (options != nullptr && options[0] != '\0' ? options : "") +
           (options != nullptr && options[0] != '\0' ? ":" : "") + "detect_leaks=0";
}

std::vector<std::string> Without(std::vector<std::string> environment, const std::string& name) {
    environment.erase(
        std::remove_if(environment.begin(), environment.end(),
                       [&name](const std::string& entry) { return NameOf(entry) == name; }),
        environment.end());
    return environment;
}

// The first match wins, as with getenv. The added 1 skips the '=': in "HOME=/a" the value starts
// at index 5.
std::string ValueIn(const std::vector<std::string>& environment, const std::string& name) {
    for (const std::string& entry : environment) {
        if (NameOf(entry) == name) {
            return entry.substr(name.size() + 1);
        }
    }
    return std::string();
}

bool ChildProcess::Start(const std::string& program, const ProcessOptions& options,
                         std::string* error) {
    // Ends an earlier program of this object before its pid, watchdog and pipe are overwritten.
    KillGroup();
    m_exited = false;
    m_status = -1;
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a child of a process that may hold locks.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : options.args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : options.environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    int failure[2];  // carries errno when the child fails before exec; closed by the exec
    if (pipe2(failure, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        close(failure[0]);
        close(failure[1]);
        return false;
    }
    if (pid == 0) {
        // Makes the child the leader of a new group whose id is its own pid, so that kill(-pid)
        // reaches it and what it starts.
        setpgid(0, 0);
        // The program alone dies with the test's thread at once; its group is the watchdog's.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int reason = 0;
        // If the parent died before the prctl call, no death signal will come. The child has
        // another parent by then, which this comparison shows.
        if (getppid() != parent) {
            _exit(127);
        }
        // Opening one file twice would give each stream its own offset, and they would overwrite
        // each other. dup2(1, 2) shares one offset, and needs stdout redirected first, as the
        // order of the || chain ensures.
        const bool oneFile =
            !options.stderrPath.empty() && options.stderrPath == options.stdoutPath;
        if (!Redirect(options.stdoutPath, 1) ||
            (oneFile ? dup2(1, 2) < 0 : !Redirect(options.stderrPath, 2)) ||
            (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)) {
            reason = errno;
        }
        if (reason == 0 && options.fileSizeLimit != RLIM_INFINITY) {
            // SIGXFSZ keeps its default: the program must hold it itself.
            rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = options.fileSizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                reason = errno;
            }
        }
        if (reason == 0) {
            execve(program.c_str(), argv.data(), envp.data());
            // Reached only when execve fails; on success it does not return.
            reason = errno;
        }
        (void)!write(failure[1], &reason, sizeof reason);
        // _exit, not exit: the child has copies of the test's stdio buffers and exit handlers,
        // which must not run here too.
        _exit(127);
    }
    setpgid(pid, pid);  // as the child does: whichever runs first, the group exists on return
    // While this copy of the write end is open, the read below can't see the pipe's end.
    close(failure[1]);
    int reason = 0;
    ssize_t got = 0;
    // Blocks until the child has exec'd or failed. A successful exec closes the write end and
    // gives 0 bytes; a failure gives the errno.
    while ((got = read(failure[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
    }
    close(failure[0]);
    if (got > 0) {
        waitpid(pid, nullptr, 0);
        *error = "cannot run " + program + ": " + std::strerror(reason);
        return false;
    }
    // From here KillGroup knows the program, so the failures below clean up through it.
    m_pid = pid;

    int line[2];
    if (pipe2(line, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        KillGroup();
        return false;
    }
    // Forked from the test's process, the watchdog is not in the program's group and so survives
    // the kill it sends.
    const pid_t watchdog = fork();
    if (watchdog == 0) {
        // Holds nothing of the test's, its output pipes least of all, and outlives a Ctrl-C
        // or a hang-up that ends the test, to do its one job.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // Closes line[1] as well: with its own copy of the write end open, the watchdog would
        // never see the line close. Write ends inherited from other ChildProcess objects go too,
        // so no watchdog keeps another waiting.
        CloseDescriptorsBut(line[0]);
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        char byte = 0;
        ssize_t n = 0;
        while ((n = read(line[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        // A byte: the test has killed the group itself. The line closed without one: the
        // test's process is gone.
        if (n <= 0) {
            kill(-pid, SIGKILL);
        }
        _exit(0);
    }
    close(line[0]);
    if (watchdog < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        close(line[1]);
        KillGroup();
        return false;
    }
    m_watchdog = watchdog;
    m_watchdogLine = line[1];
    return true;
}

void ChildProcess::Reaped(int status) {
    m_exited = true;
    m_status = status;
}

bool ChildProcess::Running() {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the program runs. Once it gives the pid the program is
    // reaped and the status can't be fetched again, so it is stored at once.
    if (m_pid > 0 && !m_exited && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        Reaped(status);
    }
    return m_pid > 0 && !m_exited;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    // Asked again because the program may have ended during the last sleep.
    if (Running()) {
        return false;
    }
    *status = m_status;
    // False too if nothing was started or KillGroup has already run.
    return m_pid > 0;
}

void ChildProcess::Signal(int signal) const {
    // Once reaped, the pid may be given to another process, so it gets no more signals.
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, signal);
    }
}

// The group dies before the watchdog is let go, so the program is guarded until its end. A second
// call finds the fields at -1 and does nothing.
void ChildProcess::KillGroup() {
    if (m_pid > 0) {
        // The group outlives the program while anything it started still runs.
        kill(-m_pid, SIGKILL);
        if (!m_exited) {
            int status = 0;
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            Reaped(status);
        }
    }
    // The byte must come before the close, or the watchdog would take the closing line for the
    // test's death and signal a group that is already dealt with.
    if (m_watchdogLine >= 0) {
        (void)!write(m_watchdogLine, "x", 1);
        close(m_watchdogLine);
        m_watchdogLine = -1;
    }
    if (m_watchdog > 0) {
        while (waitpid(m_watchdog, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_watchdog = -1;
    }
    m_pid = -1;
}

bool RunResult::ExitedWith(int code) const {
    // A program that missed its deadline has no wait status to decode, so `finished` is tested
    // first.
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string RunResult::Describe() const {
    std::ostringstream text;
    if (!finished) {
        text << "still running at its deadline, killed";
    } else if (WIFEXITED(status)) {
        text << "exit status " << WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        text << "killed by signal " << WTERMSIG(status);
    } else {
        text << "wait status " << status;
    }
    text << "\n--- stdout:\n" << out << "\n--- stderr:\n" << err;
    return text.str();
}

// `options` is a copy, so the capture paths filled in below don't reach the caller.
RunResult RunToEnd(const std::string& program, ProcessOptions options,
                   std::chrono::milliseconds deadline) {
    RunResult result;
    std::unique_ptr<TemporaryDirectory> captures;
    if (options.stdoutPath.empty() || options.stderrPath.empty()) {
        captures = std::make_unique<TemporaryDirectory>("scenelab_run");
        if (options.stdoutPath.empty()) {
            options.stdoutPath = captures->Path() + "/stdout";
        }
        if (options.stderrPath.empty()) {
            options.stderrPath = captures->Path() + "/stderr";
        }
    }
    ChildProcess process;
    std::string error;
    if (!process.Start(program, options, &error)) {
        result.err = error;
        return result;
    }
    result.finished = process.WaitForExit(deadline, &result.status);
    // Must precede the reads: it also ends what the program left running in its group, which could
    // still be writing to the files.
    process.KillGroup();
    result.out = ReadWholeFile(options.stdoutPath);
    result.err = ReadWholeFile(options.stderrPath);
    return result;
}

// A file that can't be opened gives an empty string, not an error.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace testsupport
