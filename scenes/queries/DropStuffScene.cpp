/*
 * Prepares five shapes once and turns key presses into bodies of those shapes. DropBody draws a
 * position and angle from the scene's rules, lets PrepareDrop adjust the definition, then creates
 * the body and its fixture. The slot array and the next-slot index are shared between dropping and
 * destroying, with null marking a free slot.
 */
#include "scenes/queries/DropStuffScene.h"

namespace {

constexpr float k_dropFriction = 0.3f;
constexpr float k_circleAngularDamping = 0.02f;

// A triangle, a thin triangle and an octagon of width 1, all standing on y = 0.
const b2Vec2 k_triangle[] = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.5f}};
const b2Vec2 k_thinTriangle[] = {{-0.1f, 0.0f}, {0.1f, 0.0f}, {0.0f, 1.5f}};
const b2Vec2 k_octagon[] = {
    {0.20710677f, 0.0f},  {0.5f, 0.2928932f},   {0.5f, 0.70710671f}, {0.20710677f, 1.0f},
    {-0.20710677f, 1.0f}, {-0.5f, 0.70710671f}, {-0.5f, 0.2928932f}, {-0.20710677f, 0.0f},
};

template <int32 Count>
void SetPolygonFrom(b2PolygonShape* shape, const b2Vec2 (&points)[Count]) {
    physics::SetPolygon(shape, points, Count);
}

}  // namespace

DropStuffScene::DropStuffScene(const DropRules& rules) : m_rules(rules) {
    SetPolygonFrom(&m_dropPolygons[0], k_triangle);
    SetPolygonFrom(&m_dropPolygons[1], k_thinTriangle);
    SetPolygonFrom(&m_dropPolygons[2], k_octagon);
    m_dropPolygons[3].SetAsBox(0.5f, 0.5f);
    m_dropCircle.m_radius = 0.5f;
}

void DropStuffScene::Keyboard(unsigned char key) {
    if (key >= '1' && key <= '5') {
        // Maps '1' to shape 0 and '5' to shape 4, the circle.
        DropBody(key - '1');
    } else if (key == 'd') {
        DestroyLowestBody();
    }
}

void DropStuffScene::PrepareDrop(int32 /*slot*/, int32 /*shapeIndex*/, b2BodyDef* /*def*/) {}

void DropStuffScene::DropBody(int32 shapeIndex) {
    b2Body*& slot = m_droppedBodies[m_nextBodySlot];
    if (slot != nullptr) {
        m_world->DestroyBody(slot);
        slot = nullptr;
    }

    b2BodyDef bodyDef;
    bodyDef.type = m_rules.bodyType;
    const float x = RandomFloat(m_rules.minX, m_rules.maxX);
    const float y =
        m_rules.minY == m_rules.maxY ? m_rules.minY : RandomFloat(m_rules.minY, m_rules.maxY);
    bodyDef.position.Set(x, y);
    bodyDef.angle = RandomFloat(-b2_pi, b2_pi);
    if (shapeIndex == k_circleShapeIndex) {
        bodyDef.angularDamping = k_circleAngularDamping;
    }
    // Called once the definition is filled in, so an override can change any part of it, and
    // before the slot holds the new body.
    PrepareDrop(m_nextBodySlot, shapeIndex, &bodyDef);
    slot = physics::CreateBody(m_world, bodyDef);

    b2FixtureDef fixtureDef;
    // The cast gives both branches a common type; pointers to two different shape classes would
    // not convert to each other.
    fixtureDef.shape = shapeIndex < k_dropPolygonCount
                           ? static_cast<const b2Shape*>(&m_dropPolygons[shapeIndex])
                           : &m_dropCircle;
    fixtureDef.friction = k_dropFriction;
    fixtureDef.density = m_rules.density;
    physics::CreateFixture(slot, fixtureDef);

    // Wraps from 255 to 0, where the oldest drop was placed.
    m_nextBodySlot = (m_nextBodySlot + 1) % k_maxDroppedBodies;
}

// Lowest slot does not mean oldest body: after 257 drops without a deletion, slot 0 holds the
// newest.
void DropStuffScene::DestroyLowestBody() {
    for (b2Body*& slot : m_droppedBodies) {
        if (slot != nullptr) {
            m_world->DestroyBody(slot);
            slot = nullptr;
            return;
        }
    }
}
