// The recorder writes a run's settings as settings and its run state (pause, single step,
// view) as events of their own, and what it writes plays back to the same state; scripts
// that set the run state as settings, as older recordings do, land in the run state too.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session/EventDelivery.h"
#include "session/InputRecorder.h"
#include "session/ReplayCommand.h"

namespace {

// A run host that only holds the settings and the run state, and lists the inputs it gets.
class HeldRun : public session::RunHost {
public:
    void Keyboard(unsigned char key) override { inputs.push_back(std::string("key ") + char(key)); }
    void KeyboardSpecial(int) override { inputs.push_back("special"); }
    void KeyboardUp(unsigned char) override { inputs.push_back("keyup"); }
    void MouseDownAt(const b2Vec2&, bool) override { inputs.push_back("down"); }
    void MouseMoveTo(const b2Vec2&) override { inputs.push_back("move"); }
    void MouseUpAt(const b2Vec2&) override { inputs.push_back("up"); }
    void DropBomb() override { inputs.push_back("bomb"); }
    void Restart() override { inputs.push_back("restart"); }
    bool SwitchToScene(const std::string& scene) override {
        inputs.push_back("scene " + scene);
        return true;
    }
    Settings CurrentSettings() const override {
        Settings current = settings;
        current.pause = run.pause;
        current.singleStep = run.singleStep;
        current.viewCenter = run.viewCenter;
        return current;
    }
    void SetSettings(const Settings& changed) override { settings = changed; }
    session::RunState Run() const override { return run; }
    void SetRun(const session::RunState& state) override { run = state; }

    Settings settings;
    session::RunState run;
    std::vector<std::string> inputs;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Recording : public ::testing::Test {
protected:
    Recording() {
        char pattern[] = "/tmp/recorder_test_XXXXXX";
        const int fd = mkstemp(pattern);
        EXPECT_GE(fd, 0);
        close(fd);
        path = pattern;
    }
    ~Recording() override { std::remove(path.c_str()); }

    std::string path;
};

TEST_F(Recording, RunStateIsWrittenAsItsOwnEventsAndPlaysBack) {
    HeldRun live;
    live.settings.hz = 30.0f;
    session::InputRecorder recorder;
    std::vector<session::ScriptEvent> told;
    recorder.eventRecorded = [&](const session::ScriptEvent& event) { told.push_back(event); };
    std::string error;
    session::RecordingHead head;
    head.sceneName = "Tumbler";
    head.seed = 7;
    ASSERT_TRUE(recorder.Start(path, &live, head, &error)) << error;

    // A frame whose panel paused the run, asked for a single step, panned and changed the
    // rate; then a frame whose panel let the run go on again.
    recorder.FrameStepped();
    recorder.BeforePanel("Tumbler");
    live.run.pause = 1;
    live.run.singleStep = 1;
    live.run.viewCenter.Set(-2.5f, 7.25f);
    live.settings.hz = 45.0f;
    recorder.AfterPanel("Tumbler");
    recorder.FrameStepped();
    recorder.BeforePanel("Tumbler");
    live.run.pause = 0;
    live.run.singleStep = 0;
    recorder.AfterPanel("Pyramid");

    const std::string text = ReadWhole(path);
    for (const char* line : {"0 scene Tumbler\n", "0 seed 7\n", "0 set hz 30\n", "2 set hz 45\n",
                             "2 pause 1\n", "2 singlestep 1\n", "2 view -2.5 7.25\n", "3 pause 0\n",
                             "3 singlestep 0\n", "3 scene Pyramid\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    for (const char* field : {"set pause", "set singleStep", "set viewCenter"}) {
        EXPECT_EQ(text.find(field), std::string::npos) << field << " in\n" << text;
    }

    // Played back, the events give the state the live run had after each frame.
    std::vector<session::ScriptEvent> events;
    ASSERT_TRUE(session::ParseScript(text, &events, &error)) << error;
    HeldRun replay;
    for (const session::ScriptEvent& event : events) {
        if (event.frame == 0 && event.kind == session::EventKind::Set) {
            session::ApplySetting(event.setting, replay);
        } else if (event.frame == 2) {
            session::DeliverScriptEvent(event, replay);
        }
    }
    EXPECT_EQ(replay.run.pause, 1);
    EXPECT_EQ(replay.run.singleStep, 1);
    EXPECT_EQ(replay.run.viewCenter, b2Vec2(-2.5f, 7.25f));
    EXPECT_EQ(replay.settings.hz, 45.0f);
    // The time line hears of every event the file gets after the head.
    EXPECT_EQ(told.size(), 7u);
}

// Older scripts carry the run state as settings, in the head and later; they still set it,
// and never the settings record in its place.
TEST(Delivery, RunStateSetAsSettingsLandsInTheRunState) {
    std::vector<session::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        session::ParseScript("0 set pause 0\n0 set viewCenter 0,20\n"
                             "4 set pause 1\n4 set singleStep 1\n4 set viewCenter 3,-4\n",
                             &events, &error))
        << error;
    HeldRun host;
    host.settings.pause = 1;  // what a settings record would keep, were it written there
    for (const session::ScriptEvent& event : events) {
        session::DeliverScriptEvent(event, host);
    }
    EXPECT_EQ(host.run.pause, 1);
    EXPECT_EQ(host.run.singleStep, 1);
    EXPECT_EQ(host.run.viewCenter, b2Vec2(3.0f, -4.0f));
    EXPECT_EQ(host.settings.singleStep, 0);
    EXPECT_EQ(host.settings.viewCenter, Settings().viewCenter);
    EXPECT_TRUE(host.inputs.empty());
}

}  // namespace

namespace {

// The head says how to play the recording again: while the run goes on with a line that
// says the frames are to come, and once it ends with the frame of its Escape, which the runner
// delivers before it would step that frame; the rest of the file is left as it was.
TEST_F(Recording, TheHeadNamesTheFramesThatReachTheEndOnceTheRunEnds) {
    HeldRun live;
    session::InputRecorder recorder;
    session::RecordingHead head;
    head.sceneName = "Tumbler";
    std::string error;
    ASSERT_TRUE(recorder.Start(path, &live, head, &error)) << error;
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(path.c_str(), resolved), nullptr);
    const std::string pending = session::PendingReplayLine(resolved) + "\n";
    EXPECT_NE(ReadWhole(path).find("\n" + pending), std::string::npos) << ReadWhole(path);

    for (int frame = 0; frame < 41; ++frame) {
        recorder.FrameStepped();
        if (frame == 10) {
            recorder.Key('q');
        }
    }
    recorder.Quit();
    const std::string text = ReadWhole(path);
    const std::string done = session::ReplayLine(resolved, 42) + "\n";
    ASSERT_NE(text.find("\n" + done), std::string::npos) << text;
    EXPECT_EQ(text.find(pending), std::string::npos) << text;
    EXPECT_EQ(text.rfind("# A run of scenelab", 0), 0u) << text;
    EXPECT_NE(text.find("\n0 scene Tumbler\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n12 key q\n42 key escape\n# the run ended after frame 41;"),
              std::string::npos)
        << text;
    std::vector<session::ScriptEvent> events;
    EXPECT_TRUE(session::ParseScript(text, &events, &error)) << error;
}

TEST(ReplayCommand, ThePathReadsBackThroughAShellAndTheEndLineFitsThePendingOne) {
    const struct {
        const char* path;
        const char* word;
    } cases[] = {
        {"/tmp/run.txt", "/tmp/run.txt"},
        {"/tmp/a b/run.txt", "'/tmp/a b/run.txt'"},
        {"/tmp/it's.txt", "'/tmp/it'\\''s.txt'"},
        {"/tmp/$HOME;rm", "'/tmp/$HOME;rm'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(session::ShellWord(c.path), c.word);
        const std::string pending = session::PendingReplayLine(c.path);
        for (int frames : {1, 817, 100000001}) {
            const std::string line = session::ReplayLine(c.path, frames);
            EXPECT_EQ(line.size(), pending.size()) << line;
            const std::string command = std::string("#   scene_runner --script ") + c.word +
                                        " --frames " + std::to_string(frames);
            EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), command);
        }
    }
}

// A run of a world document: the document as read goes beside the recording, and the head
// names that copy, so that the replay needs nothing of the original file.
TEST_F(Recording, AWorldRunKeepsItsDocumentBesideTheRecording) {
    HeldRun live;
    session::InputRecorder recorder;
    session::RecordingHead head;
    head.worldPath = "/somewhere/else/original.json";
    head.worldText = "{\"gravity\": {\"x\": 0, \"y\": -10}}\n";
    std::string error;
    ASSERT_TRUE(recorder.Start(path, &live, head, &error)) << error;
    const std::string copy = path + ".world.json";
    EXPECT_EQ(ReadWhole(copy), head.worldText);
    const std::string text = ReadWhole(path);
    EXPECT_NE(text.find("\n0 world " + copy + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("0 world /somewhere"), std::string::npos) << text;
    std::remove(copy.c_str());

    // Where the copy cannot be written, the recording does not start.
    session::InputRecorder refused;
    const std::string directory = path + ".world.json";
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    EXPECT_FALSE(refused.Start(path, &live, head, &error));
    EXPECT_NE(error.find(directory), std::string::npos) << error;
    rmdir(directory.c_str());
}

}  // namespace

namespace {

// A recording whose writes fail is removed at the end, but only when it is a file of its own:
// a device it was pointed at (here a "full" device of the test's own) stays.
TEST_F(Recording, AFailedRecordingIsRemovedButNeverADevice) {
    const std::string full = path + ".full";
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "device nodes cannot be made here";
    }
    HeldRun live;
    session::RecordingHead head;
    head.sceneName = "Tumbler";
    std::string error;
    session::InputRecorder onDevice;
    EXPECT_FALSE(onDevice.Start(full, &live, head, &error));
    EXPECT_EQ(error, "Could not write file " + full + ": No space left on device");
    struct stat info;
    ASSERT_EQ(lstat(full.c_str(), &info), 0) << "the device was removed";
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    std::remove(full.c_str());
}

}  // namespace
