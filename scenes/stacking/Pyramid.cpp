/*
 * Lays an 80-unit ground edge; the pyramid's bottom boxes start a quarter unit above it and
 * settle.
 */
#include "scenes/stacking/Pyramid.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

Test* Pyramid::Create() {
    return new Pyramid;
}

Pyramid::Pyramid() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));

    stacking::CreateBoxPyramid(m_world);
}
