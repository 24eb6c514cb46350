// Runs spread over processes (--jobs), parts of a sweep (--shard, --json, GNU parallel as the
// runner's README shows it) and records compared with an earlier run (--baseline,
// --compare). Needs an X display (the test script provides a virtual one).
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "tests/support/child_process.h"
#include "tests/tools/fake_scenes.h"
#include "tools/runner/AllScenes.h"
#include "tools/runner/Sweeps.h"

namespace {

using namespace std::chrono_literals;

// Sweeps run in two ways here: through the runner's functions in the test's own process, on small
// tables of fake scenes, and through the built runner as a child process, on the real catalogue.
// The first way captures text and status in a Sweep and holds runs with several jobs against a run
// with one. The second way works in the fixture's temporary directory, where a later run can read
// what an earlier one wrote. JSON output is split into lines and parsed one object at a time, so
// row counts and numbers reveal lost or repeated scenes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Succeeds only for a JSON object: the parse result is tested first, so the type is asked only of
// a parsed value, and a bare number or array is refused too.
bool ParseObject(const std::string& line, Json::Value* value) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(line.data(), line.data() + line.size(), value, &errors) &&
           value->isObject();
}

// The two streams stay apart because only standard output is compared between job counts; the
// error text just helps explain a wrong status. The status holds -1 until a sweep has returned its
// own.
struct Sweep {
    int status = -1;
    std::string out;
    std::string err;
};

Sweep RunSweep(const TestEntry* entries, bool soak, int jobs) {
    runner::Options options;
    options.all = true;
    options.frames = 8;
    options.soak = soak;
    // With the last seed below, a soak covers seeds 3 and 4, so it goes through the table twice.
    // The line count expected of a soak in the jobs test depends on these two numbers.
    options.soakSeed = 3;
    options.spread.lastSoakSeed = 4;
    options.spread.jobs = jobs;
    options.spread.json = !soak;  // --all's timings differ from run to run; its JSON drops them
    Sweep sweep;
    // Both callbacks append to the local sweep by reference, in the order the runner calls them,
    // so the captured text also records the order of the rows.
    const runner::SweepOutput output = {[&](const std::string& text) { sweep.out += text; },
                                        [&](const std::string& text) { sweep.err += text; }};
    const unsigned timeLimit = 20;
    sweep.status = soak ? runner::RunSoakSweep(entries, 0, CountTestEntries(entries) - 1, options,
                                               timeLimit, output)
                        : runner::RunAllSweep(entries, options, timeLimit, output);
    return sweep;
}

// A sweep's rows without their timings.
std::string RowsWithoutTimings(const std::string& out) {
    std::string rows;
    for (const std::string& line : Lines(out)) {
        Json::Value value;
        if (!ParseObject(line, &value)) {
            return "not JSON: " + line;
        }
        // Only the timings go. The remaining members are written out sorted by name, so two rows
        // with equal values give equal text, while the order of the rows still counts.
        value.removeMember("timings");
        rows += value.toStyledString();
    }
    return rows;
}

TestEntry k_passing[] = {
    {"Resting box", fakescenes::RestingBox::Create},
    {"Box on chain", fakescenes::BoxOnChain::Create},
    {"Moving view", fakescenes::MovingView::Create},
    {nullptr, nullptr},
};
// The failing scenes stand between passing ones, so a sweep that stopped at the first crash would
// lose rows and be noticed. The row of null pointers ends the table.
TestEntry k_failing[] = {
    {"Resting box", fakescenes::RestingBox::Create},
    {"Aborting", fakescenes::Aborting::Create},
    {"Box on chain", fakescenes::BoxOnChain::Create},
    {"Exiting", fakescenes::Exiting::Create},
    {"Going non-finite", fakescenes::GoingNonFinite::Create},
    {"Moving view", fakescenes::MovingView::Create},
    {nullptr, nullptr},
};

// The run with one job is first checked against fixed expectations and then serves as the
// reference for the others; otherwise all job counts could agree on the same wrong result.
TEST(JobsSweep, SeveralAtATimeGiveTheRowsAndExitStatusOfOne) {
    const struct {
        const char* name;
        const TestEntry* entries;
        bool soak;
        int status;
        int failedRows;  // -1: not counted (a soak may switch to a failing scene)
    } cases[] = {
        {"--all, all passing", k_passing, false, 0, 0},
        {"--all, a crash and an exit", k_failing, false, 1, 2},
        {"--soak, all passing", k_passing, true, 0, 0},
        {"--soak, a crash, an exit, a non-finite body", k_failing, true, 1, -1},
    };
    for (const auto& c : cases) {
        const Sweep one = RunSweep(c.entries, c.soak, 1);
        EXPECT_EQ(one.status, c.status) << c.name << "\n" << one.out << one.err;
        // Each scene gives one line, even one that crashes. A soak gives a line per scene and seed
        // and one more: 2 * 3 + 1 = 7 for the passing table, 2 * 6 + 1 = 13 for the failing one.
        EXPECT_EQ(static_cast<int>(std::count(one.out.begin(), one.out.end(), '\n')),
                  c.soak ? 2 * CountTestEntries(c.entries) + 1 : CountTestEntries(c.entries))
            << c.name << "\n"
            << one.out;
        const std::regex failed(c.soak ? "crashed|not finite" : "\"status\":\"failed\"");
        // A negative expectation makes both sides -1, which skips the count. In the --all case
        // with failures the count is 2: the non-finite scene is in the table but does not make a
        // failed row there.
        EXPECT_EQ(c.failedRows < 0
                      ? -1
                      : static_cast<int>(std::distance(
                            std::sregex_iterator(one.out.begin(), one.out.end(), failed),
                            std::sregex_iterator())),
                  c.failedRows)
            << c.name << "\n"
            << one.out;
        // 3 jobs are as many as the passing scenes and 8 are more than either table holds, so
        // having more jobs than scenes is covered too.
        for (const int jobs : {3, 8}) {
            const Sweep many = RunSweep(c.entries, c.soak, jobs);
            EXPECT_EQ(many.status, one.status) << c.name << ", " << jobs << " jobs";
            if (c.soak) {
                EXPECT_EQ(many.out, one.out) << c.name << ", " << jobs << " jobs";
            } else {
                EXPECT_EQ(RowsWithoutTimings(many.out), RowsWithoutTimings(one.out))
                    << c.name << ", " << jobs << " jobs";
            }
        }
    }
}

// The test framework builds a new fixture for each test, so tests share no files, while the runs
// within one test share the directory.
class SpreadRuns : public ::testing::Test {
protected:
    testsupport::RunResult Run(const std::vector<std::string>& args) const {
        testsupport::ProcessOptions options(
            args, testsupport::IsolatedEnvironment(directory.Path() + "/sandbox",
                                                   {testsupport::AsanOptionsWithoutLeakCheck()}));
        // Relative names in the arguments, such as a baseline's "old" or the script "late.txt",
        // resolve here, for the run that writes them and for the one that reads them.
        options.workingDirectory = directory.Path();
        return testsupport::RunToEnd(SCENE_RUNNER_PATH, options, 120s);
    }
    testsupport::TemporaryDirectory directory{"spread_runs"};
};

// The parts of 1 to 5 shards hold every catalogue row once, under its own number and name.
TEST_F(SpreadRuns, ShardsAreDisjointAndTogetherTheCatalogue) {
    const int rows = CountTestEntries(g_testEntries);
    for (int count = 1; count <= 5; ++count) {
        // How often each row was printed, summed over all parts of one split. It starts empty for
        // every count, so the splits are judged separately.
        std::map<int, int> seen;
        for (int part = 1; part <= count; ++part) {
            const std::string shard = std::to_string(part) + "/" + std::to_string(count);
            const testsupport::RunResult run =
                Run({"--all", "--frames", "1", "--json", "--jobs", "4", "--shard", shard});
            ASSERT_TRUE(run.ExitedWith(0)) << shard << run.Describe();
            for (const std::string& line : Lines(run.out)) {
                Json::Value value;
                ASSERT_TRUE(ParseObject(line, &value)) << line;
                const int row = value["row"].asInt();
                // This must come before the lookup below, which uses the row from the output as an
                // index into the catalogue. It also keeps numbers outside the catalogue from
                // making up for missing ones in the final count.
                ASSERT_TRUE(row >= 0 && row < rows) << line;
                EXPECT_EQ(value["scene"].asString(), g_testEntries[row].name) << line;
                EXPECT_EQ(value["status"].asString(), "ok") << line;
                EXPECT_TRUE(value["bodies"].isInt()) << line;
                EXPECT_TRUE(value["timings"]["frameMs"].isDouble()) << line;
                // A missing member reads as null as well, so this holds whether a passing row
                // leaves the failure out or writes it as null.
                EXPECT_TRUE(value["failure"].isNull()) << line;
                ++seen[row];
            }
        }
        // The size finds a row that no part printed, and the loop after it finds one printed
        // twice. If row 7 came from two parts, the size would still be right but its count would
        // be 2.
        EXPECT_EQ(static_cast<int>(seen.size()), rows) << count << " parts";
        for (const auto& [row, times] : seen) {
            EXPECT_EQ(times, 1) << "row " << row << " in " << count << " parts";
        }
    }
}

// The GNU parallel sweep of tools/README.md, run on this machine (":") with its numbers made
// small: its parts, concatenated, hold every scene once.
TEST_F(SpreadRuns, TheReadmesGnuParallelSweepRunsHere) {
    std::ifstream readme(SCENELAB_SOURCE_DIR "/tools/README.md");
    std::string script;
    bool inBlock = false;
    // Each bash block replaces the one before it, and the search stops at the closing fence of the
    // first block that holds the parallel command. If the file cannot be read, the script stays
    // empty and the assertion after the loop fails.
    for (std::string line; std::getline(readme, line);) {
        if (line == "```bash") {
            inBlock = true;
            script.clear();
        } else if (line == "```") {
            if (inBlock && script.find("parallel --sshlogin") != std::string::npos) {
                break;
            }
            inBlock = false;
        } else if (inBlock) {
            script += line + "\n";
        }
    }
    ASSERT_NE(script.find("parallel --sshlogin"), std::string::npos) << "no such block";
    const std::map<std::string, std::string> here = {
        {"hosts", ":"}, {"parts", "3"}, {"frames", "2"}, {"workdir", directory.Path()}};
    std::string runnable;
    for (std::string line : Lines(script)) {
        const size_t equals = line.find('=');
        // Only a line that begins with one of these names directly followed by "=" is changed: a
        // line starting with frames= becomes frames='2'. Other lines, including other assignments,
        // pass through as written.
        if (equals != std::string::npos && here.count(line.substr(0, equals)) != 0) {
            line = line.substr(0, equals) + "='" + here.at(line.substr(0, equals)) + "'";
        }
        for (const std::string wrapper : {"xvfb-run -a "}) {
            for (size_t at = line.find(wrapper); at != std::string::npos; at = line.find(wrapper)) {
                line.erase(at, wrapper.size());  // the suite runs under a display already
            }
        }
        const std::string runner = "build/tools/scene_runner";
        // Replaced once per line and not in a loop like the wrapper above: the path put in may
        // itself contain the text searched for, and a loop would then never end.
        if (const size_t at = line.find(runner); at != std::string::npos) {
            line.replace(at, runner.size(), SCENE_RUNNER_PATH);
        }
        runnable += line + "\n";
    }
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before bash opens it.
    std::ofstream(directory.Path() + "/sweep.sh") << runnable;
    testsupport::ProcessOptions options(
        {"-e", "sweep.sh"},
        testsupport::IsolatedEnvironment(directory.Path() + "/sandbox",
                                         {testsupport::AsanOptionsWithoutLeakCheck()}));
    options.workingDirectory = directory.Path();
    const testsupport::RunResult run = testsupport::RunToEnd("/bin/bash", options, 120s);
    ASSERT_TRUE(run.ExitedWith(0)) << runnable << run.Describe();
    std::ifstream merged(directory.Path() + "/sweep.jsonl");
    std::set<int> rows;
    int lines = 0;
    for (std::string line; std::getline(merged, line); ++lines) {
        Json::Value value;
        ASSERT_TRUE(ParseObject(line, &value)) << line;
        rows.insert(value["row"].asInt());
    }
    // Both counts are needed: the number of lines alone would miss one scene printed twice in
    // place of another, and the set of rows alone would miss an extra copy.
    EXPECT_EQ(lines, CountTestEntries(g_testEntries)) << runnable;
    EXPECT_EQ(static_cast<int>(rows.size()), CountTestEntries(g_testEntries));
}

// Two runs of one build record the same worlds; a solver setting changed from frame 30 on
// shows first in frame 30, and one changed from the start shows by some frame.
TEST_F(SpreadRuns, CompareFindsTheFirstFrameASolverSettingChanges) {
    const std::vector<std::string> scene = {"--scene", "Pyramid", "--frames", "40"};
    auto with = [&scene](std::vector<std::string> more) {
        more.insert(more.begin(), scene.begin(), scene.end());
        return more;
    };
    // This has to run first, since every comparison below reads the "old" directory it writes. The
    // frames given to --at are the ones whose JSON files are looked for next.
    const testsupport::RunResult baseline = Run(with({"--baseline", "old", "--at", "0,20"}));
    ASSERT_TRUE(baseline.ExitedWith(0)) << baseline.Describe();
    for (const char* kept : {"digests.txt", "bodies.bin", "frame-0.json", "frame-20.json"}) {
        EXPECT_TRUE(std::ifstream(directory.Path() + "/old/pyramid/" + kept).good()) << kept;
    }
    std::ofstream(directory.Path() + "/late.txt") << "30 set velocityIterations 1\n";

    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* expected;  // a regular expression
    } cases[] = {
        {"the same build", {}, 0, "compared with old: same world in all 40 frames\n"},
        {"fewer iterations from frame 30",
         {"--script", "late.txt"},
         1,
         "compared with old: world differs first at frame 30: largest body displacement "
         "0\\.0*[1-9][0-9e.-]* \\(body [0-9]+\\)\n"},
        {"fewer iterations from the start",
         {"--set", "velocityIterations=1"},
         1,
         "compared with old: world differs first at frame ([1-9]|[1-3][0-9]|40)[:]"},
    };
    // A difference is reported through exit status 1, not only in the text. The pattern for the
    // late change accepts 0.0004 but not 0.0000, so a displacement must really be there; the last
    // pattern accepts frames 1 to 40 and no others.
    for (const auto& c : cases) {
        std::vector<std::string> args = with({"--compare", "old"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testsupport::RunResult run = Run(args);
        EXPECT_TRUE(run.ExitedWith(c.status)) << c.name << run.Describe();
        EXPECT_TRUE(std::regex_search(run.out, std::regex(c.expected))) << c.name << "\n"
                                                                        << run.out;
    }

    // Several scenes of --all, in processes of their own, compare alike.
    const std::vector<std::string> some = {"--all", "--frames", "5", "--shard",
                                           "1/12",  "--jobs",   "4"};
    auto withSome = [&some](std::vector<std::string> more) {
        more.insert(more.begin(), some.begin(), some.end());
        return more;
    };
    // Without this baseline the comparison after it would mean nothing, so a failure here ends the
    // test.
    ASSERT_TRUE(Run(withSome({"--baseline", "all"})).ExitedWith(0));
    const testsupport::RunResult same = Run(withSome({"--compare", "all"}));
    EXPECT_TRUE(same.ExitedWith(0)) << same.Describe();
    // The 4 is the number of scenes in part 1 of 12, so it can change when scenes are added to the
    // catalogue or removed from it.
    EXPECT_NE(same.out.find("compared with all: 0 of 4 scenes differ\n"), std::string::npos)
        << same.out;
}

}  // namespace
