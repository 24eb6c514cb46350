// The common ground of "Distance Test" and "PolyCollision": two polygons held by the scene,
// outside any body, one fixed and one that the keys move and turn.
#pragma once

#include "framework/Test.h"

class PolygonPairScene : public Test {
public:
    // Moves or turns the moving polygon, then rebuilds its transform (after every key, even
    // one that changed nothing).
    void Keyboard(unsigned char key) override;

    b2PolygonShape m_fixedPolygon;
    b2PolygonShape m_movingPolygon;
    b2Transform m_fixedTransform;
    b2Vec2 m_movingPosition;
    float m_movingAngle;
    b2Transform m_movingTransform;

protected:
    PolygonPairScene(const b2Vec2& fixedHalfExtents, const b2Vec2& movingHalfExtents,
                     const b2Vec2& fixedPosition, const b2Vec2& movingPosition, float movingAngle);

    // Draws both polygons at their transforms, the fixed one first.
    void DrawPolygons();
};
