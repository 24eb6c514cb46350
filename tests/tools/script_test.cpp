/*
 * Feeds script texts to ParseScript and checks the events it fills in, or the error text when it
 * refuses. One test walks through a script with every form of line it accepts here, one checks the
 * order of events, one the scripts without events, and the last a table of bad lines. Each call
 * gets its own text and reports through the two output pointers, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/runner/Script.h"

namespace {

using runner::EventKind;
using runner::ScriptEvent;

TEST(Script, ParsesEveryEventKind) {
    const std::string text =
        "# aim and fire\n"
        "10 key q\n"
        "\n"
        "11 keyup q   # released a frame later\n"
        "12 key space\n"
        "12 key left\n"
        "20 down 1.5 -2\n"
        "21 move 3 4e0\n"
        "22 up 3 4\n"
        "30 shiftdown 0 10\n"
        "31 bomb\n"
        "32 set velocityIterations 20\r\n"
        "33 set viewCenter 0,5\n"
        "34 down 1e-320 0\n";  // a subnormal is a number like any other
    // Fourteen lines of text give twelve events, as the comment line and the blank line add none.
    // The index in the checks below therefore runs two behind the line number from "11 keyup q"
    // on.
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(runner::ParseScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 12u);

    EXPECT_EQ(events[0].kind, EventKind::Key);
    EXPECT_EQ(events[0].key, 'q');
    EXPECT_EQ(events[0].frame, 10);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].kind, EventKind::KeyUp);
    // Blanks separate the words of a line, so the space bar has to be spelled "space"; it still
    // arrives as the plain character in key.
    EXPECT_EQ(events[2].key, ' ');
    EXPECT_EQ(events[3].kind, EventKind::SpecialKey);
    EXPECT_EQ(events[3].specialKey, 100);
    EXPECT_EQ(events[4].kind, EventKind::MouseDown);
    EXPECT_FLOAT_EQ(events[4].x, 1.5f);
    EXPECT_FLOAT_EQ(events[4].y, -2.0f);
    EXPECT_EQ(events[5].kind, EventKind::MouseMove);
    EXPECT_FLOAT_EQ(events[5].y, 4.0f);
    EXPECT_EQ(events[6].kind, EventKind::MouseUp);
    EXPECT_EQ(events[7].kind, EventKind::ShiftMouseDown);
    EXPECT_EQ(events[8].kind, EventKind::Bomb);
    EXPECT_EQ(events[9].kind, EventKind::Set);
    EXPECT_STREQ(events[9].setting.field->name, "velocityIterations");
    // This line ends in "\r\n", and the carriage return must not become part of the number.
    EXPECT_DOUBLE_EQ(events[9].setting.number, 20.0);
    // The comma in "0,5" parts x from y: x is 0 and y is 5, not the decimal 0.5.
    EXPECT_DOUBLE_EQ(events[10].setting.y, 5.0);
    EXPECT_EQ(events[11].kind, EventKind::MouseDown);
    // 1e-320 is far below the smallest float, so the bounds allow zero as well as a tiny positive
    // value.
    EXPECT_GE(events[11].x, 0.0f);
    EXPECT_LT(events[11].x, 1e-30f);
}

// Frame 2 holds a then d, and frame 5 holds b then c, which gives "adbc". A sort that is not
// stable could swap the keys within a frame.
TEST(Script, OrdersByFrameKeepingFileOrderWithinAFrame) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(runner::ParseScript("5 key b\n2 key a\n5 key c\n2 key d\n", &events, &error));
    std::string keys;
    for (const ScriptEvent& event : events) {
        keys += static_cast<char>(event.key);
    }
    EXPECT_EQ(keys, "adbc");
}

TEST(Script, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    // The vector starts with one event, so the checks for emptiness also prove that parsing drops
    // what the caller left in it.
    std::vector<ScriptEvent> events{ScriptEvent{}};
    std::string error;
    ASSERT_TRUE(runner::ParseScript("", &events, &error));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(runner::ParseScript("# nothing\n   \n\t# still nothing", &events, &error));
    EXPECT_TRUE(events.empty());
}

TEST(Script, MalformedLinesNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"key q\n", "line 1: \"key\" is not a frame number"},
        {"1 key q\n0 key q\n", "line 2: \"0\" is not a frame number"},
        {"-3 bomb\n", "line 1: \"-3\" is not a frame number"},
        {"2147483648 bomb\n", "line 1: \"2147483648\" is not a frame number (1 to 100000000)"},
        {"\n\n7\n", "line 3: an event is missing"},
        {"1 jump\n", "line 1: unknown event \"jump\""},
        {"1 key\n", "line 1: expected \"FRAME key C\""},
        {"1 key q w\n", "line 1: expected \"FRAME key C\""},
        {"1 key qq\n", "line 1: \"qq\" is not a key"},
        {"1 keyup left\n", "line 1: the program passes no release of \"left\""},
        {"1 down 3\n", "line 1: expected \"FRAME down X Y\""},
        {"1 move 3 y\n", "line 1: \"y\" is not a world coordinate"},
        {"1 up nan 0\n", "line 1: \"nan\" is not a world coordinate"},
        {"1 shiftdown 0 inf\n", "\"inf\" is not a world coordinate"},
        {"1 down 1e300 0\n", "\"1e300\" is not a world coordinate"},
        {"1 bomb now\n", "line 1: expected \"FRAME bomb\""},
        {"1 set hz\n", "line 1: expected \"FRAME set FIELD VALUE\""},
        {"1 set hz 0\n", "line 1: hz takes a number from 5 to 200"},
        {"1 set pause 2\n", "line 1: pause takes 0 or 1"},
        {"1 set warm 1\n", "line 1: unknown settings field \"warm\""},
        {"1 key # the key is a comment\n", "line 1: expected \"FRAME key C\""},
    };
    // A fresh vector and string for each case keep one error from satisfying the next.
    for (const Case& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(runner::ParseScript(c.text, &events, &error)) << c.text;
        // The expected text may be any part of the message, which lets some cases leave out the
        // line prefix or the range at the end.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "-> \"" << error << "\"";
    }
}

}  // namespace
