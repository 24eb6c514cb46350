#include "scenes/joints/Chain.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

Test* Chain::Create() {
    return new Chain;
}

Chain::Chain() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    // Links 1.2 long with centres 1 apart, so that neighbours overlap.
    b2PolygonShape shape;
    shape.SetAsBox(0.6f, 0.125f);

    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 20.0f;
    fd.friction = 0.2f;

    // Hanging from the ground at (0, 25).
    jointscenes::AddHingedRow(m_world, ground, fd, b2Vec2(0.5f, 25.0f), 30);
}
