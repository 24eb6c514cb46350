// The runner's picture options on the command line: what each takes, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/runner/CommandLine.h"

namespace {

// Runs the runner's command-line parser on argument lists and checks either the options it fills
// in or the reason it gives for refusing. The tests that parse go through one helper, which
// supplies the program name and hands back both the options and the error text. An empty error
// means the line was accepted, so tests of good input check that before they look at any option.
runner::Options Parse(std::vector<std::string> args, std::string* error) {
    // Inserted before the pointers below are taken, since inserting moves the strings and would
    // leave those pointers dangling. The list is a copy, so the caller's stays as it was.
    args.insert(args.begin(), "scene_runner");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    runner::Options options;
    *error = "";
    // A refusal must carry a message, or a caller testing for an empty error would take it for
    // success.
    if (!runner::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &options, error)) {
        EXPECT_FALSE(error->empty());
    }
    return options;
}

TEST(PictureOptions, RepeatedPicturesAndAVideoRangeAreTaken) {
    std::string error;
    const runner::Options options =
        Parse({"--scene", "Tumbler", "--frames", "100", "--png", "1:a.png", "--png=100:b.png",
               "--svg", "50:dir/c.svg", "--video", "run.webm", "--video-frames", "10:90"},
              &error);
    ASSERT_EQ(error, "");
    // The size is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(options.pictures.pngs.size(), 2u);
    EXPECT_EQ(options.pictures.pngs[1].frame, 100);
    EXPECT_EQ(options.pictures.pngs[1].path, "b.png");
    ASSERT_EQ(options.pictures.svgs.size(), 1u);
    EXPECT_EQ(options.pictures.svgs[0].path, "dir/c.svg");
    EXPECT_EQ(options.pictures.videoPath, "run.webm");
    EXPECT_EQ(options.pictures.videoFirst, 10);
    EXPECT_EQ(options.pictures.videoLast, 90);
}

TEST(PictureOptions, AVideoWithoutARangeTakesTheWholeRun) {
    std::string error;
    const runner::Options options =
        Parse({"--scene", "Tumbler", "--frames", "70", "--video", "run.mp4"}, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(options.pictures.videoFirst, 1);
    // Frames count from 1 and the last is included, so 70 frames give the range 1 to 70.
    EXPECT_EQ(options.pictures.videoLast, 70);
}

struct Refused {
    std::vector<std::string> args;
    const char* message;
};

TEST(PictureOptions, WhatCannotBeUsedIsRefusedWithTheReason) {
    // Each message is a fragment to be found in the error. The frame limits are tried just
    // outside: 0 lies before the first frame, and 11 after the last of 10.
    const Refused cases[] = {
        {{"--scene", "Tumbler", "--png", "0:a.png"}, "--png takes FRAME:PATH"},
        {{"--scene", "Tumbler", "--svg", "a.svg"}, "--svg takes FRAME:PATH"},
        {{"--scene", "Tumbler", "--png", "5:"}, "--png takes FRAME:PATH"},
        {{"--scene", "Tumbler", "--frames", "10", "--png", "11:a.png"}, "after the last frame"},
        {{"--scene", "Tumbler", "--video", "a.mp4", "--video", "b.mp4"}, "more than once"},
        {{"--scene", "Tumbler", "--video", ""}, "--video needs a file name"},
        {{"--scene", "Tumbler", "--video", "a.mp4", "--video-frames", "9:3"}, "--video-frames"},
        {{"--scene", "Tumbler", "--video", "a.mp4", "--video-frames", "0:3"}, "--video-frames"},
        {{"--scene", "Tumbler", "--video", "a.mp4", "--video-frames", "3"}, "--video-frames"},
        {{"--scene", "Tumbler", "--video-frames", "1:3"}, "goes with --video"},
        {{"--all", "--png", "1:a.png"}, "need a single scene"},
        {{"--scene", "Tumbler", "--soak", "1", "--video", "a.gif"}, "--soak makes its own"},
    };
    for (const Refused& c : cases) {
        std::string error;
        // The options are dropped, as only the error matters. Were a case accepted, the error
        // would stay empty and the search below would fail.
        Parse(c.args, &error);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\", got \"" << error << "\" for "
            << ::testing::PrintToString(c.args);
    }
}

TEST(PictureOptions, HelpListsThem) {
    const std::string usage = runner::UsageText();
    for (const char* option :
         {"--png FRAME:PATH", "--svg FRAME:PATH", "--video PATH", "--video-frames A:B"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
