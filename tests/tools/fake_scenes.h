// Small stand-in scenes for the runner's tests: what they print shows what reached them.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "app/TestEntries.h"
#include "framework/Test.h"
#include "tests/support/bodies.h"

namespace fakescenes {

// A static ground box with its top at y = 0 and one dynamic 1 x 1 box resting on it,
// centred at (0, 0.5). Prints the keys it received and the rate it was stepped at.
class RestingBox : public Test {
public:
    RestingBox() {
        testsupport::AddBoxFixture(m_groundBody, 20.0f, 1.0f, b2FixtureDef(), b2Vec2(0.0f, -1.0f));
        testsupport::AddBox(m_world, b2_dynamicBody, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    }

    void Keyboard(unsigned char key) override { m_pressed += static_cast<char>(key); }
    void KeyboardUp(unsigned char key) override { m_released += static_cast<char>(key); }

    void Step(Settings* settings) override {
        Test::Step(settings);
        m_debugDraw.DrawString(5, m_textLine, "pressed: [%s]", m_pressed.c_str());
        m_textLine += 15;
        m_debugDraw.DrawString(5, m_textLine, "released: [%s]", m_released.c_str());
        m_textLine += 15;
        m_debugDraw.DrawString(5, m_textLine, "hz: %.1f steps: %d", settings->hz, m_stepCount);
        m_textLine += 15;
    }

    static Test* Create() { return new RestingBox; }

    std::string m_pressed;
    std::string m_released;
};

// A 1 x 1 box resting on a two-sided chain along y = 0: one visible contact, which the
// library keeps as two (one with the chain's hidden back side).
class BoxOnChain : public Test {
public:
    BoxOnChain() {
        const b2Vec2 points[] = {{-10.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}};
        testsupport::AddChainFixture(m_groundBody, points, 3);
        testsupport::AddBox(m_world, b2_dynamicBody, b2Vec2(5.0f, 0.5f), 0.5f, 0.5f);
    }
    static Test* Create() { return new BoxOnChain; }
};

// An empty world that moves the view during its step, as a scene following a car does.
class MovingView : public Test {
public:
    void Step(Settings* settings) override {
        Test::Step(settings);
        settings->viewCenter.x += 1.0f;
    }
    static Test* Create() { return new MovingView; }
};

// Scenes that fail the way a scene can fail: an assertion of the physics library (abort)
// and an exit in the middle of a run.
class Aborting : public Test {
public:
    void Step(Settings* settings) override {
        Test::Step(settings);
        if (m_stepCount == 3) {
            std::abort();
        }
    }
    static Test* Create() { return new Aborting; }
};

class Exiting : public Test {
public:
    // Without the exit-time handlers: under the leak checker they would report the GL
    // driver's memory and replace the status.
    Exiting() { std::_Exit(7); }
    static Test* Create() { return new Exiting; }
};

// A box whose velocity stops being finite after the fifth step, as an unstable scene's would.
class GoingNonFinite : public Test {
public:
    GoingNonFinite() {
        m_box = testsupport::AddBox(m_world, b2_dynamicBody, b2Vec2(0, 5), 0.5f, 0.5f);
    }
    void Step(Settings* settings) override {
        Test::Step(settings);
        if (m_stepCount == 5) {
            m_box->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::infinity(), 0.0f));
        }
    }
    static Test* Create() { return new GoingNonFinite; }
    b2Body* m_box;
};

// A scene whose step never returns.
class Hanging : public Test {
public:
    void Step(Settings* settings) override {
        Test::Step(settings);
        for (;;) {
            pause();
        }
    }
    static Test* Create() { return new Hanging; }
};

}  // namespace fakescenes
