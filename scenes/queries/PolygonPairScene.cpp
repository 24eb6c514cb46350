/*
 * Holds the moving polygon's pose as a position and an angle, the values the keys edit, and
 * derives from them the transform that drawing uses. The constructor and the key handler both end
 * with that derivation. Code that writes the position or angle directly has to repeat it, or the
 * polygon is still drawn at its old pose.
 */
#include "scenes/queries/PolygonPairScene.h"

#include "scenes/queries/PolygonDrawing.h"

namespace {

constexpr float k_keyShift = 0.1f;
constexpr float k_keyTurn = 0.31415927f;  // a tenth of pi

}  // namespace

PolygonPairScene::PolygonPairScene(const b2Vec2& fixedHalfExtents, const b2Vec2& movingHalfExtents,
                                   const b2Vec2& fixedPosition, const b2Vec2& movingPosition,
                                   float movingAngle)
    : m_movingPosition(movingPosition), m_movingAngle(movingAngle) {
    m_fixedPolygon.SetAsBox(fixedHalfExtents.x, fixedHalfExtents.y);
    m_movingPolygon.SetAsBox(movingHalfExtents.x, movingHalfExtents.y);
    m_fixedTransform.Set(fixedPosition, 0.0f);
    m_movingTransform.Set(m_movingPosition, m_movingAngle);
}

void PolygonPairScene::Keyboard(unsigned char key) {
    switch (key) {
        case 'a':
            m_movingPosition.x -= k_keyShift;
            break;
        case 'd':
            m_movingPosition.x += k_keyShift;
            break;
        case 's':
            m_movingPosition.y -= k_keyShift;
            break;
        case 'w':
            m_movingPosition.y += k_keyShift;
            break;
        case 'q':
            m_movingAngle += k_keyTurn;
            break;
        case 'e':
            m_movingAngle -= k_keyTurn;
            break;
        default:
            break;
    }
    // Building from the running angle, not from the previous rotation, keeps the rotation
    // normalized. Ten presses of q add ten tenths of pi, a half turn.
    m_movingTransform.Set(m_movingPosition, m_movingAngle);
}

void PolygonPairScene::DrawPolygons() {
    const b2Color color(0.9f, 0.9f, 0.9f);
    DrawPolygonAt(m_debugDraw, m_fixedPolygon, m_fixedTransform, color);
    DrawPolygonAt(m_debugDraw, m_movingPolygon, m_movingTransform, color);
}
