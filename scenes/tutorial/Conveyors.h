// Conveyor belts: fixtures whose surface moves. A fixture's user data names the range of
// contact directions over which its surface moves and how fast; each contact gets the sum of
// the speeds of its moving surfaces as tangent speed. Two wavy chains carry boxes along, and
// a circle and a trapezoid have treads on their undersides that the keys switch on.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class zentar_Conveyors : public Test {
public:
    // A moving surface: contact normals pointing out of the fixture at an angle (in the body's
    // frame) strictly between minAngle and maxAngle move at `speed`.
    struct ConveyorSurface {
        float minAngle;
        float maxAngle;
        float speed;
    };

    zentar_Conveyors();
    static Test* Create();

    // Gives each contact the summed speed of the moving surfaces it touches. Contact points
    // are not recorded in this scene.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;
    // A tread runs only while its key is held.
    void KeyboardUp(unsigned char key) override;

    // The treads cover the undersides: normals between -135 and -45 degrees. The chains move
    // in every direction but exactly backwards.
    ConveyorSurface m_circleTread{-2.3561945f, -0.7853982f, 0.0f};
    ConveyorSurface m_polygonTread{-2.3561945f, -0.7853982f, 0.0f};
    ConveyorSurface m_upperChainBelt{-3.1415927f, 3.1415927f, 6.0f};
    ConveyorSurface m_lowerChainBelt{-3.1415927f, 3.1415927f, -4.0f};
    b2Body* m_circleBody = nullptr;

private:
    // The speed of the fixture's surface for a contact whose normal points out of it
    // along `outward` (world frame); 0 for fixtures that are not conveyors.
    static float SurfaceSpeed(const b2Fixture* fixture, const b2Vec2& outward);

    // A two-sided open chain on `body` whose surface moves as `belt` says.
    static void CreateBelt(b2Body* body, const b2Vec2* points, int count, ConveyorSurface* belt);
};
