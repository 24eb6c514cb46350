/*
 * Keeps one box body and edits its second fixture from the keyboard. A null m_circleFixture means
 * that there is no circle, and each key checks it first, so repeated presses of c or d do nothing.
 */
#include "scenes/collision/ShapeEditing.h"

#include "scenes/SceneParts.h"

Test* ShapeEditing::Create() {
    return new ShapeEditing;
}

ShapeEditing::ShapeEditing() {
    sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0.0f, 10.0f);
    m_editBody = physics::CreateBody(m_world, bodyDef);
    b2PolygonShape box;
    box.SetAsBox(4.0f, 4.0f, b2Vec2(0.0f, 0.0f), 0.0f);
    physics::CreateFixture(m_editBody, &box, 10.0f);
}

void ShapeEditing::Keyboard(unsigned char key) {
    switch (key) {
        case 'c':
            if (m_circleFixture == nullptr) {
                // A new circle is always solid, whatever the flag says.
                b2CircleShape circle;
                circle.m_radius = 3.0f;
                // In body coordinates the circle reaches down to -4 - 3 = -7, which is 3 below the
                // box. If the box lies flat on the ground, the new circle starts inside the ground
                // and is pushed out.
                circle.m_p.Set(0.5f, -4.0f);
                m_circleFixture = physics::CreateFixture(m_editBody, &circle, 10.0f);
                // A sleeping body would not react to its new shape until something else woke it.
                m_editBody->SetAwake(true);
            }
            break;

        case 'd':
            if (m_circleFixture != nullptr) {
                physics::DestroyFixture(m_editBody, m_circleFixture);
                // The fixture is gone, so the pointer must be cleared: c creates a circle only
                // when it is null, and s would otherwise use a dead fixture.
                m_circleFixture = nullptr;
                m_editBody->SetAwake(true);
            }
            break;

        case 's':
            if (m_circleFixture != nullptr) {
                m_sensorFlag = !m_sensorFlag;
                physics::SetSensor(m_circleFixture, m_sensorFlag);
            }
            break;

        default:
            break;
    }
}

void ShapeEditing::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Press: (c) create a shape, (d) destroy a shape.");
    DrawStatusLine("sensor = %d", m_sensorFlag ? 1 : 0);
}
