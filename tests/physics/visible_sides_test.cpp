// Scene code sees a two-sided chain or edge as one fixture: through the contacts' fixtures,
// the walk over a body's fixtures, the setters, destruction, the visible contact pairs, ray
// casts and region queries. Raw library calls appear here only to show what the hidden back
// side would leak without the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics/physics.h"
#include "tests/support/bodies.h"

namespace {

// The ways a two-sided static surface along y = 0 (x from -20 to 20) is built.
enum class Surface { ChainLeftToRight, ChainRightToLeft, EdgeWithNeighbours, LoopTop };

// Display text for a surface; SurfaceName turns it into a test name. The switch has no default, so
// a value outside the enumerators falls through to "?".
const char* NameOf(Surface surface) {
    switch (surface) {
        case Surface::ChainLeftToRight:
            return "chain left to right";
        case Surface::ChainRightToLeft:
            return "chain right to left";
        case Surface::EdgeWithNeighbours:
            return "edge with neighbours";
        case Surface::LoopTop:
            return "top of a loop";
    }
    return "?";
}

// Parameters of SurfaceCases: each TEST_P of that suite runs once per entry, so a new way of
// building the surface must be added here to be tested.
const Surface k_surfaces[] = {Surface::ChainLeftToRight, Surface::ChainRightToLeft,
                              Surface::EdgeWithNeighbours, Surface::LoopTop};

// A fresh world and static ground for each test. The world has to be declared before the ground,
// because members are initialised in declaration order and the ground's initialiser uses the
// world.
struct VisibleSides : ::testing::Test {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ground = physics::CreateBody(&world, b2BodyDef());

    // Adds the surface to the ground and returns its visible fixture. The shapes are declared
    // ahead of the switch because fd.shape points at one of them until CreateFixture runs at the
    // end.
    b2Fixture* AddSurface(Surface surface, bool sensor = false) {
        b2ChainShape chain;
        b2EdgeShape edge;
        b2FixtureDef fd;
        fd.isSensor = sensor;
        fd.friction = 0.6f;
        switch (surface) {
            case Surface::ChainLeftToRight:
            case Surface::ChainRightToLeft: {
                std::vector<b2Vec2> points = {{-20, 0}, {-10, 0}, {0, 0}, {10, 0}, {20, 0}};
                // Reversing the points turns the chain's collision side from facing down to facing
                // up, so a circle from above meets the front side here and the back side in the
                // other order.
                if (surface == Surface::ChainRightToLeft) {
                    std::reverse(points.begin(), points.end());
                }
                // The helper takes the points themselves, so this case returns directly and never
                // sets fd.shape.
                return testsupport::AddChainFixture(ground, points.data(), int32(points.size()),
                                                    fd);
            }
            case Surface::EdgeWithNeighbours: {
                // The neighbours continue the edge along y = 0, so neither end forms a corner.
                const b2Vec2 v0(-30, 0), v3(30, 0);
                EXPECT_TRUE(physics::SetEdge(&edge, b2Vec2(-20, 0), b2Vec2(20, 0), &v0, &v3));
                fd.shape = &edge;
                break;
            }
            case Surface::LoopTop: {
                // Counter-clockwise corners: the top segment runs from (20, 0) to (-20, 0), so its
                // collision side faces up, out of the loop. The bottom at y = -10 is deep enough
                // that the falls and rays below never reach it.
                const b2Vec2 box[] = {{-20, -10}, {20, -10}, {20, 0}, {-20, 0}};
                EXPECT_TRUE(physics::CreateLoop(&chain, box, 4));
                fd.shape = &chain;
                break;
            }
        }
        return physics::CreateFixture(ground, fd);
    }

    b2Body* AddCircle(b2Vec2 position, float radius = 0.5f, bool sensor = false) {
        b2Body* body = testsupport::AddCircle(&world, b2_dynamicBody, position, radius);
        // A new circle body has one fixture, so the first one walked is the circle itself.
        physics::SetSensor(*physics::Fixtures(body).begin(), sensor);
        return body;
    }

    // 60 steps make one simulated second. This is the library's own step, without the guard of
    // physics::StepWorld.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
        }
    }

    // The library also lists contacts whose bounding boxes merely overlap, so those not touching
    // are dropped. Contacts with back sides are kept.
    std::vector<b2Contact*> TouchingContacts() {
        std::vector<b2Contact*> touching;
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
            if (c->IsTouching()) {
                touching.push_back(c);
            }
        }
        return touching;
    }

    // Every fixture of the body, back sides included, as the library lists them.
    static std::vector<b2Fixture*> BothSides(b2Body* body) {
        // The list runs newest first, since the library puts a new fixture at its head.
        std::vector<b2Fixture*> all;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            all.push_back(f);
        }
        return all;
    }
};

// --- contacts and the walk over fixtures ---

TEST_F(VisibleSides, ABodyRestingOnTheBackSideTouchesTheVisibleFixture) {
    int record = 3;
    b2Fixture* chain = AddSurface(Surface::ChainLeftToRight);
    physics::SetUserData(chain, &record);
    // With radius 0.5 and its centre at y = 0.5 the circle starts resting on the surface, and x =
    // 5 keeps it clear of the joins at 0 and 10, so one segment is involved.
    b2Body* circle = AddCircle(b2Vec2(5, 0.5f));
    Run(30);

    const std::vector<b2Contact*> touching = TouchingContacts();
    ASSERT_EQ(touching.size(), 1u);
    b2Contact* contact = touching[0];
    // The left-to-right chain's collision side faces down: the resting circle touches the
    // back side, which the library names.
    const b2Fixture* raw = contact->GetFixtureA()->GetBody() == ground ? contact->GetFixtureA()
                                                                       : contact->GetFixtureB();
    // Guards the premise: if the library named the visible side here, the checks below would pass
    // without the layer translating anything.
    ASSERT_TRUE(physics::IsBackSide(raw)) << "the library now collides on the top side";

    const bool chainIsA = physics::FixtureA(contact)->GetBody() == ground;
    b2Fixture* chainSide = chainIsA ? physics::FixtureA(contact) : physics::FixtureB(contact);
    b2Fixture* circleSide = chainIsA ? physics::FixtureB(contact) : physics::FixtureA(contact);
    EXPECT_EQ(chainSide, chain);
    EXPECT_EQ(circleSide->GetBody(), circle);
    EXPECT_EQ(physics::GetUserData<int>(chainSide), &record);
    // The circle sits over the visible chain's third segment, (0, 0) to (10, 0).
    EXPECT_EQ(chainIsA ? physics::ChildIndexA(contact) : physics::ChildIndexB(contact), 2);
}

TEST_F(VisibleSides, FixturesWalksTheVisibleFixturesOnly) {
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    b2Fixture* first = physics::CreateFixture(ground, &circle, 0.0f);
    b2Fixture* chain = AddSurface(Surface::ChainLeftToRight);
    b2Fixture* last = AddSurface(Surface::EdgeWithNeighbours);
    ASSERT_TRUE(physics::IsBackSide(ground->GetFixtureList())) << "the back side comes first";

    std::vector<b2Fixture*> walked;
    for (b2Fixture* f : physics::Fixtures(ground)) {
        walked.push_back(f);
    }
    // Newest first, like the library's list, with the back sides of the chain and the edge left
    // out.
    EXPECT_EQ(walked, (std::vector<b2Fixture*>{last, chain, first}));

    const b2Body* constGround = ground;
    int constCount = 0;
    for (const b2Fixture* f : physics::Fixtures(constGround)) {
        EXPECT_FALSE(physics::IsBackSide(f));
        ++constCount;
    }
    EXPECT_EQ(constCount, 3);

    // A body without fixtures must give an empty range, not one that dereferences null.
    b2Body* empty = physics::CreateBody(&world, b2BodyDef());
    EXPECT_EQ(physics::Fixtures(empty).begin(), physics::Fixtures(empty).end());
}

TEST_F(VisibleSides, TheFixtureJustReachedCanBeDestroyedDuringTheWalk) {
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2Fixture* kept = physics::CreateFixture(ground, &box, 0.0f);
    AddSurface(Surface::ChainLeftToRight);
    AddSurface(Surface::LoopTop);
    // The loop and the chain come first in the walk and are both e_chain, so two fixtures in a row
    // are destroyed before the box is reached. The range-for advances after its body has run, so
    // the walk must not need the destroyed fixture, or its back side, to find the next one.
    for (b2Fixture* f : physics::Fixtures(ground)) {
        if (f->GetType() == b2Shape::e_chain) {
            physics::DestroyFixture(ground, f);
        }
    }
    EXPECT_EQ(BothSides(ground), std::vector<b2Fixture*>{kept});
}

// --- destruction ---

class SurfaceCases : public VisibleSides, public ::testing::WithParamInterface<Surface> {};

// GoogleTest accepts only letters, digits and underscores in parameter names, so "chain left to
// right" becomes "chain_left_to_right".
std::string SurfaceName(const ::testing::TestParamInfo<Surface>& info) {
    std::string name = NameOf(info.param);
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

TEST_P(SurfaceCases, DestroyFixtureRemovesBothSidesAndTheCircleFalls) {
    b2Fixture* surface = AddSurface(GetParam());
    b2Body* circle = AddCircle(b2Vec2(5, 0.5f));
    Run(30);
    // Shows that the surface holds the circle first; otherwise the fall below would prove nothing
    // about the destruction.
    ASSERT_NEAR(circle->GetPosition().y, 0.5f, 0.02f);

    physics::DestroyFixture(ground, surface);
    EXPECT_TRUE(BothSides(ground).empty());
    EXPECT_EQ(physics::VisibleFixtureCount(&world), 1);  // the circle
    Run(60);
    // One second of free fall covers about 5 units, from 0.5 to roughly -4.5, so -1 leaves a wide
    // margin.
    EXPECT_LT(circle->GetPosition().y, -1.0f);
}

TEST_P(SurfaceCases, DestroyFixtureGivenTheBackSideRemovesBoth) {
    AddSurface(GetParam());
    // The back side of the newest surface is at the head of the raw list; the assertion below
    // checks that.
    b2Fixture* back = ground->GetFixtureList();
    ASSERT_TRUE(physics::IsBackSide(back));
    physics::DestroyFixture(ground, back);
    EXPECT_TRUE(BothSides(ground).empty());
}

// --- setters ---

// A change to the surface that should let a resting circle fall through it.
struct PassThrough {
    const char* name;
    // Receives both fixtures because the group case has to change the circle too.
    std::function<void(b2Fixture* surface, b2Fixture* circle)> change;
};

const PassThrough k_passThroughs[] = {
    {"filter mask 0",
     [](b2Fixture* surface, b2Fixture*) {
         b2Filter filter;
         // Two fixtures collide only if each one's mask accepts the other's category, so an empty
         // mask on the surface alone is enough.
         filter.maskBits = 0;
         physics::SetFilterData(surface, filter);
     }},
    {"one group that never collides",
     [](b2Fixture* surface, b2Fixture* circle) {
         b2Filter filter;
         // A negative group blocks collision only when both fixtures share it, hence the two
         // calls.
         filter.groupIndex = -1;
         physics::SetFilterData(circle, filter);
         physics::SetFilterData(surface, filter);
     }},
    {"sensor", [](b2Fixture* surface, b2Fixture*) { physics::SetSensor(surface, true); }},
};

TEST_P(SurfaceCases, FilterAndSensorChangesOpenBothSides) {
    for (const PassThrough& pass : k_passThroughs) {
        b2Fixture* surface = AddSurface(GetParam());
        b2Body* circle = AddCircle(b2Vec2(5, 0.5f));
        circle->SetSleepingAllowed(false);  // filter changes do not wake a sleeping body
        Run(30);
        ASSERT_NEAR(circle->GetPosition().y, 0.5f, 0.02f) << pass.name;
        pass.change(surface, *physics::Fixtures(circle).begin());
        // Reads the raw list, since the layer's own walk would hide a back side that kept its old
        // filter or sensor flag.
        for (const b2Fixture* side : BothSides(ground)) {
            EXPECT_EQ(side->GetFilterData().maskBits, surface->GetFilterData().maskBits);
            EXPECT_EQ(side->GetFilterData().groupIndex, surface->GetFilterData().groupIndex);
            EXPECT_EQ(side->IsSensor(), surface->IsSensor());
        }
        Run(60);
        EXPECT_LT(circle->GetPosition().y, -1.0f) << pass.name;
        // All passes share one world: a leftover surface would show up in BothSides of the next
        // pass.
        physics::DestroyFixture(ground, surface);
        world.DestroyBody(circle);
    }
}

TEST_P(SurfaceCases, MaterialSettersReachBothSidesFromEitherSide) {
    b2Fixture* surface = AddSurface(GetParam());
    b2Fixture* back = ground->GetFixtureList();
    ASSERT_TRUE(physics::IsBackSide(back));

    // One setter is given the front and the other the back, so the loop below checks both
    // directions.
    physics::SetFriction(surface, 0.25f);
    physics::SetRestitution(back, 0.75f);  // a back side stands for its front
    EXPECT_TRUE(physics::SetDensity(surface, 3.0f));
    for (const b2Fixture* side : BothSides(ground)) {
        EXPECT_FLOAT_EQ(side->GetFriction(), 0.25f);
        EXPECT_FLOAT_EQ(side->GetRestitution(), 0.75f);
        EXPECT_FLOAT_EQ(side->GetDensity(), 3.0f);
    }

    // Densities the library would assert on leave both sides as they were.
    EXPECT_FALSE(physics::SetDensity(surface, -1.0f));
    // NaN fails every comparison, so a plain "less than zero" check would let it through.
    EXPECT_FALSE(physics::SetDensity(surface, std::nanf("")));
    EXPECT_FALSE(physics::SetDensity(surface, INFINITY));
    for (const b2Fixture* side : BothSides(ground)) {
        EXPECT_FLOAT_EQ(side->GetDensity(), 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceCases, ::testing::ValuesIn(k_surfaces), SurfaceName);

// On the left-to-right chain the circle dropped from above meets the back side: the setters
// must reach it for the change to be felt.
TEST_F(VisibleSides, RestitutionSetOnTheVisibleFixtureBouncesOffTheBackSide) {
    b2Fixture* chain = AddSurface(Surface::ChainLeftToRight);
    // The library mixes restitution by taking the larger value, so 1 on the chain decides the
    // bounce whatever the circle has.
    physics::SetRestitution(chain, 1.0f);
    b2Body* circle = AddCircle(b2Vec2(5, 5.5f));
    float highestAfterBounce = -1.0f;
    bool bounced = false;
    // The circle falls 5 units before touching, which takes about one second; two seconds leave
    // time to climb back.
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        bounced |= circle->GetLinearVelocity().y > 0.0f;
        // Heights count only after the bounce, or the starting height of 5.5 would satisfy the
        // check.
        if (bounced) {
            highestAfterBounce = std::max(highestAfterBounce, circle->GetPosition().y);
        }
    }
    ASSERT_TRUE(bounced);
    EXPECT_GT(highestAfterBounce, 4.0f);
}

TEST_F(VisibleSides, FrictionSetOnTheVisibleFixtureStopsASlideOnTheBackSide) {
    struct Case {
        float friction;
        bool keepsSliding;
    };
    // Friction mixes as the square root of the product, so with the box's 1.0 the cases give 0 and
    // 1. At 1 the box loses 10 units of speed per second and stops from 5 in half a second. A back
    // side left at AddSurface's 0.6 would give about 0.77 and stop the box as well, so the
    // frictionless case is the one that exposes it.
    for (const Case& c : {Case{0.0f, true}, Case{1.0f, false}}) {
        b2Fixture* chain = AddSurface(Surface::ChainLeftToRight);
        physics::SetFriction(chain, c.friction);
        b2Body* box = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(-15.0f, 0.5f));
        // Keeps friction from tipping the box, so only sliding is measured.
        box->SetFixedRotation(true);
        box->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
        b2FixtureDef material;
        material.density = 1.0f;
        material.friction = 1.0f;
        testsupport::AddBoxFixture(box, 0.5f, 0.5f, material);
        Run(60);
        EXPECT_EQ(box->GetLinearVelocity().x > 4.5f, c.keepsSliding) << "friction " << c.friction;
        physics::DestroyFixture(ground, chain);
        world.DestroyBody(box);
    }
}

// --- visible contact pairs ---

// Counts begins and ends as the raw listener sees them and as the visible pairs pass them on.
struct PairRecorder : b2ContactListener {
    // Keeps state from begin to end, so it has to be told of each contact's begin and end,
    // including those it does not pass on.
    physics::VisibleContactPairs pairs;
    int rawBegins = 0, rawEnds = 0, begins = 0, ends = 0;
    std::vector<b2Fixture*> begunWith;  // the fixture of the surface's body in each begin

    void BeginContact(b2Contact* contact) override {
        ++rawBegins;
        if (pairs.Begin(contact)) {
            ++begins;
            // The surface is on the static ground and the circles are dynamic, so the body type
            // picks out the surface's fixture.
            begunWith.push_back(physics::FixtureA(contact)->GetBody()->GetType() == b2_staticBody
                                    ? physics::FixtureA(contact)
                                    : physics::FixtureB(contact));
        }
    }
    void EndContact(b2Contact* contact) override {
        ++rawEnds;
        ends += pairs.End(contact) ? 1 : 0;
    }
};

struct CrossingCase {
    // Used unchanged as the test name, so it may hold only letters, digits and underscores.
    const char* name;
    bool surfaceIsSensor;
    bool circleIsSensor;
};

const CrossingCase k_crossings[] = {
    {"CircleThroughASensorChain", true, false},
    {"SensorCircleThroughAChain", false, true},
    {"SensorCircleThroughASensorChain", true, true},
};

class Crossings : public VisibleSides, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossings, BeginAndEndOnce) {
    const CrossingCase& c = GetParam();
    PairRecorder recorder;
    // Set before any fixture exists so that no begin is missed. The world keeps just the pointer,
    // so the recorder must outlive the last step.
    world.SetContactListener(&recorder);
    b2Fixture* visible = AddSurface(Surface::ChainLeftToRight, c.surfaceIsSensor);
    // Moves straight down through the middle of one segment.
    b2Body* ball = AddCircle(b2Vec2(5.0f, 2.0f), 0.5f, c.circleIsSensor);
    ball->SetGravityScale(0.0f);
    // Without gravity the ball moves from y = 2 to -3 in the 60 steps, and overlaps the chain only
    // between 0.5 and -0.5, so it both enters and leaves.
    ball->SetLinearVelocity(b2Vec2(0.0f, -5.0f));
    Run(60);

    ASSERT_LT(ball->GetPosition().y, -2.0f);
    EXPECT_EQ(recorder.rawBegins, 2) << "both sides overlap the circle";
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.begins - recorder.ends, 0) << "pairs still touching";
    EXPECT_EQ(recorder.begunWith, std::vector<b2Fixture*>{visible});
}

INSTANTIATE_TEST_SUITE_P(Sensors, Crossings, ::testing::ValuesIn(k_crossings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisibleSides, ThePairEndsWhenItsLastContactEnds) {
    PairRecorder recorder;
    world.SetContactListener(&recorder);
    b2Fixture* chain = AddSurface(Surface::ChainLeftToRight, true);
    // Centred on the chain and weightless, the circle stays in overlap until the chain is
    // destroyed.
    b2Body* ball = AddCircle(b2Vec2(5, 0), 0.5f);
    ball->SetGravityScale(0.0f);
    Run(2);
    ASSERT_EQ(recorder.rawBegins, 2);
    ASSERT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.begins - recorder.ends, 1) << "pairs still touching";

    // The circle leaves when the chain goes: both twins end, the pair once.
    physics::DestroyFixture(ground, chain);
    // No step runs in between: the library reports the ends while the fixtures are being
    // destroyed.
    EXPECT_EQ(recorder.rawEnds, 2);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.begins - recorder.ends, 0) << "pairs still touching";
}

TEST_F(VisibleSides, ACircleOverAJoinTouchesTwoSegmentsAsTwoPairs) {
    PairRecorder recorder;
    world.SetContactListener(&recorder);
    AddSurface(Surface::ChainLeftToRight, true);
    AddCircle(b2Vec2(0, 0), 0.5f)->SetGravityScale(0.0f);  // over the join at x = 0
    Run(2);
    // Two segments with two sides each give four raw contacts. The sides of one segment merge into
    // a pair, but the segments stay apart, leaving two.
    EXPECT_EQ(recorder.rawBegins, 4);
    EXPECT_EQ(recorder.begins, 2);
}

// --- ray casts and region queries ---

struct HitCounter : b2RayCastCallback, b2QueryCallback {
    std::vector<b2Fixture*> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
        hits.push_back(fixture);
        // Returning 0 would end the ray and returning the fraction would shorten it; either could
        // hide a second hit on the other side.
        return 1.0f;  // every hit along the whole ray
    }
    bool ReportFixture(b2Fixture* fixture) override {
        hits.push_back(fixture);
        return true;
    }
};

TEST_P(SurfaceCases, RayCastAndQueryReportTheSurfaceOnce) {
    b2Fixture* surface = AddSurface(GetParam());

    // From above and from below (the loop's inside), each ray crossing the surface once.
    const float starts[] = {5.0f, -5.0f};
    for (float startY : starts) {
        HitCounter ray;
        // The end lies across the surface at minus half the start height: from 5 down to -2.5,
        // from -5 up to 2.5.
        physics::RayCast(&world, &ray, b2Vec2(5, startY), b2Vec2(5, 0.0f - 0.5f * startY));
        EXPECT_EQ(ray.hits, std::vector<b2Fixture*>{surface}) << "ray from y = " << startY;
    }
    // The library's own ray hits both sides of a chain (its segments are two-sided).
    if (surface->GetType() == b2Shape::e_chain) {
        HitCounter rawRay;
        world.RayCast(&rawRay, b2Vec2(5, 5), b2Vec2(5, -2.5f));
        EXPECT_EQ(rawRay.hits.size(), 2u);
    }

    HitCounter rawQuery, query;
    b2AABB box;
    // The box spans x from 4 to 6, inside one segment. The library reports a chain per segment, so
    // a box over a join would raise the raw count above two.
    box.lowerBound.Set(4, -1);
    box.upperBound.Set(6, 1);
    world.QueryAABB(&rawQuery, box);
    physics::QueryAABB(&world, &query, box);
    EXPECT_EQ(rawQuery.hits.size(), 2u) << "the library sees both sides";
    EXPECT_EQ(query.hits, std::vector<b2Fixture*>{surface});
}

}  // namespace
