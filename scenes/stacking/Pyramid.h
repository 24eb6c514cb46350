// Pyramid: 210 boxes stacked in 20 rows on the ground, a steady load for the solver.
#pragma once

#include "framework/Test.h"

class Pyramid : public Test {
public:
    Pyramid();
    static Test* Create();
};
