// Going back in a scripted run gives the world of that frame exactly, in every catalogue
// scene: the scene is built anew and the recorded inputs replayed to the frame. Going forward
// again by the same replay gives the later world, and slow or fast motion changes how many
// frames the steps are spread over, never what a step does.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tuple>

#include "app/TestEntries.h"
#include "framework/Test.h"
#include "scenes/tutorial/StickyProjectiles.h"
#include "serialization/Veldrin.h"
#include "session/Script.h"
#include "tools/runner/SceneRun.h"

namespace {

// Some of everything a user does: a bomb, a drag across the middle of the view, a rate
// change and a pause with a single step, all within the first 120 frames.
const char* const k_input =
    "5 bomb\n"
    "15 down 0 10\n"
    "25 move 3 14\n"
    "45 up 3 14\n"
    "50 set hz 30\n"
    "70 bomb\n"
    "80 key p\n"
    "84 set singleStep 1\n"
    "88 key p\n"
    "90 set hz 60\n";

// How going back finds the place before it replays: from checkpoints taken every call of the
// scene's step, from those at the default spacing, or from the start with none.
struct Checkpointing {
    const char* name;
    size_t bytes;
    int spacing;  // 0: the default
};
const Checkpointing k_checkpointings[] = {
    {"EveryCall", k_defaultCheckpointBytes, 1},
    {"DefaultSpacing", k_defaultCheckpointBytes, 0},
    {"None", 0, 0},
};
const Checkpointing& k_defaultCheckpointing = k_checkpointings[1];

// Runs the catalogue row with the script for `frames` frames, showing `seeFrame` the scene
// after every frame; the status lines of frame `textFrame` go into `lines`, when given.
void RunWatching(int row, const std::string& script, int frames,
                 const std::function<void(int frame, ::Test* scene)>& seeFrame, int textFrame = 0,
                 std::vector<std::string>* lines = nullptr,
                 const Checkpointing& checkpoints = k_defaultCheckpointing) {
    runner::RunRequest request;
    request.entries = g_testEntries;
    request.row = row;
    request.frames = frames;
    request.textFrame = textFrame;
    request.checkpointBytes = checkpoints.bytes;
    request.checkpointSpacing = checkpoints.spacing;
    std::string error;
    EXPECT_TRUE(session::ParseScript(script, &request.events, &error)) << error;
    request.afterFrame = [&](int frame, int, ::Test* scene) {
        seeFrame(frame, scene);
        return true;
    };
    runner::RunReport report;
    EXPECT_TRUE(runner::RunScene(request, &report, &error)) << error;
    if (lines != nullptr) {
        *lines = report.textLines;
    }
}

// The world document of every frame named in `frames`, by frame; the status lines of frame
// `textFrame` into `lines`, when given.
std::map<int, std::string> WorldsAt(int row, const std::string& script, int frames,
                                    const std::vector<int>& wanted, int textFrame = 0,
                                    std::vector<std::string>* lines = nullptr,
                                    const Checkpointing& checkpoints = k_defaultCheckpointing) {
    std::map<int, std::string> worlds;
    RunWatching(
        row, script, frames,
        [&](int frame, ::Test* scene) {
            for (int want : wanted) {
                if (want == frame) {
                    worlds[frame] = Veldrin(true).writeToString(scene->World());
                }
            }
        },
        textFrame, lines, checkpoints);
    return worlds;
}

// The status lines with the figures of wall-clock times ("create time =   1.50 ms") masked:
// a scene built anew measures its own.
std::vector<std::string> WithoutClockTimes(std::vector<std::string> lines) {
    static const std::regex time(R"([0-9.]+ ms)");
    for (std::string& line : lines) {
        line = std::regex_replace(line, time, "# ms");
    }
    return lines;
}

// A catalogue row, and the index of its way of going back in k_checkpointings.
class EveryScene : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryScene, GoingBackGivesThatFramesWorldAndForwardTheLaterOne) {
    const int row = std::get<0>(GetParam());
    const Checkpointing& checkpoints = k_checkpointings[std::get<1>(GetParam())];
    std::vector<std::string> plainLines;
    const std::map<int, std::string> plain =
        WorldsAt(row, k_input, 121, {53, 120, 121}, 121, &plainLines);
    // Frame 120 is step 113: frames 80 to 87 were paused but for the single step of 84. Back
    // 60 steps is frame 53; forward again to the newest place is frame 120, then on from there
    // by one step ("p" ends the pause that holds a place gone back to): the scene's own state,
    // its counters, switches and status text, came back with the world.
    const std::string travelledScript =
        std::string(k_input) + "121 back 60\n122 timeline 113\n123 key p\n";
    std::vector<std::string> travelledLines;
    const std::map<int, std::string> travelled =
        WorldsAt(row, travelledScript, 123, {121, 122, 123}, 123, &travelledLines, checkpoints);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(travelled.size(), 3u);
    EXPECT_TRUE(travelled.at(121) == plain.at(53)) << "back 60 steps from frame 120";
    EXPECT_TRUE(travelled.at(122) == plain.at(120)) << "forward again to frame 120";
    EXPECT_TRUE(travelled.at(123) == plain.at(121)) << "on from frame 120 by one step";
    EXPECT_EQ(WithoutClockTimes(travelledLines), WithoutClockTimes(plainLines))
        << "the status lines of the step after frame 120";
}

std::string SceneName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    const int row = std::get<0>(info.param);
    std::string name;
    for (const char* c = g_testEntries[row].name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return std::to_string(row) + "_" + name + "_" + k_checkpointings[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryScene,
                         testing::Combine(testing::Range(0, CountTestEntries(g_testEntries)),
                                          testing::Range(0, 3)),
                         SceneName);

// Going back, then on with new input: the recorded future is gone, and the run is the one
// the new input makes from that frame.
TEST(TimeTravel, PlayingOnFromAnEarlierFrameRecordsANewFuture) {
    const int tumbler = FindTestEntry(g_testEntries, "Tumbler");
    ASSERT_GE(tumbler, 0);
    const std::string before = "5 bomb\n15 down 0 10\n25 move 3 14\n45 up 3 14\n";
    // Back to 50, where the run is held (paused); "p" plays on and a bomb follows.
    const std::map<int, std::string> onAfterBack =
        WorldsAt(tumbler, before + "70 bomb\n101 back 50\n102 key p\n110 bomb\n", 160, {160});
    // The same steps without the dropped future: the pause that going back made and the "p"
    // come before step 51, and the held frame took no step.
    const std::map<int, std::string> direct =
        WorldsAt(tumbler, before + "51 set pause 1\n51 key p\n59 bomb\n", 109, {109});
    ASSERT_EQ(onAfterBack.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_TRUE(onAfterBack.at(160) == direct.at(109));
}

// A place on the time line is a step: frames taken while paused are none. Vertical Stack is
// paused before frame 60, so that frame 199 is still step 59 and each move is one step
// however many paused frames came between.
TEST(TimeTravel, PausedFramesAreNoPlacesOnTheTimeLine) {
    const int row = FindTestEntry(g_testEntries, "Vertical Stack");
    ASSERT_GE(row, 0);
    const std::string start = "5 bomb\n60 key p\n";
    const std::map<int, std::string> plain = WorldsAt(row, start, 60, {56, 57, 58, 59});
    ASSERT_EQ(plain.size(), 4u);
    const struct {
        const char* moves;
        int plainFrame;  // the frame of the unpaused run whose world it is
    } cases[] = {
        {"200 back 1\n", 58},
        {"200 back 1\n201 back 1\n", 57},
        {"200 back 3\n", 56},
        // A single step (the singlestep event) while paused is a step: back one from it is
        // the world before it, back two one step further.
        {"100 set singleStep 1\n200 back 1\n", 59},
        {"100 set singleStep 1\n200 back 2\n", 58},
        // Back, a single step on from there (a new future), back again.
        {"200 back 2\n201 set singleStep 1\n210 back 1\n", 57},
        {"200 back 2\n201 set singleStep 1\n", 58},
    };
    for (const auto& c : cases) {
        const std::map<int, std::string> moved = WorldsAt(row, start + c.moves, 220, {220});
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(moved.at(220) == plain.at(c.plainFrame))
            << c.moves << "should give the world of frame " << c.plainFrame;
    }
}

// The status lines of a frame's text, or of a run's last frame.
std::vector<std::string> TextOf(int row, const std::string& script, int frames, int textFrame) {
    std::vector<std::string> lines;
    WorldsAt(row, script, frames, {}, textFrame, &lines);
    return lines;
}

// A frame held at a place gone back to, and a frame between slow steps, show the status
// lines the place showed when it was live (PAUSED, values, counts), title last.
TEST(TimeTravel, AHeldFrameShowsTheStatusLinesItShowedThen) {
    const struct {
        const char* scene;
        const char* script;
        int textFrame;
        int liveFrame;  // the frame of the plain run (the script's first line alone) it shows
    } cases[] = {
        {"Sticky projectiles", "5 key q\n30 back 5\n", 30, 24},
        {"Sticky projectiles", "5 key q\n30 back 5\n31 back 5\n", 31, 19},
        {"Vertical Stack", "5 set drawStatistics 1\n40 key p\n60 back 1\n", 60, 38},
        {"Vertical Stack", "5 set drawStatistics 1\n40 key p\n60 back 1\n", 61, 38},
        {"Ray-Cast", "5 key m\n20 speed 1/4\n", 22, 20},
        // Onto a place that has a checkpoint of its own (one every 60 steps).
        {"Sticky projectiles", "5 key q\n121 timeline 60\n", 121, 60},
        {"Ray-Cast", "5 key m\n121 timeline 120\n", 122, 120},
    };
    for (const auto& c : cases) {
        const int row = FindTestEntry(g_testEntries, c.scene);
        ASSERT_GE(row, 0) << c.scene;
        const std::string script = c.script;
        const std::string first = script.substr(0, script.find('\n') + 1);
        const std::vector<std::string> held = TextOf(row, script, c.textFrame, c.textFrame);
        const std::vector<std::string> live = TextOf(row, first, c.liveFrame, c.liveFrame);
        ASSERT_GT(live.size(), 1u) << c.scene;
        EXPECT_EQ(held, live) << c.scene << ": " << c.script;
    }
}

// Slow motion spreads the same steps over more frames and fast motion over fewer; the
// worlds after the same number of steps are the same.
TEST(TimeTravel, SpeedChangesFramesPerStepNotTheSteps) {
    const int row = FindTestEntry(g_testEntries, "Vertical Stack");
    ASSERT_GE(row, 0);
    const std::string input = "5 bomb\n";
    const std::string plain = WorldsAt(row, input, 40, {40}).at(40);
    struct Case {
        const char* script;
        int frames;
    };
    const Case cases[] = {
        {"1 speed 1/4\n20 bomb\n", 160},  // the bomb before step 5
        {"1 speed 1/8\n40 bomb\n", 320},
        {"1 speed 1/2\n10 bomb\n", 80},
        {"1 speed 2\n3 bomb\n", 20},  // steps 5 and 6 in frame 3
        {"1 speed 4\n2 bomb\n", 10},  // steps 5 to 8 in frame 2
        {"1 speed 0.25\n20 bomb\n21 speed 1\n", 20 + 35},
    };
    for (const Case& c : cases) {
        const std::map<int, std::string> worlds = WorldsAt(row, c.script, c.frames, {c.frames});
        ASSERT_EQ(worlds.size(), 1u) << c.script;
        EXPECT_TRUE(worlds.at(c.frames) == plain) << c.script;
    }
}

// A scene's own switches come back as they were at the frame gone back to: Sticky
// projectiles' arrow graphic, switched by "w" at the key frame, then the run goes back by
// the distance from frame 100 (at frame 101, which shows frame 100 - distance).
struct ArrowSwitchCase {
    int keyFrame;
    int backDistance;
};

void PrintTo(const ArrowSwitchCase& c, std::ostream* os) {
    *os << "key at frame " << c.keyFrame << ", back " << c.backDistance;
}

class ArrowSwitchAfterGoingBack : public testing::TestWithParam<ArrowSwitchCase> {};

TEST_P(ArrowSwitchAfterGoingBack, IsWhatTheLiveRunHadAtThatFrame) {
    const int row = FindTestEntry(g_testEntries, "Sticky projectiles");
    ASSERT_GE(row, 0);
    const ArrowSwitchCase c = GetParam();
    const std::string keyPress = std::to_string(c.keyFrame) + " key w\n";
    auto shows = [](::Test* scene) {
        auto* sticky = dynamic_cast<zentar_StickyProjectiles*>(scene);
        EXPECT_NE(sticky, nullptr);
        return sticky != nullptr && sticky->m_arrowDraw.ShowsArrowGraphic();
    };

    const int shownFrame = 100 - c.backDistance;
    const std::string back = "101 back " + std::to_string(c.backDistance) + "\n";
    std::map<int, bool> seen;
    RunWatching(row, keyPress + back, 101,
                [&](int frame, ::Test* scene) { seen[frame] = shows(scene); });
    ASSERT_EQ(seen.size(), 101u);
    // Live, the graphic is shown until the key switches it off.
    EXPECT_EQ(seen.at(shownFrame), c.keyFrame > shownFrame) << "live, at frame " << shownFrame;
    EXPECT_FALSE(seen.at(100)) << "live, at frame 100";
    EXPECT_EQ(seen.at(101), seen.at(shownFrame))
        << "key at frame " << c.keyFrame << ", back to frame " << shownFrame;
}

INSTANTIATE_TEST_SUITE_P(
    KeyFrames, ArrowSwitchAfterGoingBack,
    testing::Values(ArrowSwitchCase{20, 30},  // pressed long before the frame gone back to
                    ArrowSwitchCase{70, 30},  // pressed at that very frame
                    ArrowSwitchCase{71, 30},  // pressed one frame after it
                    ArrowSwitchCase{90, 30},  // pressed after it: undone
                    ArrowSwitchCase{1, 99},   // back to the first frame, the key's own
                    ArrowSwitchCase{50, 1}),  // a step back, long after the key
    [](const testing::TestParamInfo<ArrowSwitchCase>& info) {
        return "Key" + std::to_string(info.param.keyFrame) + "Back" +
               std::to_string(info.param.backDistance);
    });

}  // namespace
