/*
 * Takes a run's pictures from the shell's window and scene. Start opens the video file if one is
 * wanted, then FrameStarting and FrameDrawn go around each frame: the first attaches the SVG
 * recorder before the drawing, the second detaches it and writes the SVGs, the PNGs and the video
 * frame in that order. A failure while writing is kept in m_error, which makes later FrameDrawn
 * calls return at once and which Failed and Finish hand to the caller.
 */
#include "tools/runner/FramePictures.h"

#include <cstdio>

#include "app/Shell.h"
#include "app/Snapshot.h"

namespace runner {

namespace {

// A run that takes longer than this shows how far its video got.
constexpr std::chrono::seconds k_quietTime(3);
constexpr std::chrono::milliseconds k_progressInterval(500);

}  // namespace

bool FramePictures::Start(Shell& shell, std::string* error) {
    m_started = std::chrono::steady_clock::now();
    if (m_requests.videoPath.empty()) {
        return true;
    }
    return m_video.Open(m_requests.videoPath, shell.Width(), shell.Height(),
                        shell.CurrentSettings().hz, error);
}

void FramePictures::FrameStarting(int frame, Shell& shell) {
    for (const FramePicture& picture : m_requests.svgs) {
        // One recording serves all SVGs of a frame: m_listening stops a second request for the
        // same frame from calling Begin again.
        if (picture.frame == frame && !m_listening) {
            m_svg.Begin(shell.Width(), shell.Height());
            ListenToScene(shell.Scene(), &m_svg);
            m_listening = true;
        }
    }
}

void FramePictures::FrameDrawn(int frame, Shell& shell) {
    if (!m_error.empty()) {
        return;
    }
    if (m_listening) {
        m_listening = false;
        // Detached before the files are written, so the early return on a failed write cannot
        // leave the recorder attached.
        ListenToScene(shell.Scene(), nullptr);
        for (const FramePicture& picture : m_requests.svgs) {
            if (picture.frame == frame && !WriteSvgFile(picture.path, m_svg, &m_error)) {
                return;
            }
        }
    }
    bool pixelsRead = false;
    // Reads the window at most once a frame, and not at all when neither a PNG nor the video needs
    // it.
    const auto pixels = [&]() -> const render::RgbImage& {
        if (!pixelsRead) {
            render::ReadWindowPixels(shell.Width(), shell.Height(), &m_pixels);
            pixelsRead = true;
        }
        return m_pixels;
    };
    for (const FramePicture& picture : m_requests.pngs) {
        if (picture.frame == frame && !WritePngFile(picture.path, pixels(), &m_error)) {
            return;
        }
    }
    if (m_requests.videoPath.empty() || frame < m_requests.videoFirst ||
        frame > m_requests.videoLast) {
        return;
    }
    if (!m_video.AddFrame(pixels(), &m_error)) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_started > k_quietTime && now - m_lastProgress > k_progressInterval) {
        m_lastProgress = now;
        m_progressShown = true;
        // Counted within the range: with --video-frames 11:20, frame 15 shows as 5 of 10. The
        // carriage return rewrites the same line, and Finish ends it with a newline.
        std::fprintf(stderr, "\rscene_runner: video %s: frame %d of %d",
                     m_requests.videoPath.c_str(), frame - m_requests.videoFirst + 1,
                     m_requests.videoLast - m_requests.videoFirst + 1);
        std::fflush(stderr);
    }
}

bool FramePictures::Failed(std::string* error) const {
    if (m_error.empty()) {
        return false;
    }
    *error = m_error;
    return true;
}

bool FramePictures::Finish(int framesRun, std::string* error) {
    if (m_progressShown) {
        std::fprintf(stderr, "\n");
    }
    if (Failed(error)) {
        return false;
    }
    for (const auto* list : {&m_requests.pngs, &m_requests.svgs}) {
        for (const FramePicture& picture : *list) {
            if (picture.frame > framesRun) {
                *error = std::string(list == &m_requests.pngs ? "--png " : "--svg ") +
                         std::to_string(picture.frame) + ":" + picture.path +
                         " not written: the run quit (Escape) after frame " +
                         std::to_string(framesRun);
                return false;
            }
        }
    }
    if (m_requests.videoPath.empty()) {
        return true;
    }
    // A run that quits inside the range still gets a video of the frames it reached; one that quit
    // before the range has nothing to write.
    if (m_video.FramesWritten() == 0) {
        *error = "--video " + m_requests.videoPath +
                 " not written: the run quit (Escape) after frame " + std::to_string(framesRun);
        return false;
    }
    return m_video.Finish(error);
}

}  // namespace runner
