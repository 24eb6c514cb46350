// Ray-Cast: a ray of length 11 sweeps round (0, 10) among static bodies dropped with the
// number keys and is cast against the world for its closest hit, any hit, or up to three hits
// ("m" changes the mode). Bodies dropped with "1" are invisible to the ray.
#pragma once

#include "scenes/queries/SweepingRayScene.h"

class RayCast : public SweepingRayScene {
public:
    static constexpr int32 k_maxRayHits = 3;

    enum RayMode : int32 { e_closestHit = 0, e_anyHit = 1, e_multipleHits = 2 };

    // The hits of one cast, in the order the world reported them.
    struct RayHits {
        int32 count = 0;
        b2Vec2 points[k_maxRayHits];
        b2Vec2 normals[k_maxRayHits];
    };

    RayCast();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    // The far end of the ray at the current angle.
    b2Vec2 RayEnd() const;

    // Casts from `origin` to `end` in the current mode: at most one hit in the closest-hit and
    // any-hit modes, at most k_maxRayHits in the multiple-hit mode.
    RayHits CastRay(const b2Vec2& origin, const b2Vec2& end) const;

    int32 m_bodyShapeIndex[k_maxDroppedBodies] = {};  // the dropped bodies' user data point here
    int32 m_rayMode = e_closestHit;

protected:
    void PrepareDrop(int32 slot, int32 shapeIndex, b2BodyDef* def) override;
};
