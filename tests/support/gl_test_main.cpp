// Test main for tests that need a GL context: initialises freeglut and opens the test window
// before any test runs.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "render/GlDriver.h"
#include "tests/support/gl_context.h"

namespace {
constexpr int k_windowWidth = 640;
constexpr int k_windowHeight = 480;
// Stays 0, which is no freeglut window id, until main creates the window; the helpers that select
// the window by this value need that to have happened.
int testWindow = 0;
// freeglut stops with a fatal error when it processes a window without a display callback, so the
// test window gets this empty one.
void DisplayNothing() {}
}  // namespace

namespace testsupport {

int TestWindow() {
    return testWindow;
}

void SetWorldProjection(float left, float right, float bottom, float top) {
    glutSetWindow(testWindow);
    // glutGet reports on the current window, so the test window has to be selected first.
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(left, right, bottom, top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ClearWindow() {
    glutSetWindow(testWindow);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::array<float, 3> ReadPixel(int x, int y) {
    glFinish();
    glReadBuffer(GL_BACK);
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

std::vector<unsigned char> WindowPixels() {
    glFinish();
    std::vector<unsigned char> pixels(k_windowWidth * k_windowHeight * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, so the picture fills exactly the 640 * 480 * 3 = 921600
    // bytes allocated.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, k_windowWidth, k_windowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int DifferingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    const size_t common = std::min(a.size(), b.size());
    int differing = static_cast<int>(std::max(a.size(), b.size()) - common);  // only one has them
    for (size_t i = 0; i < common; ++i) {
        differing += a[i] != b[i] ? 1 : 0;
    }
    return differing;
}

void ExpectPixel(const std::array<float, 3>& pixel, float r, float g, float b) {
    const float tolerance = 1.5f / 255.0f;
    EXPECT_NEAR(pixel[0], r, tolerance);
    EXPECT_NEAR(pixel[1], g, tolerance);
    EXPECT_NEAR(pixel[2], b, tolerance);
}

void ProcessEvents() {
    // One call handles what is pending and returns; further passes pick up events that arrive as a
    // result of earlier ones.
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
}

}  // namespace testsupport

int main(int argc, char** argv) {
    KeepGlDriverLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as ctest does to find them) runs none and needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(k_windowWidth, k_windowHeight);
    testWindow = glutCreateWindow("tests");
    glutDisplayFunc(DisplayNothing);
    testsupport::ProcessEvents();
    int result = RUN_ALL_TESTS();
    // Finish pending drawing before freeglut closes the display at exit: closing it with work
    // still queued in the software driver can hang the process.
    glutSetWindow(testWindow);
    glFinish();
    return result;
}
