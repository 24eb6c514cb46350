// The program's own options come off the command line; the window toolkit gets the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramOptions.h"

namespace {

// What one run of the option parser left behind: its result, the options it filled in, the
// arguments it did not take and its error text. The tests read only this, since the argument array
// itself ends with Take.
struct Taken {
    bool ok = false;
    ProgramOptions options;
    // Starts with the program's name, which is never taken, so a line with nothing for the toolkit
    // leaves one entry, not none.
    std::vector<std::string> left;
    std::string error;
};

// Taken by value because the parser gets writable pointers into these strings, as main does; the
// copy keeps them alive for the whole call.
Taken Take(std::vector<std::string> args) {
    std::vector<char*> argv;
    // By reference: a pointer into a loop copy would dangle as soon as the next argument was
    // reached.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // The closing null that main's argv has. It is not counted, so argc comes from args: two
    // arguments give argc 2 and an argv of three entries.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    Taken taken;
    taken.ok = TakeProgramOptions(&argc, argv.data(), &taken.options, &taken.error);
    // By now argc is the count the parser wrote back, so this copies only what it kept, before
    // args goes away.
    for (int i = 0; i < argc; ++i) {
        taken.left.push_back(argv[i]);
    }
    // The shortened list must be closed by a null at its new end. In the first test nine arguments
    // shrink to six, so argv[6] has to be null. A refused line makes no such promise.
    if (taken.ok) {
        EXPECT_EQ(argv[argc], nullptr);
    }
    return taken;
}

TEST(ProgramOptions, WorldAndRecordComeOffAndEverythingElseStaysInOrder) {
    // Covers both spellings, the value as the next argument and after an equals sign, and a file
    // name with a space, which stays one argument.
    const Taken taken = Take({"scenelab", "-display", ":1", "--world", "a b.json", "-geometry",
                              "800x600", "--record=run.txt", "-sync"});
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_EQ(taken.options.worldPath, "a b.json");
    EXPECT_EQ(taken.options.recordPath, "run.txt");
    EXPECT_EQ(taken.left, (std::vector<std::string>{"scenelab", "-display", ":1", "-geometry",
                                                    "800x600", "-sync"}));

    const Taken none = Take({"scenelab", "-iconic", "-gldebug"});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.options.worldPath, "");
    EXPECT_FALSE(none.options.unknownOption);
    EXPECT_EQ(none.left, (std::vector<std::string>{"scenelab", "-iconic", "-gldebug"}));
}

// The toolkit's options have one dash; an argument with two that is not the program's is a
// mistyped option, not something to pass on.
TEST(ProgramOptions, AnUnknownDoubleDashOptionIsRefusedAndSaysSo) {
    // The unknown option stands first, last, after a valid option, and as two bare dashes.
    // "--worldly=b.json" also shows that a name merely beginning with "--world" does not match it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scenelab", "--worldly", "-iconic"},
          std::vector<std::string>{"scenelab", "-iconic", "--bogus-option"},
          std::vector<std::string>{"scenelab", "--world", "a.json", "--worldly=b.json"},
          std::vector<std::string>{"scenelab", "--"}}) {
        const Taken taken = Take(args);
        EXPECT_FALSE(taken.ok) << args[1];
        EXPECT_TRUE(taken.options.unknownOption) << args[1];
        // The unknown option is the last argument, except in the first list, which ends in
        // "-iconic". The message quotes it whole, including any "=b.json".
        const std::string& unknown = args.back() == "-iconic" ? args[1] : args.back();
        EXPECT_EQ(taken.error, "unknown option \"" + unknown + "\"");
    }
    // Other refusals are not unknown options; --help still wins over one.
    EXPECT_FALSE(Take({"scenelab", "--size", "9"}).options.unknownOption);
    EXPECT_TRUE(Take({"scenelab", "--bogus-option", "--help"}).options.help);
}

TEST(ProgramOptions, ReplayComesOffWithItsFile) {
    const Taken taken = Take({"scenelab", "--replay", "run.txt", "-sync", "--record=more.txt"});
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_EQ(taken.options.replayPath, "run.txt");
    EXPECT_EQ(taken.options.recordPath, "more.txt");
    EXPECT_EQ(taken.left, (std::vector<std::string>{"scenelab", "-sync"}));
}

TEST(ProgramOptions, SizeAndFreshComeOff) {
    const Taken taken = Take({"scenelab", "--size", "900x600", "-iconic", "--fresh"});
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_EQ(taken.options.width, 900);
    EXPECT_EQ(taken.options.height, 600);
    EXPECT_TRUE(taken.options.fresh);
    EXPECT_EQ(taken.left, (std::vector<std::string>{"scenelab", "-iconic"}));

    // Both ends of the allowed range in one size; 0 and 16385 are refused in the last test.
    const Taken limits = Take({"scenelab", "--size=1x16384"});
    ASSERT_TRUE(limits.ok) << limits.error;
    EXPECT_EQ(limits.options.width, 1);
    EXPECT_EQ(limits.options.height, 16384);
    EXPECT_FALSE(limits.options.fresh);
}

TEST(ProgramOptions, StepBudgetComesOffAsMilliseconds) {
    const struct {
        std::vector<std::string> args;
        float milliseconds;
    } cases[] = {
        {{"scenelab", "--step-budget", "250", "-iconic"}, 250.0f},
        {{"scenelab", "--step-budget=2.5"}, 2.5f},
        {{"scenelab", "--step-budget", "1"}, 1.0f},              // the table's limits
        {{"scenelab", "--step-budget", "3600000"}, 3600000.0f},  // are taken
        {{"scenelab", "-iconic"}, 0.0f},                         // not given: 0
    };
    for (const auto& c : cases) {
        const Taken taken = Take(c.args);
        ASSERT_TRUE(taken.ok) << c.args[1] << ": " << taken.error;
        // Exact comparison is sound here, as a float holds 2.5 and whole numbers up to 16777216
        // without rounding.
        EXPECT_EQ(taken.options.stepBudgetMs, c.milliseconds) << c.args[1];
        // The program's name alone is left, or two entries when the list ends in "-iconic".
        EXPECT_EQ(taken.left.size(), c.args.back() == "-iconic" ? 2u : 1u) << c.args[1];
    }
}

TEST(ProgramOptions, AStepBudgetThatIsNotAPositiveFiniteNumberInRangeIsRefused) {
    // 0.5 and 3600001 lie just outside the range. The nan spellings matter because every ordered
    // comparison with NaN is false, so a check that only rejects values below 1 or above 3600000
    // would let them through.
    for (const char* budget : {"0", "-5", "0.5", "3600001", "1e30", "inf", "nan", "-nan", "abc",
                               "250ms", " 250", "1,5"}) {
        const Taken taken = Take({"scenelab", "--step-budget", budget});
        EXPECT_FALSE(taken.ok) << budget;
        EXPECT_EQ(taken.error,
                  "--step-budget takes a number of milliseconds from 1 to 3600000 (as 250), "
                  "not \"" +
                      std::string(budget) + "\"");
    }
}

TEST(ProgramOptions, HelpAnywhereWinsOverEverythingElse) {
    // In the last list "--world" lacks a file name and the size is out of range, yet help still
    // makes the result a success.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scenelab", "--help"},
          std::vector<std::string>{"scenelab", "-display", ":1", "-h"},
          std::vector<std::string>{"scenelab", "--world", "--size=0x0", "--help"}}) {
        const Taken taken = Take(args);
        EXPECT_TRUE(taken.ok) << taken.error;
        EXPECT_TRUE(taken.options.help);
    }
    const std::string usage = ProgramUsage();
    // The usage names 1000 as the budget when none is given, while the parsed option stays 0, so 0
    // has to be read as "not given".
    for (const char* option : {"--world FILE", "--record FILE", "--replay FILE", "--size WxH",
                               "--step-budget MS", "1 to 3600000; 1000 when not given", "--fresh",
                               "--help", "freeglut", "$XDG_CONFIG_HOME/scenelab/settings"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(ProgramOptions, AnOptionWithoutItsFileOrGivenTwiceIsRefused) {
    // A value can be missing in three ways: nothing follows, nothing after the equals sign, or an
    // empty argument. Repeats are caught even when the two spellings are mixed.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"scenelab", "--world"}, "--world needs a file name"},
        {{"scenelab", "--world="}, "--world needs a file name"},
        {{"scenelab", "--record", ""}, "--record needs a file name"},
        {{"scenelab", "--replay"}, "--replay needs a file name"},
        {{"scenelab", "--replay=a.txt", "--replay", "b.txt"}, "--replay is given more than once"},
        {{"scenelab", "--world", "a.json", "--world=b.json"}, "--world is given more than once"},
        {{"scenelab", "--size"}, "--size needs a size"},
        {{"scenelab", "--step-budget"}, "--step-budget needs a number of milliseconds"},
        {{"scenelab", "--step-budget="}, "--step-budget needs a number of milliseconds"},
        {{"scenelab", "--step-budget", "5", "--step-budget=6"},
         "--step-budget is given more than once"},
        {{"scenelab", "--fresh", "--fresh"}, "--fresh is given more than once"},
        {{"scenelab", "--fresh=yes"}, "--fresh takes no value"},
    };
    for (const auto& c : cases) {
        const Taken taken = Take(c.args);
        EXPECT_FALSE(taken.ok) << c.error;
        EXPECT_EQ(taken.error, c.error);
    }
}

TEST(ProgramOptions, ASizeOutsideOneTo16384OrNotWxHIsRefused) {
    // Only plain digits around one lowercase x pass: "9e2x600" is refused although 9e2 equals 900.
    for (const char* size : {"0x600", "900x0", "900", "900x", "x600", "900x600x2", "-900x600",
                             "900X600", "16385x600", "900x 600", "9e2x600"}) {
        const Taken taken = Take({"scenelab", "--size", size});
        EXPECT_FALSE(taken.ok) << size;
        // Wrong form and wrong range share one message, which repeats the argument as typed, inner
        // space included.
        EXPECT_EQ(taken.error,
                  "--size takes WIDTHxHEIGHT in pixels, each from 1 to 16384 "
                  "(as 900x600), not \"" +
                      std::string(size) + "\"");
    }
}

}  // namespace
