// A run's frames as a video file through libavcodec and libavformat: MP4 (H.264), WebM (VP9),
// or an animated GIF or WebP, chosen by the path's extension. The file is made in memory and
// written whole through the whole-file writer at Finish: it is there complete, or not at all.
#pragma once

#include <memory>
#include <string>

#include "render/WindowPixels.h"

class VideoFile {
public:
    VideoFile();
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Whether the path's extension names a kind this writer makes; `error` says which do.
    static bool KnownKind(const std::string& path, std::string* error);

    // Starts a video of frames of `width` x `height` pixels (cut to even sizes, as the
    // video's colour format needs) at `framesPerSecond`. Animated pictures take every
    // frame they can show in time (at most 20 a second) and leave the rest out.
    bool Open(const std::string& path, int width, int height, float framesPerSecond,
              std::string* error);

    // The next frame of the run; its size must be the one opened with.
    bool AddFrame(const render::RgbImage& image, std::string* error);

    // Ends the video and writes the file.
    bool Finish(std::string* error);

    int FramesWritten() const;  // frames in the file (an animation leaves some out)
    int Width() const;
    int Height() const;

private:
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
};
