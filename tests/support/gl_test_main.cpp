// Test main for tests that need a GL context: initialises freeglut and opens the test window
// before any test runs.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "render/GlDriver.h"
#include "tests/support/gl_context.h"

namespace {
int testWindow = 0;
void DisplayNothing() {}
}  // namespace

namespace testsupport {

int TestWindow() {
    return testWindow;
}

void SetWorldProjection(float left, float right, float bottom, float top) {
    glutSetWindow(testWindow);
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

void ExpectPixel(const std::array<float, 3>& pixel, float r, float g, float b) {
    const float tolerance = 1.5f / 255.0f;
    EXPECT_NEAR(pixel[0], r, tolerance);
    EXPECT_NEAR(pixel[1], g, tolerance);
    EXPECT_NEAR(pixel[2], b, tolerance);
}

void ProcessEvents() {
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
}

}  // namespace testsupport

int main(int argc, char** argv) {
    KeepGlDriverLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(640, 480);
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
