// Tumbler: a closed square drum turned slowly by a motor, into which one small box drops on
// every frame until 800 are tumbling inside.
#pragma once

#include "framework/Test.h"

class Tumbler : public Test {
public:
    // How many small boxes the drum receives in all.
    static constexpr int32 k_maxBoxCount = 800;

    Tumbler();
    static Test* Create();
    void Step(Settings* settings) override;

    b2RevoluteJoint* m_drumJoint = nullptr;  // the motor that turns the drum
    int32 m_boxCount = 0;                    // small boxes dropped so far
};
