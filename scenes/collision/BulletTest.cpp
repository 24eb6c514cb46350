/*
 * Sets up a post, a plank and a fast bullet from the shared continuous-collision pieces, then
 * steps the world, prints the counters and relaunches on a period. The counters are printed before
 * a relaunch clears them, so the last frame of a run still shows its totals.
 */
#include "scenes/collision/BulletTest.h"

#include "physics/physics.h"
#include "scenes/collision/ContinuousCollision.h"

namespace {

const b2Vec2 k_plankStart(0.0f, 4.0f);
const float k_bulletHeight = 10.0f;
const b2Vec2 k_bulletVelocity(0.0f, -50.0f);
const int32 k_relaunchPeriod = 60;  // stepped frames

}  // namespace

Test* BulletTest::Create() {
    return new BulletTest;
}

BulletTest::BulletTest() {
    continuous::CreateGroundWithPost(m_world);
    m_plank = continuous::CreatePlank(m_world, k_plankStart);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(m_bulletX, k_bulletHeight);
    // Box2D then sweeps it against dynamic bodies such as the plank too. At 60 steps a second it
    // would move about 0.83 per step, past a plank 0.2 thick.
    bodyDef.bullet = true;
    m_bulletBody = physics::CreateBody(m_world, bodyDef);

    b2PolygonShape box;
    box.SetAsBox(0.25f, 0.25f);
    physics::CreateFixture(m_bulletBody, &box, 100.0f);
    m_bulletBody->SetLinearVelocity(k_bulletVelocity);
}

void BulletTest::Step(Settings* settings) {
    Test::Step(settings);
    continuous::PrintNarrowPhaseCounters(this);

    // While paused the count stands still, so a count at a multiple of the period
    // relaunches on every paused frame.
    if (m_stepCount % k_relaunchPeriod == 0) {
        Relaunch();
    }
}

void BulletTest::Relaunch() {
    m_plank->SetTransform(k_plankStart, 0.0f);
    // SetTransform leaves velocities alone, so they are reset separately.
    m_plank->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_plank->SetAngularVelocity(0.0f);

    m_bulletX = RandomFloat();
    m_bulletBody->SetTransform(b2Vec2(m_bulletX, k_bulletHeight), 0.0f);
    m_bulletBody->SetLinearVelocity(k_bulletVelocity);
    m_bulletBody->SetAngularVelocity(0.0f);

    continuous::ClearNarrowPhaseCounters();
}
