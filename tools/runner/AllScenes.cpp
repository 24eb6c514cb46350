/*
 * Forks one child for each scene, lets it open a window and run the scene, and turns what comes
 * back into a table row. The child sends a fixed-size ChildResult through a pipe; the parent reads
 * it, waits for the child, and builds the row from both the bytes received and the exit status.
 * The parent opens no window itself, not even to find out whether one can be opened.
 */
#include "tools/runner/AllScenes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/TestEntries.h"
#include "tools/runner/Jobs.h"
#include "tools/runner/SceneRun.h"

namespace runner {

namespace {

// What a child of --all sends back through its pipe.
struct ChildResult {
    int ok;
    int bodies;
    double frameMs;
    double stepMs;
    double emptyFrameMs;
    double overhead;
    char error[256];
};

}  // namespace

// The addition's maker is called in the child, so whatever state `before` and `after` share lives
// and ends there; only the ChildResult reaches the parent.
TableRow RunSceneRow(const TestEntry* entries, int row, int frames,
                     const std::vector<session::SettingChange>& settings, unsigned timeLimit,
                     const RunAdditionMaker& addition) {
    TableRow tableRow;
    tableRow.row = row;
    tableRow.name = entries[row].name != nullptr ? entries[row].name : "";

    int fromChild = -1;
    int toParent = -1;
    const pid_t pid = ForkWithPipe(&fromChild, &toParent);
    if (pid < 0) {
        tableRow.failure = std::string("not run: ") + std::strerror(errno);
        return tableRow;
    }
    if (pid == 0) {
        // SIGALRM's default action ends the process, and the parent recognises a timeout by that
        // signal. Setting it first makes the time spent opening the window count too.
        alarm(timeLimit);
        // Whatever a scene prints would break the table.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(3);
        }
        ChildResult result{};
        std::string error;
        RunRequest request;
        request.entries = entries;
        request.row = row;
        request.frames = frames;
        request.settings = settings;
        RunReport report;
        const RunAddition added = addition ? addition() : RunAddition{};
        // The chain stops at the first step that fails, with `error` as that step left it, so
        // `after` runs only when the scene's run succeeded.
        if ((!added.before || added.before(&request, &error)) && OpenWindow(&error) &&
            RunScene(request, &report, &error) && (!added.after || added.after(&error))) {
            result.ok = 1;
            result.bodies = report.bodies;
            result.frameMs = report.frame.median;
            result.stepMs = report.step.median;
            result.emptyFrameMs = report.emptyFrame.median;
            result.overhead = FrameOverhead(report.frame, report.emptyFrame, report.step);
        } else {
            // A longer message is cut to 255 characters, since the struct has to keep one fixed
            // size for the parent.
            std::snprintf(result.error, sizeof(result.error), "%s", error.c_str());
        }
        const ssize_t written = write(toParent, &result, sizeof(result));
        // _exit skips the exit handlers and stdio buffers inherited from the parent. Status 3
        // means stdout could not be redirected, 4 that the result was not written in full.
        _exit(written == static_cast<ssize_t>(sizeof(result)) ? 0 : 4);
    }
    ChildResult result{};
    size_t received = 0;
    // A pipe may deliver the struct in pieces, so reading goes on until it is complete. End of
    // file or an error leaves `received` short, which is judged below along with the exit status.
    while (received < sizeof(result)) {
        const ssize_t n =
            read(fromChild, reinterpret_cast<char*>(&result) + received, sizeof(result) - received);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        received += static_cast<size_t>(n);
    }
    close(fromChild);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The order matters: the time limit is itself a death by signal and must be tested first, and
    // `result` may be trusted only after the signal and exit status tests. A scene that calls
    // exit(0) itself sends no result and so counts as crashed.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        tableRow.failure = "timed out (not done after " + std::to_string(timeLimit) + " s)";
    } else if (WIFSIGNALED(status)) {
        tableRow.failure = "crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
                           strsignal(WTERMSIG(status)) + ")";
    } else if (received != sizeof(result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        tableRow.failure = "crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    } else if (!result.ok) {
        result.error[sizeof(result.error) - 1] = '\0';
        tableRow.failure = std::string("failed: ") + result.error;
    } else {
        tableRow.ok = true;
        tableRow.bodies = result.bodies;
        tableRow.frameMs = result.frameMs;
        tableRow.stepMs = result.stepMs;
        tableRow.emptyFrameMs = result.emptyFrameMs;
        tableRow.overhead = result.overhead;
    }
    return tableRow;
}

// Flushing before the fork leaves the child no buffered text that it could print a second time.
bool CanOpenWindow(std::string* error) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("cannot start a process: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        std::string why;
        if (!OpenWindow(&why)) {
            std::fprintf(stderr, "scene_runner: %s\n", why.c_str());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "cannot open a window on the X display, so no scene can run";
        return false;
    }
    return true;
}

unsigned DefaultTimeLimit(int frames) {
    // The division drops the remainder: 600 frames give 60 + 60 = 120 seconds, 9 frames just the
    // 60. `frames` must not be negative, as the cast would make it huge.
    return 60u + static_cast<unsigned>(frames) / 10u;
}

std::vector<TableRow> RunEveryScene(const TestEntry* entries, int frames,
                                    const std::vector<session::SettingChange>& settings,
                                    unsigned timeLimit) {
    std::vector<TableRow> rows;
    const int count = CountTestEntries(entries);
    for (int row = 0; row < count; ++row) {
        // The scenes run one after another, since each call waits for its child to end.
        rows.push_back(RunSceneRow(entries, row, frames, settings, timeLimit));
    }
    return rows;
}

}  // namespace runner
