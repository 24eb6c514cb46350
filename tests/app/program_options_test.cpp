// The program's own options come off the command line; the window toolkit gets the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramOptions.h"

namespace {

struct Taken {
    bool ok = false;
    ProgramOptions options;
    std::vector<std::string> left;
    std::string error;
};

Taken Take(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    Taken taken;
    taken.ok = TakeProgramOptions(&argc, argv.data(), &taken.options, &taken.error);
    for (int i = 0; i < argc; ++i) {
        taken.left.push_back(argv[i]);
    }
    if (taken.ok) {
        EXPECT_EQ(argv[argc], nullptr);
    }
    return taken;
}

TEST(ProgramOptions, WorldAndRecordComeOffAndEverythingElseStaysInOrder) {
    const Taken taken = Take({"scenelab", "-display", ":1", "--world", "a b.json", "-geometry",
                              "800x600", "--record=run.txt", "-sync"});
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_EQ(taken.options.worldPath, "a b.json");
    EXPECT_EQ(taken.options.recordPath, "run.txt");
    EXPECT_EQ(taken.left, (std::vector<std::string>{"scenelab", "-display", ":1", "-geometry",
                                                    "800x600", "-sync"}));

    const Taken none = Take({"scenelab", "--worldly", "-iconic"});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.options.worldPath, "");
    EXPECT_EQ(none.left, (std::vector<std::string>{"scenelab", "--worldly", "-iconic"}));
}

TEST(ProgramOptions, AnOptionWithoutItsFileOrGivenTwiceIsRefused) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"scenelab", "--world"}, "--world needs a file name"},
        {{"scenelab", "--world="}, "--world needs a file name"},
        {{"scenelab", "--record", ""}, "--record needs a file name"},
        {{"scenelab", "--world", "a.json", "--world=b.json"}, "--world is given more than once"},
    };
    for (const auto& c : cases) {
        const Taken taken = Take(c.args);
        EXPECT_FALSE(taken.ok) << c.error;
        EXPECT_EQ(taken.error, c.error);
    }
}

}  // namespace
