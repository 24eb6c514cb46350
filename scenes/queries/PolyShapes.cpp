#include "scenes/queries/PolyShapes.h"

#include "scenes/SceneParts.h"

namespace {

const b2Vec2 k_queryCentre(0.0f, 1.1f);
constexpr float k_queryRadius = 2.0f;

// Counts the fixtures whose shape overlaps the query circle, up to k_maxOverlaps, outlining
// circles and polygons as it goes. The broad phase reports every fixture whose box meets the
// circle's box; the exact test sorts out those that really overlap.
class PolyShapesCallback : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        if (m_overlapCount == PolyShapes::k_maxOverlaps) {
            return false;
        }
        const b2Transform& bodyTransform = fixture->GetBody()->GetTransform();
        if (!b2TestOverlap(fixture->GetShape(), 0, &m_queryCircle, 0, bodyTransform,
                           m_queryTransform)) {
            return true;
        }
        DrawOutline(fixture->GetShape(), bodyTransform);
        ++m_overlapCount;
        return true;
    }

    b2CircleShape m_queryCircle;
    b2Transform m_queryTransform;
    b2Draw* m_draw = nullptr;
    int32 m_overlapCount = 0;

private:
    // Circles and polygons only; the ground edge is counted but not drawn.
    void DrawOutline(const b2Shape* shape, const b2Transform& transform) {
        const b2Color color(0.95f, 0.95f, 0.6f);
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            m_draw->DrawCircle(b2Mul(transform, circle->m_p), circle->m_radius, color);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (int32 i = 0; i < polygon->m_count; ++i) {
                vertices[i] = b2Mul(transform, polygon->m_vertices[i]);
            }
            m_draw->DrawPolygon(vertices, polygon->m_count, color);
        }
    }
};

}  // namespace

Test* PolyShapes::Create() {
    return new PolyShapes;
}

// Dynamic bodies of density 1 at x in [-2, 2], all from the height 10, straight above the
// query circle.
PolyShapes::PolyShapes()
    : DropStuffScene(DropRules{b2_dynamicBody, -2.0f, 2.0f, 10.0f, 10.0f, 1.0f}) {
    sceneparts::CreateGroundEdge(m_world, 40.0f);
}

void PolyShapes::Keyboard(unsigned char key) {
    if (key == 'a') {
        ToggleEvenSlots();
    } else {
        DropStuffScene::Keyboard(key);
    }
}

void PolyShapes::ToggleEvenSlots() {
    for (int32 slot = 0; slot < k_maxDroppedBodies; slot += 2) {
        b2Body* body = m_droppedBodies[slot];
        if (body != nullptr) {
            physics::SetActive(body, !physics::IsActive(body));
        }
    }
}

int32 PolyShapes::QueryOverlaps(b2Draw* draw) const {
    PolyShapesCallback callback;
    callback.m_queryCircle.m_radius = k_queryRadius;
    callback.m_queryCircle.m_p = k_queryCentre;
    callback.m_queryTransform.SetIdentity();
    callback.m_draw = draw;

    b2AABB box;
    callback.m_queryCircle.ComputeAABB(&box, callback.m_queryTransform, 0);
    physics::QueryAABB(m_world, &callback, box);
    return callback.m_overlapCount;
}

void PolyShapes::Step(Settings* settings) {
    Test::Step(settings);

    QueryOverlaps(&m_debugDraw);
    m_debugDraw.DrawCircle(k_queryCentre, k_queryRadius, b2Color(0.4f, 0.7f, 0.8f));

    DrawStatusLine("Press 1-5 to drop stuff");
    DrawStatusLine("Press 'a' to (de)activate some bodies");
    DrawStatusLine("Press 'd' to destroy a body");
}
