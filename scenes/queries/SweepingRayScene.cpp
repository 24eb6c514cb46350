/*
 * Tells whether a frame will advance the world, and draws a ray either whole or cut short at its
 * hit.
 */
#include "scenes/queries/SweepingRayScene.h"

bool SweepingRayScene::StepsThisFrame(const Settings& settings) {
    return settings.pause == 0 || settings.singleStep != 0;
}

void SweepingRayScene::DrawRayHit(const b2Vec2& origin, const b2Vec2& hitPoint,
                                  const b2Vec2& normal) {
    m_debugDraw.DrawPoint(hitPoint, 5.0f, b2Color(0.4f, 0.9f, 0.4f));
    m_debugDraw.DrawSegment(origin, hitPoint, b2Color(0.8f, 0.8f, 0.8f));
    // Half the normal's length is drawn, so a unit normal shows as 0.5 units.
    m_debugDraw.DrawSegment(hitPoint, hitPoint + 0.5f * normal, b2Color(0.9f, 0.9f, 0.4f));
}

void SweepingRayScene::DrawRay(const b2Vec2& origin, const b2Vec2& end) {
    m_debugDraw.DrawSegment(origin, end, b2Color(0.8f, 0.8f, 0.8f));
}
