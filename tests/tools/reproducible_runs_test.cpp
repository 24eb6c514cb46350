// A run of a catalogue scene is the same run however often it is made in one process, and
// whether it is drawn or not: the scene starts from the same random state when it is created
// or restarted, and its drawing changes nothing in its world, so the same script gives a
// byte-identical world.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "framework/Test.h"
#include "serialization/Veldrin.h"
#include "session/Script.h"
#include "tools/runner/SceneRun.h"

namespace {

// Inputs that draw random numbers in many scenes (bombs from above, the keys that add or
// move things at random), a drag, and a restart halfway, which must start the scene's random
// numbers again as its creation did.
const char* const k_script =
    "5 bomb\n"
    "10 key c\n"
    "12 key 1\n"
    "15 key m\n"
    "20 down 0 5\n"
    "25 move 2 6\n"
    "30 up 2 6\n"
    "40 restart\n"
    "45 bomb\n"
    "50 key 2\n"
    "55 key c\n"
    "60 key d\n"
    "70 bomb\n";

constexpr int k_frames = 120;

// The world written as a document after the last frame of the script's run of `row`.
std::string WorldAfterRun(int row, const std::vector<session::ScriptEvent>& events,
                          bool discardDrawing = false) {
    runner::RunRequest request;
    request.discardDrawing = discardDrawing;
    request.entries = g_testEntries;
    request.row = row;
    request.frames = k_frames;
    request.events = events;
    std::string world;
    request.afterFrame = [&world](int frame, int, ::Test* scene) {
        if (frame == k_frames) {
            Veldrin writer;
            world = writer.writeToString(scene->World());
        }
        return true;
    };
    runner::RunReport report;
    std::string error;
    EXPECT_TRUE(runner::RunScene(request, &report, &error)) << error;
    EXPECT_EQ(report.framesRun, k_frames);
    return world;
}

class ReproducibleRun : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session::ParseScript(k_script, &events, &error)) << error;
    }
    std::vector<session::ScriptEvent> events;
};

TEST_P(ReproducibleRun, TheSameScriptTwiceGivesTheSameWorld) {
    const std::string first = WorldAfterRun(GetParam(), events);
    const std::string second = WorldAfterRun(GetParam(), events);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << g_testEntries[GetParam()].name
                                 << ": the second run's world differs";
}

TEST_P(ReproducibleRun, DrawingDiscardedGivesTheWorldOfADrawnRun) {
    const std::string undrawn = WorldAfterRun(GetParam(), events, true);
    const std::string drawn = WorldAfterRun(GetParam(), events);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(undrawn == drawn) << g_testEntries[GetParam()].name
                                  << ": the undrawn run's world differs";
}

std::string RowName(const testing::TestParamInfo<int>& info) {
    std::string name;
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ReproducibleRun,
                         testing::Range(0, CountTestEntries(g_testEntries)), RowName);

}  // namespace
