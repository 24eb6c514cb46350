// The runner's picture options: --png FRAME:PATH and --svg FRAME:PATH (repeatable), --video
// PATH and --video-frames A:B.
#pragma once

#include <string>
#include <vector>

namespace runner {

struct FramePicture {
    int frame = 1;
    std::string path;
};

struct PictureRequests {
    std::vector<FramePicture> pngs;
    std::vector<FramePicture> svgs;
    std::string videoPath;  // empty: no video
    int videoFirst = 1;
    int videoLast = 0;  // 0: the run's last frame
    bool haveVideoFrames = false;

    bool Any() const { return !pngs.empty() || !svgs.empty() || !videoPath.empty(); }
};

// Whether `option` is one of the picture options (each takes a value).
bool IsPictureOption(const std::string& option);

// Takes one picture option and its value; false with a one-line `error`.
bool ParsePictureOption(const std::string& option, const std::string& value,
                        PictureRequests* requests, std::string* error);

// Once every option is in: the frames within the run of `frames`, the video's range complete.
bool CheckPictureFrames(int frames, PictureRequests* requests, std::string* error);

// The lines --help shows for them.
extern const char* const k_pictureUsage;

}  // namespace runner
