#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/support/gl_context.h"

// The harness itself: a quad drawn in world coordinates lands where the projection says.
TEST(GlContext, DrawsAndReadsBackPixels) {
    testsupport::SetWorldProjection(-10.0f, 10.0f, -10.0f, 10.0f);
    testsupport::ClearWindow();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(10.0f, 0.0f);
    glVertex2f(10.0f, 10.0f);
    glVertex2f(0.0f, 10.0f);
    glEnd();
    auto inside = testsupport::ReadPixel(480, 360);
    auto outside = testsupport::ReadPixel(160, 120);
    EXPECT_FLOAT_EQ(inside[0], 1.0f);
    EXPECT_FLOAT_EQ(inside[1], 0.0f);
    EXPECT_FLOAT_EQ(outside[0], 0.0f);
}
