// Stepping that stops when the solver diverges, and leaves the world as it was before.
#include <gtest/gtest.h>

#include <vector>

#include "physics/physics.h"

namespace {

b2Body* AddBody(b2World& world, b2BodyType type, const b2Vec2& position) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    return world.CreateBody(&bd);
}

struct Pose {
    b2Vec2 position;
    float angle;
    b2Vec2 velocity;
    float angularVelocity;
};

std::vector<Pose> Poses(b2World& world) {
    std::vector<Pose> poses;
    for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        poses.push_back(
            {b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity()});
    }
    return poses;
}

void ExpectSamePoses(const std::vector<Pose>& expected, const std::vector<Pose>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].position.x, actual[i].position.x) << "body " << i;
        EXPECT_EQ(expected[i].position.y, actual[i].position.y) << "body " << i;
        EXPECT_EQ(expected[i].angle, actual[i].angle) << "body " << i;
        EXPECT_EQ(expected[i].velocity.x, actual[i].velocity.x) << "body " << i;
        EXPECT_EQ(expected[i].velocity.y, actual[i].velocity.y) << "body " << i;
        EXPECT_EQ(expected[i].angularVelocity, actual[i].angularVelocity) << "body " << i;
    }
}

// A box falling onto the ground, built twice: one copy stepped by the library, one through
// the guard, which must not change a sound world's steps at all.
b2Body* BuildFallingBox(b2World& world) {
    b2Body* ground = AddBody(world, b2_staticBody, b2Vec2_zero);
    b2EdgeShape edge;
    physics::SetEdge(&edge, b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f));
    physics::CreateFixture(ground, &edge, 0.0f);
    b2Body* box = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 4.0f));
    box->SetAngularVelocity(1.0f);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    physics::CreateFixture(box, &shape, 1.0f);
    return box;
}

TEST(StepWorld, ASoundWorldStepsExactlyAsTheLibraryStepsIt) {
    b2World guarded(b2Vec2(0.0f, -10.0f));
    b2World plain(b2Vec2(0.0f, -10.0f));
    BuildFallingBox(guarded);
    BuildFallingBox(plain);
    for (int step = 0; step < 180; ++step) {
        ASSERT_TRUE(physics::StepWorld(&guarded, 1.0f / 60.0f, 8, 3)) << "step " << step;
        plain.Step(1.0f / 60.0f, 8, 3);
    }
    ExpectSamePoses(Poses(plain), Poses(guarded));
}

TEST(StepWorld, ABodyPulledBeyondTheSafeRangeIsPutBack) {
    // A hinge whose anchor on the ground lies far beyond the range: the position solver
    // moves the body there in one step.
    b2World world(b2Vec2_zero);
    b2Body* ground = AddBody(world, b2_staticBody, b2Vec2_zero);
    b2Body* body = AddBody(world, b2_dynamicBody, b2Vec2(1.0f, 2.0f));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    physics::CreateFixture(body, &circle, 1.0f);
    body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    b2RevoluteJointDef hinge;
    hinge.bodyA = ground;
    hinge.bodyB = body;
    hinge.localAnchorA.Set(10.0f * physics::k_divergedCoordinate, 0.0f);
    ASSERT_NE(physics::CreateJoint(&world, hinge), nullptr);

    EXPECT_FALSE(physics::StepWorld(&world, 1.0f / 60.0f, 8, 3));
    EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(3.0f, 0.0f));
}

}  // namespace
