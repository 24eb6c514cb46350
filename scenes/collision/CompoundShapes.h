// Compound Shapes: bodies of two or three fixtures each: twin circles (one of them massless),
// L shapes of two boxes, pairs of triangles, and one open box.
#pragma once

#include "framework/Test.h"

class CompoundShapes : public Test {
public:
    CompoundShapes();
    static Test* Create();
};
