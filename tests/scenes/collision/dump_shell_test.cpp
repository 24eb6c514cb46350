/*
 * Checks the Dump Shell scene against literal values: two polygon bars, a static frame of four
 * edges, a slider between the bars and a hinge from one bar to the frame. SetUp gathers bodies and
 * joints in creation order, and the tests rely on those indices: bodies 0 and 1 are the bars, body
 * 2 is the frame, joint 0 is the slider and joint 1 the hinge. Building the scene in another order
 * therefore breaks the tests even if the result looks the same. The last test steps the world,
 * first undisturbed and then with a bomb.
 */
#include "scenes/collision/DumpShell.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

class DumpShellTest : public scenetest::SceneFixture<DumpShell> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The library lists the newest body and joint first.
        for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
            if (body != scene->GroundBody()) {
                // Inserting at the front turns newest-first into creation order: the list yields
                // frame, bar 1, bar 0, and the vector ends as bar 0, bar 1, frame.
                bodies.insert(bodies.begin(), body);
            }
        }
        for (b2Joint* joint = scene->World()->GetJointList(); joint; joint = joint->GetNext()) {
            joints.insert(joints.begin(), joint);
        }
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can index
        // both vectors without checking their sizes again.
        ASSERT_EQ(bodies.size(), 3u);
        ASSERT_EQ(joints.size(), 2u);
    }

    std::vector<b2Body*> bodies;
    std::vector<b2Joint*> joints;
};

// The polygon's vertices as a set: the point-set operation reorders them.
bool HasVertex(const b2PolygonShape& polygon, const b2Vec2& vertex) {
    for (int32 i = 0; i < polygon.m_count; ++i) {
        // Exact comparison works because reordering moves the coordinates without doing arithmetic
        // on them.
        if (polygon.m_vertices[i] == vertex) {
            return true;
        }
    }
    return false;
}

TEST_F(DumpShellTest, BuildsTheTwoBarsAsGiven) {
    struct Bar {
        b2Vec2 position;
        b2Vec2 vertices[4];
    };
    const Bar bars[2] = {
        {b2Vec2(13.043478f, 2.5f),
         {b2Vec2(-6.9f, -0.3f), b2Vec2(0.2f, -0.3f), b2Vec2(0.2f, 0.2f), b2Vec2(-6.9f, 0.2f)}},
        {b2Vec2(0.84782606f, 2.5f),
         {b2Vec2(-0.3228f, -0.2957f), b2Vec2(6.8859f, -0.3641f), b2Vec2(6.9076f, 0.3272f),
          b2Vec2(-0.3228f, 0.2826f)}},
    };
    for (int i = 0; i < 2; ++i) {
        const b2Body* body = bodies[i];
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_EQ(body->GetPosition(), bars[i].position);
        EXPECT_EQ(body->GetAngle(), 0.0f);
        EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(body->GetLinearDamping(), 0.5f);
        EXPECT_EQ(body->GetAngularDamping(), 0.5f);
        EXPECT_TRUE(body->IsSleepingAllowed());
        EXPECT_TRUE(body->IsAwake());
        EXPECT_FALSE(body->IsFixedRotation());
        EXPECT_FALSE(body->IsBullet());
        EXPECT_TRUE(physics::IsActive(body));
        EXPECT_EQ(body->GetGravityScale(), 1.0f);

        ASSERT_EQ(physics::VisibleFixtureCount(body), 1);
        const b2Fixture* fixture = *physics::Fixtures(body).begin();
        EXPECT_EQ(fixture->GetFriction(), 1.0f);
        EXPECT_EQ(fixture->GetRestitution(), 0.5f);
        EXPECT_EQ(fixture->GetDensity(), 10.0f);
        EXPECT_FALSE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(polygon->m_count, 4);
        // Four distinct points, each found among exactly four stored ones, make the two sets
        // equal, so an extra or wrong vertex cannot slip by.
        for (const b2Vec2& vertex : bars[i].vertices) {
            EXPECT_TRUE(HasVertex(*polygon, vertex)) << "bar " << i;
        }
    }
}

TEST_F(DumpShellTest, BuildsTheFrameOfFourPlainEdges) {
    const b2Body* frame = bodies[2];
    EXPECT_EQ(frame->GetType(), b2_staticBody);
    EXPECT_EQ(frame->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(frame->GetLinearDamping(), 0.0f);

    // Right, left, top and bottom side, in creation order. The edges are collected front-first
    // below so that edges[i] lines up with expected[i], and the direction of each edge counts as
    // well.
    const b2Vec2 expected[4][2] = {
        {b2Vec2(44.52174f, 16.695652f), b2Vec2(44.52174f, 0.0f)},
        {b2Vec2(0.0f, 16.695652f), b2Vec2(0.0f, 0.0f)},
        {b2Vec2(0.0f, 16.695652f), b2Vec2(44.52174f, 16.695652f)},
        {b2Vec2(0.0f, 0.0f), b2Vec2(44.52174f, 0.0f)},
    };
    std::vector<const b2Fixture*> edges;
    for (const b2Fixture* fixture : physics::Fixtures(frame)) {
        edges.insert(edges.begin(), fixture);
    }
    ASSERT_EQ(edges.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(edges[i]->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(edges[i]->GetShape());
        EXPECT_EQ(edge->m_vertex1, expected[i][0]) << "edge " << i;
        EXPECT_EQ(edge->m_vertex2, expected[i][1]) << "edge " << i;
        const physics::EdgeNeighbours neighbours = physics::GetEdgeNeighbours(*edge);
        EXPECT_FALSE(neighbours.hasVertex0);
        EXPECT_FALSE(neighbours.hasVertex3);
        EXPECT_EQ(edges[i]->GetFriction(), 10.0f);
        EXPECT_EQ(edges[i]->GetRestitution(), 0.0f);
        EXPECT_EQ(edges[i]->GetDensity(), 0.0f);
        EXPECT_FALSE(edges[i]->IsSensor());
    }
    // Plain edges have no hidden back side.
    EXPECT_EQ(physics::VisibleFixtureCount(scene->World()), 6);
    int libraryFixtures = 0;
    for (b2Body* body = scene->World()->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* fixture : physics::Fixtures(body)) {
            libraryFixtures += physics::IsBackSide(fixture) ? 0 : 1;
        }
    }
    // 2 bars and 4 edges, recounted by leaving out back sides one by one; it has to agree with
    // VisibleFixtureCount above.
    EXPECT_EQ(libraryFixtures, 6);
}

TEST_F(DumpShellTest, JoinsTheBarsWithALimitedMotorisedSliderAndHingesOneToTheFrame) {
    // The type is asserted before the downcast, since a static_cast to the wrong joint class would
    // be undefined behaviour.
    ASSERT_EQ(joints[0]->GetType(), e_prismaticJoint);
    auto* slider = static_cast<b2PrismaticJoint*>(joints[0]);
    EXPECT_EQ(slider->GetBodyA(), bodies[1]);
    EXPECT_EQ(slider->GetBodyB(), bodies[0]);
    // The bars overlap as built: bar 1 reaches x = 0.848 + 6.908 = 7.755, while bar 0 starts at
    // 13.043 - 6.9 = 6.143. Were the joined bodies allowed to collide, contacts would push them
    // apart.
    EXPECT_FALSE(slider->GetCollideConnected());
    EXPECT_EQ(slider->GetLocalAnchorA(), b2Vec2(0.0f, 0.0f));
    // In world terms this anchor lies at 13.043478 - 12.195652 = 0.847826, which is bar 1's
    // origin, so the slider starts at translation 0.
    EXPECT_EQ(slider->GetLocalAnchorB(), b2Vec2(-12.195652f, 0.0f));
    // Given as (-12.195652, 0): the joint keeps it normalised.
    EXPECT_NEAR(slider->GetLocalAxisA().x, -1.0f, 1e-6f);
    EXPECT_EQ(slider->GetLocalAxisA().y, 0.0f);
    EXPECT_EQ(slider->GetReferenceAngle(), 0.0f);
    EXPECT_TRUE(slider->IsLimitEnabled());
    // The axis points to -x, so moving bar 0 to the right gives a negative translation. It can
    // slide up to 20 away from its starting place but no nearer to bar 1, because it starts at the
    // upper limit of 0.
    EXPECT_EQ(slider->GetLowerLimit(), -20.0f);
    EXPECT_EQ(slider->GetUpperLimit(), 0.0f);
    // A motor with target speed 0 acts as a brake: it resists sliding with a force of at most 10.
    EXPECT_TRUE(slider->IsMotorEnabled());
    EXPECT_EQ(slider->GetMaxMotorForce(), 10.0f);
    EXPECT_EQ(slider->GetMotorSpeed(), 0.0f);

    ASSERT_EQ(joints[1]->GetType(), e_revoluteJoint);
    auto* hinge = static_cast<b2RevoluteJoint*>(joints[1]);
    EXPECT_EQ(hinge->GetBodyA(), bodies[1]);
    EXPECT_EQ(hinge->GetBodyB(), bodies[2]);
    EXPECT_FALSE(hinge->GetCollideConnected());
    EXPECT_EQ(hinge->GetLocalAnchorA(), b2Vec2(0.0f, 0.0f));
    // The frame sits at the origin, so this local anchor is also the world position of bar 1, and
    // the hinge starts without error.
    EXPECT_EQ(hinge->GetLocalAnchorB(), b2Vec2(0.84782606f, 2.5f));
    EXPECT_EQ(hinge->GetReferenceAngle(), 0.0f);
    EXPECT_FALSE(hinge->IsLimitEnabled());
    EXPECT_EQ(hinge->GetLowerLimit(), 0.0f);
    EXPECT_EQ(hinge->GetUpperLimit(), 0.0f);
    EXPECT_FALSE(hinge->IsMotorEnabled());
    EXPECT_EQ(hinge->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(hinge->GetMaxMotorTorque(), 0.0f);
}

// Without gravity and with every joint satisfied as built, nothing moves; a bomb moves the
// bars, and gravity stays off.
TEST_F(DumpShellTest, NothingFallsAndGravityStaysOff) {
    Frames(600);
    EXPECT_EQ(scene->World()->GetGravity(), b2Vec2(0.0f, 0.0f));
    EXPECT_NEAR(bodies[0]->GetPosition().x, 13.043478f, 1e-5f);
    EXPECT_NEAR(bodies[0]->GetPosition().y, 2.5f, 1e-5f);
    EXPECT_NEAR(bodies[1]->GetPosition().x, 0.84782606f, 1e-5f);
    EXPECT_NEAR(bodies[1]->GetPosition().y, 2.5f, 1e-5f);
    EXPECT_NEAR(bodies[0]->GetAngle(), 0.0f, 1e-6f);
    EXPECT_NEAR(bodies[1]->GetAngle(), 0.0f, 1e-6f);

    // The bomb starts above bar 0, which spans x from 6.14 to 13.24 with its top at y = 2.7. At
    // speed 30 it covers the 7.3 between them in about a quarter of a second, well within the 60
    // frames.
    scene->LaunchBomb(b2Vec2(10.0f, 10.0f), b2Vec2(0.0f, -30.0f));
    Frames(60);
    EXPECT_GT(b2Distance(bodies[0]->GetPosition(), b2Vec2(13.043478f, 2.5f)), 0.01f);
    EXPECT_EQ(scene->World()->GetGravity(), b2Vec2(0.0f, 0.0f));
}

}  // namespace
