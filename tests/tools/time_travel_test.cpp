// Going back in a scripted run gives the world of that frame exactly, in every catalogue
// scene: the scene is built anew and the recorded inputs replayed to the frame. Going forward
// again by the same replay gives the later world, and slow or fast motion changes how many
// frames the steps are spread over, never what a step does.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>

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

// Runs the catalogue row with the script for `frames` frames, showing `seeFrame` the scene
// after every frame.
void RunWatching(int row, const std::string& script, int frames,
                 const std::function<void(int frame, ::Test* scene)>& seeFrame) {
    runner::RunRequest request;
    request.entries = g_testEntries;
    request.row = row;
    request.frames = frames;
    std::string error;
    EXPECT_TRUE(session::ParseScript(script, &request.events, &error)) << error;
    request.afterFrame = [&](int frame, int, ::Test* scene) {
        seeFrame(frame, scene);
        return true;
    };
    runner::RunReport report;
    EXPECT_TRUE(runner::RunScene(request, &report, &error)) << error;
}

// The world document of every frame named in `frames`, by frame.
std::map<int, std::string> WorldsAt(int row, const std::string& script, int frames,
                                    const std::vector<int>& wanted) {
    std::map<int, std::string> worlds;
    RunWatching(row, script, frames, [&](int frame, ::Test* scene) {
        for (int want : wanted) {
            if (want == frame) {
                worlds[frame] = Veldrin(true).writeToString(scene->World());
            }
        }
    });
    return worlds;
}

class EveryScene : public testing::TestWithParam<int> {};

TEST_P(EveryScene, GoingBackGivesThatFramesWorldAndForwardTheLaterOne) {
    const int row = GetParam();
    const std::map<int, std::string> plain = WorldsAt(row, k_input, 120, {60, 120});
    const std::map<int, std::string> travelled =
        WorldsAt(row, std::string(k_input) + "121 back 60\n122 timeline 120\n", 122, {121, 122});
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(travelled.size(), 2u);
    EXPECT_TRUE(travelled.at(121) == plain.at(60)) << "back 60 from frame 120";
    EXPECT_TRUE(travelled.at(122) == plain.at(120)) << "forward again to frame 120";
}

std::string SceneName(const testing::TestParamInfo<int>& info) {
    std::string name;
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryScene, testing::Range(0, CountTestEntries(g_testEntries)),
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
