/*
 * Reads the options that ask for pictures of a run into a PictureRequests and checks them against
 * the run's length. The caller asks IsPictureOption first, passes the option and its value to
 * ParsePictureOption, and calls CheckPictureFrames once the number of frames is final. That last
 * step also completes the request, since it sets the end of the video range when none was given.
 */
#include "tools/runner/PictureOptions.h"

#include "session/Numbers.h"

namespace runner {

namespace {

// Fits in a 32-bit int, which the casts below rely on.
constexpr long long k_maxFrame = 100000000;

// Cuts at the first colon, so "5:a:b.png" is frame 5 with the path "a:b.png"; "5:" is refused for
// its empty path. The picture is filled in only on success.
bool ParseFramePath(const std::string& option, const std::string& value, FramePicture* picture,
                    std::string* error) {
    const size_t colon = value.find(':');
    long long frame = 0;
    if (colon == std::string::npos || colon + 1 == value.size() ||
        !session::ParseInt(value.substr(0, colon), 1, k_maxFrame, &frame)) {
        *error = option + " takes FRAME:PATH (frame 1 to " + std::to_string(k_maxFrame) +
                 ", then a file name), not \"" + value + "\"";
        return false;
    }
    picture->frame = static_cast<int>(frame);
    picture->path = value.substr(colon + 1);
    return true;
}

}  // namespace

// Takes the place of the %PICTURES% marker in the runner's usage text, so it starts at a line's
// beginning and ends with a newline.
const char* const k_pictureUsage =
    "  --png FRAME:PATH    write the window's picture after that frame as a PNG\n"
    "                      (repeatable)\n"
    "  --svg FRAME:PATH    write that frame's picture as SVG shapes: every polygon,\n"
    "                      circle, segment, point and text line drawn (repeatable)\n"
    "  --video PATH        write the run's frames as a video at the scene's frame rate:\n"
    "                      .mp4 (H.264), .webm (VP9), or animated .gif or .webp (at most\n"
    "                      20 frames a second)\n"
    "  --video-frames A:B  with --video: only frames A to B (default the whole run)\n";

// Keep this list in step with ParsePictureOption, which takes whatever is not one of its first
// three names for --video-frames.
bool IsPictureOption(const std::string& option) {
    return option == "--png" || option == "--svg" || option == "--video" ||
           option == "--video-frames";
}

bool ParsePictureOption(const std::string& option, const std::string& value,
                        PictureRequests* requests, std::string* error) {
    if (option == "--png" || option == "--svg") {
        FramePicture picture;
        if (!ParseFramePath(option, value, &picture, error)) {
            return false;
        }
        (option == "--png" ? requests->pngs : requests->svgs).push_back(picture);
        return true;
    }
    if (option == "--video") {
        // A non-empty path doubles as the mark that --video was given, which works because an
        // empty one is refused below.
        if (!requests->videoPath.empty()) {
            *error = "--video is given more than once";
            return false;
        }
        if (value.empty()) {
            *error = "--video needs a file name";
            return false;
        }
        requests->videoPath = value;
        return true;
    }
    // --video-frames
    if (requests->haveVideoFrames) {
        *error = "--video-frames is given more than once";
        return false;
    }
    const size_t colon = value.find(':');
    long long first = 0;
    long long last = 0;
    // A may equal B: "7:7" is a video of one frame.
    if (colon == std::string::npos ||
        !session::ParseInt(value.substr(0, colon), 1, k_maxFrame, &first) ||
        !session::ParseInt(value.substr(colon + 1), 1, k_maxFrame, &last) || last < first) {
        *error =
            "--video-frames takes A:B, frames from 1 with A no later than B, not \"" + value + "\"";
        return false;
    }
    requests->haveVideoFrames = true;
    requests->videoFirst = static_cast<int>(first);
    requests->videoLast = static_cast<int>(last);
    return true;
}

bool CheckPictureFrames(int frames, PictureRequests* requests, std::string* error) {
    for (const auto* list : {&requests->pngs, &requests->svgs}) {
        for (const FramePicture& picture : *list) {
            if (picture.frame > frames) {
                *error = std::string(list == &requests->pngs ? "--png " : "--svg ") +
                         std::to_string(picture.frame) + ":" + picture.path +
                         " is after the last frame (" + std::to_string(frames) + ")";
                return false;
            }
        }
    }
    if (requests->haveVideoFrames && requests->videoPath.empty()) {
        *error = "--video-frames goes with --video";
        return false;
    }
    // Parsed ranges end at 1 or later, so 0 means no range was given and the video runs to the
    // last frame.
    if (requests->videoLast == 0) {
        requests->videoLast = frames;
    }
    if (requests->videoLast > frames) {
        *error = "--video-frames " + std::to_string(requests->videoFirst) + ":" +
                 std::to_string(requests->videoLast) + " ends after the last frame (" +
                 std::to_string(frames) + ")";
        return false;
    }
    return true;
}

}  // namespace runner
