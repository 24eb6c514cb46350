// --soak: random input made from a seed, the same every time, and runs that fail naming the
// frame and the event when a scene crashes or goes non-finite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "tests/tools/fake_scenes.h"
#include "tools/runner/Soak.h"

namespace {

using session::EventKind;
using session::ScriptEvent;

// Compares what an event does and leaves out its line, so events differing only there count as the
// same. Setting fields are compared by address, which works when both events point at the same
// field description. Numbers must match exactly, without tolerance.
bool SameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.key == b.key &&
           a.specialKey == b.specialKey && a.x == b.x && a.y == b.y &&
           a.setting.field == b.setting.field && a.setting.number == b.setting.number &&
           a.setting.x == b.setting.x && a.setting.y == b.setting.y;
}

TEST(SoakEvents, TheSameSeedGivesTheSameEventsWithinTheRun) {
    const std::vector<ScriptEvent> first = runner::MakeSoakEvents(42, 2000);
    const std::vector<ScriptEvent> again = runner::MakeSoakEvents(42, 2000);
    const std::vector<ScriptEvent> other = runner::MakeSoakEvents(43, 2000);
    // The loop indexes both lists by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(SameEvent(first[i], again[i])) << i;
    }
    // The sizes are compared first because std::equal with three iterators reads as many elements
    // from the second list as the first one has, and would run past the end of a shorter one.
    EXPECT_FALSE(first.size() == other.size() &&
                 std::equal(first.begin(), first.end(), other.begin(), SameEvent));

    // Frames start at 1 and may repeat but never fall: 1, 1, 4 passes, while 4, 3 fails.
    int previousFrame = 1;
    for (const ScriptEvent& event : first) {
        EXPECT_GE(event.frame, previousFrame);
        EXPECT_LE(event.frame, 2000);
        previousFrame = event.frame;
        EXPECT_FALSE(event.kind == EventKind::Key && event.key == 27) << "Escape would quit";
    }
}

TEST(SoakEvents, EveryKindOfInputAndTheSettingsLimitsComeUp) {
    std::set<EventKind> kinds;
    std::set<unsigned char> keys;
    bool settingAtAnEdge = false;
    for (const ScriptEvent& event : runner::MakeSoakEvents(7, 5000)) {
        kinds.insert(event.kind);
        if (event.kind == EventKind::Key) {
            keys.insert(event.key);
        }
        // The kind is tested first, so field is followed only for Set events. Points and switches
        // are left out: a point is carried in x and y, and a switch takes just 0 or 1, so reaching
        // an end of its range would show nothing.
        if (event.kind == EventKind::Set && event.setting.field->kind != SettingKind::Point &&
            event.setting.field->kind != SettingKind::Switch &&
            (event.setting.number == event.setting.field->min ||
             event.setting.number == event.setting.field->max)) {
            settingAtAnEdge = true;
        }
    }
    // A set keeps one copy of each value, so its size is the number of different kinds, however
    // often each came up.
    EXPECT_EQ(kinds.size(), 9u) << "every event kind";
    for (const unsigned char shellKey : {'p', 'r', '[', ']', ' ', 'z', 'x'}) {
        EXPECT_EQ(keys.count(shellKey), 1u) << shellKey;
    }
    EXPECT_TRUE(settingAtAnEdge);
}

// A failing soak names its event as a script line, which --script replays.
TEST(SoakEvents, DescribedEventsReadBackAsAScript) {
    const std::vector<ScriptEvent> events = runner::MakeSoakEvents(5, 3000);
    std::string script;
    for (const ScriptEvent& event : events) {
        // One event a line, already in frame order, so parsing, which keeps file order within a
        // frame, must return them at the same indexes.
        script += session::FormatScriptEvent(event) + "\n";
    }
    std::vector<ScriptEvent> parsed;
    std::string error;
    ASSERT_TRUE(session::ParseScript(script, &parsed, &error)) << error;
    ASSERT_EQ(parsed.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        // The comparison is exact, so the written text needs enough digits for every coordinate
        // and setting to read back as the same value.
        EXPECT_TRUE(SameEvent(parsed[i], events[i])) << session::FormatScriptEvent(events[i]);
    }
}

TEST(SoakScene, PassesACalmSceneAndNamesTheFrameWhereOthersFail) {
    // The row with two null pointers marks the end of the table, which carries no count of its
    // own.
    TestEntry entries[] = {
        {"Resting box", fakescenes::RestingBox::Create},
        {"Aborting", fakescenes::Aborting::Create},
        {"Going non-finite", fakescenes::GoingNonFinite::Create},
        {nullptr, nullptr},
    };
    const unsigned timeLimit = 60;
    std::string failure;
    EXPECT_TRUE(runner::SoakScene(entries, 0, 120, 3, timeLimit, &failure)) << failure;

    // Scene switches are part of a soak, so the run may leave the chosen row; these two fail
    // on their own long before any switch comes up with seed 3.
    ASSERT_FALSE(runner::SoakScene(entries, 1, 120, 3, timeLimit, &failure));
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the text. Signal 6 is SIGABRT on Linux, and the bracket is left open because more text
    // may follow the number.
    EXPECT_EQ(failure.rfind("crashed (signal 6", 0), 0u) << failure;
    // The comma after the 3 matters: without it, frame 30 would pass too.
    EXPECT_NE(failure.find(" at frame 3, "), std::string::npos) << failure;

    // The same string is used again, and the match at position 0 below holds only if this call
    // replaces the earlier message instead of adding to it.
    ASSERT_FALSE(runner::SoakScene(entries, 2, 120, 3, timeLimit, &failure));
    EXPECT_EQ(failure.rfind("a body holds a value that is not finite at frame 5, ", 0), 0u)
        << failure;
}

}  // namespace
