// Collision Filtering: a small and a large triangle, box and circle whose filter data decide
// what meets what. Small shapes share a positive group and always collide; large shapes
// share a negative group and never do; otherwise boxes ignore triangles. A box rides on the
// large triangle on a prismatic joint.
#pragma once

#include "framework/Test.h"

class CollisionFiltering : public Test {
public:
    CollisionFiltering();
    static Test* Create();
};
