// The time line's bookkeeping with a stand-in scene: which inputs a replay delivers before
// which step, what a new input behind the newest frame drops, and how steps are spread over
// displayed frames at each speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/Timeline.h"

namespace {

using session::EventKind;
using session::ScriptEvent;

// Writes down what the replay asks for: "start", "key a" for an input, "step" or "draw".
class ListingHost : public session::TimelineHost {
public:
    // No checkpoints: every move starts from the scene as built.
    int RestoreBetween(int after, int) override {
        if (after >= 0) {
            return after;
        }
        calls.push_back("start");
        return 0;
    }
    void DeliverEvent(const ScriptEvent& event) override {
        calls.push_back(std::string("key ") + static_cast<char>(event.key));
    }
    void StepFrame(bool draw) override { calls.push_back(draw ? "draw" : "step"); }
    std::vector<std::string> calls;
};

ScriptEvent Key(char key) {
    ScriptEvent event;
    event.kind = EventKind::Key;
    event.key = static_cast<unsigned char>(key);
    return event;
}

// A run of four steps: "a" before step 1, "b" and "c" before step 3.
session::Timeline FourSteps() {
    session::Timeline line;
    line.Record(Key('a'));
    line.Stepped();
    line.Stepped();
    line.Record(Key('b'));
    line.Record(Key('c'));
    line.Stepped();
    line.Stepped();
    return line;
}

TEST(Timeline, ReplayDeliversEachInputBeforeItsStepAndDrawsOnlyTheLast) {
    using Calls = std::vector<std::string>;
    const struct {
        int frame;
        int reached;
        Calls calls;
    } cases[] = {
        {0, 0, {"start"}},
        {1, 1, {"start", "key a", "draw"}},
        {2, 2, {"start", "key a", "step", "draw"}},
        {3, 3, {"start", "key a", "step", "step", "key b", "key c", "draw"}},
        {99, 4, {"start", "key a", "step", "step", "key b", "key c", "step", "draw"}},
        {-5, 0, {"start"}},
    };
    for (const auto& c : cases) {
        session::Timeline line = FourSteps();
        ListingHost host;
        EXPECT_TRUE(line.GoTo(c.frame, host));
        EXPECT_EQ(host.calls, c.calls) << "to frame " << c.frame;
        EXPECT_EQ(line.Current(), c.reached);
        EXPECT_EQ(line.Newest(), 4) << "going back keeps the future";
        EXPECT_TRUE(line.Held());
    }
}

TEST(Timeline, AnInputOrAStepBehindTheNewestFrameDropsTheFuture) {
    ListingHost host;
    session::Timeline line = FourSteps();
    line.GoTo(2, host);
    line.Record(Key('d'));  // before step 3, in place of "b" and "c"
    EXPECT_FALSE(line.Held());
    EXPECT_EQ(line.Newest(), 2);
    line.Stepped();
    host.calls.clear();
    line.GoTo(99, host);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"start", "key a", "step", "step", "key d", "draw"}));

    line = FourSteps();
    line.GoTo(1, host);
    line.Stepped();  // played on without input
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(line.Newest(), 2);
    host.calls.clear();
    line.GoTo(99, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start", "key a", "step", "draw"}));
}

// Forward from a held frame, the replay goes on from it: no new start, and only the inputs
// of the frames still to come.
TEST(Timeline, GoingOnFromAHeldFrameReplaysOnlyTheFramesAfterIt) {
    session::Timeline line = FourSteps();
    ListingHost host;
    line.GoTo(1, host);
    host.calls.clear();
    EXPECT_TRUE(line.GoOnTo(3, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"step", "key b", "key c", "draw"}));
    EXPECT_EQ(line.Current(), 3);
    EXPECT_TRUE(line.Held());
    host.calls.clear();
    EXPECT_TRUE(line.GoOnTo(2, host));  // not forward: stays
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(line.Current(), 3);
}

TEST(Timeline, AStoppedReplayLeavesTheRunWhereItStopped) {
    session::Timeline line = FourSteps();
    ListingHost host;
    int asked = 0;
    EXPECT_FALSE(line.GoTo(4, host, [&](int done, int total) {
        EXPECT_EQ(total, 4);
        ++asked;
        return done < 2;
    }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(line.Newest(), 4);
}

// Calls of the scene's step taken while paused are replayed, but are no places: a place ends
// with the last call before the next step, and the newest place with the newest call.
TEST(Timeline, PausedCallsAreReplayedButAreNoPlaces) {
    // Two steps, "p" and two paused calls, a single step, a paused call: places 0 to 3.
    const auto pausedRun = [] {
        session::Timeline line;
        line.Stepped();
        line.Stepped();
        line.Record(Key('p'));
        line.Stepped(false);
        line.Stepped(false);
        line.Record(Key('s'));
        line.Stepped();  // the single step
        line.Stepped(false);
        return line;
    };
    {
        session::Timeline line = pausedRun();
        EXPECT_EQ(line.Current(), 3);
        EXPECT_EQ(line.Newest(), 3);
    }
    using Calls = std::vector<std::string>;
    const struct {
        int place;
        Calls calls;
    } cases[] = {
        {0, {"start"}},
        {1, {"start", "draw"}},
        // Place 2 holds the paused calls after the second step: the world as it was shown
        // just before the single step.
        {2, {"start", "step", "step", "key p", "step", "draw"}},
        {3, {"start", "step", "step", "key p", "step", "step", "key s", "step", "draw"}},
    };
    for (const auto& c : cases) {
        session::Timeline line = pausedRun();
        ListingHost host;
        EXPECT_TRUE(line.GoTo(c.place, host));
        EXPECT_EQ(host.calls, c.calls) << "to place " << c.place;
        EXPECT_EQ(line.Current(), c.place);
        EXPECT_EQ(line.Newest(), 3);
    }

    // Back one place from the paused newest, then a single step from there, then back again:
    // each move is one step, however many paused calls came between.
    session::Timeline line = pausedRun();
    ListingHost host;
    line.GoTo(line.Current() - 1, host);
    EXPECT_EQ(line.Current(), 2);
    line.Record(Key('s'));  // a new future: the single step and the paused call are gone
    EXPECT_EQ(line.Newest(), 2);
    line.Stepped();
    EXPECT_EQ(line.Current(), 3);
    host.calls.clear();
    line.GoTo(line.Current() - 1, host);
    EXPECT_EQ(line.Current(), 2);
    EXPECT_EQ(host.calls, (Calls{"start", "step", "step", "key p", "step", "draw"}));
}

TEST(SpeedPacer, StepsPerDisplayedFrame) {
    const struct {
        float speed;
        std::vector<int> steps;  // of the first eight frames
    } cases[] = {
        {1.0f, {1, 1, 1, 1, 1, 1, 1, 1}},  {0.5f, {0, 1, 0, 1, 0, 1, 0, 1}},
        {0.25f, {0, 0, 0, 1, 0, 0, 0, 1}}, {0.125f, {0, 0, 0, 0, 0, 0, 0, 1}},
        {2.0f, {2, 2, 2, 2, 2, 2, 2, 2}},  {4.0f, {4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        session::SpeedPacer pacer;
        pacer.SetSpeed(c.speed);
        std::vector<int> steps;
        for (int frame = 0; frame < 8; ++frame) {
            steps.push_back(pacer.StepsThisFrame());
        }
        EXPECT_EQ(steps, c.steps) << "speed " << c.speed;
    }
}

}  // namespace
