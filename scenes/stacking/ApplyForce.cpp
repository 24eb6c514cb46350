#include "scenes/stacking/ApplyForce.h"

#include "scenes/SceneParts.h"

#include <cmath>

#include "scenes/stacking/Builders.h"

namespace {

// Ground friction for a box in a world without gravity, as if gravity were this strong.
constexpr float k_frictionGravity = 10.0f;

}  // namespace

Test* ApplyForce::Create() {
    return new ApplyForce;
}

ApplyForce::ApplyForce() {
    m_world->SetGravity(b2Vec2(0.0f, 0.0f));

    // The walls enclose the square from (-20, 0) to (20, 40).
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, 20.0f);
    b2Body* ground = physics::CreateBody(m_world, groundDef);
    b2FixtureDef wallMaterial;
    wallMaterial.friction = 0.2f;
    wallMaterial.restitution = 0.4f;
    wallMaterial.density = 0.0f;
    sceneparts::AddEdge(ground, b2Vec2(-20.0f, -20.0f), b2Vec2(-20.0f, 20.0f), wallMaterial);
    sceneparts::AddEdge(ground, b2Vec2(20.0f, -20.0f), b2Vec2(20.0f, 20.0f), wallMaterial);
    sceneparts::AddEdge(ground, b2Vec2(-20.0f, 20.0f), b2Vec2(20.0f, 20.0f), wallMaterial);
    sceneparts::AddEdge(ground, b2Vec2(-20.0f, -20.0f), b2Vec2(20.0f, -20.0f), wallMaterial);

    // The ship: two triangles, each the mirror image of the other in the body's y axis.
    const b2Vec2 rightHalf[3] = {b2Vec2(0.0f, 0.0f), b2Vec2(0.89451921f, 1.78880835f),
                                 b2Vec2(0.000057518482f, 1.11803401f)};
    const b2Vec2 leftHalf[3] = {b2Vec2(-0.89451921f, 1.78880835f), b2Vec2(0.0f, 0.0f),
                                b2Vec2(-0.000057518482f, 1.11803401f)};
    b2PolygonShape rightTriangle;
    physics::SetPolygon(&rightTriangle, rightHalf, 3);
    b2PolygonShape leftTriangle;
    physics::SetPolygon(&leftTriangle, leftHalf, 3);

    b2BodyDef shipDef;
    shipDef.type = b2_dynamicBody;
    shipDef.angularDamping = 5.0f;
    shipDef.linearDamping = 0.1f;
    shipDef.position.Set(0.0f, 2.0f);
    shipDef.angle = b2_pi;
    shipDef.allowSleep = false;
    m_controlledBody = physics::CreateBody(m_world, shipDef);

    b2FixtureDef shipFixture;
    shipFixture.shape = &rightTriangle;
    shipFixture.density = 4.0f;
    physics::CreateFixture(m_controlledBody, shipFixture);
    shipFixture.shape = &leftTriangle;
    shipFixture.density = 2.0f;
    physics::CreateFixture(m_controlledBody, shipFixture);

    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &box;
    boxFixture.density = 1.0f;
    boxFixture.friction = 0.3f;
    const int32 boxCount = 10;
    for (int32 i = 0; i < boxCount; ++i) {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        bodyDef.position.Set(0.0f, 5.0f + 1.54f * static_cast<float>(i));
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, boxFixture);

        // Friction limits of a box resting on the ground under that gravity: its weight,
        // and its weight at the radius of gyration about its origin.
        const float mass = body->GetMass();
        const float inertia = body->GetInertia();
        const float radius = std::sqrt(2.0f * inertia / mass);

        b2FrictionJointDef frictionDef;
        frictionDef.localAnchorA.SetZero();
        frictionDef.localAnchorB.SetZero();
        frictionDef.bodyA = ground;
        frictionDef.bodyB = body;
        frictionDef.collideConnected = true;
        frictionDef.maxForce = mass * k_frictionGravity;
        frictionDef.maxTorque = mass * radius * k_frictionGravity;
        physics::CreateJoint(m_world, frictionDef);
    }
}

void ApplyForce::Keyboard(unsigned char key) {
    switch (key) {
        case 'w': {
            // Thrust along the ship's own -y axis, 2 units out along its +y axis.
            const b2Vec2 force = m_controlledBody->GetWorldVector(b2Vec2(0.0f, -200.0f));
            const b2Vec2 point = m_controlledBody->GetWorldPoint(b2Vec2(0.0f, 2.0f));
            m_controlledBody->ApplyForce(force, point, true);
            break;
        }
        case 'a':
            m_controlledBody->ApplyTorque(50.0f, true);
            break;
        case 'd':
            m_controlledBody->ApplyTorque(-50.0f, true);
            break;
        default:
            break;
    }
}
