#include "scenes/stacking/Builders.h"

namespace stacking {

int32 CreateBoxPyramid(b2World* world) {
    const float halfSize = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(halfSize, halfSize);

    const b2Vec2 rowStep(0.5625f, 1.25f);  // from one row's first box to the next row's
    const b2Vec2 boxStep(1.125f, 0.0f);    // from one box to the next in a row

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    int32 created = 0;
    b2Vec2 rowStart(-7.0f, 0.75f);
    for (int32 i = 0; i < k_pyramidRows; ++i) {
        b2Vec2 position = rowStart;
        for (int32 j = i; j < k_pyramidRows; ++j) {
            bodyDef.position = position;
            b2Body* body = physics::CreateBody(world, bodyDef);
            physics::CreateFixture(body, &box, 5.0f);
            ++created;
            position += boxStep;
        }
        rowStart += rowStep;
    }
    return created;
}

}  // namespace stacking
