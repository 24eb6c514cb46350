// Trajectories: the path a box would take if launched from the wheel now, predicted in closed
// form with the physics' own 1/60 s step and cut off at the first fixture it meets; and a
// computer that launches a ball so that its apex lands in a cup the user can move.
#pragma once

#include <vector>

#include "framework/Test.h"
#include "physics/physics.h"

class zentar_Trajectories : public Test {
public:
    // The prediction assumes this step, whatever the simulation rate is set to.
    static constexpr float k_predictionStep = 1.0f / 60.0f;
    static constexpr int k_pathPointCount = 300;

    // Where the computer's ball is held and launched from.
    static b2Vec2 ComputerLaunchPoint() { return b2Vec2(15.0f, 5.0f); }

    zentar_Trajectories();
    static Test* Create();

    // The position after n steps of a body launched from p0 with velocity u, as the
    // library's integrator computes it at the prediction step with the world's gravity.
    b2Vec2 TrajectoryPoint(const b2Vec2& p0, const b2Vec2& u, float n) const;

    // The highest point of that path.
    float ApexHeight(const b2Vec2& p0, const b2Vec2& u) const;

    // The velocity that puts the ball's apex just above the cup's rim, 0.25 short of its
    // centre on the launch side.
    b2Vec2 ComputerLaunchVelocity() const;

    // The predicted path as line-vertex pairs, ending at the first fixture a ray along it
    // meets (the box itself excepted).
    struct PredictedPath {
        std::vector<b2Vec2> vertices;
        bool hit = false;
        b2Vec2 hitPoint{0.0f, 0.0f};
    };
    PredictedPath PredictPath(const b2Vec2& p0, const b2Vec2& u) const;

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    b2Body* m_launcherWheel = nullptr;
    b2Body* m_playerProjectile = nullptr;
    b2Body* m_computerProjectile = nullptr;
    b2Body* m_computerTarget = nullptr;
    bool m_playerLaunched = false;
    bool m_computerLaunched = false;
    float m_launchSpeed = 10.0f;

private:
    // Far beyond any speed the solver lets a body reach in one step; keeps the predicted
    // path finite however often "a" is pressed.
    static constexpr float k_maxLaunchSpeed = 1.0e6f;

    void LaunchBox();
    void LaunchBall();
};
