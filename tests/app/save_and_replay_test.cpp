// Saving the world from the window, its status line, and watching a recording over the time
// controls, all without a window: the probe scenes never draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/SaveWorld.h"
#include "app/StatusNote.h"
#include "app/TimeControls.h"
#include "physics/region.h"
#include "serialization/Veldrin.h"
#include "tests/app/document_bodies.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/child_process.h"
#include "worlds/bodies.h"

namespace {

using session::EventKind;
using session::ScriptEvent;

// --- The saved world's file name ---------------------------------------------------------

TEST(SavedWorldFileName, KeepsTheSceneNameSafeForAFileInTheWorkingDirectory) {
    // The rows fix the replacement rules byte by byte. A leading dot becomes an underscore but
    // later dots stay, so "../etc/passwd" turns into "_._etc_passwd". Each byte of a UTF-8 letter
    // is replaced on its own, which gives two underscores for one accented letter. An empty name
    // falls back to "world".
    const struct {
        const char* scene;
        int step;
        std::string name;
    } cases[] = {
        {"Tumbler", 12, "scenelab-Tumbler-12.json"},
        {"Sticky projectiles", 0, "scenelab-Sticky_projectiles-0.json"},
        {"run.txt.world.json", 7, "scenelab-run.txt.world.json-7.json"},
        {"../etc/passwd", 3, "scenelab-_._etc_passwd-3.json"},  // no way out of the directory
        {".hidden", 1, "scenelab-_hidden-1.json"},
        {"a\tb\nc*?", 2, "scenelab-a_b_c__-2.json"},
        {"", 5, "scenelab-world-5.json"},
        {"\xc3\xa9t\xc3\xa9", 4, "scenelab-__t__-4.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SavedWorldFileName(c.scene, c.step), c.name) << c.scene;
    }
    // The cap of 80 applies to the scene part alone: the prefix, the step and the extension stay
    // whole however long the name is.
    EXPECT_EQ(SavedWorldFileName(std::string(300, 'a'), 9),
              "scenelab-" + std::string(80, 'a') + "-9.json");
}

// --- Writing it ------------------------------------------------------------------------------

using testsupport::DynamicBodies;

// A file that cannot be opened reads as an empty string, which the failure test below relies on.
// Binary mode keeps the bytes as they are on disk.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The world holds two dynamic boxes and one static slab, so a count of 2 dynamic bodies in the
// saved text shows that both boxes were written and the slab was not taken for one.
class SaveWorldDocumentTest : public ::testing::Test {
protected:
    SaveWorldDocumentTest() : world(b2Vec2(0.0f, -10.0f)) {
        for (float x : {-2.0f, 2.0f}) {
            worlds::AddBoxFixture(worlds::AddBody(&world, b2_dynamicBody, b2Vec2(x, 5.0f)), 0.5f,
                                  0.5f);
        }
        worlds::AddBoxFixture(worlds::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f)), 10.0f,
                              0.5f);
    }
    testsupport::TemporaryDirectory directory{"save_world_test"};
    b2World world;
};

TEST_F(SaveWorldDocumentTest, WritesADocumentThatReadsBackWithTheBodies) {
    const std::string path = directory.Path() + "/scenelab-Boxes-3.json";
    const SavedWorld saved = SaveWorldDocument(&world, path);
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.message, "Saved the world to " + path);
    EXPECT_EQ(DynamicBodies(ReadWhole(path)), 2);
}

// Three ways to fail are tried: a parent directory that does not exist, a path that is itself a
// directory, and no world at all.
TEST_F(SaveWorldDocumentTest, AFailureSaysWhichFileAndWhyAndWritesNothing) {
    const std::string missing = directory.Path() + "/missing/world.json";
    const SavedWorld nowhere = SaveWorldDocument(&world, missing);
    EXPECT_FALSE(nowhere.written);
    EXPECT_EQ(nowhere.message, "Could not write file " + missing + ": No such file or directory");
    const SavedWorld onDirectory = SaveWorldDocument(&world, directory.Path());
    EXPECT_FALSE(onDirectory.written);
    // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
    // The reason after the colon is left open here.
    EXPECT_EQ(onDirectory.message.rfind("Could not write file " + directory.Path() + ": ", 0), 0u)
        << onDirectory.message;
    const SavedWorld noWorld = SaveWorldDocument(nullptr, directory.Path() + "/none.json");
    EXPECT_FALSE(noWorld.written);
    // Nothing was created under that name, so the read gives the empty string.
    EXPECT_EQ(ReadWhole(directory.Path() + "/none.json"), "");
}

// A save from inside the scene's region (the panel's button is drawn during a frame) takes
// nothing of it, so checkpoints of the region are what they would be without it.
TEST_F(SaveWorldDocumentTest, TakesNothingOfTheRegionActiveMeanwhile) {
    // 64 shifted left by 20 is 67108864 bytes, or 64 MiB.
    physics::Region region(size_t(64) << 20);
    const std::string path = directory.Path() + "/in-region.json";
    size_t usedBefore = 0;
    size_t usedAfter = 0;
    {
        // The block bounds the time the region is active. The path is built before it, so between
        // the two readings there is just the save and its check.
        physics::ActiveRegion active(&region);
        usedBefore = region.UsedBytes();
        EXPECT_TRUE(SaveWorldDocument(&world, path).written);
        usedAfter = region.UsedBytes();
    }
    EXPECT_EQ(usedAfter, usedBefore);
    // The world was built before the region existed, so nothing that belongs to it should be live
    // in there either.
    EXPECT_EQ(region.LiveBytes(), 0u);
}

// --- The status line ---------------------------------------------------------------------

TEST(StatusNote, ShowsItsTextForFourSecondsAndANewerOneReplacesIt) {
    StatusNote note;
    // The clock's zero point serves as the start. Times are passed in, so the test checks four
    // seconds without waiting for them.
    const StatusNote::Clock::time_point start{};
    EXPECT_EQ(note.TextAt(start), "");
    note.Show("Saved the world to a.json", start);
    // The end is exclusive: the text still shows at 3999 ms and is gone at 4000 ms.
    EXPECT_EQ(note.TextAt(start + std::chrono::milliseconds(3999)), "Saved the world to a.json");
    EXPECT_EQ(note.TextAt(start + std::chrono::milliseconds(4000)), "");
    // Shown at 3 s, this note lasts until 7 s, so it is still there at 6.5 s, when the first one
    // would have run out. The times need not move forward between calls: this one lies before the
    // 4 s asked about above.
    note.Show("Could not write file b.json: No space left on device",
              start + std::chrono::seconds(3));
    EXPECT_EQ(note.TextAt(start + std::chrono::milliseconds(6500)),
              "Could not write file b.json: No space left on device");
}

// --- Reading a recording -----------------------------------------------------------------

TEST(ParseRecording, TakesTheHeadAndTheEventsUpToTheEscapeThatEndedTheRun) {
    // The lines of frame 0 form the head and go into the scene name, seed and settings, not into
    // the events. The Escape comes at frame 9, so frames 1 to 8 were stepped. The timeline move
    // precedes it in that frame and is kept, while "key b" after it and the bomb at 12 are
    // dropped.
    Recording recording;
    std::string error;
    ASSERT_TRUE(
        ParseRecording("# a comment\n"
                       "0 scene Probe 1\n0 seed 9\n0 set hz 30\n0 set drawShapes 0\n"
                       "5 key a\n9 timeline 2\n9 key escape\n9 key b\n12 bomb\n",
                       "run.txt", &recording, &error))
        << error;
    EXPECT_EQ(recording.sceneName, "Probe 1");
    EXPECT_EQ(recording.worldPath, "");
    EXPECT_EQ(recording.seed, 9u);
    // An ASSERT, because the next line indexes into the list; the same goes for the events below.
    ASSERT_EQ(recording.settings.size(), 2u);
    EXPECT_EQ(recording.settings[0].number, 30.0);
    // The frames before the Escape were stepped; what came in its frame before it counts.
    EXPECT_EQ(recording.frames, 8);
    ASSERT_EQ(recording.events.size(), 2u);
    EXPECT_EQ(recording.events[0].kind, EventKind::Key);
    EXPECT_EQ(recording.events[1].kind, EventKind::Timeline);
}

TEST(ParseRecording, AScriptWithoutAnEscapeRunsAsTheRunnerRunsItByDefault) {
    // With no Escape, an event at frame 30 leaves the default length as it is, while one at frame
    // 900 stretches the run to 900. An Escape at frame 1 leaves no frame to step, hence 0.
    const struct {
        const char* text;
        int frames;
    } cases[] = {
        {"0 scene Probe 0\n", k_defaultReplayFrames},
        {"0 scene Probe 0\n30 bomb\n", k_defaultReplayFrames},
        {"0 scene Probe 0\n30 bomb\n900 key a\n", 900},
        {"0 scene Probe 0\n1 key escape\n", 0},
    };
    for (const auto& c : cases) {
        Recording recording;
        std::string error;
        ASSERT_TRUE(ParseRecording(c.text, "s.txt", &recording, &error)) << error;
        EXPECT_EQ(recording.frames, c.frames) << c.text;
        EXPECT_EQ(recording.seed, k_defaultSceneSeed);
    }
}

TEST(ParseRecording, AWorldRecordingRunsTheDocumentBesideItWhenThatIsThere) {
    testsupport::TemporaryDirectory directory("parse_recording_test");
    const std::string script = directory.Path() + "/run.txt";
    const std::string text = "0 world /where/it/was/run.txt.world.json\n";
    Recording recording;
    std::string error;
    // No document lies beside the script yet, so the path comes back as the script gives it, even
    // though nothing exists there.
    ASSERT_TRUE(ParseRecording(text, script, &recording, &error)) << error;
    EXPECT_EQ(recording.worldPath, "/where/it/was/run.txt.world.json");
    EXPECT_EQ(recording.sceneName, "");
    // The neighbour's name is the script's own path with ".world.json" added, whatever directory
    // the recorded line names. The temporary stream closes at the end of this statement, so the
    // file is there for the second parse.
    std::ofstream(script + ".world.json") << "{}";
    ASSERT_TRUE(ParseRecording(text, script, &recording, &error)) << error;
    EXPECT_EQ(recording.worldPath, script + ".world.json");
}

TEST(ParseRecording, AScriptThatDoesNotReadOrNamesNoSceneIsRefusedWithTheReason) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"5 bomb\n", "run.txt names no scene (\"0 scene NAME\" or \"0 world FILE\")"},
        {"0 scene Probe 0\n4 fly away\n", "run.txt: line 2: "},
    };
    for (const auto& c : cases) {
        Recording recording;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, "run.txt", &recording, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    Recording recording;
    std::string error;
    EXPECT_FALSE(ReadRecording("/nonexistent/run.txt", &recording, &error));
    EXPECT_NE(error.find("/nonexistent/run.txt"), std::string::npos) << error;
}

TEST(CheckRecordingScenes, EveryScenePlayedMustBeInTheCatalogue) {
    Recording recording;
    std::string error;
    ASSERT_TRUE(ParseRecording("0 scene Probe 2\n4 scene Probe 0\n", "a", &recording, &error));
    EXPECT_TRUE(CheckRecordingScenes(recording, g_probeEntries, &error)) << error;
    // Parsing knows nothing of the catalogue, so an unknown scene reads without error and is
    // caught by the check that follows.
    ASSERT_TRUE(ParseRecording("0 scene Probe 2\n4 scene Nowhere\n", "a", &recording, &error));
    EXPECT_FALSE(CheckRecordingScenes(recording, g_probeEntries, &error));
    // For a scene change later in the script the error leads with its line, here the second.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    // The scene in the head is checked as well, not just those switched to later.
    ASSERT_TRUE(ParseRecording("0 scene Nowhere\n", "a", &recording, &error));
    EXPECT_FALSE(CheckRecordingScenes(recording, g_probeEntries, &error));
}

// --- Watching it -----------------------------------------------------------------------------

// What the shell tells a recording.
class CountingLog : public session::InputLog {
public:
    void Key(unsigned char) override { ++told; }
    void SpecialKey(int) override { ++told; }
    void KeyUp(unsigned char) override { ++told; }
    void MouseDown(const b2Vec2&, bool) override { ++told; }
    void MouseMove(const b2Vec2&) override { ++told; }
    void MouseUp(const b2Vec2&) override { ++told; }
    void Restart() override { ++told; }
    void Quit() override { ++told; }
    // One count for all kinds of input, since the tests ask whether anything was told, not what.
    int told = 0;
};

ScriptEvent KeyEvent(unsigned char key) {
    ScriptEvent event;
    event.kind = EventKind::Key;
    event.key = key;
    return event;
}

// Ties a shell, its time controls and a playback together, and gathers in `recorded` the moves
// that would go into a new recording. Tests call Load once, then Frames, and often clear
// `recorded` in between to drop the moves that starting to watch puts there.
class PlaybackTest : public ShellTest {
protected:
    // Plays `script` onto the time line of a shell just started on the probe catalogue.
    void Load(const std::string& script) {
        Recording recording;
        std::string error;
        ASSERT_TRUE(ParseRecording(script, "run.txt", &recording, &error)) << error;
        // The log is attached before the script is played, so an input of the script that leaked
        // out as a new one would be counted.
        shell.SetInputLog(&log);
        playback = std::make_unique<RecordingPlayback>(&shell, &time, recording);
        // The playback is asked first: a move it takes belongs to the watching and is not recorded
        // here, and one it declines is the run's own.
        time.moveRequested = [this](const ScriptEvent& move) {
            if (!playback->TakesMove(move)) {
                recorded.push_back(move);
            }
        };
        playback->Load();
        // Set after Load, so nothing Load plays can reach `recorded` through it, and before
        // StartWatching, so it is in place when the watching begins.
        playback->recordMove = [this](const ScriptEvent& move) { recorded.push_back(move); };
        playback->StartWatching();
    }
    // Frames of the program: the moves asked for, the watching, the frame.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // A request made between two calls is carried out at the start of the next frame,
            // before the watching moves on. So after RequestGoTo(4), one frame ends on step 4.
            time.PerformRequest();
            playback->Advance();
            time.Frame();
        }
    }

    // The playback is given pointers to the shell and to these controls. Declared after them, it
    // is destroyed before them.
    TimeControls time{&shell};
    CountingLog log;
    std::unique_ptr<RecordingPlayback> playback;
    std::vector<ScriptEvent> recorded;
};

TEST_F(PlaybackTest, PlaysToTheRecordingsEndFromStepZeroAndHoldsThere) {
    // 40 frames; 20 of them at speed 2 from frame 21, a step back of 5 at frame 31: the run
    // ended at step 20 + 2 * 10 - 5 and held there, paused, as going back leaves it.
    Load("0 scene Probe 0\n10 key a\n21 speed 2\n31 back 5\n41 key escape\n");
    EXPECT_EQ(log.told, 0) << "the played inputs were told as new ones";
    EXPECT_NE(g_probeLog.keys.find('a'), std::string::npos) << "the key never came";
    EXPECT_EQ(playback->EndStep(), 35);
    // Load plays the script through to learn where it ends, yet the watcher starts at step 0 and
    // at speed 1, not at the speed 2 the script ended with.
    EXPECT_EQ(time.CurrentStep(), 0);
    EXPECT_EQ(time.Speed(), 1.0f);
    ASSERT_EQ(recorded.size(), 2u);  // the watching starts at step 0, at speed 1
    EXPECT_EQ(recorded[0].kind, EventKind::Timeline);
    EXPECT_EQ(recorded[0].amount, 0);
    EXPECT_EQ(recorded[1].kind, EventKind::Speed);
    EXPECT_EQ(recorded[1].speed, 1.0f);

    Frames(10);
    EXPECT_EQ(time.CurrentStep(), 10);
    time.SetSpeed(4.0f);
    // Two frames at speed 4 add 8 steps to the 10 already shown.
    Frames(2);
    EXPECT_EQ(time.CurrentStep(), 18);
    // From step 18 there are 17 steps left: four frames of 4 reach 34 and the fifth may add just
    // one. The remaining frames add nothing.
    Frames(10);
    EXPECT_EQ(time.CurrentStep(), 35);
    // Playing and Active differ here: the steps have run out, but nobody has taken the run over
    // yet.
    EXPECT_FALSE(playback->Playing());
    EXPECT_TRUE(playback->Active());
    EXPECT_FALSE(playback->TogglePlaying()) << "at the end the pause key is the run's own";
    EXPECT_NE(playback->TitleNote().find("step 35 of 35, held at its end"), std::string::npos)
        << playback->TitleNote();
    EXPECT_EQ(log.told, 0);
}

TEST_F(PlaybackTest, GoingBackStopsItThePauseKeyGoesOnAndNeitherIsRecorded) {
    Load("0 scene Probe 0\n30 key escape\n");
    ASSERT_EQ(playback->EndStep(), 29);
    // Drops the two opening moves, so that what is found at the end comes from the requests below.
    recorded.clear();
    Frames(12);
    // Both requests are made before a frame runs and both count: 12 goes back to 10. The two
    // frames after that add nothing, because going back stopped the playing.
    time.RequestStepBack();
    time.RequestStepBack();
    Frames(3);
    EXPECT_EQ(time.CurrentStep(), 10);
    EXPECT_FALSE(playback->Playing());
    EXPECT_NE(playback->TitleNote().find("step 10 of 29, paused"), std::string::npos);
    // Jumping forward does not set it going again, so the second frame still shows step 20.
    time.RequestGoTo(20);
    Frames(2);
    EXPECT_EQ(time.CurrentStep(), 20);
    // True means the watching used the key itself, so the run's pause is not touched.
    EXPECT_TRUE(playback->TogglePlaying());
    Frames(3);
    EXPECT_EQ(time.CurrentStep(), 23);
    EXPECT_TRUE(playback->TogglePlaying());
    Frames(3);
    EXPECT_EQ(time.CurrentStep(), 23);
    // "Pause" on the panel is the watching's too, and leaves the run's pause as it was.
    shell.Pause();
    // The argument is the run's pause as it stood before the button. The press is turned into a
    // change of the watching, and the run's pause reads 1 again afterwards.
    playback->PanelDrawn(1);
    EXPECT_TRUE(playback->Playing());
    EXPECT_EQ(shell.Run().pause, 1);
    // The watching steps although the run's own pause is 1, taking 23 to 24.
    Frames(1);
    EXPECT_EQ(time.CurrentStep(), 24);
    shell.Pause();
    playback->PanelDrawn(1);
    EXPECT_FALSE(playback->Playing());
    time.RequestSpeed(0.5f);  // the speed is recorded: it holds on after the watching too
    // The steps back, the jump and the pauses above left nothing here, so the speed is the sole
    // entry.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].kind, EventKind::Speed);
}

TEST_F(PlaybackTest, AnInputThatActsOnTheRunTakesOverFromTheStepShown) {
    Load("0 scene Probe 0\n30 key escape\n");
    recorded.clear();
    Frames(7);
    // The view alone is still the watching's.
    ScriptEvent view;
    view.kind = EventKind::View;
    playback->BeforeRecorded(view);
    // The key 'z' leaves the watching active just as a View event does, whereas 'a' below ends it.
    playback->BeforeRecorded(KeyEvent('z'));
    EXPECT_TRUE(playback->Active());
    EXPECT_TRUE(recorded.empty());
    playback->BeforeRecorded(KeyEvent('a'));
    EXPECT_FALSE(playback->Active());
    // The take-over puts a move to the step shown in front of the input, so a replay of the new
    // recording stands at step 7 when the key arrives. The key itself is not added by this call.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].kind, EventKind::Timeline);
    EXPECT_EQ(recorded[0].amount, 7);
    EXPECT_EQ(playback->TitleNote(), "");
    // From here every move is the run's own, and the watching no longer steps.
    time.RequestStepBack();
    // The playback now declines the move, so it is recorded as soon as it is asked for, before a
    // frame carries it out.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].kind, EventKind::Back);
    Frames(1);
    // One step back from 7, with no step added by the watching.
    EXPECT_EQ(time.CurrentStep(), 6);
}

TEST_F(PlaybackTest, AMoveAskedForBeforeTheTakeOverIsRecordedOnceItIsDone) {
    Load("0 scene Probe 0\n30 key escape\n");
    recorded.clear();
    Frames(9);
    // Asked for while the watching is still active, so it is not recorded at this point.
    time.RequestGoTo(4);
    playback->BeforeRecorded(KeyEvent('a'));  // in the same frame, before the move was done
    Frames(1);
    // The order matters to a replay: first the step at which the key came, then the jump. Had the
    // jump been left out, the replay would go on from step 9 while this run went on from 4.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].amount, 9);  // where the input came
    EXPECT_EQ(recorded[1].kind, EventKind::Timeline);
    EXPECT_EQ(recorded[1].amount, 4);  // and the move after it
    EXPECT_EQ(time.CurrentStep(), 4);
}

}  // namespace
