// The drop-stuff ring shared by Ray-Cast, Edge Shapes and Polygon Shapes: what each scene
// drops, how the ring of 256 slots is filled and emptied, and each scene's ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/queries/EdgeShapes.h"
#include "scenes/queries/PolyShapes.h"
#include "scenes/queries/RayCast.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// How each scene drops its bodies.
struct DropFacts {
    b2BodyType bodyType;
    float minX, maxX;
    // When false, the height is minY and no random number is drawn for it, which shifts the angle
    // to the second draw.
    bool randomHeight;
    float minY, maxY;
    float density;
};

// Declared without a body, so a scene added to the type list without its own specialisation does
// not build.
template <typename Scene>
DropFacts FactsOf();
template <>
DropFacts FactsOf<RayCast>() {
    // Static bodies with zero density: what is dropped here stays where it was placed.
    return {b2_staticBody, -10.0f, 10.0f, true, 0.0f, 20.0f, 0.0f};
}
template <>
DropFacts FactsOf<EdgeShapes>() {
    return {b2_dynamicBody, -10.0f, 10.0f, true, 10.0f, 20.0f, 20.0f};
}
template <>
DropFacts FactsOf<PolyShapes>() {
    // Both height limits are 10 because this scene drops from a fixed height.
    return {b2_dynamicBody, -2.0f, 2.0f, false, 10.0f, 10.0f, 1.0f};
}

// Returns the first fixture. The body must have at least one, because a failed expectation on the
// count does not stop the function.
b2Fixture* OnlyFixture(b2Body* body) {
    EXPECT_EQ(scenetest::FixtureCount(body), 1);
    return *physics::Fixtures(body).begin();
}

int BodyCount(const b2World* world) {
    return world->GetBodyCount();
}

template <typename Scene>
class DropStuff : public scenetest::SceneFixture<Scene> {
protected:
    // Gives the scene as its shared base class, which holds the ring. The explicit this-> is
    // needed because the fixture's base depends on the template parameter.
    DropStuffScene& Ring() { return *this->scene; }
    int OccupiedSlots() {
        int count = 0;
        for (b2Body* body : Ring().m_droppedBodies) {
            count += body != nullptr ? 1 : 0;
        }
        return count;
    }
    b2Shape::Type ShapeInSlot(int slot) {
        return OnlyFixture(Ring().m_droppedBodies[slot])->GetShape()->GetType();
    }
};
using DropStuffScenes = ::testing::Types<RayCast, EdgeShapes, PolyShapes>;
// Instantiates every typed test below once for each of the three scenes.
TYPED_TEST_SUITE(DropStuff, DropStuffScenes);

TYPED_TEST(DropStuff, EachKeyDropsItsShapeAsTheSceneDropsBodies) {
    const DropFacts facts = FactsOf<TypeParam>();
    struct ShapeCase {
        unsigned char key;
        b2Shape::Type type;
        int32 vertexCount;  // polygons only
        float angularDamping;
    };
    const ShapeCase cases[] = {
        {'1', b2Shape::e_polygon, 3, 0.0f}, {'2', b2Shape::e_polygon, 3, 0.0f},
        {'3', b2Shape::e_polygon, 8, 0.0f}, {'4', b2Shape::e_polygon, 4, 0.0f},
        {'5', b2Shape::e_circle, 0, 0.02f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key));
        // The position and angle are drawn in this order: x, y (unless fixed), angle.
        SeedRandom(41 + c.key);
        const float x = RandomFloat(facts.minX, facts.maxX);
        // The draw is skipped for a fixed height. An extra draw here would make the expected angle
        // the third number instead of the second.
        const float y = facts.randomHeight ? RandomFloat(facts.minY, facts.maxY) : facts.minY;
        const float angle = RandomFloat(-b2_pi, b2_pi);
        // Rewinds to the same seed so the key press repeats the sequence, which is why position
        // and angle can be compared exactly.
        SeedRandom(41 + c.key);

        // Read before the key press, because the drop advances the index. Five drops stay far from
        // the end of the ring, so slot + 1 needs no wrap.
        const int slot = this->Ring().m_nextBodySlot;
        this->scene->Keyboard(c.key);
        b2Body* body = this->Ring().m_droppedBodies[slot];
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(this->Ring().m_nextBodySlot, slot + 1);
        EXPECT_EQ(body->GetType(), facts.bodyType);
        EXPECT_EQ(body->GetPosition(), b2Vec2(x, y));
        EXPECT_EQ(body->GetAngle(), angle);
        EXPECT_FLOAT_EQ(body->GetAngularDamping(), c.angularDamping);

        b2Fixture* fixture = OnlyFixture(body);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.3f);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), facts.density);
        // Stops the test on a wrong type, since the polygon cast below relies on it.
        ASSERT_EQ(fixture->GetType(), c.type);
        if (c.type == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
            EXPECT_EQ(polygon->m_count, c.vertexCount);
        } else {
            EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.5f);
        }
    }
}

TYPED_TEST(DropStuff, TheDropShapesAreCentredOnTheBodyOriginInX) {
    // The triangles and the octagon stand on y = 0; the box is centred on the origin.
    struct Extent {
        float halfWidth, bottom, top;
    };
    // In the order of m_dropPolygons: two triangles, the octagon, then the box.
    const Extent extents[] = {
        {0.5f, 0.0f, 1.5f}, {0.1f, 0.0f, 1.5f}, {0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < DropStuffScene::k_dropPolygonCount; ++i) {
        SCOPED_TRACE(i);
        const b2PolygonShape& polygon = this->Ring().m_dropPolygons[i];
        // Both bounds start at vertex 0 and grow component by component over the remaining
        // vertices, giving the polygon's own box without any body transform.
        b2Vec2 lower = polygon.m_vertices[0];
        b2Vec2 upper = polygon.m_vertices[0];
        for (int32 v = 1; v < polygon.m_count; ++v) {
            lower = b2Min(lower, polygon.m_vertices[v]);
            upper = b2Max(upper, polygon.m_vertices[v]);
        }
        EXPECT_NEAR(lower.x, -extents[i].halfWidth, 1e-6f);
        EXPECT_NEAR(upper.x, extents[i].halfWidth, 1e-6f);
        EXPECT_NEAR(lower.y, extents[i].bottom, 1e-6f);
        EXPECT_NEAR(upper.y, extents[i].top, 1e-6f);
    }
    EXPECT_EQ(this->Ring().m_dropCircle.m_p, b2Vec2(0.0f, 0.0f));
}

TYPED_TEST(DropStuff, The257thDropReplacesTheBodyInSlotZero) {
    // Bodies the scene made itself, such as its grounds, are counted first so that later checks
    // see only the change made by drops.
    const int emptyWorld = BodyCount(this->scene->World());
    for (int i = 0; i < DropStuffScene::k_maxDroppedBodies; ++i) {
        this->scene->Keyboard('4');
    }
    // The index has wrapped: the last drop went into slot 255 and the next one goes to 0.
    EXPECT_EQ(this->Ring().m_nextBodySlot, 0);
    EXPECT_EQ(this->OccupiedSlots(), 256);
    EXPECT_EQ(BodyCount(this->scene->World()), emptyWorld + 256);

    // A circle is used so that the replacement can be told from the boxes around it. The unchanged
    // body count shows that the old body was destroyed and not merely forgotten by the ring.
    this->scene->Keyboard('5');
    EXPECT_EQ(this->Ring().m_nextBodySlot, 1);
    EXPECT_EQ(BodyCount(this->scene->World()), emptyWorld + 256);
    EXPECT_EQ(this->ShapeInSlot(0), b2Shape::e_circle);
    EXPECT_EQ(this->ShapeInSlot(1), b2Shape::e_polygon);
}

TYPED_TEST(DropStuff, DDestroysTheLowestOccupiedSlotAndKeepsTheNextSlot) {
    const int emptyWorld = BodyCount(this->scene->World());
    this->scene->Keyboard('d');  // an empty ring: nothing happens
    EXPECT_EQ(BodyCount(this->scene->World()), emptyWorld);
    EXPECT_EQ(this->Ring().m_nextBodySlot, 0);

    for (int i = 0; i < 8; ++i) {
        this->scene->Keyboard('3');
    }
    // Leave bodies in slots 3 and 7 only.
    for (int slot : {0, 1, 2, 4, 5, 6}) {
        // Destroying a body directly in the world leaves its slot pointing at freed memory, so the
        // slot must be cleared in the same step.
        this->scene->World()->DestroyBody(this->Ring().m_droppedBodies[slot]);
        this->Ring().m_droppedBodies[slot] = nullptr;
    }
    b2Body* seventh = this->Ring().m_droppedBodies[7];

    // Slot 3 goes first although slot 7 is also occupied. The next slot stays at 8, so freed slots
    // are not refilled before the index comes round to them.
    this->scene->Keyboard('d');
    EXPECT_EQ(this->Ring().m_droppedBodies[3], nullptr);
    EXPECT_EQ(this->Ring().m_droppedBodies[7], seventh);
    EXPECT_EQ(BodyCount(this->scene->World()), emptyWorld + 1);
    EXPECT_EQ(this->Ring().m_nextBodySlot, 8);

    this->scene->Keyboard('d');
    // The press before this one removed slot 7, so this one meets an empty ring whose index is no
    // longer 0 and must still change nothing.
    this->scene->Keyboard('d');
    EXPECT_EQ(this->OccupiedSlots(), 0);
    EXPECT_EQ(BodyCount(this->scene->World()), emptyWorld);
    EXPECT_EQ(this->Ring().m_nextBodySlot, 8);
}

TYPED_TEST(DropStuff, OtherKeysDoNothingAndDroppedBodiesRunThroughFrames) {
    this->scene->Keyboard('1');
    const int bodies = BodyCount(this->scene->World());
    // The capital 'D' is included because the keys are case-sensitive: only the small letter
    // destroys a body.
    for (unsigned char key : {'0', '6', 'x', 'D', ' '}) {
        this->scene->Keyboard(key);
    }
    EXPECT_EQ(BodyCount(this->scene->World()), bodies);
    EXPECT_EQ(this->Ring().m_nextBodySlot, 1);
    for (unsigned char key : {'2', '3', '4', '5'}) {
        this->scene->Keyboard(key);
    }
    this->Frames(120);
    EXPECT_EQ(BodyCount(this->scene->World()), bodies + 4);
}

// Each scene's ground: a static body at the origin other than the base's, made of edges.
b2Body* SceneGround(::Test& scene) {
    for (b2Body* body = scene.World()->GetBodyList(); body != nullptr; body = body->GetNext()) {
        // The base's ground is ruled out by pointer. This must run before anything is dropped into
        // a scene with static drops: new bodies go to the front of the world's list, so such a
        // drop would be returned instead.
        if (body != scene.GroundBody() && body->GetType() == b2_staticBody &&
            scenetest::FixtureCount(body) > 0) {
            return body;
        }
    }
    return nullptr;
}

// Copies the shapes out by value, in fixture order. The type is tested again before the cast
// because the expectation above it only records a failure and carries on.
std::vector<b2EdgeShape> EdgesOf(b2Body* body) {
    std::vector<b2EdgeShape> edges;
    for (b2Fixture* fixture : physics::Fixtures(body)) {
        EXPECT_EQ(fixture->GetType(), b2Shape::e_edge);
        EXPECT_EQ(fixture->GetDensity(), 0.0f);
        if (fixture->GetType() == b2Shape::e_edge) {
            edges.push_back(*static_cast<const b2EdgeShape*>(fixture->GetShape()));
        }
    }
    return edges;
}

TEST(DropStuffGround, RayCastAndPolygonShapesStandOnOneLongEdge) {
    RayCast rayCast;
    PolyShapes polyShapes;
    // ::Test is the scenes' base class, not the one in the testing namespace. The casts give both
    // list entries one common pointer type.
    for (::Test* scene : {static_cast<::Test*>(&rayCast), static_cast<::Test*>(&polyShapes)}) {
        b2Body* ground = SceneGround(*scene);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetPosition(), b2Vec2(0.0f, 0.0f));
        const std::vector<b2EdgeShape> edges = EdgesOf(ground);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_EQ(edges[0].m_vertex1, b2Vec2(-40.0f, 0.0f));
        EXPECT_EQ(edges[0].m_vertex2, b2Vec2(40.0f, 0.0f));
    }
}

TEST(DropStuffGround, EdgeShapesStandsOnEightyEdgesAlongTheWave) {
    EdgeShapes scene;
    b2Body* ground = SceneGround(scene);
    ASSERT_NE(ground, nullptr);
    const std::vector<b2EdgeShape> edges = EdgesOf(ground);
    ASSERT_EQ(edges.size(), 80u);
    // The limits start at the opposite ends, so the loop has to pull each one across: left from 20
    // down to -20 and right from -20 up to 20.
    float left = 20.0f;
    float right = -20.0f;
    for (const b2EdgeShape& edge : edges) {
        for (const b2Vec2& v : {edge.m_vertex1, edge.m_vertex2}) {
            // The wave has a period of 20 and a height of 2: y is 2 at x = 0 and -2 at x = 10.
            EXPECT_NEAR(v.y, 2.0f * std::cos(v.x / 10.0f * b2_pi), 1e-5f);
        }
        // The signed difference also fixes the direction, with vertex 1 on the left. Eighty such
        // steps of 0.5 make up the 40 units of ground.
        EXPECT_NEAR(edge.m_vertex2.x - edge.m_vertex1.x, 0.5f, 1e-5f);
        left = std::min(left, edge.m_vertex1.x);
        right = std::max(right, edge.m_vertex2.x);
    }
    EXPECT_FLOAT_EQ(left, -20.0f);
    EXPECT_NEAR(right, 20.0f, 1e-4f);
}

}  // namespace
