// Every shape and joint kind written, read and written again.
#include "test_util.h"

namespace {

using test_util::Bodies;
using test_util::Read;
using test_util::WorldPtr;

// The parameter is the flag given to Veldrin: true for readable floats, false for hex.
class RoundTrip : public testing::TestWithParam<bool> {};

// The lists come back in their order, so the second write is the first, to the character,
// and the copy steps exactly as the original.
TEST_P(RoundTrip, EveryKindComesBackInItsOrder) {
    bool readable = GetParam();
    WorldPtr original = sample_worlds::BuildEveryKindWorld(2);
    Veldrin veldrin(readable);
    veldrin.setBodyName(original->GetBodyList(), "last made");
    const std::string firstText = veldrin.writeToString(original.get());

    std::string output;
    Veldrin reader(readable);
    WorldPtr once = Read(reader, firstText, &output);
    ASSERT_NE(once, nullptr) << output;
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << output;
    EXPECT_EQ(output.find("Changed"), std::string::npos) << output;
    EXPECT_EQ(once->GetBodyCount(), original->GetBodyCount());
    EXPECT_EQ(once->GetJointCount(), original->GetJointCount());
    EXPECT_EQ(physics::VisibleFixtureCount(once.get()),
              physics::VisibleFixtureCount(original.get()));
    EXPECT_EQ(reader.getBodyByName("last made"), once->GetBodyList());
    EXPECT_EQ(reader.writeToString(once.get()), firstText);

    for (int step = 0; step < 60; ++step) {
        original->Step(1.0f / 60.0f, 8, 3);
        once->Step(1.0f / 60.0f, 8, 3);
    }
    std::vector<b2Body*> a = Bodies(original.get());
    std::vector<b2Body*> b = Bodies(once.get());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->GetPosition(), b[i]->GetPosition()) << "body " << i;
        EXPECT_EQ(a[i]->GetAngle(), b[i]->GetAngle()) << "body " << i;
    }
}

// A document without the marker (every document written before it) reads as it always did,
// its lists created in document order: one whose gears come last, as they always did, gives
// the same world as with the marker.
TEST_P(RoundTrip, DocumentWithoutTheListOrderReadsAsBefore) {
    bool readable = GetParam();
    WorldPtr original = sample_worlds::BuildEveryKindWorld(2);
    Veldrin veldrin(readable);
    const std::string firstText = veldrin.writeToString(original.get());
    Json::Value first = veldrin.b2j(original.get());
    ASSERT_EQ(first["joint"][first["joint"].size() - 1]["type"], "gear");
    first.removeMember(Veldrin::k_listOrderKey);

    std::string output;
    WorldPtr once = Read(veldrin, Json::StyledWriter().write(first), &output);
    ASSERT_NE(once, nullptr) << output;
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << output;
    EXPECT_EQ(veldrin.writeToString(once.get()), firstText);
}

INSTANTIATE_TEST_SUITE_P(BothFloatModes, RoundTrip, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest appends this to the test's name, so a failure tells
                             // which float mode it came from.
                             return info.param ? "Readable" : "Hex";
                         });

TEST(RoundTripShapes, ClosedChainComesBackOpenWithBothGhostFlags) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* body = sample_worlds::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Vec2 points[3] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 2.0f}};
    b2ChainShape loop;
    // Closing the loop repeats the first point at the end, so three points become the four
    // vertices expected below.
    physics::CreateLoop(&loop, points, 3);
    physics::CreateFixture(body, &loop, 0.0f);

    Veldrin veldrin(true);
    Json::Value doc = veldrin.b2j(&world);
    WorldPtr read = Read(veldrin, Json::StyledWriter().write(doc));
    ASSERT_NE(read, nullptr);
    std::vector<b2Fixture*> fixtures = test_util::VisibleFixtures(read->GetBodyList());
    ASSERT_EQ(fixtures.size(), 1u);
    auto* chain = static_cast<b2ChainShape*>(fixtures[0]->GetShape());
    ASSERT_EQ(chain->m_count, 4);
    physics::ChainNeighbours n = physics::GetChainNeighbours(*chain);
    EXPECT_TRUE(n.hasPrevVertex);
    EXPECT_TRUE(n.hasNextVertex);
    // Exact equality holds because the coordinates are 0, 1 and 2, which text carries without
    // rounding.
    EXPECT_EQ(veldrin.b2j(read.get())["body"][0]["fixture"][0], doc["body"][0]["fixture"][0]);
}

// What the library does to a body as its fixtures and mass data arrive must not show in the
// copy: a spinning body whose centre of mass is off its origin keeps its velocity, and a box
// keeps the vertex it starts at.
TEST(RoundTripBodies, SpinningOffCentreBodyKeepsItsVelocityAndBoxItsFirstVertex) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = sample_worlds::AddBody(&world, b2_dynamicBody, b2Vec2(1.0f, 2.0f), 0.3f);
    sample_worlds::AddBox(body, 0.5f, 0.25f, b2Vec2(2.0f, 1.0f), 0.0f, 1.0f);
    // Set after the box is added, because Box2D corrects the linear velocity of a spinning body
    // whenever its centre of mass moves. The centre lies sqrt(5) = 2.24 from the origin, so at 4
    // rad/s a reader that gave the velocity too early would be off by about 8.9 m/s.
    body->SetLinearVelocity(b2Vec2(3.0f, -1.0f));
    body->SetAngularVelocity(4.0f);
    const b2Vec2 velocity = body->GetLinearVelocity();
    const auto* box =
        static_cast<const b2PolygonShape*>(test_util::VisibleFixtures(body)[0]->GetShape());

    Veldrin veldrin(true);
    WorldPtr read = Read(veldrin, veldrin.writeToString(&world));
    ASSERT_NE(read, nullptr);
    b2Body* copy = read->GetBodyList();
    EXPECT_NEAR(copy->GetLinearVelocity().x, velocity.x, 1e-5);
    EXPECT_NEAR(copy->GetLinearVelocity().y, velocity.y, 1e-5);
    EXPECT_FLOAT_EQ(copy->GetAngularVelocity(), 4.0f);
    const auto* copiedBox =
        static_cast<const b2PolygonShape*>(test_util::VisibleFixtures(copy)[0]->GetShape());
    ASSERT_EQ(copiedBox->m_count, box->m_count);
    for (int i = 0; i < box->m_count; ++i) {
        // The vertices are compared exactly and by index, so the same box started at another
        // corner fails. The normals are allowed a small error.
        EXPECT_EQ(copiedBox->m_vertices[i], box->m_vertices[i]) << "vertex " << i;
        EXPECT_NEAR(copiedBox->m_normals[i].x, box->m_normals[i].x, 1e-6) << "normal " << i;
        EXPECT_NEAR(copiedBox->m_normals[i].y, box->m_normals[i].y, 1e-6) << "normal " << i;
    }
}

// A body that does not turn, with its centre of mass a rounding error off its origin (a
// character's capsule), has an inertia about the origin of 1e-14: it still reads back.
TEST(RoundTripBodies, FixedRotationBodyWithATinyInertiaKeepsItsMass) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = sample_worlds::AddBody(&world, b2_dynamicBody, b2Vec2(-5.0f, 8.0f));
    // Fixing the rotation makes Box2D recompute the mass from the fixtures, and this body has
    // none, so it must come before the mass is set.
    body->SetFixedRotation(true);
    b2MassData massData;
    massData.mass = 13.0f;
    massData.center.Set(3e-8f, 0.0f);
    massData.I = 0.0f;
    ASSERT_TRUE(physics::SetMassData(body, massData));
    // Proves that the case is the one meant. Box2D reports the inertia about the origin as 0 + 13
    // * (3e-8)^2 = 1.17e-14, which is tiny but above zero.
    ASSERT_GT(body->GetInertia(), 0.0f);

    Veldrin veldrin(true);
    std::string output;
    WorldPtr read = Read(veldrin, veldrin.writeToString(&world), &output);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << output;
    EXPECT_FLOAT_EQ(read->GetBodyList()->GetMass(), 13.0f);
}

}  // namespace

namespace {

// A closed chain is written as a chain whose last vertex repeats its first, with the loop's
// neighbours as ghost vertices; read back, it is the very shape the loop was.
TEST(RoundTrip, ClosedChainComesBackAsTheSameShape) {
    const char* document = R"({"body": [{"type": 0, "fixture": [{"loop": {"vertices":
        {"x": [0, 4, 4, 0], "y": [0, 0, 3, 3]}}}]}]})";
    Veldrin veldrin(true);
    // This read takes the "loop" form, while the second read below takes the form the serializer
    // writes for it.
    WorldPtr loop = Read(veldrin, document);
    ASSERT_NE(loop, nullptr);
    WorldPtr again = Read(veldrin, veldrin.writeToString(loop.get()));
    ASSERT_NE(again, nullptr);
    // Each world has one body with one fixture, so the first is the chain. The pointer is owned by
    // the world, which has to outlive its use.
    auto chainOf = [](b2World* world) {
        b2Fixture* fixture = *physics::Fixtures(world->GetBodyList()).begin();
        return static_cast<const b2ChainShape*>(fixture->GetShape());
    };
    const b2ChainShape* before = chainOf(loop.get());
    const b2ChainShape* after = chainOf(again.get());
    ASSERT_EQ(after->m_count, before->m_count);
    EXPECT_EQ(before->m_count, 5);  // closed: the first vertex again at the end
    for (int32 i = 0; i < before->m_count; ++i) {
        EXPECT_EQ(after->m_vertices[i], before->m_vertices[i]) << i;
    }
    // For a closed loop the ghost before the start is the last corner, (0, 3), and the one after
    // the end is the second corner, (4, 0).
    EXPECT_EQ(after->m_prevVertex, before->m_prevVertex);
    EXPECT_EQ(after->m_nextVertex, before->m_nextVertex);
}

}  // namespace
