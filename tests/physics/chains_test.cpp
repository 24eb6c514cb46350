// Two-sided chains, loops and edges with neighbour vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/physics.h"

namespace {

// Every test gets a fresh world with one bare static body at the origin, so shape coordinates on
// ground are also world coordinates. The world owns its bodies, and nothing here deletes them.
struct WorldFixture : ::testing::Test {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ground = nullptr;

    void SetUp() override {
        b2BodyDef bd;
        ground = world.CreateBody(&bd);
    }

    // The radius of 0.5 fixes the resting heights the tests expect: a circle lying on y = 0 has
    // its centre at 0.5, one held from below at -0.5.
    b2Body* DropCircle(b2Vec2 position, b2Vec2 velocity) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = position;
        bd.linearVelocity = velocity;
        b2Body* body = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        physics::CreateFixture(body, &circle, 1.0f);
        return body;
    }

    // 120 steps simulate 2 seconds. A circle falling 2.5 units under gravity 10 lands after about
    // 0.71 s, so the rest of the run lets it settle.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
        }
    }
};

// Left to right gives four segments of 10 units. The direction matters to the library's own chain,
// which is solid only on the right of its direction of travel: here, underneath.
const std::vector<b2Vec2> k_flatChain = {
    {-20.0f, 0.0f}, {-10.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}};

// A circle coming from above or from below stops on the chain, whichever way it runs.
struct Approach {
    const char* name;
    float gravity;  // the circle falls toward the chain
    float startY;
    bool reversed;  // chain points listed right to left
};

class ChainSides : public WorldFixture, public ::testing::WithParamInterface<Approach> {};

TEST_P(ChainSides, CircleStopsOnTheChain) {
    const Approach& a = GetParam();
    world.SetGravity(b2Vec2(0.0f, a.gravity));
    std::vector<b2Vec2> points = k_flatChain;
    if (a.reversed) {
        std::reverse(points.begin(), points.end());
    }
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, points.data(), int32(points.size())));
    ASSERT_NE(physics::CreateFixture(ground, &chain, 0.0f), nullptr);

    b2Body* circle = DropCircle(b2Vec2(5.0f, a.startY), b2Vec2(0.0f, 0.0f));
    Run(120);
    // The absolute value lets one check serve both sides, and the product tells them apart:
    // resting below gives -0.5 * -3 = 1.5, while the wrong side gives a negative number.
    EXPECT_NEAR(std::abs(circle->GetPosition().y), 0.5f, 0.05f) << a.name;
    EXPECT_GT(circle->GetPosition().y * a.startY, 0.0f) << "passed through: " << a.name;
}

INSTANTIATE_TEST_SUITE_P(BothSides, ChainSides,
                         ::testing::Values(Approach{"from above", -10.0f, 3.0f, false},
                                           Approach{"from below", 10.0f, -3.0f, false},
                                           Approach{"from above, reversed", -10.0f, 3.0f, true},
                                           Approach{"from below, reversed", 10.0f, -3.0f, true}));

// The plain installed chain is one-sided: the same drop falls through. This is what the layer
// exists for; if it ever stops failing, the layer can be simplified.
TEST_F(WorldFixture, PlainLibraryChainIsOneSided) {
    b2ChainShape chain;
    chain.CreateChain(k_flatChain.data(), int32(k_flatChain.size()), k_flatChain[0],
                      k_flatChain.back());
    ground->CreateFixture(&chain, 0.0f);
    b2Body* circle = DropCircle(b2Vec2(5.0f, 3.0f), b2Vec2(0.0f, 0.0f));
    Run(120);
    // Free fall from y = 3 for 2 seconds ends near -17, while a circle held by the chain would
    // stay at 0.5.
    EXPECT_LT(circle->GetPosition().y, -1.0f);
}

TEST_F(WorldFixture, LoopHoldsBodiesInsideAndOutside) {
    const b2Vec2 square[] = {{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {-5.0f, 5.0f}};
    b2ChainShape loop;
    ASSERT_TRUE(physics::CreateLoop(&loop, square, 4));
    physics::CreateFixture(ground, &loop, 0.0f);

    // One circle lands on the bottom side from within, at -5 + 0.5 = -4.5, the other on the top
    // side from outside, at 5 + 0.5 = 5.5, so both faces of the loop have to be solid.
    b2Body* inside = DropCircle(b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f));
    b2Body* outside = DropCircle(b2Vec2(0.0f, 8.0f), b2Vec2(0.0f, 0.0f));
    Run(180);
    EXPECT_NEAR(inside->GetPosition().y, -4.5f, 0.05f);
    EXPECT_NEAR(outside->GetPosition().y, 5.5f, 0.05f);
}

TEST_F(WorldFixture, EdgeWithNeighboursCollidesOnBothSides) {
    const b2Vec2 v0(-20.0f, 0.0f), v3(20.0f, 0.0f);
    b2EdgeShape edge;
    ASSERT_TRUE(physics::SetEdge(&edge, b2Vec2(-10.0f, 0.0f), b2Vec2(10.0f, 0.0f), &v0, &v3));
    physics::CreateFixture(ground, &edge, 0.0f);

    b2Body* above = DropCircle(b2Vec2(0.0f, 3.0f), b2Vec2(0.0f, 0.0f));
    // Without the edge, a launch at 20 against gravity 10 would rise 20 * 20 / (2 * 10) = 20
    // units, to y = 17, so this circle is sure to reach the edge.
    b2Body* below = DropCircle(b2Vec2(0.0f, -3.0f), b2Vec2(0.0f, 20.0f));
    // The peak is followed step by step because the circle falls back after the hit, and its final
    // position would not show how high it got.
    float highestBelow = below->GetPosition().y;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        highestBelow = std::max(highestBelow, below->GetPosition().y);
    }
    EXPECT_NEAR(above->GetPosition().y, 0.5f, 0.05f);
    EXPECT_LT(highestBelow, -0.45f) << "thrown up through the edge";
}

// A box sliding over collinear joins keeps its speed: no ghost collision at the vertices.
TEST_F(WorldFixture, BoxSlidesOverJoinsWithoutSnagging) {
    // 81 points make 80 segments of one unit in a straight line. At 10 units a second for 4
    // seconds the box goes from x = -30 to about 10, crossing some 40 joins without reaching the
    // chain's end.
    std::vector<b2Vec2> points;
    for (int i = -40; i <= 40; ++i) {
        points.push_back(b2Vec2(float(i), 0.0f));
    }
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, points.data(), int32(points.size())));
    b2FixtureDef fd;
    fd.shape = &chain;
    // Friction is zero on both fixtures, so that a loss of speed can only come from a contact that
    // pushes sideways at a join.
    fd.friction = 0.0f;
    physics::CreateFixture(ground, fd);

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(-30.0f, 0.5f);
    bd.linearVelocity.Set(10.0f, 0.0f);
    bd.fixedRotation = true;
    b2Body* box = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &shape;
    boxFixture.density = 1.0f;
    boxFixture.friction = 0.0f;
    physics::CreateFixture(box, boxFixture);

    // Starts at the launch speed and can only go down, so a snag at any step is kept for the check
    // after the loop.
    float slowest = 10.0f;
    for (int i = 0; i < 240; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        slowest = std::min(slowest, box->GetLinearVelocity().x);
    }
    EXPECT_GT(slowest, 9.9f);
    EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.02f);
}

TEST_F(WorldFixture, ChainIsSeenAsOneFixtureWithItsUserData) {
    int record = 7;
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, k_flatChain.data(), int32(k_flatChain.size())));
    b2FixtureDef fd;
    fd.shape = &chain;
    fd.friction = 0.8f;
    physics::SetUserData(fd, &record);
    b2Fixture* visible = physics::CreateFixture(ground, fd);
    ASSERT_NE(visible, nullptr);

    EXPECT_EQ(physics::VisibleFixtureCount(ground), 1);
    EXPECT_EQ(physics::VisibleFixtureCount(&world), 1);
    // The raw fixture list shows the chain's back side as well as the visible fixture. Both must
    // lead to the same user data and the same visible fixture, so that code meeting either one
    // treats them as one chain.
    int backSides = 0;
    for (b2Fixture* f = ground->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        EXPECT_EQ(physics::GetUserData<int>(f), &record);
        EXPECT_EQ(physics::VisibleFixture(f), visible);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.8f);
        backSides += physics::IsBackSide(f) ? 1 : 0;
    }
    EXPECT_EQ(backSides, 1);
    EXPECT_FALSE(physics::IsBackSide(visible));

    // Destroying the visible fixture has to take its back side along; the empty raw list shows
    // that both are gone.
    physics::DestroyFixture(ground, visible);
    EXPECT_EQ(ground->GetFixtureList(), nullptr);
}

// Odd user data on an ordinary fixture never makes it pass for a back side.
TEST_F(WorldFixture, OrdinaryFixtureWithOddUserDataIsVisible) {
    b2EdgeShape edge;
    ASSERT_TRUE(physics::SetEdge(&edge, b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f)));
    b2FixtureDef fd;
    fd.shape = &edge;
    // Written straight into the definition rather than through SetUserData. It is only a number
    // here, not the address of an object in the test.
    fd.userData.pointer = 0x1001;
    b2Fixture* f = physics::CreateFixture(ground, fd);
    EXPECT_FALSE(physics::IsBackSide(f));
    EXPECT_EQ(physics::VisibleFixtureCount(ground), 1);
}

TEST(Neighbours, ChainReportsTheNeighboursItWasGiven) {
    const b2Vec2 points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}};
    const b2Vec2 prev(-1.0f, 0.5f), next(3.0f, 1.0f);
    struct Case {
        const b2Vec2* prev;
        const b2Vec2* next;
    } cases[] = {{nullptr, nullptr}, {&prev, nullptr}, {nullptr, &next}, {&prev, &next}};
    // The cases cover each neighbour with and without the other. A vertex is compared only where
    // one was given; otherwise the flag alone counts.
    for (const Case& c : cases) {
        b2ChainShape chain;
        ASSERT_TRUE(physics::CreateChain(&chain, points, 3, c.prev, c.next));
        physics::ChainNeighbours n = physics::GetChainNeighbours(chain);
        EXPECT_EQ(n.hasPrevVertex, c.prev != nullptr);
        EXPECT_EQ(n.hasNextVertex, c.next != nullptr);
        if (c.prev != nullptr) {
            EXPECT_EQ(n.prevVertex, prev);
        }
        if (c.next != nullptr) {
            EXPECT_EQ(n.nextVertex, next);
        }
    }
}

TEST(Neighbours, LoopHasBothNeighbours) {
    const b2Vec2 points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    b2ChainShape loop;
    ASSERT_TRUE(physics::CreateLoop(&loop, points, 3));
    physics::ChainNeighbours n = physics::GetChainNeighbours(loop);
    EXPECT_TRUE(n.hasPrevVertex);
    EXPECT_TRUE(n.hasNextVertex);
    // The three points are stored as p0, p1, p2, p0. Going round, p2 comes before the first p0 and
    // p1 follows the closing one, which gives the two neighbours below.
    EXPECT_EQ(loop.m_count, 4);
    EXPECT_EQ(n.prevVertex, points[2]);
    EXPECT_EQ(n.nextVertex, points[1]);
}

TEST(Neighbours, EdgeReportsEachNeighbourOnItsOwn) {
    const b2Vec2 v1(0.0f, 0.0f), v2(1.0f, 0.0f), v0(-1.0f, 0.2f), v3(2.0f, -0.2f);
    struct Case {
        const b2Vec2* v0;
        const b2Vec2* v3;
    } cases[] = {{nullptr, nullptr}, {&v0, nullptr}, {nullptr, &v3}, {&v0, &v3}};
    for (const Case& c : cases) {
        b2EdgeShape edge;
        ASSERT_TRUE(physics::SetEdge(&edge, v1, v2, c.v0, c.v3));
        physics::EdgeNeighbours n = physics::GetEdgeNeighbours(edge);
        EXPECT_EQ(n.hasVertex0, c.v0 != nullptr);
        EXPECT_EQ(n.hasVertex3, c.v3 != nullptr);
        EXPECT_EQ(edge.m_vertex1, v1);
        EXPECT_EQ(edge.m_vertex2, v2);
    }
}

}  // namespace

namespace {

struct AllHits : b2RayCastCallback {
    std::vector<b2Fixture*> fixtures;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
        fixtures.push_back(fixture);
        return 1.0f;  // keep going: collect every hit
    }
};

// A ray meets a two-sided chain once from either side: the visible fixture.
TEST_F(WorldFixture, RayMeetsTheChainOnceFromEitherSide) {
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, k_flatChain.data(), int32(k_flatChain.size())));
    b2Fixture* visible = physics::CreateFixture(ground, &chain, 0.0f);
    // The rays run along x = 3 in opposite directions, and both cross the segment from 0 to 10.
    // The back side lies on the same line, so a second hit or the wrong pointer would show here.
    for (float from : {5.0f, -5.0f}) {
        AllHits hits;
        physics::RayCast(&world, &hits, b2Vec2(3.0f, from), b2Vec2(3.0f, -from));
        ASSERT_EQ(hits.fixtures.size(), 1u) << "ray from y = " << from;
        EXPECT_EQ(hits.fixtures[0], visible);
    }
}

struct AllFixtures : b2QueryCallback {
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* fixture) override {
        fixtures.push_back(fixture);
        return true;
    }
};

TEST_F(WorldFixture, RegionQueryMeetsTheChainOnce) {
    b2ChainShape chain;
    ASSERT_TRUE(physics::CreateChain(&chain, k_flatChain.data(), int32(k_flatChain.size())));
    b2Fixture* visible = physics::CreateFixture(ground, &chain, 0.0f);
    AllFixtures found;
    // The region stays well inside the segment from x = 0 to 10, because the library's query
    // reports a fixture once for each child whose box it meets.
    b2AABB box;
    box.lowerBound.Set(2.5f, -1.0f);
    box.upperBound.Set(3.5f, 1.0f);
    physics::QueryAABB(&world, &found, box);
    ASSERT_EQ(found.fixtures.size(), 1u);
    EXPECT_EQ(found.fixtures[0], visible);
}

}  // namespace
