/*
 * Times its own construction of the floor and pyramid, then reports that time and the fixture
 * count on each frame beside the live tree figures.
 */
#include "scenes/stacking/Tiles.h"

#include <cmath>

#include "scenes/stacking/Builders.h"

namespace {

// The height of a balanced binary tree over `proxyCount` leaves: ceil(log2(2n - 1)).
int32 MinimumTreeHeight(int32 proxyCount) {
    // The count must be at least 1, which gives 0. Dividing by ln 2 turns the natural logarithm
    // into log2: 2210 proxies make 4419 nodes, log2 is about 12.11, and the result is 13.
    const float nodeCount = 2.0f * static_cast<float>(proxyCount) - 1.0f;
    return static_cast<int32>(std::ceil(std::log(nodeCount) / 0.6931472f));
}

}  // namespace

Test* Tiles::Create() {
    return new Tiles;
}

Tiles::Tiles() {
    b2Timer timer;

    const int32 rowCount = 10;
    const int32 tilesPerRow = 200;
    b2BodyDef groundDef;
    // The half-unit drop puts the top of the first tile row at y = 0, where the pyramid expects
    // its floor.
    groundDef.position.Set(0.0f, -0.5f);
    b2Body* ground = physics::CreateBody(m_world, groundDef);
    b2PolygonShape tile;
    for (int32 row = 0; row < rowCount; ++row) {
        float x = -100.0f;
        for (int32 i = 0; i < tilesPerRow; ++i) {
            tile.SetAsBox(0.5f, 0.5f, b2Vec2(x, -static_cast<float>(row)), 0.0f);
            physics::CreateFixture(ground, &tile, 0.0f);
            ++m_fixtureCount;
            x += 1.0f;
        }
    }

    m_fixtureCount += stacking::CreateBoxPyramid(m_world);

    m_createTime = timer.GetMilliseconds();
}

void Tiles::Step(Settings* settings) {
    // Counted through the physics layer, so the figures are those of the visible fixtures.
    const int32 height = m_world->GetTreeHeight();
    const int32 proxyCount = physics::VisibleProxyCount(m_world);
    // Printed before the step, so the figures describe the tree as this frame found it.
    DrawStatusLine("dynamic tree height = %d, min = %d", height, MinimumTreeHeight(proxyCount));

    Test::Step(settings);

    DrawStatusLine("create time = %6.2f ms, fixture count = %d", static_cast<double>(m_createTime),
                   m_fixtureCount);
}
