/*
 * Lays the deck first and then places the loads above it. The row helper returns its last plank,
 * whose right end is still free, so that the constructor can hinge it to the ground.
 */
#include "scenes/joints/Bridge.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

Test* Bridge::Create() {
    return new Bridge;
}

Bridge::Bridge() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    {
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.125f);

        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 20.0f;
        fd.friction = 0.2f;

        // Planks are 1 long, so 30 of them reach from x = -15 to 15; the far anchor is computed
        // from this count and moves with it.
        const int plankCount = 30;
        b2Body* lastPlank =
            jointscenes::AddHingedRow(m_world, ground, fd, b2Vec2(-14.5f, 5.0f), plankCount);

        // The far end: the last plank is body A, the ground body B.
        b2RevoluteJointDef jd;
        jd.Initialize(lastPlank, ground, b2Vec2(-15.0f + plankCount, 5.0f));
        physics::CreateJoint(m_world, jd);
    }

    jointscenes::AddTriangles(m_world, {b2Vec2(-8.0f, 12.0f), b2Vec2(0.0f, 12.0f)});
    jointscenes::AddBalls(m_world,
                          {b2Vec2(-6.0f, 10.0f), b2Vec2(0.0f, 10.0f), b2Vec2(6.0f, 10.0f)});
}
