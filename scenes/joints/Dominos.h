// Dominos: a swinging weight knocks over a row of dominoes on a shelf, which sets off a lever,
// a rod, a bucket with a lid and a few balls.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class Dominos : public Test {
public:
    Dominos();
    static Test* Create();
};
