/*
 * Runs a numbered list of jobs in forked children and hands their texts on in list order. RunJobs
 * forks through ForkWithPipe until the limit is reached, polls the pipes, and collects each
 * child's text until its pipe ends; the exit status then decides between that text and `lost`. The
 * bookkeeping is the parent's, and a child does its one item, sends the text and exits.
 */
#include "tools/runner/Jobs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace runner {

namespace {

struct Running {
    int index = 0;
    pid_t pid = -1;
    std::string received;
};

// A pipe may take only part of a long text at once, so the write goes on from where it stopped,
// and is tried again after a signal.
bool WriteAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The status of a child as waitpid gives it, waiting through signals.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

int ProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

pid_t ForkWithPipe(int* fromChild, int* toParent) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        // close may change errno, and the caller is promised the fork's.
        const int forkError = errno;
        close(fds[0]);
        close(fds[1]);
        errno = forkError;
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        *fromChild = -1;
        *toParent = fds[1];
    } else {
        // The parent must drop its write end at once: a pipe reports its end only when no process
        // holds that end open, and a child forked later would inherit it.
        close(fds[1]);
        *fromChild = fds[0];
        *toParent = -1;
    }
    return pid;
}

void RunJobs(int count, int jobs, const std::function<std::string(int index)>& work,
             const std::function<void(int index, const std::string& text)>& ready,
             const std::function<std::string(int index, int status)>& lost) {
    if (jobs <= 1) {
        for (int index = 0; index < count; ++index) {
            ready(index, work(index));
        }
        return;
    }

    std::vector<std::string> results(count);
    std::vector<bool> done(count, false);
    std::map<int, Running> running;  // by the read end of the child's pipe
    int next = 0;
    int nextReady = 0;

    auto finish = [&](int index, std::string text) {
        results[index] = std::move(text);
        done[index] = true;
        // Hands on the finished items from the front. If item 1 ends before item 0, its text
        // waits; when item 0 ends, both go out and nextReady becomes 2.
        while (nextReady < count && done[nextReady]) {
            ready(nextReady, results[nextReady]);
            results[nextReady].clear();
            ++nextReady;
        }
    };

    while (nextReady < count) {
        while (next < count && static_cast<int>(running.size()) < jobs) {
            const int index = next++;
            int fromChild = -1;
            int toParent = -1;
            const pid_t pid = ForkWithPipe(&fromChild, &toParent);
            if (pid < 0) {
                finish(index, lost(index, -1));
                continue;
            }
            if (pid == 0) {
                for (const auto& [fd, other] : running) {
                    close(fd);
                }
                const std::string text = work(index);
                std::fflush(stdout);
                std::fflush(stderr);
                // _exit skips the exit handlers and static destructors copied from the parent, so
                // the streams are flushed by hand above. A text not fully sent gives a non-zero
                // status, which the parent turns into `lost`.
                _exit(WriteAll(toParent, text) ? 0 : 4);
            }
            running[fromChild] = Running{index, pid, {}};
        }
        if (running.empty()) {
            continue;  // every item left was lost before it started
        }

        std::vector<pollfd> watched;
        for (const auto& [fd, child] : running) {
            watched.push_back(pollfd{fd, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Cannot watch them together: take them one at a time.
            watched.resize(1);
            watched[0].revents = POLLIN;
        }
        for (const pollfd& entry : watched) {
            // Any event counts, not just POLLIN: a child that ended without output may show only
            // POLLHUP.
            if (entry.revents == 0) {
                continue;
            }
            Running& child = running[entry.fd];
            char buffer[4096];
            const ssize_t n = read(entry.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n > 0) {
                child.received.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // The end of the pipe: the child is done.
            close(entry.fd);
            const int status = WaitFor(child.pid);
            // `child` refers into the map, so what is still needed is taken out before erase
            // destroys it.
            const int index = child.index;
            std::string text = std::move(child.received);
            running.erase(entry.fd);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                finish(index, std::move(text));
            } else {
                finish(index, lost(index, status));
            }
        }
    }
}

}  // namespace runner
