// Add Pair Stress Test: a heavy box crosses empty, gravity-free space and ploughs into a
// cloud of 400 light circles, which creates many broad-phase pairs at once.
#pragma once

#include "framework/Test.h"

class AddPair : public Test {
public:
    AddPair();
    static Test* Create();
};
