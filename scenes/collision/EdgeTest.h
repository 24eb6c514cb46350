// Edge Test: a circle and a box on a ground of six edges, each told its neighbours' vertices
// so that bodies cross the joins between them smoothly.
#pragma once

#include "framework/Test.h"

class EdgeTest : public Test {
public:
    EdgeTest();
    static Test* Create();
};
