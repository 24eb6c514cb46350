// What the program remembers between runs: its file's text both ways, the texts it refuses
// whole, and where the file lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/RememberedState.h"
#include "framework/SettingsTable.h"

namespace {

TEST(RememberedState, ReadsBackWhatItWrites) {
    RememberedState state;
    state.width = 900;
    state.height = 600;
    state.hasPosition = true;
    // Zero is a position like any other, so hasPosition, not the coordinates, tells whether one is
    // held.
    state.x = 0;
    state.y = 40;
    state.scene = "Theo Jansen's Walker";
    Settings settings;
    settings.drawAABBs = 1;
    settings.drawShapes = 0;
    state.TakeSwitches(settings);

    RememberedState read;
    std::string error;
    ASSERT_TRUE(ParseRememberedState(FormatRememberedState(state), &read, &error)) << error;
    EXPECT_EQ(read.width, 900);
    EXPECT_EQ(read.height, 600);
    EXPECT_TRUE(read.hasPosition);
    EXPECT_EQ(read.x, 0);
    EXPECT_EQ(read.y, 40);
    EXPECT_EQ(read.scene, "Theo Jansen's Walker");
    Settings restored;
    restored.drawJoints = 0;  // a switch the file holds as 1
    read.ApplySwitches(&restored);
    EXPECT_EQ(restored.drawAABBs, 1);
    EXPECT_EQ(restored.drawShapes, 0);
    EXPECT_EQ(restored.drawJoints, 1);
    EXPECT_EQ(restored.velocityIterations, Settings().velocityIterations);  // not a switch
}

// The run state (paused, a single step pending, where the view looks) is the run's, not a
// setting: a file written mid-pause or after panning holds none of it, and a file that names
// it is refused rather than starting the next run paused.
TEST(RememberedState, NeverHoldsTheRunState) {
    Settings settings;
    settings.pause = 1;
    settings.singleStep = 1;
    settings.viewCenter.Set(12.0f, -3.0f);
    RememberedState state;
    state.TakeSwitches(settings);
    const std::string text = FormatRememberedState(state);
    // Walking the table instead of a list of names brings a newly added RunState field under this
    // test with no change here. The search is for the bare name anywhere in the text, so a written
    // name that merely contained it would fail too.
    for (const SettingField& field : SettingsTable()) {
        if (field.role == SettingRole::RunState) {
            EXPECT_EQ(text.find(field.name), std::string::npos) << field.name << " in\n" << text;
            RememberedState read;
            std::string error;
            EXPECT_FALSE(ParseRememberedState(std::string(field.name) + " 1\n", &read, &error))
                << field.name;
        }
    }
}

TEST(RememberedState, EveryLineIsOptionalAndCommentsAndBlankLinesAreSkipped) {
    RememberedState read;
    read.width = 5;  // overwritten by the file's (empty) state
    std::string error;
    ASSERT_TRUE(ParseRememberedState("# nothing\n\n   \r\n", &read, &error)) << error;
    // A successful parse replaces the whole state: the 5 set above gives way to 0, the width of a
    // text with no size line.
    EXPECT_EQ(read.width, 0);
    EXPECT_FALSE(read.hasPosition);
    EXPECT_TRUE(read.scene.empty());
    EXPECT_TRUE(read.switches.empty());

    // Blanks around the value and the carriage return go, while those between its words stay.
    ASSERT_TRUE(ParseRememberedState("scene   Time of Impact  \r\n", &read, &error)) << error;
    EXPECT_EQ(read.scene, "Time of Impact");
}

TEST(RememberedState, RefusesTheWholeFileForOneBadLine) {
    // Each error is compared whole, with its line number and the offending value in quotes. Bytes
    // that do not print come back escaped: the ESC in the last row is reported as the four
    // characters \x1B.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"size 640 480\nsize 800 600\n", "line 2: \"size\" is given twice"},
        {"size 0 480\n", "line 1: \"size\" cannot be \"0 480\""},
        {"size 16385 480\n", "line 1: \"size\" cannot be \"16385 480\""},
        {"size 640\n", "line 1: \"size\" cannot be \"640\""},
        {"size 640 480 1\n", "line 1: \"size\" cannot be \"640 480 1\""},
        {"position -1 0\n", "line 1: \"position\" cannot be \"-1 0\""},
        {"scene\n", "line 1: \"scene\" cannot be \"\""},
        {"drawShapes 2\n", "line 1: \"drawShapes\" cannot be \"2\""},
        {"hz 30\n", "line 1: unknown setting \"hz\""},  // not a drawing switch
        {"\x1b[2J\xff 1\n", "line 1: unknown setting \"\\x1B[2J\\xFF\""},
    };
    for (const auto& c : cases) {
        RememberedState read;
        // A marker value: a success clears what the text leaves out, but a refusal has to leave
        // the caller's state untouched.
        read.scene = "kept";
        std::string error;
        EXPECT_FALSE(ParseRememberedState(c.text, &read, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(read.scene, "kept") << "a refused file changed the state";
    }
}

TEST(RememberedState, LivesUnderXdgConfigHomeOrElseHomesConfig) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // A later setenv may overwrite what getenv returned, so the values are copied first. The
    // pointers serve afterwards just to tell a variable that was unset from one that was empty.
    const std::string oldConfig = savedConfig != nullptr ? savedConfig : "";
    const char* savedHome = std::getenv("HOME");
    const std::string oldHome = savedHome != nullptr ? savedHome : "";

    setenv("HOME", "/home/u", 1);
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(RememberedStatePath(), "/x/config/scenelab/settings");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not a usable base
    EXPECT_EQ(RememberedStatePath(), "/home/u/.config/scenelab/settings");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RememberedStatePath(), "/home/u/.config/scenelab/settings");
    unsetenv("HOME");
    EXPECT_EQ(RememberedStatePath(), "");

    // Both variables are unset at this point, so one that was absent at the start is absent again
    // without a step of its own. The checks above are EXPECTs, which do not return early, so this
    // is reached even after one fails.
    if (savedConfig != nullptr) {
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    }
    if (savedHome != nullptr) {
        setenv("HOME", oldHome.c_str(), 1);
    }
}

TEST(RememberedState, SavingMakesTheDirectoryAndLoadingAMissingFileIsNoError) {
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/remembered_state_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Neither "deeper" nor "scenelab" exists yet, so the save has to make both levels.
    const std::string path = std::string(pattern) + "/deeper/scenelab/settings";
    RememberedState state;
    std::string error;
    // False with an empty error marks a file that is not there, while a real failure fills the
    // error, as the oversized file does below.
    EXPECT_FALSE(LoadRememberedState(path, &state, &error));
    EXPECT_EQ(error, "");

    state.width = 700;
    state.height = 500;
    ASSERT_TRUE(SaveRememberedState(path, state, &error)) << error;
    RememberedState read;
    ASSERT_TRUE(LoadRememberedState(path, &read, &error)) << error;
    EXPECT_EQ(read.width, 700);

    // A file far longer than any the program writes is not read.
    std::ofstream(path) << std::string(100000, '#');
    // The text is one long comment line, which the parser would skip, so its length alone causes
    // the refusal. The temporary stream closed at the end of its statement, so the bytes are
    // written before the load.
    EXPECT_FALSE(LoadRememberedState(path, &read, &error));
    EXPECT_EQ(error, "Could not read file " + path + ": it is larger than 65536 bytes");
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}

}  // namespace
