/*
 * Tests the script reader, ParseScript, and the writer, FormatScriptEvent, that must agree with
 * it. A script is text with one event on a line: a frame number, the event's word and its
 * arguments. The reader fills a vector of ScriptEvent ordered by frame, or returns false and puts
 * a message in the error string. The tests go from accepted forms and their order, through the
 * messages for refused lines, to a round trip in which events are written as text, read back and
 * compared field by field. Settings reach the events through the field and value held in their
 * setting member.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/Script.h"

namespace {

using session::EventKind;
using session::ScriptEvent;

TEST(Script, ParsesEveryEventKind) {
    // Fourteen lines give twelve events, since the comment line and the blank line yield none. The
    // line that sets velocityIterations ends in a carriage return and a newline, and its value
    // must still read as 20.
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
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(session::ParseScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 12u);

    EXPECT_EQ(events[0].kind, EventKind::Key);
    EXPECT_EQ(events[0].key, 'q');
    EXPECT_EQ(events[0].frame, 10);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].kind, EventKind::KeyUp);
    EXPECT_EQ(events[2].key, ' ');
    EXPECT_EQ(events[3].kind, EventKind::SpecialKey);
    // Both events of frame 12 are keys by name, but space is an ordinary character held in key,
    // while left becomes a SpecialKey with its code in specialKey.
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
    EXPECT_DOUBLE_EQ(events[9].setting.number, 20.0);
    EXPECT_DOUBLE_EQ(events[10].setting.y, 5.0);
    EXPECT_EQ(events[11].kind, EventKind::MouseDown);
    // 1e-320 is smaller than the smallest positive float, so the stored x may come out as zero.
    // The two bounds allow that and still catch a negative or larger value.
    EXPECT_GE(events[11].x, 0.0f);
    EXPECT_LT(events[11].x, 1e-30f);
}

TEST(Script, OrdersByFrameKeepingFileOrderWithinAFrame) {
    std::vector<ScriptEvent> events;
    std::string error;
    // Frames 5 and 2 alternate in the text. Ordered by frame, a and d come first and then b and c,
    // giving adbc; a sort that is not stable could swap the two keys within a frame.
    ASSERT_TRUE(session::ParseScript("5 key b\n2 key a\n5 key c\n2 key d\n", &events, &error));
    std::string keys;
    for (const ScriptEvent& event : events) {
        keys += static_cast<char>(event.key);
    }
    EXPECT_EQ(keys, "adbc");
}

TEST(Script, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    // The vector starts with one event in it, so an empty result shows that ParseScript replaces
    // what the caller passed in rather than adding to it.
    std::vector<ScriptEvent> events{ScriptEvent{}};
    std::string error;
    ASSERT_TRUE(session::ParseScript("", &events, &error));
    EXPECT_TRUE(events.empty());
    // The last line has a tab before its # and no newline after it, and must still be taken as a
    // comment.
    ASSERT_TRUE(session::ParseScript("# nothing\n   \n\t# still nothing", &events, &error));
    EXPECT_TRUE(events.empty());
}

TEST(Script, MalformedLinesNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"key q\n", "line 1: \"key\" is not a frame number"},
        {"1 key q\n0 key q\n",
         "line 2: frame 0 is before the run: only scene, world, seed and set"},
        {"-3 bomb\n", "line 1: \"-3\" is not a frame number"},
        {"2147483648 bomb\n", "line 1: \"2147483648\" is not a frame number (0 to 100000000)"},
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
        {"1 pause\n", "line 1: expected \"FRAME pause 0|1\""},
        {"1 pause 2\n", "line 1: pause takes 0 or 1, not \"2\""},
        {"1 singlestep yes\n", "line 1: singlestep takes 0 or 1"},
        {"1 view 3\n", "line 1: expected \"FRAME view X Y\""},
        {"1 view 3 nan\n", "line 1: \"nan\" is not a world coordinate"},
        {"0 pause 1\n", "line 1: frame 0 is before the run"},
        {"1 key # the key is a comment\n", "line 1: expected \"FRAME key C\""},
        {"1 key 0x1G\n", "line 1: \"0x1G\" is not a key"},
        {"0 bomb\n", "line 1: frame 0 is before the run"},
        {"5 world w.json\n", "line 1: a world document is the scene a run starts with"},
        {"0 scene\n", "line 1: expected \"FRAME scene NAME\""},
        {"3 restart now\n", "line 1: expected \"FRAME restart\""},
        {"3 back\n", "line 1: expected \"FRAME back N\""},
        {"3 back 0\n", "line 1: \"0\" is not a number of frames (1 to"},
        {"3 back -2\n", "line 1: \"-2\" is not a number of frames"},
        {"3 timeline x\n", "line 1: \"x\" is not a number of frames (0 to"},
        {"3 speed 3\n", "line 1: \"3\" is not a speed (1, 1/2, 1/4, 1/8, 2 or 4)"},
        {"3 speed 1/3\n", "\"1/3\" is not a speed"},
        {"0 speed 2\n", "line 1: frame 0 is before the run"},
        {"4 seed 7\n",
         "line 1: the seed is where a run's random numbers start: give it at frame 0"},
        {"0 seed\n", "line 1: expected \"FRAME seed N\""},
        {"0 seed -1\n", "line 1: \"-1\" is not a seed (0 to 4294967295)"},
        {"0 seed 4294967296\n", "line 1: \"4294967296\" is not a seed"},
    };
    for (const Case& c : cases) {
        // A fresh error string for each case keeps a message left by an earlier one from
        // satisfying the search.
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(session::ParseScript(c.text, &events, &error)) << c.text;
        // The expected text need only occur somewhere in the message, so a case can leave out the
        // line number or the list of accepted values that follows.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "-> \"" << error << "\"";
    }
}

TEST(Script, ErrorsQuoteAtMostEightyCharactersAndShowANulByte) {
    // The text is a std::string because a C string would end at the NUL byte; the first case
    // passes its length for the same reason.
    struct Case {
        std::string text;
        std::string error;
    };
    // Ten million characters make it plain if a message copies the whole word: the quoted part
    // must stop after 80 characters and go on with three dots.
    const std::string longWord(10 * 1000 * 1000, 'x');
    const Case cases[] = {
        {std::string("1 jump\0ed 2\n", 13), "line 1: unknown event \"jump\\0ed\" (events:"},
        {"1 " + longWord + "\n",
         "line 1: unknown event \"" + std::string(80, 'x') + "...\" (events:"},
        {"1 set hz " + longWord + "\n", "\"" + std::string(80, 'x') + "...\""},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(session::ParseScript(c.text, &events, &error));
        // Only the first 200 characters are printed on failure, so a message that did carry the
        // long word would not flood the test log.
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 400u);
    }
}

TEST(Script, HeadNamesTheSceneAndSettingsAndLaterLinesSwitchAndRestart) {
    // A scene name or world path runs to the end of its line: spaces inside it stay, and the two
    // after Walker are dropped. Frame 0 describes how the run starts, and the lines from frame 4
    // on act while it is going.
    const std::string text =
        "0 scene Theo Jansen's Walker  \n"
        "0 world dumps/a world.json\n"
        "0 set hz 30\n"
        "4 scene Sticky projectiles\n"
        "5 restart\n"
        "6 key 0x01\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(session::ParseScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, EventKind::Scene);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].name, "Theo Jansen's Walker");
    EXPECT_EQ(events[1].kind, EventKind::World);
    EXPECT_EQ(events[1].name, "dumps/a world.json");
    EXPECT_EQ(events[2].kind, EventKind::Set);
    EXPECT_EQ(events[3].name, "Sticky projectiles");
    EXPECT_EQ(events[4].kind, EventKind::Restart);
    // A key may also be given as a hexadecimal code, which lets a script name characters that
    // cannot be typed on a line.
    EXPECT_EQ(events[5].key, 0x01);
}

// What the program records reads back as the same events: every key, exact coordinates.
TEST(Script, FormattedEventsReadBackAsThemselves) {
    std::vector<ScriptEvent> written;
    ScriptEvent seed;
    seed.kind = EventKind::Seed;
    // 4294967295 is the largest seed accepted, and it needs an unsigned 32-bit value to survive.
    // The event keeps its default frame, as a seed is valid only at frame 0.
    seed.seed = 4294967295u;
    written.push_back(seed);
    for (int key = 0; key < 256; ++key) {
        ScriptEvent event;
        // Frames run from 1 to 256, because frame 0 refuses keys and because rising frames keep
        // the reader's ordering equal to the order written. Even codes go out as presses and odd
        // ones as releases, so the newline (10) is tested as a press and # (35) as a release.
        event.frame = 1 + key;
        event.kind = key % 2 == 0 ? EventKind::Key : EventKind::KeyUp;
        event.key = static_cast<unsigned char>(key);
        written.push_back(event);
    }
    // The coordinates are floats that a fixed small number of decimals would change, such as 1/3
    // or 1e-7; they must come back equal, not merely close.
    const struct {
        EventKind kind;
        float x;
        float y;
        int special;
        const char* name;
    } others[] = {
        {EventKind::MouseDown, 0.1f, -123.456789f, 0, ""},
        {EventKind::ShiftMouseDown, 1e-7f, 3.0f, 0, ""},
        {EventKind::MouseMove, -0.0f, 999999.9f, 0, ""},
        {EventKind::MouseUp, 1.0f / 3.0f, 2.0f / 3.0f, 0, ""},
        {EventKind::SpecialKey, 0, 0, 102, ""},
        {EventKind::SpecialKey, 0, 0, 107, ""},  // End, which shows everything
        {EventKind::Bomb, 0, 0, 0, ""},
        {EventKind::Restart, 0, 0, 0, ""},
        {EventKind::Scene, 0, 0, 0, "Theo Jansen's Walker"},
        {EventKind::Back, 0, 0, 0, ""},
        {EventKind::Timeline, 0, 0, 0, ""},
    };
    for (const auto& other : others) {
        ScriptEvent event;
        event.frame = 300;
        event.kind = other.kind;
        event.x = other.x;
        event.y = other.y;
        event.specialKey = other.special;
        event.name = other.name;
        // The amount is set on kinds that do not write one too, so the comparison below can check
        // that they read back with 0.
        event.amount = 7;
        written.push_back(event);
    }
    // The run state: pause and single step, 0 or 1, and the view's exact centre.
    written.push_back(session::PauseEvent(1));
    written.push_back(session::SingleStepEvent(0));
    ScriptEvent view;
    view.kind = EventKind::View;
    view.x = -1.0f / 3.0f;
    view.y = 999999.9f;
    written.push_back(view);
    // The three run state events were built without a frame, and pause, single step and view are
    // refused at frame 0, so they are moved to 300. Their addresses stay valid only because
    // nothing is added to the vector inside this loop.
    for (ScriptEvent* runState :
         {&written[written.size() - 3], &written[written.size() - 2], &written.back()}) {
        runState->frame = 300;
    }
    for (const session::RunSpeed& speed : session::k_runSpeeds) {
        ScriptEvent event;
        event.frame = 300;
        event.kind = EventKind::Speed;
        event.speed = speed.steps;
        written.push_back(event);
    }
    // These go through the FIELD=VALUE form to fill in the setting. The last one stays a Set event
    // on the pause field, distinct from the Pause event written above.
    for (const char* assignment : {"hz=33.3333321", "viewCenter=-1.5,0.100000001", "pause=1"}) {
        ScriptEvent event;
        event.frame = 301;
        event.kind = EventKind::Set;
        std::string why;
        ASSERT_TRUE(session::ParseSettingAssignment(assignment, &event.setting, &why)) << why;
        written.push_back(event);
    }

    std::string text;
    for (const ScriptEvent& event : written) {
        text += session::FormatScriptEvent(event) + "\n";
    }
    std::vector<ScriptEvent> read;
    std::string error;
    ASSERT_TRUE(session::ParseScript(text, &read, &error)) << error << "\n" << text;
    // Stops the test on a wrong count, since the loop below uses one index for both vectors.
    ASSERT_EQ(read.size(), written.size());
    // Pairing by index works because the written frames never go down: 0, then 1 to 256, then 300,
    // then 301.
    for (size_t i = 0; i < read.size(); ++i) {
        const ScriptEvent& a = written[i];
        const ScriptEvent& b = read[i];
        SCOPED_TRACE(session::FormatScriptEvent(a));
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.key, a.key);
        EXPECT_EQ(b.specialKey, a.specialKey);
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.name, a.name);
        const bool carriesAmount = a.kind == EventKind::Back || a.kind == EventKind::Timeline ||
                                   a.kind == EventKind::Pause || a.kind == EventKind::SingleStep;
        // Only these four kinds carry an amount in their text. A Bomb written with 7 must
        // therefore read back as 0, while a Back keeps its 7.
        EXPECT_EQ(b.amount, carriesAmount ? a.amount : 0);
        EXPECT_EQ(b.speed, a.speed);
        EXPECT_EQ(b.seed, a.seed);
        // Compares pointers, so both events must refer to the same field entry, not just to equal
        // names.
        EXPECT_EQ(b.setting.field, a.setting.field);
        // Setting values are held in double but compared as float, so the text needs only enough
        // digits to restore the float.
        EXPECT_EQ(static_cast<float>(b.setting.number), static_cast<float>(a.setting.number));
        EXPECT_EQ(static_cast<float>(b.setting.x), static_cast<float>(a.setting.x));
        EXPECT_EQ(static_cast<float>(b.setting.y), static_cast<float>(a.setting.y));
    }
}

}  // namespace
