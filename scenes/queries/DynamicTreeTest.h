// Dynamic Tree: 128 boxes in a broad-phase tree of the scene's own, found by a fixed region
// query and a fixed ray each frame and coloured by what found them; keys (or the automatic
// mode) add, remove and move boxes at random. The world never steps.
#pragma once

#include "framework/Test.h"

class DynamicTreeTest : public Test {
public:
    static constexpr int32 k_actorCount = 128;

    // One box of the field; in the tree while proxyId is not -1.
    struct TreeActor {
        b2AABB box;
        float hitFraction;  // along the ray, of this actor's accepted hit; 1 when none
        bool inQuery;       // overlaps the query box this frame
        int32 proxyId;
    };

    DynamicTreeTest();
    static Test* Create();

    // Neither steps nor draws the world: the base step is not called.
    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    // Called by the tree's query and ray cast.
    bool QueryCallback(int32 proxyId);
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId);

    float m_fieldExtent = 15.0f;
    float m_actorHalfSize = 0.5f;
    b2DynamicTree m_actorTree;
    b2AABB m_queryBox;
    b2RayCastInput m_ray;
    TreeActor* m_hitActor = nullptr;
    TreeActor m_actorPool[k_actorCount];
    bool m_autoMode = false;

private:
    void RandomBox(b2AABB* box);
    void RandomAction();
    void AddRandomActor();
    void RemoveRandomActor();
    void NudgeRandomActor();
};
