// Bridge: a row of planks on revolute joints, pinned to the ground at both ends, with a few
// triangles and balls dropped on it.
#pragma once

#include "framework/Test.h"

class Bridge : public Test {
public:
    Bridge();
    static Test* Create();
};
