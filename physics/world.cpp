#include "physics/physics.h"

namespace physics {

void DrawDebugData(b2World* world) {
    world->DebugDraw();
}

}  // namespace physics
