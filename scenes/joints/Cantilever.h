// Cantilever: planks welded together, rigidly and softly: two beams fixed to the ground at
// one end, two free beams, and a few triangles and balls dropped on them.
#pragma once

#include "framework/Test.h"

class Cantilever : public Test {
public:
    Cantilever();
    static Test* Create();
};
