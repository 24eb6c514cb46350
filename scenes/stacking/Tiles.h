// Tiles: the box pyramid on a floor of 2000 small square tiles, all fixtures of one static
// body, which fills the broad-phase tree. The status lines compare the tree's height with the
// least a tree of that many proxies can have, and report how long building the world took.
#pragma once

#include "framework/Test.h"

class Tiles : public Test {
public:
    Tiles();
    static Test* Create();
    void Step(Settings* settings) override;

    int32 m_fixtureCount = 0;   // fixtures the constructor created
    float m_createTime = 0.0f;  // wall-clock milliseconds the constructor took
};
