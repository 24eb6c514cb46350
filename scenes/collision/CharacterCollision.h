// Character Collision: character-like bodies (squares, a hexagon, circles) dropped on ground
// made of loose collinear edges, an edge chain, tiled boxes and closed edge loops. Chains and
// loops are smooth across their joins from both sides; loose edges and aligned boxes are not.
// One small circle is driven to the left every frame.
#pragma once

#include "framework/Test.h"

class CharacterCollision : public Test {
public:
    CharacterCollision();
    static Test* Create();

    void Step(Settings* settings) override;

    b2Body* m_drivenCharacter = nullptr;  // the small circle driven left
};
