// The scene_runner program as users run it: real catalogue scenes, its output, its exit
// status and its messages. Needs an X display (the test script provides a virtual one).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "serialization/Veldrin.h"
#include "session/EventTable.h"
#include "tests/support/child_process.h"
#include "tests/support/full_file_system.h"
#include "tests/tools/fake_scenes.h"
#include "tools/runner/AllScenes.h"

namespace {

using namespace std::chrono_literals;

struct Result {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SceneRunnerCli : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/scene_runner_cli_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }

    void TearDown() override {
        const std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string Path(const std::string& name) const { return directory + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    // Runs the program with `args`; without a display when `withDisplay` is false. A
    // `fileSizeLimit` stops its writes past that many bytes, as a full disk would (the program
    // ignores SIGXFSZ itself, so that the write fails instead of ending it).
    Result Run(const std::vector<std::string>& args, bool withDisplay = true,
               rlim_t fileSizeLimit = RLIM_INFINITY) const {
        // In a sanitized build the leak check at the program's exit can crash inside the
        // sanitizer while it scans the GL driver's thread-local storage (a fault of the
        // sanitizer runtime, not of the program). These tests are about behaviour; the
        // run's own memory is checked in-process by scene_run_test.
        std::vector<std::string> environment = testsupport::IsolatedEnvironment(
            Path("sandbox"), {testsupport::AsanOptionsWithoutLeakCheck()});
        if (!withDisplay) {
            environment = testsupport::Without(environment, "DISPLAY");
        }
        testsupport::ProcessOptions options(args, environment);
        options.stdoutPath = Path("stdout.txt");
        options.stderrPath = Path("stderr.txt");
        options.fileSizeLimit = fileSizeLimit;
        const testsupport::RunResult run = testsupport::RunToEnd(SCENE_RUNNER_PATH, options, 120s);
        EXPECT_TRUE(run.finished) << run.Describe();
        Result result;
        if (run.finished && WIFEXITED(run.status)) {
            result.status = WEXITSTATUS(run.status);
        }
        result.out = run.out;
        result.err = run.err;
        return result;
    }

    // The number after "LABEL: " in the program's report, or -1.
    static int ReportedCount(const std::string& out, const std::string& label) {
        const size_t at = out.find("\n" + label + ": ");
        if (at == std::string::npos) {
            return -1;
        }
        return std::atoi(out.c_str() + at + label.size() + 3);
    }

    std::string directory;
};

int CatalogueRow(const char* name) {
    for (int row = 0; row < CountTestEntries(g_testEntries); ++row) {
        if (std::string(g_testEntries[row].name) == name) {
            return row;
        }
    }
    return -1;
}

TEST_F(SceneRunnerCli, StickyProjectilesCountsTheArrowFiredWithQ) {
    ASSERT_GE(CatalogueRow("Sticky projectiles"), 0);
    const std::string script = WriteFile("fire.txt", "# fire one arrow\n10 key q\n");
    const Result fired = Run(
        {"--scene", "Sticky projectiles", "--frames", "30", "--script", script, "--text", "30"});
    ASSERT_EQ(fired.status, 0) << fired.err;
    EXPECT_NE(fired.out.find("text at frame 30:\n"), std::string::npos) << fired.out;
    EXPECT_NE(fired.out.find("\n  Number of arrows: 1\n"), std::string::npos) << fired.out;
    EXPECT_NE(fired.out.find("\n  Sticky projectiles\n"), std::string::npos) << fired.out;

    // The same frame before the key.
    const Result before =
        Run({"--scene", "Sticky projectiles", "--frames", "30", "--script", script, "--text", "9"});
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_NE(before.out.find("\n  Number of arrows: 0\n"), std::string::npos) << before.out;
}

// One test per catalogue row, so that each scene passes or fails on its own.
class EveryScene : public SceneRunnerCli, public ::testing::WithParamInterface<int> {};

TEST_P(EveryScene, RunsAndItsWorldReadsBackWithItsBodiesAndJoints) {
    const int row = GetParam();
    const std::string name = g_testEntries[row].name;
    const std::string start = Path("start.json");
    const std::string end = Path("end.json");
    const Result result = Run({"--scene", std::to_string(row), "--frames", "20", "--dump",
                               "0:" + start, "--dump", "20:" + end});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("scene: " + name + " (row " + std::to_string(row) + ")"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nframes: 20\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nstep ms: median "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nframe ms: median "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nempty frame ms: median "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nframe / (empty frame + step): "), std::string::npos) << result.out;

    const int bodies = ReportedCount(result.out, "bodies");
    ASSERT_GT(bodies, 0) << result.out;  // at least the scene base's ground body
    Veldrin reader;
    b2World* world = reader.readFromFile(end.c_str());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    EXPECT_EQ(world->GetJointCount(), ReportedCount(result.out, "joints"));
    delete world;
    b2World* initial = reader.readFromFile(start.c_str());
    EXPECT_NE(initial, nullptr);
    delete initial;
}

// A world dumped from the scene runs with --world, scripted, and is dumped again.
TEST_P(EveryScene, ItsDumpedWorldRunsAsASceneOfItsOwn) {
    const int row = GetParam();
    const std::string dumped = Path("dumped.json");
    ASSERT_EQ(
        Run({"--scene", std::to_string(row), "--frames", "10", "--dump", "10:" + dumped}).status,
        0);
    const std::string script = WriteFile("bomb.txt", "3 bomb\n5 key p\n");
    const std::string again = Path("again.json");
    const Result result = Run({"--world", dumped, "--frames", "10", "--script", script, "--text",
                               "10", "--dump", "10:" + again});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::string worldRow = std::to_string(CountTestEntries(g_testEntries));
    EXPECT_NE(result.out.find("scene: dumped.json (row " + worldRow + ")"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\n  ****PAUSED****\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n  dumped.json\n"), std::string::npos) << result.out;

    Veldrin reader;
    b2World* first = reader.readFromFile(dumped.c_str());
    b2World* second = reader.readFromFile(again.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBodyCount(), ReportedCount(result.out, "bodies"));
    // The bomb is one body more, unless the scene's own ground had to be made for it.
    EXPECT_GE(second->GetBodyCount(), first->GetBodyCount() + 1);
    EXPECT_LE(second->GetBodyCount(), first->GetBodyCount() + 2);
    delete first;
    delete second;
}

std::string SceneTestName(const ::testing::TestParamInfo<int>& info) {
    std::string name = "row" + std::to_string(info.param) + "_";
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryScene,
                         ::testing::Range(0, CountTestEntries(g_testEntries)), SceneTestName);

// A short soak of every catalogue row: random keys, drags, bombs, settings and switches.
class EverySceneSoak : public EveryScene {};

TEST_P(EverySceneSoak, SurvivesRandomInput) {
    const int row = GetParam();
    const Result result = Run({"--scene", std::to_string(row), "--soak", "1", "--frames", "300"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("1 scenes, 300 frames each, 0 failed"), std::string::npos)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySceneSoak,
                         ::testing::Range(0, CountTestEntries(g_testEntries)), SceneTestName);

// A world document soaks in its own row. This one's joints make the solver diverge at once;
// the scene stops where it was, so no body is ever left non-finite.
TEST_F(SceneRunnerCli, AWorldDocumentSoaksInItsOwnRow) {
    const std::string document = std::string(SCENELAB_SOURCE_DIR) +
                                 "/tests/serialization/steps/diverge_fighting_joints.json";
    const Result result = Run({"--world", document, "--soak", "1", "--frames", "300"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::string worldRow = std::to_string(CountTestEntries(g_testEntries));
    EXPECT_NE(result.out.find(worldRow + "  diverge_fighting_joints.json passed"),
              std::string::npos)
        << result.out;
}

TEST_F(SceneRunnerCli, AllModePrintsOneRowPerScene) {
    const Result result = Run({"--all", "--frames", "10"});
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_EQ(result.out.rfind("row  scene", 0), 0u) << result.out;
    const int count = CountTestEntries(g_testEntries);
    for (int row = 0; row < count; ++row) {
        EXPECT_NE(result.out.find(g_testEntries[row].name), std::string::npos)
            << g_testEntries[row].name;
    }
    EXPECT_NE(result.out.find(std::to_string(count) + " scenes, 10 frames each, 0 failed"),
              std::string::npos)
        << result.out;
}

TEST_F(SceneRunnerCli, HelpDescribesTheCommandLine) {
    const Result result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* option :
         {"--scene", "--frames", "--set", "--script", "--text", "--dump", "--all", "--help"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
    // Every event the parser takes, at the frames it may stand at.
    for (size_t i = 0; i < session::k_eventFormCount; ++i) {
        const session::EventForm& form = session::k_eventForms[i];
        const std::string usage =
            std::string(form.frames == session::EventFrames::Head ? "  0 " : "  F ") + form.word;
        EXPECT_NE(result.out.find("\n" + usage + " "), std::string::npos) << usage;
    }
}

// The first part of a longer script: the events after --frames are not reached, which a note
// on standard error says; the run and its report are those of the events before.
TEST_F(SceneRunnerCli, AScriptLongerThanTheRunPlaysItsFirstPartWithANote) {
    const std::string script = WriteFile("late.txt", "5 key q\n8 bomb\n50 key q\n60 key escape\n");
    const Result prefix =
        Run({"--scene", "Sticky projectiles", "--script", script, "--frames", "10"});
    EXPECT_EQ(prefix.status, 0) << prefix.err;
    EXPECT_EQ(prefix.err,
              "scene_runner: note: the run ends after frame 10 (--frames), so 2 "
              "events of " +
                  script + " were not reached; the first is at line 3, frame 50\n");
    EXPECT_NE(prefix.out.find("frames: 10\n"), std::string::npos) << prefix.out;

    // Run to its end, the same script quits by its Escape, without a note.
    const Result whole =
        Run({"--scene", "Sticky projectiles", "--script", script, "--frames", "60"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
    EXPECT_NE(whole.out.find("frames: 59 (quit by Escape)\n"), std::string::npos) << whole.out;
}

TEST_F(SceneRunnerCli, FailuresSayWhatWentWrongAndExitNonZero) {
    const std::string badScript = WriteFile("bad.txt", "5 key q\n\n7 down 1\n");
    const std::string aDirectory = Path("");
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // part of the message on standard error
    };
    const std::vector<Case> cases = {
        {{"--scene", "No Such Scene"}, "no scene named \"No Such Scene\""},
        {{"--scene", "no such scene"}, g_testEntries[0].name},  // lists the valid names
        {{"--scene", "999"}, "no scene row 999"},
        {{"--scene", "0", "--script", badScript, "--frames", "10"},
         "bad.txt: line 3: expected \"FRAME down X Y\""},
        {{"--scene", "0", "--script", Path("missing.txt")},
         "Could not read file " + Path("missing.txt") + ": No such file or directory"},
        {{"--scene", "0", "--script", directory},
         "Could not read file " + directory + ": it is a directory"},
        // Two dumps into one file, however it is spelt, would leave only the later one.
        {{"--scene", "0", "--frames", "5", "--dump", "0:" + Path("w.json"), "--dump",
          "5:" + directory + "/./w.json"},
         "would write the same file"},
        {{"--scene", "0", "--frames", "5", "--dump", "0:" + Path("w.json"), "--dump",
          "5:" + Path("w.json")},
         "would write the same file"},
        {{"--scene", "0", "--frames", "5", "--dump", "5:" + Path("no/such/dir/w.json")},
         "Could not write file"},
        {{"--scene", "0", "--frames", "5", "--dump", "5:" + aDirectory}, "Could not write file"},
        {{"--scene", "0", "--set", "hz=0"}, "hz takes a number from 5 to 200"},
        {{"--scene", "0", "--frames", "ten"}, "--frames takes a whole number"},
        {{"--bogus"}, "unknown option"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.args);
        std::string joined;
        for (const std::string& arg : c.args) {
            joined += arg + " ";
        }
        EXPECT_EQ(result.status, 1) << joined;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << joined << "-> " << result.err;
        EXPECT_EQ(result.err.rfind("scene_runner: ", 0), 0u) << result.err;
    }

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--scene", "0", "--frames", "5"},
          std::vector<std::string>{"--all", "--frames", "5"}}) {
        const Result noDisplay = Run(args, false);
        EXPECT_EQ(noDisplay.status, 1) << args[0];
        EXPECT_NE(noDisplay.err.find("no X display"), std::string::npos) << noDisplay.err;
        EXPECT_EQ(noDisplay.out, "") << args[0];
    }
}

TEST_F(SceneRunnerCli, ADumpThatCannotBeWrittenWholeFailsTheRunAndKeepsTheFileThatWasThere) {
    const std::string kept = WriteFile("kept.json", "the world dumped before");
    // Sticky projectiles' world is some 7 kB, the report and the message far less.
    const Result result =
        Run({"--scene", "Sticky projectiles", "--frames", "2", "--dump", "0:" + kept}, true, 4096);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_EQ(result.err, "scene_runner: Could not write file " + kept + ": File too large\n");
    EXPECT_EQ(result.out.find("wrote "), std::string::npos) << result.out;
    EXPECT_TRUE(ReadWhole(kept) == "the world dumped before") << "the file was overwritten";
    // Nothing beside it: no temporary file of the dump's.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "kept.json" || name == "sandbox" || name == "stdout.txt" ||
                    name == "stderr.txt")
            << name << " was left";
    }
}

TEST_F(SceneRunnerCli, ADumpOnAFullFileSystemFailsTheRunAndKeepsTheFileThatWasThere) {
    testsupport::FullFileSystem full;
    if (!full.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string dumps = full.Path() + "/dumps";
    ASSERT_EQ(mkdir(dumps.c_str(), 0700), 0);
    const std::string kept = dumps + "/kept.json";
    std::ofstream(kept, std::ios::binary) << "the world dumped before";
    full.FillLeaving(0);
    const Result result =
        Run({"--scene", "Sticky projectiles", "--frames", "2", "--dump", "0:" + kept});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_EQ(result.err,
              "scene_runner: Could not write file " + kept + ": No space left on device\n");
    EXPECT_TRUE(ReadWhole(kept) == "the world dumped before") << "the file was overwritten";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dumps)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"kept.json"});
}

// A script, a world document or a dump named by the user that is a FIFO or a device is
// refused at once: nothing waits for a writer that never comes.
TEST_F(SceneRunnerCli, AFifoOrADeviceAsAnInputIsRefusedWithoutWaiting) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--scene", "0", "--script", fifo},
         "Could not read file " + fifo + ": it is not a regular file"},
        {{"--scene", "0", "--script", "/dev/zero"},
         "Could not read file /dev/zero: it is not a regular file"},
        {{"--world", fifo}, "Could not read file " + fifo + ": it is not a regular file"},
    };
    for (const auto& c : cases) {
        testsupport::ProcessOptions options(
            c.args,
            testsupport::Without(testsupport::IsolatedEnvironment(Path("sandbox")), "DISPLAY"));
        const testsupport::RunResult run = testsupport::RunToEnd(SCENE_RUNNER_PATH, options, 20s);
        ASSERT_TRUE(run.ExitedWith(1)) << c.args[2] << ": " << run.Describe();
        EXPECT_EQ(run.err, "scene_runner: " + c.expected + "\n");
    }
}

TEST_F(SceneRunnerCli, WorldThatCannotRunSaysWhyBeforeAnyWindow) {
    const std::string world = WriteFile("w.json", "{}");
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--world", Path("missing.json")},
         "Could not read file " + Path("missing.json") + ": No such file or directory"},
        {{"--world", WriteFile("broken.json", "{")}, "Failed to parse " + Path("broken.json")},
        {{"--world", WriteFile("list.json", "[]")}, "the document is not a JSON object"},
        {{"--world", world, "--scene", "0"}, "--scene and --world both choose the scene"},
        {{"--world", world, "--all"}, "--world"},
        // Read to its end, a device would fill memory: it is refused before any read.
        {{"--world", "/dev/zero"}, "Could not read file /dev/zero: it is not a regular file"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.args, false);
        EXPECT_EQ(result.status, 1) << c.expected;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("no X display"), std::string::npos) << result.err;
    }
}

// Documents found crashing, freezing or misleading the program: each runs its 60 frames (a
// freeze would run into the test's time limit) and says what it skipped or why it stopped.
TEST_F(SceneRunnerCli, HostileDocumentsRunWithTheirMessage) {
    const std::string directory = SCENELAB_SOURCE_DIR "/../shared/testdata/hostile-docs";
    if (access(directory.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "no documents at " << directory;
    }
    struct Case {
        std::string file;
        int status;
        std::string expected;  // in the text at frame 60, or on standard error when refused
    };
    std::vector<Case> cases = {
        // The JSON reader's message comes from text that still exists, at the right place.
        {"parse_error_small.json", 1, "* Line 1, Column 136\n  Syntax error"},
        {"bom_document.json", 0, "\n  bom_document.json\n"},
        {"revolute_negative_torque.json", 0,
         "  Skipped joint 0 (revolute): \"maxMotorTorque\" is negative (-100)\n"},
        {"skipped_2000.json", 0,
         "  Skipped body 5: \"type\" is not 0, 1 or 2\n  ... and 1995 more objects were "
         "skipped; all are listed on standard error\n  skipped_2000.json\n"},
        {"mass_I0_offcentre.json", 0, "\n  mass_I0_offcentre.json\n"},
        {"mouse_in_doc.json", 0, "\n  mouse_in_doc.json\n"},
        {"prismatic_slider_lost.json", 0, "\n  prismatic_slider_lost.json\n"},
    };
#if !defined(__SANITIZE_ADDRESS__)
    // 1,500 circles at one point: the first step alone takes seconds (minutes when built
    // with the sanitizers), and the step budget stops stepping after it.
    cases.push_back({"overlap_1500.json", 0, "  Stepping stopped at step 1: it took "});
#endif
    for (const char* name : {"r11", "r142", "r152", "r159", "r195", "r228", "r280", "r33"}) {
        cases.push_back({std::string("roundtrip/") + name + ".json", 0, "text at frame 60:\n"});
    }
    for (const Case& c : cases) {
        const Result result =
            Run({"--world", directory + "/" + c.file, "--frames", "60", "--text", "60"});
        EXPECT_EQ(result.status, c.status) << c.file << "\n" << result.err;
        const std::string& shown = c.status == 0 ? result.out : result.err;
        EXPECT_NE(shown.find(c.expected), std::string::npos) << c.file << "\n" << shown;
        if (c.status == 0 && c.file.rfind("roundtrip/", 0) != 0) {
            EXPECT_EQ(result.out.find("the solver diverged"), std::string::npos) << c.file;
        }
    }
}

// A recorded run's script names its scene and settings in its head; the command line's
// scene and settings win over them.
TEST_F(SceneRunnerCli, ScriptHeadChoosesTheSceneAndSettingsAndLaterLinesSwitch) {
    const std::string script = WriteFile("head.txt",
                                         "0 scene Trajectories\n"
                                         "0 set drawStatistics 1\n"
                                         "0 set hz 30\n"
                                         "3 scene Sticky projectiles\n"
                                         "4 restart\n");
    const Result switched = Run({"--script", script, "--frames", "5", "--text", "2"});
    ASSERT_EQ(switched.status, 0) << switched.err;
    EXPECT_NE(switched.out.find("scene: Sticky projectiles (row 0)"), std::string::npos)
        << switched.out;
    EXPECT_NE(switched.out.find("\n  bodies/contacts/joints = "), std::string::npos)
        << switched.out;
    EXPECT_NE(switched.out.find("\n  Trajectories\n"), std::string::npos) << switched.out;

    const Result overridden = Run({"--script", script, "--frames", "5", "--scene", "Convex Hull",
                                   "--set", "drawStatistics=0", "--text", "2"});
    ASSERT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_NE(overridden.out.find("\n  Convex Hull\n"), std::string::npos) << overridden.out;
    EXPECT_EQ(overridden.out.find("bodies/contacts/joints = "), std::string::npos)
        << overridden.out;

    const struct {
        std::string text;
        std::string expected;
    } failures[] = {
        {"5 key q\n", "names no scene (\"0 scene NAME\" or \"0 world FILE\")"},
        {"0 scene Trajectories\n2 scene Nowhere\n", "line 2: no scene named \"Nowhere\""},
        {"0 world " + Path("missing.json") + "\n", "Could not read file " + Path("missing.json")},
    };
    for (const auto& failure : failures) {
        const Result result = Run({"--script", WriteFile("bad.txt", failure.text)});
        EXPECT_EQ(result.status, 1) << failure.text;
        EXPECT_NE(result.err.find(failure.expected), std::string::npos) << result.err;
    }
}

// Recordings made before the run state had events of its own carry it as settings: in the
// head ("0 set pause 0", "0 set viewCenter 0,20") and as the run went ("set pause 1", "set
// singleStep 1"). They replay exactly as before, to the world their new-style twin reaches.
TEST_F(SceneRunnerCli, OldScriptsSettingTheRunStateReplayAsItsEvents) {
    const std::string head = "0 scene Tumbler\n0 seed 5\n0 set hz 60\n";
    const struct {
        const char* name;
        std::string body;
    } scripts[] = {
        {"old",
         "0 set viewCenter 0,20\n0 set pause 0\n0 set singleStep 0\n"
         "20 set pause 1\n30 set singleStep 1\n35 set singleStep 1\n"
         "38 set viewCenter 4,-2\n40 set pause 0\n"},
        {"new", "20 pause 1\n30 singlestep 1\n35 singlestep 1\n38 view 4 -2\n40 pause 0\n"},
        {"unpaused", ""},
    };
    std::map<std::string, std::string> worlds;
    for (const auto& script : scripts) {
        const std::string dump = Path(std::string(script.name) + ".json");
        const Result result = Run({"--script", WriteFile("run.txt", head + script.body), "--frames",
                                   "60", "--dump", "60:" + dump});
        ASSERT_EQ(result.status, 0) << script.name << "\n" << result.err;
        worlds[script.name] = ReadWhole(dump);
    }
    EXPECT_FALSE(worlds["old"].empty());
    EXPECT_TRUE(worlds["old"] == worlds["new"]) << "the old script replays otherwise";
    EXPECT_FALSE(worlds["old"] == worlds["unpaused"]) << "the pause had no effect";
}

TEST(AllScenes, ASceneThatCrashesCostsItsRowOnly) {
    TestEntry entries[] = {
        {"Resting box", fakescenes::RestingBox::Create},
        {"Aborting", fakescenes::Aborting::Create},
        {"Exiting", fakescenes::Exiting::Create},
        {"Moving view", fakescenes::MovingView::Create},
        {"Hanging", fakescenes::Hanging::Create},
        {nullptr, nullptr},
    };
    // Long enough for a child to open its window on a loaded machine; the hanging scene
    // costs this much.
    const unsigned timeLimit = 10;
    const std::vector<runner::TableRow> rows = runner::RunEveryScene(entries, 10, {}, timeLimit);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0].ok) << rows[0].failure;
    EXPECT_EQ(rows[0].bodies, 2);
    EXPECT_GT(rows[0].emptyFrameMs, 0.0);
    EXPECT_GT(rows[0].overhead, 0.0);
    EXPECT_FALSE(rows[1].ok);
    EXPECT_EQ(rows[1].failure.rfind("crashed (signal 6", 0), 0u) << rows[1].failure;
    EXPECT_FALSE(rows[2].ok);
    EXPECT_EQ(rows[2].failure, "crashed (exit status 7)");
    EXPECT_TRUE(rows[3].ok) << rows[3].failure;
    EXPECT_EQ(rows[3].name, "Moving view");
    EXPECT_FALSE(rows[4].ok);
    EXPECT_EQ(rows[4].failure, "timed out (not done after 10 s)");
}

}  // namespace
