// A frame's picture as files: the window's pixels as a PNG, the drawer's shapes as an SVG
// document (render/SvgRecorder.h), each written whole or not at all through the whole-file
// writer; and the program's F12 (PNG) and Shift+F12 (SVG), which write the next frame's
// picture to scenelab-<scene>-<step>.png or .svg in the working directory and show the path.
#pragma once

#include <chrono>
#include <string>

#include "render/SvgRecorder.h"
#include "render/WindowPixels.h"

class Shell;
class Test;

// "scenelab-<scene>-<step>.<extension>", the scene's name with every character but letters,
// digits, '-' and '_' as '-'.
std::string SnapshotFileName(const std::string& scene, int step, const char* extension);

// Write the picture to `path`; false with "Could not write file PATH: REASON".
bool WritePngFile(const std::string& path, const render::RgbImage& image, std::string* error);
bool WriteSvgFile(const std::string& path, const render::SvgRecorder& svg, std::string* error);

// Tells `listener` of everything the scene draws, through its drawer and its world's drawer
// when it has one of its own; nullptr stops it.
void ListenToScene(Test* scene, render::ShapeListener* listener);

// The program's pictures of a frame, asked by a key and taken over the next frame: the PNG is
// the whole window, scene and control panel, as it is shown; the SVG is what the scene's
// drawer draws (the panel is not drawn through it). Neither holds the status line.
class WindowSnapshots {
public:
    enum class Kind { Png, Svg };

    void Ask(Kind kind);
    bool WantsShapes() const { return m_svgAsked; }

    // The frame's stages: before it is drawn, once the scene and its title are, once the
    // panel is (the picture as it will be shown). The last draws the status line too.
    void FrameStarting(Shell& shell);
    void SceneDrawn(Shell& shell);
    void PanelDrawn(Shell& shell);

    // The path written last, or the reason it was not, while it is still shown.
    const std::string& Status() const { return m_status; }

private:
    void Report(const std::string& line);

    bool m_pngAsked = false;
    bool m_svgAsked = false;
    bool m_listening = false;
    render::SvgRecorder m_svg;
    render::RgbImage m_pixels;
    std::string m_status;
    std::chrono::steady_clock::time_point m_statusUntil;
};
