// SphereStack: ten spheres thrown down onto each other in one column.
#pragma once

#include "framework/Test.h"

class SphereStack : public Test {
public:
    SphereStack();
    static Test* Create();
};
