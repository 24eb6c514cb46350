/*
 * Turns a frame into a PNG or SVG file and tells the user how that went. Ask only sets a flag, and
 * the stages of the next frame act on it. FrameStarting attaches the SVG recorder to the scene's
 * drawers, SceneDrawn detaches it and writes the document, and PanelDrawn reads the window's
 * pixels for a PNG and then draws the status line. The stages must run in that order within a
 * frame, since they share the flags, the recorder and the status text.
 */
#include "app/Snapshot.h"

#include <cctype>
#include <cstdio>
#include <ostream>

#include "app/FileWriting.h"
#include "app/Shell.h"
#include "framework/Test.h"
#include "render/DebugDraw.h"
#include "render/PngImage.h"

namespace {

constexpr std::chrono::seconds k_statusTime(4);

// Written through the whole-file writer: a failure leaves a file that was there as it was.
bool WriteFile(const std::string& path,
               const std::function<bool(std::ostream&, std::string*)>& produce,
               std::string* error) {
    std::string why;
    bool produced = true;
    const bool written = WriteFileWhole(
        path,
        [&](std::ostream& out) {
            produced = produce(out, &why);
            if (!produced) {
                out.setstate(std::ios::badbit);  // the writer keeps no part of it
            }
        },
        error);
    // The producer's reason replaces whatever the writer said about the stream that was made bad
    // on purpose.
    if (!produced) {
        *error = FileError("write", path, why);
    }
    return produced && written;
}

}  // namespace

// The scene "Tower 2" at step 120 gives scenelab-Tower-2-120.png. Different names can meet in one
// file name: "Tower-2" gives the same.
std::string SnapshotFileName(const std::string& scene, int step, const char* extension) {
    std::string name = "scenelab-";
    for (const char c : scene) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        name += kept ? c : '-';
    }
    return name + "-" + std::to_string(step) + "." + extension;
}

bool WritePngFile(const std::string& path, const render::RgbImage& image, std::string* error) {
    return WriteFile(
        path,
        [&image](std::ostream& out, std::string* why) { return render::WritePng(image, out, why); },
        error);
}

bool WriteSvgFile(const std::string& path, const render::SvgRecorder& svg, std::string* error) {
    return WriteFile(
        path,
        [&svg](std::ostream& out, std::string*) {
            svg.Write(out);
            return true;
        },
        error);
}

void ListenToScene(Test* scene, render::ShapeListener* listener) {
    if (scene == nullptr) {
        return;
    }
    scene->Drawer().SetShapeListener(listener);
    // A world that draws through the scene's own drawer is already covered by the call above.
    if (scene->WorldDraw() != &scene->Drawer()) {
        scene->WorldDraw()->SetShapeListener(listener);
    }
}

void WindowSnapshots::Ask(Kind kind) {
    (kind == Kind::Png ? m_pngAsked : m_svgAsked) = true;
}

void WindowSnapshots::FrameStarting(Shell& shell) {
    // Without a scene the request stays set and is taken up by a later frame.
    if (m_svgAsked && shell.Scene() != nullptr) {
        m_svg.Begin(shell.Width(), shell.Height());
        ListenToScene(shell.Scene(), &m_svg);
        m_listening = true;
    }
}

void WindowSnapshots::SceneDrawn(Shell& shell) {
    if (!m_listening) {
        return;
    }
    m_listening = false;
    // Cleared before the write, so a failure is reported once and not tried again every frame.
    m_svgAsked = false;
    ListenToScene(shell.Scene(), nullptr);
    const std::string path = SnapshotFileName(shell.SceneName(), shell.Scene()->StepCount(), "svg");
    std::string error;
    Report(WriteSvgFile(path, m_svg, &error) ? "Wrote " + path : error);
}

void WindowSnapshots::PanelDrawn(Shell& shell) {
    if (m_pngAsked && shell.Scene() != nullptr) {
        m_pngAsked = false;
        // Read before the status line is drawn below, which would otherwise be in the picture.
        render::ReadWindowPixels(shell.Width(), shell.Height(), &m_pixels);
        const std::string path =
            SnapshotFileName(shell.SceneName(), shell.Scene()->StepCount(), "png");
        std::string error;
        Report(WritePngFile(path, m_pixels, &error) ? "Wrote " + path : error);
    }
    if (m_status.empty() || shell.Scene() == nullptr) {
        return;
    }
    if (std::chrono::steady_clock::now() > m_statusUntil) {
        m_status.clear();
        return;
    }
    // At the foot of the scene's part of the window, over whatever is there.
    DebugDraw& drawer = shell.Scene()->Drawer();
    // The text goes through "%s" because a path or a reason may hold a percent sign.
    drawer.DrawString(5, shell.Height() - 8, "%s", m_status.c_str());
    DebugDraw::FlushText();
}

void WindowSnapshots::Report(const std::string& line) {
    m_status = line;
    m_statusUntil = std::chrono::steady_clock::now() + k_statusTime;
    std::fprintf(stderr, "scenelab: %s\n", line.c_str());
}
