// Test help for the drop-stuff scenes: a body dropped where the test wants it.
#pragma once

#include "scenes/queries/DropStuffScene.h"

namespace scenetest {

// Drops a body with `key` into the scene's next slot and moves it to `position` and `angle`.
inline b2Body* DropAt(DropStuffScene& scene, unsigned char key, const b2Vec2& position,
                      float angle = 0.0f) {
    const int32 slot = scene.m_nextBodySlot;
    scene.Keyboard(key);
    b2Body* body = scene.m_droppedBodies[slot];
    body->SetTransform(position, angle);
    return body;
}

}  // namespace scenetest
