// A run's pictures: the PNGs and SVGs of chosen frames and the video of a range of them, taken
// at each frame's end, once it is drawn and before it is shown.
#pragma once

#include <chrono>
#include <string>

#include "app/VideoFile.h"
#include "render/SvgRecorder.h"
#include "render/WindowPixels.h"
#include "tools/runner/PictureOptions.h"

class Shell;

namespace runner {

class FramePictures {
public:
    explicit FramePictures(const PictureRequests& requests) : m_requests(requests) {}

    // Before the first frame: the video started at the window's size and the scene's frame
    // rate. False with `error` when it cannot be.
    bool Start(Shell& shell, std::string* error);

    // Around each frame: before it is drawn, and once it is (under the title, before the show).
    void FrameStarting(int frame, Shell& shell);
    void FrameDrawn(int frame, Shell& shell);

    // The first picture that could not be written; the run stops there.
    bool Failed(std::string* error) const;

    // After the last frame run: the video written; a picture of a frame never reached (the
    // run quit by Escape) is an error.
    bool Finish(int framesRun, std::string* error);

    int VideoFrames() const { return m_video.FramesWritten(); }

private:
    const PictureRequests m_requests;
    render::SvgRecorder m_svg;
    render::RgbImage m_pixels;
    VideoFile m_video;
    bool m_listening = false;
    std::string m_error;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_progressShown = false;
};

}  // namespace runner
