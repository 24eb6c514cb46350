#include "scenes/stacking/BodyTypes.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

namespace {

// The plank's origin turns back beyond this distance from the slider's anchor.
constexpr float k_reversalX = 10.0f;

}  // namespace

Test* BodyTypes::Create() {
    return new BodyTypes;
}

BodyTypes::BodyTypes() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f));

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0.0f, 3.0f);
    m_hangingBox = physics::CreateBody(m_world, bodyDef);
    b2PolygonShape hangingShape;
    hangingShape.SetAsBox(0.5f, 2.0f);
    physics::CreateFixture(m_hangingBox, &hangingShape, 2.0f);

    // The plank's origin is its left end: the box lies from x = -4 to 4 at height 5.
    bodyDef.position.Set(-4.0f, 5.0f);
    m_plank = physics::CreateBody(m_world, bodyDef);
    b2PolygonShape plankShape;
    plankShape.SetAsBox(0.5f, 4.0f, b2Vec2(4.0f, 0.0f), 0.5f * b2_pi);
    b2FixtureDef plankFixture;
    plankFixture.shape = &plankShape;
    plankFixture.friction = 0.6f;
    plankFixture.density = 2.0f;
    physics::CreateFixture(m_plank, plankFixture);

    // The motor without speed acts as rotational friction on the hanging box.
    b2RevoluteJointDef hingeDef;
    hingeDef.Initialize(m_hangingBox, m_plank, b2Vec2(0.0f, 5.0f));
    hingeDef.maxMotorTorque = 50.0f;
    hingeDef.enableMotor = true;
    hingeDef.motorSpeed = 0.0f;
    physics::CreateJoint(m_world, hingeDef);

    b2PrismaticJointDef sliderDef;
    sliderDef.Initialize(ground, m_plank, b2Vec2(0.0f, 5.0f), b2Vec2(1.0f, 0.0f));
    sliderDef.lowerTranslation = -10.0f;
    sliderDef.upperTranslation = 10.0f;
    sliderDef.enableLimit = true;
    sliderDef.maxMotorForce = 1000.0f;
    sliderDef.enableMotor = true;
    sliderDef.motorSpeed = 0.0f;
    physics::CreateJoint(m_world, sliderDef);

    bodyDef.position.Set(0.0f, 8.0f);
    b2Body* payload = physics::CreateBody(m_world, bodyDef);
    b2PolygonShape payloadShape;
    payloadShape.SetAsBox(0.75f, 0.75f);
    b2FixtureDef payloadFixture;
    payloadFixture.shape = &payloadShape;
    payloadFixture.friction = 0.6f;
    payloadFixture.density = 2.0f;
    physics::CreateFixture(payload, payloadFixture);
}

void BodyTypes::Keyboard(unsigned char key) {
    switch (key) {
        case 'd':
            m_plank->SetType(b2_dynamicBody);
            break;
        case 's':
            m_plank->SetType(b2_staticBody);
            break;
        case 'k':
            m_plank->SetType(b2_kinematicBody);
            m_plank->SetLinearVelocity(b2Vec2(-m_plankSpeed, 0.0f));
            m_plank->SetAngularVelocity(0.0f);
            break;
        default:
            break;
    }
}

void BodyTypes::Step(Settings* settings) {
    // A kinematic plank turns back only while it still moves outward, so it does not flip
    // back and forth while it is outside the band.
    if (m_plank->GetType() == b2_kinematicBody) {
        const b2Vec2 p = m_plank->GetPosition();
        const b2Vec2 v = m_plank->GetLinearVelocity();
        if ((p.x < -k_reversalX && v.x < 0.0f) || (p.x > k_reversalX && v.x > 0.0f)) {
            m_plank->SetLinearVelocity(b2Vec2(-v.x, v.y));
        }
    }

    Test::Step(settings);

    DrawStatusLine("Keys: (d) dynamic, (s) static, (k) kinematic");
}
