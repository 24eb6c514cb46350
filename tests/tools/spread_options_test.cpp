// Spreading runs: the parts of --shard, the pool of --jobs, and what goes with what on the
// command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/runner/CommandLine.h"
#include "tools/runner/Jobs.h"
#include "tools/runner/Shards.h"

namespace {

// Checks how a batch of runs is divided and how the command line asks for it. The shard tests
// parse K/N texts and count which parts claim each item. The job test runs ten small items in
// child processes and gathers their texts, or their wait status, through two callbacks that append
// to one list. The command-line tests feed argument arrays to the parser and look at the error
// text or at the filled options, with no scene run.
TEST(Shards, EveryItemFallsInExactlyOnePart) {
    const int items = 48;
    for (int count = 1; count <= 5; ++count) {
        // One counter per item, fresh for each part count: a 0 at the end would mean a gap, a 2 an
        // overlap. With 5 parts the 48 items cannot be shared equally, so uneven parts are covered
        // too.
        std::vector<int> owners(items, 0);
        for (int part = 1; part <= count; ++part) {
            runner::Shard shard;
            std::string error;
            ASSERT_TRUE(runner::ParseShard(std::to_string(part) + "/" + std::to_string(count),
                                           &shard, &error))
                << error;
            for (int i = 0; i < items; ++i) {
                owners[i] += runner::InShard(i, shard) ? 1 : 0;
            }
        }
        for (int i = 0; i < items; ++i) {
            EXPECT_EQ(owners[i], 1) << "item " << i << " of " << count << " parts";
        }
    }
}

TEST(Shards, MalformedPartsAreRefused) {
    // Parts count from 1, so "0/3" and "4/3" lie just outside the range on either side; the others
    // lack a number, have one too many, or carry a sign or letters.
    for (const char* text : {"0/3", "4/3", "1/0", "3", "1/", "/2", "a/b", "1/2/3", "-1/2"}) {
        runner::Shard shard;
        std::string error;
        EXPECT_FALSE(runner::ParseShard(text, &shard, &error)) << text;
        EXPECT_NE(error.find("K/N"), std::string::npos) << error;
    }
}

// Items done by children in any order come out in the list's order, the same as one at a
// time; a child that dies gives its place to `lost`.
TEST(Jobs, ResultsComeInListOrderAndALostChildKeepsItsPlace) {
    const auto work = [](int index) {
        if (index == 3) {
            std::abort();  // in a child: the pool must survive it
        }
        // Later items finish first.
        usleep(static_cast<useconds_t>((10 - index) * 3000));
        return "item " + std::to_string(index);
    };
    // With 16 jobs there are more places than items, so all ten can sleep at once: item 0 for 30
    // ms, item 9 for 3 ms. Results passed on as they finish would then come out nearly reversed.
    for (const int jobs : {2, 4, 16}) {
        std::vector<std::string> seen;
        runner::RunJobs(
            10, jobs, work,
            [&](int index, const std::string& text) {
                // Both callbacks must run in the calling process, since an append made in a child
                // would change only the child's copy of the list.
                seen.push_back(std::to_string(index) + ": " + text);
            },
            [](int, int status) {
                // The status is in the form wait() gives, so the signal has to be unpacked with
                // the W macros.
                return std::string(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT
                                       ? "aborted"
                                       : "lost otherwise");
            });
        // Stops here on a wrong size, because the loop below indexes ten entries.
        ASSERT_EQ(seen.size(), 10u) << jobs;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(seen[i],
                      std::to_string(i) + ": " + (i == 3 ? "aborted" : "item " + std::to_string(i)))
                << jobs;
        }
    }
}

TEST(SpreadCommandLine, OptionsThatDoNotGoTogetherAreRefused) {
    const struct {
        std::vector<const char*> args;
        const char* expected;
    } cases[] = {
        {{"--scene", "Pyramid", "--jobs", "4"}, "--jobs and --json go with --all or --soak"},
        {{"--scene", "Pyramid", "--json"}, "--jobs and --json go with --all or --soak"},
        {{"--scene", "Pyramid", "--soak", "1", "--shard", "1/2"}, "--shard splits the rows"},
        {{"--all", "--shard", "3/2"}, "--shard takes K/N"},
        {{"--all", "--jobs", "0"}, "--jobs takes a number of processes"},
        {{"--all", "--jobs", "2", "--jobs", "3"}, "--jobs is given more than once"},
        {{"--all", "--soak", "1", "--baseline", "b"}, "not --soak"},
        {{"--all", "--at", "10"}, "--at chooses the frames"},
        {{"--all", "--frames", "50", "--compare", "b", "--at", "10,60"},
         "--at 60 is after the last frame (50)"},
        {{"--all", "--compare", "b", "--at", "10,,20"}, "--at takes frames"},
        {{"--all", "--soak", "5-4"}, "--soak takes a seed"},
        {{"--all", "--json=1"}, "--json takes no value"},
    };
    for (const auto& c : cases) {
        // The parser gets the layout main() does, with the program's name first.
        std::vector<const char*> argv = {"scene_runner"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        runner::Options options;
        std::string error;
        EXPECT_FALSE(runner::ParseCommandLine(int(argv.size()), argv.data(), &options, &error))
            << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(SpreadCommandLine, ValuesReachTheOptions) {
    const char* argv[] = {"scene_runner", "--all", "--soak", "7-9", "--jobs", "3",
                          "--shard",      "2/4",   "--json"};
    runner::Options options;
    std::string error;
    ASSERT_TRUE(runner::ParseCommandLine(9, argv, &options, &error)) << error;
    EXPECT_EQ(options.soakSeed, 7u);
    EXPECT_EQ(options.spread.lastSoakSeed, 9u);
    EXPECT_EQ(options.spread.jobs, 3);
    EXPECT_EQ(options.spread.shard.part, 2);
    EXPECT_EQ(options.spread.shard.count, 4);
    EXPECT_TRUE(options.spread.json);

    // Parsed into the same options as above, where jobs became 3. This line has no --jobs, so the
    // JobsFor checks below also need that 3 to be gone.
    const char* record[] = {"scene_runner", "--scene", "0",        "--compare",
                            "old",          "--at",    "300,60,60"};
    ASSERT_TRUE(runner::ParseCommandLine(7, record, &options, &error)) << error;
    // The frames come back sorted and without repeats: "300,60,60" gives 60, 300.
    EXPECT_EQ(options.spread.atFrames, (std::vector<int>{60, 300}));
    EXPECT_EQ(options.spread.compareDir, "old");
    EXPECT_EQ(runner::JobsFor(options.spread, false), 1) << "--all's timings want one at a time";
    EXPECT_EQ(runner::JobsFor(options.spread, true), runner::ProcessorCount());
}

}  // namespace
