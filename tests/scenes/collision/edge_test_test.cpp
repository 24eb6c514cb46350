/*
 * Checks the edge scene's ground, a chain of six edges through seven outline points, and how a
 * circle and a box behave on it. The parameterised test takes one edge at a time and compares its
 * end points and stored neighbours with k_outline. The other tests step the scene, first letting
 * both bodies settle and then pushing them apart across the joins. GroundHeight turns the same
 * outline into a height to measure penetration against, so a change to the outline affects both
 * kinds of test.
 */
#include "scenes/collision/EdgeTest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;

// The ground's outline, left to right.
const b2Vec2 k_outline[7] = {b2Vec2(-10.0f, 0.0f), b2Vec2(-7.0f, -2.0f), b2Vec2(-4.0f, 0.0f),
                             b2Vec2(0.0f, 0.0f),   b2Vec2(4.0f, 0.0f),   b2Vec2(7.0f, 2.0f),
                             b2Vec2(10.0f, 0.0f)};

// Finds the first segment ending at or beyond x and interpolates along it: x = -8.5 falls in
// segment 0 with t = 0.5 and gives -1. The outline's x values must rise strictly, or t would
// divide by zero. Left of -10 the first slope is extended; right of 10 the last height is
// returned.
float GroundHeight(float x) {
    for (int i = 0; i + 1 < 7; ++i) {
        if (x <= k_outline[i + 1].x) {
            const float t = (x - k_outline[i].x) / (k_outline[i + 1].x - k_outline[i].x);
            return k_outline[i].y + t * (k_outline[i + 1].y - k_outline[i].y);
        }
    }
    return k_outline[6].y;
}

class EdgeTestTest : public scenetest::SceneFixture<EdgeTest> {
protected:
    // The base's own ground body is static too but carries no fixtures, so the fixture count tells
    // the two apart.
    b2Body* Ground() {
        for (b2Body* body = scene->World()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            if (body->GetType() == b2_staticBody && scenetest::FixtureCount(body) > 0) {
                return body;
            }
        }
        return nullptr;
    }
    void SetUp() override {
        SceneFixture::SetUp();
        // The bodies are recognised by their starting positions, so this has to happen before a
        // frame moves them.
        circle = BodyNear(scene->World(), b2Vec2(-0.5f, 0.6f), b2_dynamicBody);
        box = BodyNear(scene->World(), b2Vec2(1.0f, 0.6f), b2_dynamicBody);
    }

    b2Body* circle = nullptr;
    b2Body* box = nullptr;
};

// Edge i runs from outline point i to i + 1; its neighbours are points i - 1 and i + 2.
struct EdgeCase {
    int index;
    bool hasPrevious;
    bool hasNext;
};

std::ostream& operator<<(std::ostream& out, const EdgeCase& row) {
    return out << "edge " << row.index + 1;
}

// EdgeTestTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GroundEdge : public EdgeTestTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(GroundEdge, KnowsTheVerticesBeyondItsInteriorJoins) {
    const EdgeCase& row = GetParam();
    b2Body* ground = Ground();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(scenetest::FixtureCount(ground), 6);
    const b2EdgeShape* edge = nullptr;
    for (const b2Fixture* fixture : physics::Fixtures(ground)) {
        ASSERT_EQ(fixture->GetType(), b2Shape::e_edge);
        EXPECT_EQ(fixture->GetDensity(), 0.0f);
        const auto* candidate = static_cast<const b2EdgeShape*>(fixture->GetShape());
        // No two outline points are equal, so the first vertex identifies the edge whatever order
        // the fixtures come in.
        if (candidate->m_vertex1 == k_outline[row.index]) {
            edge = candidate;
        }
    }
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->m_vertex2, k_outline[row.index + 1]);
    const physics::EdgeNeighbours neighbours = physics::GetEdgeNeighbours(*edge);
    EXPECT_EQ(neighbours.hasVertex0, row.hasPrevious);
    EXPECT_EQ(neighbours.hasVertex3, row.hasNext);
    // The flags also guard the indexing: edge 0 would read point -1, and edge 5 would read point 7
    // of an array that ends at 6.
    if (row.hasPrevious) {
        EXPECT_EQ(neighbours.vertex0, k_outline[row.index - 1]);
    }
    if (row.hasNext) {
        EXPECT_EQ(neighbours.vertex3, k_outline[row.index + 2]);
    }
}

INSTANTIATE_TEST_SUITE_P(SixEdges, GroundEdge,
                         ::testing::Values(EdgeCase{0, false, true}, EdgeCase{1, true, true},
                                           EdgeCase{2, true, true}, EdgeCase{3, true, true},
                                           EdgeCase{4, true, true}, EdgeCase{5, true, false}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return "Edge" + std::to_string(info.param.index + 1);
                         });

TEST_F(EdgeTestTest, CircleAndBoxSettleOnTheFlat) {
    Frames(120);
    EXPECT_NEAR(circle->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetAngle(), 0.0f, 1e-3f);
    EXPECT_LT(circle->GetLinearVelocity().Length(), 0.01f);
    EXPECT_LT(box->GetLinearVelocity().Length(), 0.01f);
}

// Pushed hard, the circle rolls over the join into the valley and the box runs onto the
// hill; neither sinks into the ground on the way.
TEST_F(EdgeTestTest, PushedBodiesCrossTheJoinsAndNeverFallThrough) {
    Frames(30);
    circle->SetLinearVelocity(b2Vec2(-8.0f, 0.0f));
    box->SetLinearVelocity(b2Vec2(8.0f, 0.0f));

    float circleLeftmost = 0.0f;
    float boxRightmost = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        Frame();
        const b2Vec2 c = circle->GetPosition();
        // The circle's lowest point is compared with the ground under its centre. On a slope of
        // 2/3 a resting centre is about 0.6 above the line, not 0.5, so the check has some slack
        // there; the 0.03 allows for slight solver overlap.
        ASSERT_GE(c.y - 0.5f, GroundHeight(c.x) - 0.03f) << "circle, frame " << frame;
        circleLeftmost = std::min(circleLeftmost, c.x);

        const auto* shape =
            static_cast<const b2PolygonShape*>((*physics::Fixtures(box).begin())->GetShape());
        for (int i = 0; i < shape->m_count; ++i) {
            const b2Vec2 v = box->GetWorldPoint(shape->m_vertices[i]);
            // Beyond x = -10 and 10 there is no ground under a corner, so there is nothing to
            // compare it with.
            if (v.x > -10.0f && v.x < 10.0f) {
                ASSERT_GE(v.y, GroundHeight(v.x) - 0.03f)
                    << "box corner " << i << ", frame " << frame;
            }
        }
        boxRightmost = std::max(boxRightmost, box->GetPosition().x);
    }
    EXPECT_LT(circleLeftmost, -7.0f);  // past the valley's bottom join
    EXPECT_GT(boxRightmost, 4.5f);     // up on the hill
}

}  // namespace
