// Shape Editing: a body whose second fixture, a circle, is created, destroyed and switched
// between solid and sensor with the keys.
#pragma once

#include "framework/Test.h"

class ShapeEditing : public Test {
public:
    ShapeEditing();
    static Test* Create();

    // c: create the circle, d: destroy it, s: switch it between solid and sensor.
    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    b2Body* m_editBody = nullptr;
    b2Fixture* m_circleFixture = nullptr;  // the optional second fixture
    bool m_sensorFlag = false;             // last state asked for with s; kept while no circle
};
