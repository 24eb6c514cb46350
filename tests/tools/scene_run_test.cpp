// The run itself, in the test process's own GL context: what scripted inputs do to a scene,
// which text a frame collects, what the dumps and the report hold.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "framework/SettingsTable.h"
#include "framework/Test.h"
#include "serialization/Veldrin.h"
#include "session/EventDelivery.h"
#include "session/Script.h"
#include "tests/support/bodies.h"
#include "tests/support/file_size_limit.h"
#include "tests/tools/fake_scenes.h"
#include "tools/runner/SceneRun.h"

namespace {

// Drives runner::RunScene with scripted input and checks the report, the collected text lines and
// the dumped worlds. Most tests go through RunScript, which turns script text and setting
// assignments into a request over this table; the contact count test and the dump tests fill in a
// request themselves, and the ApplySetting test works on a Shell with no run at all. SceneRunDumps
// gives the dump tests a scratch directory and clears it afterwards. Tests pick rows by index, 0
// for the resting box and 1 for the moving view, and the null entry ends the table.
TestEntry fakeCatalogue[] = {
    {"Resting box", fakescenes::RestingBox::Create},
    {"Moving view", fakescenes::MovingView::Create},
    {nullptr, nullptr},
};

// ok stays false when the script or a setting does not parse as well as when the run fails, so a
// test has to check it before it trusts the report.
struct RunOutcome {
    bool ok = false;
    runner::RunReport report;
    std::string error;
};

// Input that does not parse is recorded with ADD_FAILURE, because gtest's ASSERT macros cannot be
// used in a function that returns a value. A failed run is not recorded here: it comes back in ok
// and error for the caller to judge. A textFrame of 0 collects no text.
RunOutcome RunScript(const std::string& script, int frames, int textFrame,
                     const std::vector<std::string>& settings = {}, int row = 0) {
    runner::RunRequest request;
    request.entries = fakeCatalogue;
    request.row = row;
    request.frames = frames;
    request.textFrame = textFrame;
    RunOutcome run;
    if (!session::ParseScript(script, &request.events, &run.error)) {
        ADD_FAILURE() << "script: " << run.error;
        return run;
    }
    // Each assignment has the form name=value, such as drawStatistics=1, and they enter the
    // request in the order given.
    for (const std::string& assignment : settings) {
        session::SettingChange change;
        if (!session::ParseSettingAssignment(assignment, &change, &run.error)) {
            ADD_FAILURE() << assignment << ": " << run.error;
            return run;
        }
        request.settings.push_back(change);
    }
    run.ok = runner::RunScene(request, &run.report, &run.error);
    return run;
}

// Compares whole lines, so "pressed: [k]" is not found in a frame that shows "pressed: [kK]".
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// Every field, set to its upper limit, lands where the program's control keeps it: "hz" in
// the "Hertz" value the frame copies into settings.hz, every other field in Settings.
TEST(ApplySetting, EveryFieldReachesTheShell) {
    class NoWindow : public ShellWindow {
        void SetProjection(const DrawingArea&, const ViewBounds&) override {}
        int Modifiers() override { return 0; }
        void Quit(int) override {}
    } window;
    for (const SettingField& field : SettingsTable()) {
        // A new Shell for each field keeps a value set for one field from hiding a mistake in
        // another.
        Shell shell(fakeCatalogue, &window, 190);
        char value[64];
        // A Point gets its maximum as x and its minimum as y, so swapped coordinates show wherever
        // the two differ. The other kinds use only the first number, and snprintf ignores the
        // spare argument. %g keeps six significant digits, so a limit that needs more would fail
        // the exact comparisons below.
        std::snprintf(value, sizeof(value), field.kind == SettingKind::Point ? "%g,%g" : "%g",
                      field.max, field.min);
        session::SettingChange change;
        std::string error;
        ASSERT_TRUE(session::ParseSetting(field.name, value, &change, &error)) << error;
        session::ApplySetting(change, shell);
        switch (field.kind) {
            // Switches are held in an int member like the Int fields, so both kinds are read back
            // through intMember.
            case SettingKind::Switch:
            case SettingKind::Int:
                EXPECT_EQ(shell.CurrentSettings().*field.intMember, int32(field.max)) << field.name;
                break;
            case SettingKind::Float:
                EXPECT_EQ(shell.CurrentSettings().*field.floatMember, float(field.max))
                    << field.name;
                break;
            case SettingKind::Point:
                EXPECT_EQ((shell.CurrentSettings().*field.pointMember).x, float(field.max));
                EXPECT_EQ((shell.CurrentSettings().*field.pointMember).y, float(field.min));
                break;
        }
    }
    // The test runs no frame here, so CurrentSettings must show the new rate as soon as the
    // setting is applied.
    Shell shell(fakeCatalogue, &window, 190);
    session::SettingChange change;
    std::string error;
    ASSERT_TRUE(session::ParseSetting("hz", "30", &change, &error)) << error;
    session::ApplySetting(change, shell);
    EXPECT_EQ(shell.CurrentSettings().hz, 30.0f);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

// Every case plays ten frames of the resting box and reads the text of the tenth, so the expected
// values are the state at the end of the run. Untouched, the scene has two bodies and no joints: a
// drag in progress shows as one joint, a fired bomb as a third body.
TEST(SceneRun, ScriptedInputReachesTheSceneAsTheShellRoutesIt) {
    struct Case {
        const char* what;
        const char* script;
        int bodies;
        int joints;
        // A null pointer skips the text check.
        const char* line;  // a status line of the last frame
    };
    // The step counts follow from events acting before their frame is stepped. A pause at frame 6
    // leaves frames 1 to 5, so 5 steps; resuming at frame 8 adds frames 8, 9 and 10, so 8; a
    // single step at frame 8 while paused adds one to the 5, so 6. In the key case k and K reach
    // the scene while z and x do not. In the bomb case two launches still leave 3 bodies, not 4.
    const Case cases[] = {
        {"nothing", "", 2, 0, "pressed: []"},
        {"a press on the box starts a drag", "3 down 0 0.5\n", 2, 1, nullptr},
        {"the drag ends on release", "3 down 0 0.5\n5 move 2 3\n8 up 2 3\n", 2, 0, nullptr},
        {"a press on empty space picks nothing", "3 down 5 5\n", 2, 0, nullptr},
        {"a press on the static ground picks nothing", "3 down 3 -1\n", 2, 0, nullptr},
        {"shift-drag fires a bomb", "3 shiftdown 4 4\n5 up 4 6\n", 3, 0, nullptr},
        {"a shift press alone only aims", "3 shiftdown 4 4\n", 2, 0, nullptr},
        {"one bomb at a time", "3 bomb\n4 key space\n", 3, 0, "pressed: []"},
        {"scene keys pass, shell keys stay with the shell", "2 key k\n3 key z\n4 key x\n5 key K\n",
         2, 0, "pressed: [kK]"},
        {"every release is forwarded", "2 keyup z\n3 keyup k\n", 2, 0, "released: [zk]"},
        {"r recreates the scene", "2 key k\n3 key r\n", 2, 0, "pressed: []"},
        {"set hz changes the next step's rate", "3 set hz 30\n", 2, 0, "hz: 30.0 steps: 10"},
        {"p pauses", "6 key p\n", 2, 0, "hz: 60.0 steps: 5"},
        {"p twice resumes", "6 key p\n8 key p\n", 2, 0, "hz: 60.0 steps: 8"},
        {"single step while paused", "6 set pause 1\n8 set singleStep 1\n", 2, 0,
         "hz: 60.0 steps: 6"},
        {"arrow keys and Home move only the view", "2 key left\n3 key home\n", 2, 0, "pressed: []"},
    };
    for (const Case& c : cases) {
        const RunOutcome run = RunScript(c.script, 10, 10);
        // A failed run ends the whole test here, since its report would make the checks below
        // meaningless; the EXPECT checks let the remaining cases go on.
        ASSERT_TRUE(run.ok) << c.what << ": " << run.error;
        EXPECT_EQ(run.report.framesRun, 10) << c.what;
        EXPECT_EQ(run.report.bodies, c.bodies) << c.what;
        EXPECT_EQ(run.report.joints, c.joints) << c.what;
        if (c.line != nullptr) {
            EXPECT_TRUE(HasLine(run.report.textLines, c.line))
                << c.what << ": no \"" << c.line << "\" in\n"
                << Joined(run.report.textLines);
        }
    }
}

TEST(SceneRun, AnEventAtFrameFHappensBeforeFrameFIsStepped) {
    // The same script is read at two frames: the key pressed at frame 3 shows in the text of frame
    // 3 and is still absent from that of frame 2.
    EXPECT_TRUE(HasLine(RunScript("3 key k\n", 5, 3).report.textLines, "pressed: [k]"));
    EXPECT_TRUE(HasLine(RunScript("3 key k\n", 5, 2).report.textLines, "pressed: []"));
    // Frame F is the F-th step.
    EXPECT_TRUE(HasLine(RunScript("", 5, 4).report.textLines, "hz: 60.0 steps: 4"));
}

// The pause comes at frame 2 and the text is read at frame 4, so the paused line must still be
// drawn on frames after the key.
TEST(SceneRun, TextOfAFrameHoldsTheBaseLinesTheSceneLinesAndTheTitleInDrawingOrder) {
    const RunOutcome run = RunScript("2 key p\n", 4, 4, {"drawStatistics=1"});
    ASSERT_TRUE(run.ok) << run.error;
    const std::vector<std::string>& lines = run.report.textLines;
    // The indexing below relies on this count, so a wrong one ends the test. Of the seven lines,
    // those at index 4 and 5 are counted but not compared.
    ASSERT_EQ(lines.size(), 7u) << Joined(lines);
    EXPECT_EQ(lines[0], "****PAUSED****");
    // rfind with position 0 matches only at the start of the line, which leaves the contact and
    // joint counts open.
    EXPECT_EQ(lines[1].rfind("bodies/contacts/joints = 2/", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("proxies/height/balance/quality = ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "pressed: []");
    EXPECT_EQ(lines.back(), "Resting box");

    // No --text, no lines.
    EXPECT_TRUE(RunScript("", 3, 0).report.textLines.empty());
}

// Builds its own request because RunScript always uses fakeCatalogue. The contact count in the
// report must equal the middle number of the statistics line, 1 in 2/1/0.
TEST(SceneRun, TheReportCountsVisibleContactsAsTheStatisticsLineDoes) {
    TestEntry catalogue[] = {{"Box on a chain", fakescenes::BoxOnChain::Create},
                             {nullptr, nullptr}};
    runner::RunRequest request;
    request.entries = catalogue;
    request.frames = 5;
    request.textFrame = 5;
    std::string error;
    session::SettingChange statistics;
    ASSERT_TRUE(session::ParseSettingAssignment("drawStatistics=1", &statistics, &error)) << error;
    request.settings.push_back(statistics);
    runner::RunReport report;
    ASSERT_TRUE(runner::RunScene(request, &report, &error)) << error;
    EXPECT_EQ(report.contacts, 1);
    EXPECT_TRUE(HasLine(report.textLines, "bodies/contacts/joints = 2/1/0"))
        << Joined(report.textLines);
}

TEST(SceneRun, KeysThatSwitchOrQuitAreObeyed) {
    const RunOutcome next = RunScript("2 key ]\n", 5, 5);
    ASSERT_TRUE(next.ok) << next.error;
    EXPECT_EQ(next.report.sceneName, "Moving view");
    EXPECT_EQ(next.report.row, 1);
    EXPECT_EQ(next.report.bodies, 1);  // the new scene's ground body only
    EXPECT_EQ(next.report.textLines.back(), "Moving view");

    // Starting from row 1, the first key goes to row 0 and the second wraps from there to the last
    // row, which is 1 again.
    const RunOutcome previous = RunScript("2 key [\n3 key [\n", 5, 0, {}, 1);
    EXPECT_EQ(previous.report.sceneName, "Moving view");  // wrapped round twice

    // Escape at frame 4 acts before that frame is stepped, so three frames count as run. Quitting
    // early is still a successful run when no dump is left waiting.
    const RunOutcome quit = RunScript("4 key escape\n", 10, 0);
    ASSERT_TRUE(quit.ok) << quit.error;
    EXPECT_TRUE(quit.report.quit);
    EXPECT_EQ(quit.report.framesRun, 3);
}

// Checks only signs and order, since the times themselves depend on the machine. The median step
// may be zero, but a whole frame and an empty frame must take measurable time.
TEST(SceneRun, ReportsTimingsForEveryFrame) {
    const RunOutcome run = RunScript("", 30, 0, {}, 1);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.report.framesRun, 30);
    EXPECT_GT(run.report.frame.median, 0.0);
    EXPECT_LE(run.report.frame.median, run.report.frame.p95);
    EXPECT_LE(run.report.frame.p95, run.report.frame.max);
    EXPECT_LE(run.report.step.median, run.report.step.max);
    EXPECT_GE(run.report.step.median, 0.0);
    EXPECT_GT(run.report.emptyFrame.median, 0.0);
    EXPECT_LE(run.report.emptyFrame.median, run.report.emptyFrame.max);
    EXPECT_GT(runner::FrameOverhead(run.report.frame, run.report.emptyFrame, run.report.step), 0.0);
}

// Gives each test a fresh directory under /tmp. TearDown deletes the paths handed out by Path and
// then calls rmdir, which removes only an empty directory, so a file created under a name not
// taken from Path would leave the directory behind.
class SceneRunDumps : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/scene_run_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        for (const std::string& path : written) {
            std::remove(path.c_str());
        }
        rmdir(directory.c_str());
    }
    // Notes the path for removal without creating the file; a path that is never written does no
    // harm, as TearDown ignores a failed remove. It returns a copy, which stays valid when the
    // vector grows.
    std::string Path(const std::string& name) {
        written.push_back(directory + "/" + name);
        return written.back();
    }
    std::string directory;
    std::vector<std::string> written;
};

TEST_F(SceneRunDumps, WorldsAreWrittenAtTheirFramesAndReadBack) {
    runner::RunRequest request;
    request.entries = fakeCatalogue;
    request.frames = 10;
    std::string error;
    // A drag in progress from frame 4 on: its mouse joint is part of the world after it.
    ASSERT_TRUE(session::ParseScript("4 down 0 0.5\n5 move 3 4\n", &request.events, &error));
    // Frame 0 is the world before its first step. The press comes at frame 4, so the dumps of
    // frames 0 and 3 hold no joint and that of frame 10 holds one.
    request.dumps = {{0, Path("built.json")}, {3, Path("before.json")}, {10, Path("after.json")}};
    runner::RunReport report;
    ASSERT_TRUE(runner::RunScene(request, &report, &error)) << error;

    struct Expected {
        std::string path;
        int joints;
    };
    for (const Expected& expected :
         {Expected{request.dumps[0].path, 0}, Expected{request.dumps[1].path, 0},
          Expected{request.dumps[2].path, 1}}) {
        Veldrin reader;
        b2World* world = reader.readFromFile(expected.path.c_str());
        ASSERT_NE(world, nullptr) << expected.path;
        EXPECT_EQ(world->GetBodyCount(), 2) << expected.path;
        EXPECT_EQ(world->GetJointCount(), expected.joints) << expected.path;
        // The world that was read back belongs to the test, so it is deleted here.
        delete world;
    }
}

TEST_F(SceneRunDumps, UnwritablePathFailsTheRunAndSaysWhy) {
    runner::RunRequest request;
    request.entries = fakeCatalogue;
    request.frames = 5;
    // The subdirectory missing is never created, so the file cannot be opened when frame 3 is
    // reached.
    request.dumps.push_back({3, directory + "/missing/world.json"});
    runner::RunReport report;
    std::string error;
    EXPECT_FALSE(runner::RunScene(request, &report, &error));
    EXPECT_NE(error.find("Could not write file " + directory + "/missing/world.json"), std::string::npos)
        << error;

    // CanWrite must refuse a path whose parent does not exist and a path that is itself a
    // directory; the message checked below is that of the second call. The accepted name comes
    // from Path so that any file the check leaves is removed.
    EXPECT_FALSE(runner::CanWrite(directory + "/missing/world.json", &error));
    EXPECT_FALSE(runner::CanWrite(directory, &error));
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
    EXPECT_TRUE(runner::CanWrite(Path("new.json"), &error)) << error;
}

// Returns an empty string for a file that cannot be opened, so a missing file fails a comparison
// with expected contents.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names come in the order readdir gives them, which is unspecified, so a caller expecting several
// would have to sort them. A directory that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* listing = opendir(directory.c_str());
    while (listing != nullptr) {
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (listing != nullptr) {
        closedir(listing);
    }
    return names;
}

TEST_F(SceneRunDumps, AFailedDumpSaysWhyAndLeavesTheFileThatWasThere) {
    b2World world(b2Vec2(0.0f, -10.0f));
    for (int i = 0; i < 100; ++i) {  // a document of several buffers' worth
        b2Body* box = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(float(i), 1.0f));
        testsupport::AddBoxFixture(box, 0.5f, 0.5f);
    }
    const std::string kept = Path("kept.json");
    // The temporary stream is closed at the end of this statement, so the old contents are in the
    // file before the dump begins.
    std::ofstream(kept, std::ios::binary) << "the world dumped before";
    std::string error;
    {
        // The document of a hundred boxes outgrows 4096 bytes, so the write fails partway. The
        // block ends the limit's scope before the later dump, which has to succeed.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(runner::DumpWorld(&world, kept, &error));
    }
    EXPECT_EQ(error, "Could not write file " + kept + ": File too large");
    EXPECT_TRUE(ReadWhole(kept) == "the world dumped before") << "the file was overwritten";
    EXPECT_EQ(Entries(directory), std::vector<std::string>{"kept.json"}) << "a temporary is left";

    // A directory gone since the run began.
    const std::string lost = directory + "/gone/world.json";
    EXPECT_FALSE(runner::DumpWorld(&world, lost, &error));
    EXPECT_EQ(error, "Could not write file " + lost + ": No such file or directory");

    // Without the limit the dump replaces the file whole.
    ASSERT_TRUE(runner::DumpWorld(&world, kept, &error)) << error;
    Veldrin reader;
    reader.setMessageStream(nullptr);
    b2World* read = reader.readFromFile(kept.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBodyCount(), 100);
    delete read;
}

// Escape at frame 3 ends the run after frame 2, so the dump due at frame 8 is never reached.
// Unlike a quit with no dump waiting, this must fail the run, or a caller would look for a file
// that does not exist.
TEST_F(SceneRunDumps, ADumpAfterAnEarlyQuitIsAFailure) {
    runner::RunRequest request;
    request.entries = fakeCatalogue;
    request.frames = 10;
    std::string error;
    ASSERT_TRUE(session::ParseScript("3 key escape\n", &request.events, &error));
    request.dumps.push_back({8, Path("late.json")});
    runner::RunReport report;
    EXPECT_FALSE(runner::RunScene(request, &report, &error));
    EXPECT_NE(error.find("quit (Escape) after frame 2"), std::string::npos) << error;
    // A nonzero result means the file is not there; late.json is the last path registered, so it
    // is written.back().
    EXPECT_NE(access(written.back().c_str(), F_OK), 0);
}

}  // namespace
