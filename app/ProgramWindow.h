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

// Initialises freeglut with the command line (which may take the toolkit's own options, such
// as -geometry, which then win over `place`) and opens a double-buffered RGBA window titled
// `title`. Returns freeglut's number of the window, which is the current one.
int OpenProgramWindow(int* argc, char** argv, const WindowPlace& place, const std::string& title);
