// Varying Restitution: seven balls of restitution 0 up to 1 dropped side by side.
#pragma once

#include "framework/Test.h"

class VaryingRestitution : public Test {
public:
    VaryingRestitution();
    static Test* Create();
};
