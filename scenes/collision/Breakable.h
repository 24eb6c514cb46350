// A body of two square pieces that breaks in two when an impact is hard enough. The impact
// is seen in the post-solve callback; the split itself waits for the start of the next
// frame, outside the world step, and gives both pieces the velocities the whole body had
// before the impact.
#pragma once

#include "framework/Test.h"

class Breakable : public Test {
public:
    Breakable();
    static Test* Create();

    // Requests the split when a contact's largest normal impulse is above the threshold.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    void Step(Settings* settings) override;

    b2Body* m_breakableBody;
    // The body's velocities taken before each world step while it is whole.
    b2Vec2 m_cachedVelocity{0.0f, 0.0f};
    float m_cachedAngularVelocity = 0.0f;
    b2PolygonShape m_leftShape;
    b2PolygonShape m_rightShape;  // given again to the second piece's own body
    b2Fixture* m_leftPiece;
    b2Fixture* m_rightPiece;
    bool m_broken = false;
    bool m_breakRequested = false;  // set inside the world step, done in the next Step

private:
    // Moves the right piece onto a body of its own.
    void SplitBody();
};
