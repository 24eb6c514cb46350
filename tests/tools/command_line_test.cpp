/*
 * Checks how the scene runner's command line is turned into options, without running a scene. Each
 * test hands a list of arguments to Parse, which calls the real parser and returns its verdict,
 * options and message together. Two tests cover accepted lines, from a full single-scene run to
 * defaults, --all and --help; the last walks a table of rejected lines and looks for a telling
 * part of each message. The tests share no state, since every call starts from fresh options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/runner/CommandLine.h"

namespace {

// Keeps the options and message next to the return value, so one call can be checked for success
// and content, with the message printed when it fails unexpectedly.
struct Parsed {
    bool ok;
    runner::Options options;
    std::string error;
};

// Puts a program name in front, as argv[0] is in a real call, so tests list only the arguments.
// The vector is taken by value because of that insertion; it holds pointers to string literals,
// which outlive the call.
Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "scene_runner");
    Parsed parsed;
    parsed.ok = runner::ParseCommandLine(static_cast<int>(args.size()), args.data(),
                                         &parsed.options, &parsed.error);
    return parsed;
}

// Mixes the two spellings of an option, "--set hz=30" and "--set=drawStatistics=1"; in the second
// only the first equals sign ends the option's name. Text and a dump at frame 120 of 120 show that
// the last frame itself is allowed, and a dump at 0 that the start is too.
TEST(CommandLine, FullSingleSceneRun) {
    const Parsed p = Parse({"--scene", "Sticky projectiles", "--frames", "120", "--set", "hz=30",
                            "--set=drawStatistics=1", "--script", "in.txt", "--text", "120",
                            "--dump", "0:start.json", "--dump=120:/tmp/end.json"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.scene, "Sticky projectiles");
    EXPECT_EQ(p.options.frames, 120);
    // An assertion that ends the test here, since the next lines index both elements.
    ASSERT_EQ(p.options.settings.size(), 2u);
    EXPECT_STREQ(p.options.settings[0].field->name, "hz");
    EXPECT_DOUBLE_EQ(p.options.settings[0].number, 30.0);
    EXPECT_STREQ(p.options.settings[1].field->name, "drawStatistics");
    EXPECT_EQ(p.options.scriptPath, "in.txt");
    EXPECT_EQ(p.options.textFrame, 120);
    ASSERT_EQ(p.options.dumps.size(), 2u);
    EXPECT_EQ(p.options.dumps[0].frame, 0);
    EXPECT_EQ(p.options.dumps[0].path, "start.json");
    EXPECT_EQ(p.options.dumps[1].frame, 120);
    EXPECT_EQ(p.options.dumps[1].path, "/tmp/end.json");
    EXPECT_FALSE(p.options.all);
}

TEST(CommandLine, DefaultsAndModes) {
    const Parsed byRow = Parse({"--scene", "3"});
    ASSERT_TRUE(byRow.ok) << byRow.error;
    EXPECT_EQ(byRow.options.frames, 600);
    // Without --text the frame is 0, a value the option itself refuses, so 0 can only mean that no
    // text was asked for.
    EXPECT_EQ(byRow.options.textFrame, 0);
    EXPECT_TRUE(byRow.options.dumps.empty());

    const Parsed all = Parse({"--all", "--frames", "10", "--set", "velocityIterations=20"});
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_TRUE(all.options.all);
    EXPECT_EQ(all.options.frames, 10);
    EXPECT_FALSE(all.options.markdown);
    EXPECT_TRUE(Parse({"--all", "--markdown"}).options.markdown);

    // --help needs nothing else, and wins over what would otherwise be an error.
    EXPECT_TRUE(Parse({"--help"}).options.help);
    EXPECT_TRUE(Parse({"--frames", "5", "--help"}).ok);

    // A path may itself hold colons: only the first one ends the frame.
    const Parsed colon = Parse({"--scene", "0", "--dump", "5:a:b.json", "--frames", "5"});
    ASSERT_TRUE(colon.ok) << colon.error;
    EXPECT_EQ(colon.options.dumps[0].path, "a:b.json");
}

// Each case pairs arguments with a fragment of the message, so a line refused for the wrong reason
// fails as well. Several cases sit just past a limit: text at frame 11 of 10, or a dump at 5 of 4,
// while the test above accepts a dump at 5 of 5. The twenty-digit frame count is too large even
// for a 64-bit integer, so it must be refused rather than wrapped.
TEST(CommandLine, RejectsWhatItCannotUse) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {{}, "choose a scene"},
        {{"--frames", "10"}, "choose a scene"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--scene", "0", "--frames", "0"}, "--frames takes a whole number"},
        {{"--scene", "0", "--frames", "-5"}, "--frames takes a whole number"},
        {{"--scene", "0", "--frames", "12abc"}, "not \"12abc\""},
        {{"--scene", "0", "--frames", "99999999999999999999"}, "--frames takes"},
        {{"--scene", "0", "--set", "hz"}, "--set: expected FIELD=VALUE, not \"hz\""},
        {{"--scene", "0", "--set", "gravity=1"}, "unknown settings field \"gravity\""},
        {{"--scene", "0", "--set", "hz=1000"}, "hz takes a number from 5 to 200"},
        {{"--scene", "0", "--text", "0"}, "--text takes a frame number"},
        {{"--scene", "0", "--frames", "10", "--text", "11"}, "after the last frame (10)"},
        {{"--scene", "0", "--dump", "out.json"}, "--dump takes FRAME:PATH"},
        {{"--scene", "0", "--dump", "5:"}, "--dump takes FRAME:PATH"},
        {{"--scene", "0", "--dump", "x:out.json"}, "--dump takes FRAME:PATH"},
        {{"--scene", "0", "--frames", "4", "--dump", "5:out.json"}, "after the last frame (4)"},
        {{"--all", "--scene", "0"}, "--all runs every scene"},
        {{"--all", "--dump", "1:x.json"}, "--all runs every scene"},
        {{"--all", "--script", "s.txt"}, "--all runs every scene"},
        {{"--all=1"}, "--all takes no value"},
        {{"--scene", "0", "--markdown"}, "--markdown formats the table of --all"},
        {{"--all", "--markdown=yes"}, "--markdown takes no value"},
        // An option of one value given twice: neither value silently wins.
        {{"--scene", "0", "--scene", "1"}, "--scene is given more than once"},
        {{"--scene=0", "--scene", "0"}, "--scene is given more than once"},
        {{"--scene", "0", "--frames", "5", "--frames=6"}, "--frames is given more than once"},
        {{"--scene", "0", "--script", "a", "--script", "b"}, "--script is given more than once"},
        {{"--scene", "0", "--text", "1", "--text", "2"}, "--text is given more than once"},
        {{"--scene", "0", "--fast"}, "unknown option \"--fast\""},
        {{"--scene", "0", "extra"}, "unknown option \"extra\""},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        // The arguments are joined for the failure output, as the loop would otherwise not show
        // which case failed.
        std::string joined;
        for (const char* arg : c.args) {
            joined += std::string(arg) + " ";
        }
        // Non-fatal checks let the remaining cases run after one fails.
        EXPECT_FALSE(p.ok) << joined;
        EXPECT_NE(p.error.find(c.expected), std::string::npos)
            << joined << "-> \"" << p.error << "\"";
    }
}

}  // namespace
