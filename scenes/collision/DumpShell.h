// A fixed world written out value by value, every field of every definition given: two long
// bars joined by a prismatic joint with limit and motor, one of them hinged to a static
// frame of four edges. Gravity is off, so nothing moves unless dragged or hit.
#pragma once

#include "framework/Test.h"

class DumpShell : public Test {
public:
    DumpShell();
    static Test* Create();
};
