// The start of a benchmark main whose results are compared as ratios: the repetitions of all
// benchmarks run in a random order, so that a change in the machine's load during the run
// falls on both sides of a ratio alike. A flag given on the command line comes later and wins.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace benchsupport {

// Initialises Google Benchmark with random interleaving on; false (after reporting them) when
// the command line holds arguments it does not know.
inline bool InitializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

}  // namespace benchsupport
