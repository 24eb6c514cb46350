// A bare scene for the framework tests, with helpers to add bodies and to run its step while
// collecting the status lines it prints.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Test.h"
#include "tests/support/bodies.h"
#include "tests/support/gl_context.h"

namespace fwtest {

// A scene with nothing of its own that remembers which joints it was told about.
class ProbeScene : public Test {
public:
    void JointDestroyed(b2Joint* joint) override { destroyedJoints.push_back(joint); }

    std::vector<b2Joint*> destroyedJoints;
};

using testsupport::AddBox;
using testsupport::AddBoxFixture;
using testsupport::AddCircle;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::SetWorldProjection(-k_halfWidth + k_shift, k_halfWidth + k_shift,
                                        -k_halfHeight + k_centreY + k_shift,
                                        k_halfHeight + k_centreY + k_shift);
        testsupport::ClearWindow();
        scene.Drawer().SetTextSink(&lines);
    }

    // Pending drawing is finished here, while the GL driver is fully alive: left for the
    // driver to flush while the process exits, it can hang the exit.
    void TearDown() override { glFinish(); }

    // One frame as the shell runs it; returns the status lines the step printed.
    std::vector<std::string> StepOnce() {
        lines.clear();
        scene.StepFrame(&settings);
        return lines;
    }

    // Pixel (column, row from the bottom) of a world point under the test projection.
    static int PixelX(float x) {
        return static_cast<int>((x + k_halfWidth - k_shift) / (2.0f * k_halfWidth) * 640.0f);
    }
    static int PixelY(float y) {
        return static_cast<int>((y - k_centreY + k_halfHeight - k_shift) / (2.0f * k_halfHeight) *
                                480.0f);
    }

    static constexpr float k_halfWidth = 10.0f;
    static constexpr float k_halfHeight = 7.5f;
    static constexpr float k_centreY = 5.0f;
    // A quarter pixel (32 pixels per unit), so that lines on round coordinates fall inside a
    // pixel row or column instead of on the edge between two.
    static constexpr float k_shift = 1.0f / 128.0f;

    Settings settings;
    ProbeScene scene;
    std::vector<std::string> lines;
};

}  // namespace fwtest
