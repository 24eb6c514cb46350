// A platform that a circle passes up through from below and lands on from above: its
// contact with the circle is disabled while the circle is below the platform's top.
#pragma once

#include "framework/Test.h"

class OneSidedPlatform : public Test {
public:
    OneSidedPlatform();
    static Test* Create();

    // Records the contact points as every scene does, then applies the platform rule.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;

    float m_characterRadius = 0.5f;
    float m_platformTop = 10.5f;  // world y of the platform's upper face
    b2Fixture* m_platformFixture;
    b2Fixture* m_characterFixture;
};
