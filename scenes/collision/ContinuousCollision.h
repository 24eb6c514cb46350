// What the continuous-collision scenes (Bullet Test, Continuous Test) share: their ground with
// a post, the thin plank, and the library's narrow-phase counters shown as status lines.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

namespace continuous {

// A static body at the origin: an edge from (-10, 0) to (10, 0) and a post, a box 0.4 wide
// and 2 high standing on the edge at x = 0.5.
b2Body* CreateGroundWithPost(b2World* world);

// A dynamic plank 4 long and 0.2 thick at `position`, density 1.
b2Body* CreatePlank(b2World* world, const b2Vec2& position);

// Status lines of the distance (gjk) and time-of-impact counters, each group only while its
// call count is above 0. Averages are float quotients of the sums by the call counts.
void PrintNarrowPhaseCounters(Test* test);

// Sets all eight counters to 0.
void ClearNarrowPhaseCounters();

}  // namespace continuous
