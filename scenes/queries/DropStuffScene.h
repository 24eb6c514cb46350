// The common ground of "Ray-Cast", "Edge Shapes" and "Polygon Shapes": keys 1 to 5 drop a body
// of one of five shapes into a ring of 256 slots, replacing the oldest once the ring is full,
// and "d" destroys the body in the lowest occupied slot. The scenes differ only in how a body
// is dropped (DropRules).
#pragma once

#include "framework/Test.h"

class DropStuffScene : public Test {
public:
    static constexpr int32 k_maxDroppedBodies = 256;
    static constexpr int32 k_dropPolygonCount = 4;
    static constexpr int32 k_circleShapeIndex = k_dropPolygonCount;  // dropped with key 5

    // '1' to '5' drop a body, 'd' destroys one; other keys do nothing.
    void Keyboard(unsigned char key) override;

    // Drops a body of shape `shapeIndex` (0 to 4) into the next slot, destroying the body
    // that was there.
    void DropBody(int32 shapeIndex);

    // Destroys the body in the lowest occupied slot, if there is one; the next slot stays.
    void DestroyLowestBody();

    int32 m_nextBodySlot = 0;
    b2Body* m_droppedBodies[k_maxDroppedBodies] = {};
    b2PolygonShape m_dropPolygons[k_dropPolygonCount];  // keys 1 to 4
    b2CircleShape m_dropCircle;                         // key 5

protected:
    // Where and how a scene's bodies are dropped.
    struct DropRules {
        b2BodyType bodyType;
        float minX, maxX;  // x is drawn from this range
        float minY, maxY;  // then y; equal bounds give a fixed height and draw nothing
        float density;
    };

    explicit DropStuffScene(const DropRules& rules);

    // Lets a scene add to a body's definition before the body is created in `slot`.
    virtual void PrepareDrop(int32 slot, int32 shapeIndex, b2BodyDef* def);

private:
    DropRules m_rules;
};
