/*
 * Starts the plank at height 20, falling at 100 units per second with a random spin of up to 50
 * radians per second either way, and prints the counters after each world step.
 */
#include "scenes/collision/ContinuousTest.h"

#include "scenes/collision/ContinuousCollision.h"

Test* ContinuousTest::Create() {
    return new ContinuousTest;
}

ContinuousTest::ContinuousTest() {
    continuous::CreateGroundWithPost(m_world);
    m_plank = continuous::CreatePlank(m_world, b2Vec2(0.0f, 20.0f));

    m_spinRate = RandomFloat(-50.0f, 50.0f);
    m_plank->SetLinearVelocity(b2Vec2(0.0f, -100.0f));
    m_plank->SetAngularVelocity(m_spinRate);
}

void ContinuousTest::Step(Settings* settings) {
    Test::Step(settings);
    continuous::PrintNarrowPhaseCounters(this);
}
