// Varying Friction: five boxes of friction 0.75 down to 0 slide down three ramps; the less
// friction, the farther a box gets.
#pragma once

#include "framework/Test.h"

class VaryingFriction : public Test {
public:
    VaryingFriction();
    static Test* Create();
};
