// Confined: a closed box without gravity; "c" drops a large circle into it, and the circles
// push each other apart only by their overlaps.
#pragma once

#include "framework/Test.h"

class Confined : public Test {
public:
    Confined();
    static Test* Create();
    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    // One circle of radius 2 near (0, 3).
    void CreateCircle();
};
