// A scene under test, stepped the way the shell steps it, with its status lines collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Test.h"
#include "tests/support/bodies.h"
#include "tests/support/gl_context.h"

namespace scenetest {

template <typename Scene>
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
        scene = std::make_unique<Scene>();
        scene->Drawer().SetTextSink(&lines);
    }

    // One frame: the shell resets the text line, then the scene steps.
    void Frame() {
        lines.clear();
        scene->StepFrame(&settings);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    bool HasLine(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }

    Settings settings;
    std::vector<std::string> lines;
    std::unique_ptr<Scene> scene;
};

// Bodies for a test to add to a scene's world.
using testsupport::AddBody;
using testsupport::AddBox;
using testsupport::AddBoxFixture;
using testsupport::AddCircle;

// The body of the given type whose origin is closest to `position` (null if none).
inline b2Body* BodyNear(b2World* world, const b2Vec2& position, b2BodyType type) {
    b2Body* closest = nullptr;
    float best = 0.0f;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() != type) {
            continue;
        }
        const float distance = b2Distance(body->GetPosition(), position);
        if (closest == nullptr || distance < best) {
            closest = body;
            best = distance;
        }
    }
    return closest;
}

// A touching contact between the two bodies, or null.
inline b2Contact* ContactBetween(b2Body* a, b2Body* b) {
    for (b2ContactEdge* edge = a->GetContactList(); edge != nullptr; edge = edge->next) {
        if (edge->other == b && edge->contact->IsTouching()) {
            return edge->contact;
        }
    }
    return nullptr;
}

inline int FixtureCount(const b2Body* body) {
    return physics::VisibleFixtureCount(body);
}

}  // namespace scenetest
