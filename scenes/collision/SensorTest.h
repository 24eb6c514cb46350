// A sensor circle above the ground keeps track of the balls that overlap it, from its
// begin- and end-contact events, and pulls those balls toward its centre.
#pragma once

#include "framework/Test.h"

class SensorTest : public Test {
public:
    static constexpr int k_sensorBallCount = 7;

    SensorTest();
    static Test* Create();

    // A ball's flag goes up when it starts to overlap the sensor and down when it stops.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    // Pulls the overlapping balls after the world step, so the pull acts in the next one.
    void Step(Settings* settings) override;

    b2Fixture* m_sensorFixture;
    b2Body* m_balls[k_sensorBallCount];
    // Ball i's body user data points at entry i: the only link from a body to its flag.
    bool m_ballTouching[k_sensorBallCount] = {};

private:
    // Sets the flag of the body on the other side of a contact with the sensor, on
    // whichever side the sensor is.
    void SetTouching(b2Contact* contact, bool touching);
};
