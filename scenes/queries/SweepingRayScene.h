// The ray that sweeps round a fixed point in "Ray-Cast" and "Edge Shapes". It turns by a
// quarter of a degree on every frame that steps the world.
#pragma once

#include "scenes/queries/DropStuffScene.h"

class SweepingRayScene : public DropStuffScene {
public:
    static constexpr float k_rayTurnPerStep = 0.004363323f;  // a quarter of a degree

    inline static const b2Vec2 k_rayOrigin{0.0f, 10.0f};

    float m_rayAngle = 0.0f;  // never wrapped

protected:
    using DropStuffScene::DropStuffScene;

    // Whether this frame steps the world; read before Test::Step, which clears singleStep.
    static bool StepsThisFrame(const Settings& settings);

    // A ray that hit: the hit point, the ray up to it and the surface normal there.
    void DrawRayHit(const b2Vec2& origin, const b2Vec2& hitPoint, const b2Vec2& normal);
    // The whole ray.
    void DrawRay(const b2Vec2& origin, const b2Vec2& end);
};
