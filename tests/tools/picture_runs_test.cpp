// The runner's pictures as a user makes them: PNGs and SVGs of chosen frames of a real scene
// and videos of a run, read back by the reference tools (librsvg's rsvg-convert, ffprobe and
// ffmpeg). Needs an X display (the test script provides a virtual one).
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture_files.h"

namespace {

using namespace std::chrono_literals;

class PictureRuns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory.Path().empty()); }

    std::string Path(const std::string& name) const { return directory.Path() + "/" + name; }

    testsupport::RunResult Run(const std::string& program, const std::vector<std::string>& args) {
        testsupport::ProcessOptions options(
            args, testsupport::IsolatedEnvironment(Path("sandbox"),
                                                   {testsupport::AsanOptionsWithoutLeakCheck()}));
        return testsupport::RunToEnd(program, options, 120s);
    }

    testsupport::RunResult Runner(const std::vector<std::string>& args) {
        return Run(SCENE_RUNNER_PATH, args);
    }

    // What ffprobe counts as the video's frames, decoding each; -1 when it cannot read it.
    int DecodedFrames(const std::string& video) {
        const testsupport::RunResult probe =
            Run("/usr/bin/ffprobe",
                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", video});
        if (!probe.ExitedWith(0)) {
            ADD_FAILURE() << "ffprobe " << video << ": " << probe.Describe();
            return -1;
        }
        return std::atoi(probe.out.c_str());
    }

    // Frame `index` (from 0) of the video, decoded by ffmpeg.
    render::RgbImage DecodedFrame(const std::string& video, int index) {
        const std::string png = video + "." + std::to_string(index) + ".png";
        const testsupport::RunResult decode =
            Run("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", video, "-vf",
                                    "select=eq(n\\," + std::to_string(index) + ")", "-frames:v",
                                    "1", "-pix_fmt", "rgb24", png});
        EXPECT_TRUE(decode.ExitedWith(0)) << decode.Describe();
        render::RgbImage image;
        std::string error;
        EXPECT_TRUE(testsupport::ReadPng(png, &image, &error)) << error;
        return image;
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        DIR* dir = opendir(directory.Path().c_str());
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name != "sandbox") {
                names.push_back(name);
            }
        }
        if (dir != nullptr) {
            closedir(dir);
        }
        return names;
    }

    testsupport::TemporaryDirectory directory{"scenelab_picture_runs"};
};

// The frames of an animated WebP, which ffmpeg's decoder does not read: its RIFF file's frame
// chunks (ANMF), each of which must lie within the file.
int WebPFrames(const std::string& path) {
    const std::string file = testsupport::ReadWholeFile(path);
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WEBP") != 0) {
        return -1;
    }
    int frames = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        const auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(file[i]));
        };
        const uint32_t size =
            byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        if (at + 8 + size > file.size()) {
            return -1;
        }
        frames += file.compare(at, 4, "ANMF") == 0 ? 1 : 0;
        at += 8 + size + (size & 1);
    }
    return frames;
}

struct VideoKind {
    const char* extension;
    int frames;            // of a run of 120 at 60 Hz
    double meanTolerance;  // of the first and last frames against the PNGs, in blocks
    bool ffmpegDecodes;    // else only its frames are counted
};

class VideoOfARun : public PictureRuns, public ::testing::WithParamInterface<VideoKind> {};

// A run of 120 frames: the decoder reads every frame the file holds (an animation shows 20 a
// second, so a third of them), and the first and last look like the PNGs of those frames
// within what the codec loses (a GIF's 256 colours lose most).
TEST_P(VideoOfARun, HoldsTheRunsFramesAsTheirPngsShowThem) {
    const VideoKind kind = GetParam();
    const std::string video = Path(std::string("tumbler.") + kind.extension);
    const testsupport::RunResult run =
        Runner({"--scene", "Tumbler", "--frames", "120", "--video", video, "--png",
                "1:" + Path("first.png"), "--png", "120:" + Path("last.png")});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_NE(run.out.find("wrote " + video + " (" + std::to_string(kind.frames) + " frames)"),
              std::string::npos)
        << run.out;
    if (!kind.ffmpegDecodes) {
        EXPECT_EQ(WebPFrames(video), kind.frames);
        return;
    }
    EXPECT_EQ(DecodedFrames(video), kind.frames);

    std::string error;
    render::RgbImage first;
    render::RgbImage last;
    ASSERT_TRUE(testsupport::ReadPng(Path("first.png"), &first, &error)) << error;
    ASSERT_TRUE(testsupport::ReadPng(Path("last.png"), &last, &error)) << error;
    const render::RgbImage decodedFirst = DecodedFrame(video, 0);
    const testsupport::PictureDistance firstDistance =
        testsupport::Distance(first, decodedFirst, 8);
    EXPECT_LT(firstDistance.meanBlockDifference, kind.meanTolerance);
    EXPECT_LT(firstDistance.farBlocks, 0.02);
    if (kind.frames == 120) {
        const testsupport::PictureDistance lastDistance =
            testsupport::Distance(last, DecodedFrame(video, kind.frames - 1), 8);
        EXPECT_LT(lastDistance.meanBlockDifference, kind.meanTolerance);
        EXPECT_LT(lastDistance.farBlocks, 0.02);
        // The last frame is not the first: the scene moved, and the video shows it.
        EXPECT_GT(testsupport::Distance(first, last, 8).meanBlockDifference,
                  lastDistance.meanBlockDifference);
    }
    // No file but the three asked for, no temporary one beside them.
    EXPECT_EQ(Files().size(), 3u + (kind.frames == 120 ? 2u : 1u));  // and the decoded frames
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoOfARun,
                         ::testing::Values(VideoKind{"mp4", 120, 1.5, true},
                                           VideoKind{"webm", 120, 1.5, true},
                                           VideoKind{"gif", 40, 4.0, true},
                                           VideoKind{"webp", 40, 0.0, false}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST_F(PictureRuns, VideoFramesTakesOnlyThatRange) {
    const std::string video = Path("range.mp4");
    const testsupport::RunResult run = Runner(
        {"--scene", "Tumbler", "--frames", "60", "--video", video, "--video-frames", "11:40"});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_EQ(DecodedFrames(video), 30);
}

// The SVG of a real scene's frame, rendered by librsvg, looks like the PNG of that frame; its
// title line is text, placed where the window's is.
TEST_F(PictureRuns, TheSvgOfASceneLooksLikeItsPng) {
    for (const char* scene : {"Tumbler", "Chain", "Varying Restitution"}) {
        SCOPED_TRACE(scene);
        const testsupport::RunResult run =
            Runner({"--scene", scene, "--frames", "90", "--png", "90:" + Path("frame.png"), "--svg",
                    "90:" + Path("frame.svg")});
        ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
        std::string error;
        render::RgbImage png;
        render::RgbImage svg;
        ASSERT_TRUE(testsupport::ReadPng(Path("frame.png"), &png, &error)) << error;
        ASSERT_TRUE(testsupport::RasteriseSvg(Path("frame.svg"), Path("svg.png"), &svg, &error))
            << error;
        const testsupport::PictureDistance distance = testsupport::Distance(png, svg, 8);
        EXPECT_LT(distance.meanBlockDifference, 1.5);
        EXPECT_LT(distance.farBlocks, 0.02);
        const testsupport::InkBounds title = testsupport::InkOf(png, 0, 0, 300, 20);
        const testsupport::InkBounds svgTitle = testsupport::InkOf(svg, 0, 0, 300, 20);
        EXPECT_NEAR(title.left, svgTitle.left, 2);
        EXPECT_NEAR(title.right, svgTitle.right, 3);
    }
}

struct BadPictureRun {
    const char* name;
    std::vector<std::string> args;  // after --scene Tumbler --frames 5; "@" is the directory
    const char* message;
};

class BadPictureRunFails : public PictureRuns,
                           public ::testing::WithParamInterface<BadPictureRun> {};

// Refused before the run, with the reason, and nothing is written.
TEST_P(BadPictureRunFails, WithItsReasonAndNoFile) {
    std::vector<std::string> args = {"--scene", "Tumbler", "--frames", "5"};
    for (std::string arg : GetParam().args) {
        const size_t at = arg.find('@');
        if (at != std::string::npos) {
            arg.replace(at, 1, directory.Path());
        }
        args.push_back(arg);
    }
    const testsupport::RunResult run = Runner(args);
    EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_TRUE(Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictureRunFails,
    ::testing::Values(
        BadPictureRun{"UnknownVideoKind", {"--video", "@/run.avi"}, "the file's extension"},
        BadPictureRun{
            "VideoInAMissingDirectory", {"--video", "@/no/run.mp4"}, "Could not write file"},
        BadPictureRun{"PngInAMissingDirectory", {"--png", "2:@/no/a.png"}, "Could not write file"},
        BadPictureRun{"SvgAfterTheLastFrame", {"--svg", "6:@/a.svg"}, "after the last frame"},
        BadPictureRun{"VideoRangePastTheRun",
                      {"--video", "@/a.mp4", "--video-frames", "2:9"},
                      "ends after the last frame"},
        BadPictureRun{"VideoFramesAlone", {"--video-frames", "1:2"}, "goes with --video"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
