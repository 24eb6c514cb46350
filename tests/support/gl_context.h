// A real OpenGL context for tests: freeglut is initialised once by the test main, which opens
// one double-buffered 640 x 480 window on the display (the virtual one under the test script).
#pragma once

#include <array>
#include <vector>

namespace testsupport {

// The freeglut id of the test window; it is the current window when a test starts.
int TestWindow();

// Sets an orthographic world projection over the whole window, as the program does.
void SetWorldProjection(float left, float right, float bottom, float top);

// Clears the back buffer to black.
void ClearWindow();

// The colour of a pixel of the back buffer (x, y from the window's lower-left corner),
// each channel in [0, 1]. Call after drawing and before swapping.
std::array<float, 3> ReadPixel(int x, int y);

// The whole back buffer of the 640 x 480 test window, RGB bytes row by row from the lower-left
// corner, once everything drawn so far is finished.
std::vector<unsigned char> WindowPixels();

// The number of bytes in which two pictures read back with WindowPixels differ.
int DifferingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// Expects a pixel read back with ReadPixel to have colour (r, g, b), within one step of an
// 8-bit channel (and a half, for rounding).
void ExpectPixel(const std::array<float, 3>& pixel, float r, float g, float b);

// Lets freeglut deliver pending window events.
void ProcessEvents();

}  // namespace testsupport
