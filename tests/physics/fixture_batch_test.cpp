// A batch of fixtures weighs the body once, as the library weighs the same fixtures made one
// at a time, and refuses what CreateFixture refuses.
#include <gtest/gtest.h>

#include <vector>

#include "physics/physics.h"

namespace {

struct Made {
    std::vector<b2Vec2> centres;  // of the circles, in the library's list order
    b2MassData mass;
};

// Circles of growing density along a line, then a chain (with its back side); the body
// already holds one box.
template <typename Create>
Made MakeFixtures(Create&& create, b2Body* body) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.25f, b2Vec2(-1.0f, 2.0f), 0.3f);
    physics::CreateFixture(body, &box, 3.0f);
    for (int i = 0; i < 30; ++i) {
        b2CircleShape circle;
        circle.m_radius = 0.1f + 0.01f * i;
        circle.m_p.Set(0.3f * i, -0.1f * i);
        b2FixtureDef def;
        def.shape = &circle;
        def.density = 1.0f + 0.5f * i;
        EXPECT_NE(create(def), nullptr);
    }
    const b2Vec2 points[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}};
    b2ChainShape chain;
    physics::CreateChain(&chain, points, 3);
    b2FixtureDef chainDef;
    chainDef.shape = &chain;
    chainDef.density = 2.0f;
    EXPECT_NE(create(chainDef), nullptr);
    Made made;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetShape()->GetType() == b2Shape::e_circle) {
            made.centres.push_back(static_cast<b2CircleShape*>(f->GetShape())->m_p);
        }
    }
    body->GetMassData(&made.mass);
    return made;
}

TEST(FixtureBatch, WeighsTheBodyOnceAsTheLibraryDoes) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(3.0f, 1.0f);
    b2Body* oneByOne = world.CreateBody(&def);
    b2Body* batched = world.CreateBody(&def);

    Made expected = MakeFixtures(
        [&](const b2FixtureDef& fixture) { return physics::CreateFixture(oneByOne, fixture); },
        oneByOne);
    physics::FixtureBatch batch(batched);
    Made made;
    {
        made = MakeFixtures([&](const b2FixtureDef& fixture) { return batch.Create(fixture); },
                            batched);
        // Until the batch finishes, the body keeps the mass it had: the box's.
        b2MassData boxOnly;
        batched->GetMassData(&boxOnly);
        EXPECT_NE(boxOnly.mass, expected.mass.mass);
        batch.Finish();
        batched->GetMassData(&made.mass);
    }
    EXPECT_EQ(made.centres.size(), 30u);
    EXPECT_EQ(made.centres, expected.centres);
    EXPECT_EQ(made.mass.mass, expected.mass.mass);
    EXPECT_EQ(made.mass.center, expected.mass.center);
    EXPECT_EQ(made.mass.I, expected.mass.I);
    EXPECT_EQ(physics::VisibleFixtureCount(batched), physics::VisibleFixtureCount(oneByOne));
    EXPECT_EQ(batch.Create(b2FixtureDef()), nullptr);  // finished

    // Alone on a body, a tiny circle far out is one the library cannot weigh.
    b2Body* lone = world.CreateBody(&def);
    b2CircleShape tiny;
    tiny.m_radius = 0.001f;
    tiny.m_p.Set(10000.0f, 10000.0f);
    b2FixtureDef tinyDef;
    tinyDef.shape = &tiny;
    tinyDef.density = 1.0f;
    EXPECT_EQ(physics::CreateFixture(lone, tinyDef), nullptr);
    physics::FixtureBatch loneBatch(lone);
    EXPECT_EQ(loneBatch.Create(tinyDef), nullptr);
    EXPECT_EQ(lone->GetFixtureList(), nullptr);
}

}  // namespace
