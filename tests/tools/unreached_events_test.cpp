// A script longer than the run: what comes after the last frame is set aside with a note,
// what comes before it is kept as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/Script.h"
#include "tools/runner/UnreachedEvents.h"

namespace {

std::vector<session::ScriptEvent> Parsed(const std::string& text) {
    std::vector<session::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(session::ParseScript(text, &events, &error)) << error;
    return events;
}

TEST(UnreachedEvents, ThoseAfterTheLastFrameGoWithANoteNamingTheFirst) {
    // Out of order in the file: the first unreached is the first by frame, not by line.
    const std::string script =
        "0 scene Tiles\n"
        "5 key q\n"
        "30 bomb\n"
        "10 key w\n"
        "10 key e\n"
        "11 key escape\n";
    const struct {
        int lastFrame;
        size_t kept;
        std::string note;
    } cases[] = {
        {30, 6, ""},
        {11, 5,
         "note: the run ends after frame 11 (--frames), so 1 event of run.txt was not reached; "
         "the first is at line 3, frame 30"},
        {10, 4,
         "note: the run ends after frame 10 (--frames), so 2 events of run.txt were not "
         "reached; the first is at line 6, frame 11"},
        {9, 2,
         "note: the run ends after frame 9 (--frames), so 4 events of run.txt were not "
         "reached; the first is at line 4, frame 10"},
        {1, 1,
         "note: the run ends after frame 1 (--frames), so 5 events of run.txt were not "
         "reached; the first is at line 2, frame 5"},
    };
    for (const auto& c : cases) {
        std::vector<session::ScriptEvent> events = Parsed(script);
        const std::vector<session::ScriptEvent> all = events;
        EXPECT_EQ(runner::SetAsideUnreached(c.lastFrame, "run.txt", &events), c.note)
            << c.lastFrame;
        ASSERT_EQ(events.size(), c.kept) << c.lastFrame;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].line, all[i].line);
            EXPECT_LE(events[i].frame, c.lastFrame);
        }
    }
    std::vector<session::ScriptEvent> none;
    EXPECT_EQ(runner::SetAsideUnreached(1, "empty.txt", &none), "");
}

}  // namespace
