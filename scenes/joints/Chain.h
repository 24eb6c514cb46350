// Chain: thirty links on revolute joints hanging from one ground point, the far end free.
#pragma once

#include "framework/Test.h"

class Chain : public Test {
public:
    Chain();
    static Test* Create();
};
