// The window the program and the runner draw in: its size at start, its title and how it is
// opened through freeglut.
#pragma once

#include <string>

// The window's size when nothing else asks for one.
constexpr int k_defaultWindowWidth = 640;
constexpr int k_defaultWindowHeight = 480;

// Where a window opens: its size, and its place on the screen when `hasPosition`.
struct WindowPlace {
    int width = k_defaultWindowWidth;
    int height = k_defaultWindowHeight;
    bool hasPosition = false;
    int x = 0;
    int y = 0;
};

// "Box2D Version 2.4.1": the installed library's version, after `prefix`.
std::string WindowTitle(const std::string& prefix = std::string());

// What the toolkit's -geometry option asks for, "[=][WxH][{+-}X{+-}Y]": each part only when
// given. A negative offset ("-10-0") counts from the screen's right or bottom edge.
struct GeometryRequest {
    bool hasSize = false;
    int width = 0;
    int height = 0;
    bool hasPosition = false;
    int x = 0;
    int y = 0;
    bool fromRight = false;
    bool fromBottom = false;
};

// Reads a -geometry value; false when it is not one.
bool ParseGeometry(const std::string& text, GeometryRequest* request);

// Takes every "-geometry WxH+X+Y" (or "-geom WxH+X+Y") off argv, closing the gaps, and gives the
// last one; false when there is none. One whose value is not a geometry is left for the toolkit,
// which says so.
bool TakeGeometry(int* argc, char** argv, GeometryRequest* request);

// Where a window opens on a screen of `screenWidth` by `screenHeight` pixels (0: not known):
// the geometry's size, else `wanted`'s, cut to the screen; the geometry's position, else
// `wanted`'s, moved so that the whole window, its panel at the right edge with it, is on the
// screen.
WindowPlace FitToScreen(const WindowPlace& wanted, const GeometryRequest& geometry, int screenWidth,
                        int screenHeight);

// Initialises freeglut with the command line (which may take the toolkit's own options, such
// as -geometry, which then win over `place`) and opens a double-buffered RGBA window titled
// `title`, at FitToScreen's place; `opened`, when given, gets that place. Returns freeglut's
// number of the window, which is the current one.
int OpenProgramWindow(int* argc, char** argv, const WindowPlace& place, const std::string& title,
                      WindowPlace* opened = nullptr);
