/*
 * Checks the collision filtering scene against tables of expected values, looking bodies up by the
 * place where the scene first puts them. One set of cases reads the filter data off each fixture,
 * and a second lays two shapes over each other far from the rest, runs a frame and asks whether a
 * contact exists. The last two tests cover the prismatic joint between the large triangle and its
 * box, first its settings and then its behaviour under force. Lookups must come before anything
 * moves a body, since they go by starting position.
 */
#include "scenes/collision/CollisionFiltering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;
using scenetest::ContactBetween;

enum class Shape { SmallTriangle, LargeTriangle, SmallBox, LargeBox, SmallCircle, LargeCircle };

const char* NameOf(Shape shape) {
    switch (shape) {
        case Shape::SmallTriangle:
            return "SmallTriangle";
        case Shape::LargeTriangle:
            return "LargeTriangle";
        case Shape::SmallBox:
            return "SmallBox";
        case Shape::LargeBox:
            return "LargeBox";
        case Shape::SmallCircle:
            return "SmallCircle";
        case Shape::LargeCircle:
            return "LargeCircle";
    }
    // Reached only by a value outside the enumerators, as each named case returns above.
    return "";
}

// Small shapes start at y = 2 and large ones at y = 6, with triangles, boxes and circles at x =
// -5, 0 and 5. These points serve both as expected positions and as the keys by which bodies are
// found.
b2Vec2 StartOf(Shape shape) {
    switch (shape) {
        case Shape::SmallTriangle:
            return b2Vec2(-5.0f, 2.0f);
        case Shape::LargeTriangle:
            return b2Vec2(-5.0f, 6.0f);
        case Shape::SmallBox:
            return b2Vec2(0.0f, 2.0f);
        case Shape::LargeBox:
            return b2Vec2(0.0f, 6.0f);
        case Shape::SmallCircle:
            return b2Vec2(5.0f, 2.0f);
        case Shape::LargeCircle:
            return b2Vec2(5.0f, 6.0f);
    }
    return b2Vec2(0.0f, 0.0f);
}

const b2Vec2 k_jointedBoxStart(-5.0f, 10.0f);

class CollisionFilteringTest : public scenetest::SceneFixture<CollisionFiltering> {
protected:
    // Works only while the body is still near its start, so a test keeps the pointer rather than
    // asking again after a move.
    b2Body* BodyOf(Shape shape) { return BodyNear(scene->World(), StartOf(shape), b2_dynamicBody); }
    b2Body* JointedBox() { return BodyNear(scene->World(), k_jointedBoxStart, b2_dynamicBody); }

    // Moves a body, and the bodies jointed to it, by `offset`, and stops them.
    static void Displace(b2Body* body, const b2Vec2& offset) {
        body->SetTransform(body->GetPosition() + offset, body->GetAngle());
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        // Carrying the jointed bodies along keeps the joint unstrained. Moving the large triangle
        // from (-5, 6) to (20, 20) is an offset of (25, 14), which takes its box from (-5, 10) to
        // (20, 24), still 4 above it. Only direct neighbours are moved, not bodies further along a
        // chain of joints.
        for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
            edge->other->SetTransform(edge->other->GetPosition() + offset, edge->other->GetAngle());
            edge->other->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        }
    }
};

// Filter data of every fixture, as the scene's table gives it.
struct FilterCase {
    const char* name;
    b2Vec2 start;
    b2BodyType type;
    uint16 category;
    uint16 mask;
    int16 group;
};

// GoogleTest prints a parameter through this operator when a case fails. It has to stay in the
// namespace of its type to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const FilterCase& row) {
    return out << row.name;
}

class FilterData : public CollisionFilteringTest,
                   public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterData, IsAsTheTableSays) {
    const FilterCase& row = GetParam();
    b2Body* body = BodyNear(scene->World(), row.start, row.type);
    ASSERT_NE(body, nullptr);
    // The lookup accepts a body that is merely near, so the exact position is checked as well.
    ASSERT_EQ(body->GetPosition(), row.start);
    // With exactly one fixture, reading the first one below is valid and covers the whole body.
    ASSERT_EQ(scenetest::FixtureCount(body), 1);
    const b2Filter& filter = (*physics::Fixtures(body).begin())->GetFilterData();
    EXPECT_EQ(filter.categoryBits, row.category);
    EXPECT_EQ(filter.maskBits, row.mask);
    EXPECT_EQ(filter.groupIndex, row.group);
}

// The name of each row becomes the end of its test's name, so it must be unique and made of
// characters GoogleTest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(
    SixShapesAndTheRest, FilterData,
    ::testing::Values(
        FilterCase{"SmallTriangle", StartOf(Shape::SmallTriangle), b2_dynamicBody, 0x0002, 0xFFFF,
                   1},
        FilterCase{"LargeTriangle", StartOf(Shape::LargeTriangle), b2_dynamicBody, 0x0002, 0xFFFF,
                   -1},
        FilterCase{"SmallBox", StartOf(Shape::SmallBox), b2_dynamicBody, 0x0004, 0xFFFD, 1},
        FilterCase{"LargeBox", StartOf(Shape::LargeBox), b2_dynamicBody, 0x0004, 0xFFFD, -1},
        FilterCase{"SmallCircle", StartOf(Shape::SmallCircle), b2_dynamicBody, 0x0008, 0xFFFF, 1},
        FilterCase{"LargeCircle", StartOf(Shape::LargeCircle), b2_dynamicBody, 0x0008, 0xFFFF, -1},
        FilterCase{"JointedBox", k_jointedBoxStart, b2_dynamicBody, 0x0001, 0xFFFF, 0},
        FilterCase{"Ground", b2Vec2(0.0f, 0.0f), b2_staticBody, 0x0001, 0xFFFF, 0}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Two shapes laid over each other away from everything else: they touch after one step
// exactly when the filter lets them collide.
struct PairCase {
    Shape a;
    Shape b;
    // Follows from the filter table. SmallTriangle and SmallBox share group 1, so they collide
    // even though 0x0002 & 0xFFFD is 0. SmallTriangle and LargeBox have groups 1 and -1, so the
    // bits decide, and that same 0 keeps them apart.
    bool collide;
};

std::ostream& operator<<(std::ostream& out, const PairCase& row) {
    return out << NameOf(row.a) << " and " << NameOf(row.b);
}

class FilterPair : public CollisionFilteringTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(FilterPair, OverlappingShapesCollideOnlyWhenTheFilterAllows) {
    const PairCase& row = GetParam();
    // Both bodies are found before either is moved.
    b2Body* a = BodyOf(row.a);
    b2Body* b = BodyOf(row.b);
    ASSERT_NE(a, b);
    // Subtracting the current position turns a target into an offset. The second body goes half a
    // unit higher, so the two overlap without sharing a centre.
    Displace(a, b2Vec2(20.0f, 20.0f) - a->GetPosition());
    Displace(b, b2Vec2(20.0f, 20.5f) - b->GetPosition());
    const b2Fixture* fixtureA = *physics::Fixtures(a).begin();
    const b2Fixture* fixtureB = *physics::Fixtures(b).begin();
    // This overlap test looks at geometry alone and ignores filters. It proves that a missing
    // contact below comes from the filter and not from shapes that failed to meet.
    ASSERT_TRUE(b2TestOverlap(fixtureA->GetShape(), 0, fixtureB->GetShape(), 0, a->GetTransform(),
                              b->GetTransform()));

    // Touching is worked out during a step, so moving the bodies is not enough by itself.
    Frame();
    EXPECT_EQ(ContactBetween(a, b) != nullptr, row.collide);
}

// Same positive group: always. Same negative group: never. Otherwise the bits: boxes'
// masks leave out triangles.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, FilterPair,
    ::testing::Values(PairCase{Shape::SmallTriangle, Shape::SmallBox, true},
                      PairCase{Shape::SmallTriangle, Shape::SmallCircle, true},
                      PairCase{Shape::SmallBox, Shape::SmallCircle, true},
                      PairCase{Shape::LargeTriangle, Shape::LargeBox, false},
                      PairCase{Shape::LargeTriangle, Shape::LargeCircle, false},
                      PairCase{Shape::LargeBox, Shape::LargeCircle, false},
                      PairCase{Shape::SmallTriangle, Shape::LargeTriangle, true},
                      PairCase{Shape::SmallTriangle, Shape::LargeBox, false},
                      PairCase{Shape::SmallTriangle, Shape::LargeCircle, true},
                      PairCase{Shape::SmallBox, Shape::LargeTriangle, false},
                      PairCase{Shape::SmallBox, Shape::LargeBox, true},
                      PairCase{Shape::SmallBox, Shape::LargeCircle, true},
                      PairCase{Shape::SmallCircle, Shape::LargeTriangle, true},
                      PairCase{Shape::SmallCircle, Shape::LargeBox, true},
                      PairCase{Shape::SmallCircle, Shape::LargeCircle, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) {
        // Starting from a std::string makes the additions valid, as two character pointers cannot
        // be added. Each unordered pair appears once in the list, so names such as
        // SmallTriangleWithSmallBox do not repeat.
        return std::string(NameOf(info.param.a)) + "With" + NameOf(info.param.b);
    });

TEST_F(CollisionFilteringTest, PrismaticJointTiesTheBoxToTheLargeTriangle) {
    b2Joint* joint = scene->World()->GetJointList();
    ASSERT_NE(joint, nullptr);
    // The cast below is unchecked and relies on this type test.
    ASSERT_EQ(joint->GetType(), e_prismaticJoint);
    auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
    EXPECT_EQ(prismatic->GetBodyA(), BodyOf(Shape::LargeTriangle));
    EXPECT_EQ(prismatic->GetBodyB(), JointedBox());
    // The triangle's start (-5, 6) plus this anchor gives (-5, 10), the box's own start, so the
    // joint begins at translation 0, midway between its limits.
    EXPECT_EQ(prismatic->GetLocalAnchorA(), b2Vec2(0.0f, 4.0f));
    EXPECT_EQ(prismatic->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(prismatic->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));
    EXPECT_EQ(prismatic->GetReferenceAngle(), 0.0f);
    EXPECT_TRUE(prismatic->IsLimitEnabled());
    EXPECT_EQ(prismatic->GetLowerLimit(), -1.0f);
    EXPECT_EQ(prismatic->GetUpperLimit(), 1.0f);
    EXPECT_FALSE(prismatic->IsMotorEnabled());
    // The filters alone would let these two collide, as each mask includes the other's category.
    // The joint is what keeps them from doing so.
    EXPECT_FALSE(prismatic->GetCollideConnected());
}

// Forces on the box try to pull it off the triangle's axis and to turn both: the box stays
// within a unit of its anchor along the axis and the triangle does not turn.
TEST_F(CollisionFilteringTest, BoxSlidesOnlyAUnitEitherWayAndTheLargeTriangleNeverTurns) {
    b2Body* triangle = BodyOf(Shape::LargeTriangle);
    b2Body* box = JointedBox();
    auto* prismatic = static_cast<b2PrismaticJoint*>(scene->World()->GetJointList());

    // The first push drives the box to the upper limit and the second to the lower one. Applied at
    // (0.5, 1) from the box's origin, the first gives a torque of 0.5 * 300 - 1 * 60 = 90 while
    // the box is upright, and the second gives -90.
    const b2Vec2 pushes[] = {b2Vec2(60.0f, 300.0f), b2Vec2(-60.0f, -300.0f)};
    // The extremes are kept because the limit checks in the loop would also pass for a box that
    // never moved.
    float highest = 0.0f;
    float lowest = 0.0f;
    for (const b2Vec2& push : pushes) {
        for (int frame = 0; frame < 120; ++frame) {
            // Off the box's centre, so that it turns the pair.
            box->ApplyForce(push, box->GetWorldPoint(b2Vec2(0.5f, 1.0f)), true);
            Frame();
            const float translation = prismatic->GetJointTranslation();
            // The solver lets a joint overrun its limit slightly, hence the few slops of
            // tolerance.
            ASSERT_LE(translation, 1.0f + 2.0f * b2_linearSlop) << "frame " << frame;
            ASSERT_GE(translation, -1.0f - 2.0f * b2_linearSlop) << "frame " << frame;
            // Compared exactly, so even a slight turn fails.
            ASSERT_EQ(triangle->GetAngle(), 0.0f) << "frame " << frame;
            ASSERT_EQ(triangle->GetAngularVelocity(), 0.0f) << "frame " << frame;
            // In the triangle's frame the joint axis is vertical, so x is the distance the box has
            // strayed from it.
            const b2Vec2 local = triangle->GetLocalPoint(box->GetPosition());
            ASSERT_NEAR(local.x, 0.0f, 2.0f * b2_linearSlop) << "frame " << frame;
            highest = std::max(highest, translation);
            lowest = std::min(lowest, translation);
        }
    }
    EXPECT_GT(highest, 0.99f);  // the pushes did reach both limits
    EXPECT_LT(lowest, -0.99f);
}

}  // namespace
