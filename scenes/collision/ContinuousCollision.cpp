/*
 * Supplies the ground, the plank and the counter display for scenes that test continuous
 * collision. The counters are Box2D globals that add up over successive steps until cleared, so a
 * scene clears them when it wants figures for a new run.
 */
#include "scenes/collision/ContinuousCollision.h"

#include "scenes/SceneParts.h"

namespace continuous {

b2Body* CreateGroundWithPost(b2World* world) {
    b2Body* ground = sceneparts::CreateGroundEdge(world, 10.0f);

    b2PolygonShape post;
    // Spans x from 0.3 to 0.7 and y from 0 to 2, off centre to the right.
    post.SetAsBox(0.2f, 1.0f, b2Vec2(0.5f, 1.0f), 0.0f);
    physics::CreateFixture(ground, &post, 0.0f);
    return ground;
}

b2Body* CreatePlank(b2World* world, const b2Vec2& position) {
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position = position;
    b2Body* plank = physics::CreateBody(world, bodyDef);

    b2PolygonShape box;
    box.SetAsBox(2.0f, 0.1f);
    physics::CreateFixture(plank, &box, 1.0f);
    return plank;
}

void PrintNarrowPhaseCounters(Test* test) {
    // Without calls there is no average, and the guard avoids dividing by zero.
    if (b2_gjkCalls > 0) {
        // A float keeps the fraction: 7 iterations over 2 calls give 3.5, not 3.
        const float calls = static_cast<float>(b2_gjkCalls);
        test->DrawStatusLine("gjk calls = %d, ave gjk iters = %3.1f, max gjk iters = %d",
                             b2_gjkCalls, static_cast<double>(b2_gjkIters / calls), b2_gjkMaxIters);
    }
    if (b2_toiCalls > 0) {
        const float calls = static_cast<float>(b2_toiCalls);
        test->DrawStatusLine("toi calls = %d, ave toi iters = %3.1f, max toi iters = %d",
                             b2_toiCalls, static_cast<double>(b2_toiIters / calls), b2_toiMaxIters);
        // Root iterations are averaged per call too, not per outer iteration.
        test->DrawStatusLine("ave toi root iters = %3.1f, max toi root iters = %d",
                             static_cast<double>(b2_toiRootIters / calls), b2_toiMaxRootIters);
    }
}

void ClearNarrowPhaseCounters() {
    b2_gjkCalls = 0;
    b2_gjkIters = 0;
    b2_gjkMaxIters = 0;
    b2_toiCalls = 0;
    b2_toiIters = 0;
    b2_toiMaxIters = 0;
    b2_toiRootIters = 0;
    b2_toiMaxRootIters = 0;
}

}  // namespace continuous
