// Work spread over several processes at once: each item of a list runs in a child process of
// its own, at most a given number at a time, and what the items send back is handed on in the
// list's order, so that the output reads as if they had run one after another.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace runner {

// The number of processors the runner may use: the default of --jobs for --soak.
int ProcessorCount();

// Forks a child with a pipe to its parent, what was buffered for stdout and stderr written
// first so that neither process writes it again. In the child (0 returned), `*toParent` is the
// pipe's write end; in the parent (the child's pid), `*fromChild` is its read end. Returns -1,
// with errno and no descriptor left open, when either the pipe or the fork fails.
pid_t ForkWithPipe(int* fromChild, int* toParent);

// Runs `work(i)` for i from 0 to count - 1, each in a forked child, up to `jobs` at a time.
// The text `work` returns travels back through a pipe; `ready(i, text)` is called in the
// parent, in the order of i, as soon as item i and all before it are done. A child that ends
// without sending its whole text (it crashed, it was killed) gives `lost(i, status)` in its
// place, from the wait status. With `jobs` of 1 the items run in this process, one after
// another, as if there were no pool. The parent must not have initialised freeglut, which
// a fork does not survive.
void RunJobs(int count, int jobs, const std::function<std::string(int index)>& work,
             const std::function<void(int index, const std::string& text)>& ready,
             const std::function<std::string(int index, int status)>& lost);

}  // namespace runner
