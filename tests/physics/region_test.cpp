// The region: where allocations go while one is active, the allocator's state kept inside it,
// and worlds built in one that, restored from a checkpoint, step on exactly as they did.
#include "physics/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "physics/physics.h"

namespace {

using physics::ActiveRegion;
using physics::OutsideRegions;
using physics::Region;
using physics::RegionCheckpoint;

// A small reserve: the tests make several regions at once.
constexpr size_t k_testReserve = size_t(256) << 20;

// gtest records a failure in memory it keeps: the checks of these tests come after the scope
// in which a region is active, never inside it.

TEST(Region, OperatorNewGoesToTheActiveRegionAndDeleteFindsItsOwner) {
    Region region(k_testReserve);
    Region other(k_testReserve);
    // Made before any ActiveRegion exists, so it comes from the ordinary heap. Its delete further
    // down runs while `region` is active, which shows that a free goes by the owner of the pointer
    // and not by what is active at that moment.
    auto* outside = new int(1);
    int* inside = nullptr;
    int* inOther = nullptr;
    std::vector<int>* vector = nullptr;
    std::string* plain = nullptr;
    // The slots record the region seen in the first scope, under OutsideRegions, and in the nested
    // scope once OutsideRegions has ended. The last one shows that the end of a guard brings back
    // the region it replaced, here `other`, instead of clearing it.
    const Region* activeSeen[3] = {};
    {
        ActiveRegion active(&region);
        activeSeen[0] = Region::Active();
        inside = new int(2);
        // The vector object and its buffer of 1000 ints are separate allocations, both made here.
        // The check below goes through data(), so it covers the allocation the library makes
        // itself and not just the explicit new.
        vector = new std::vector<int>(1000, 7);
        {
            ActiveRegion nested(&other);
            inOther = new int(3);
            {
                OutsideRegions none;
                activeSeen[1] = Region::Active();
                plain = new std::string(100, 'x');
            }
            activeSeen[2] = Region::Active();
        }
        // A pointer from outside, freed while a region is active, goes to free().
        delete outside;
    }
    EXPECT_EQ(Region::Active(), nullptr);
    EXPECT_EQ(activeSeen[0], &region);
    EXPECT_EQ(activeSeen[1], nullptr);
    EXPECT_EQ(activeSeen[2], &other);
    EXPECT_EQ(Region::Containing(plain), nullptr);
    EXPECT_EQ(Region::Containing(inside), &region);
    EXPECT_EQ(Region::Containing(vector->data()), &region);
    EXPECT_EQ(Region::Containing(inOther), &other);
    delete plain;

    // Freed with no region active, each goes back to its own region.
    const size_t live = region.LiveBytes();
    delete vector;
    delete inside;
    delete inOther;
    // The value is unsigned, so it can only be below `live` if `live` was above zero. Without this
    // line, the check for zero that follows would also pass if nothing had ever been counted.
    EXPECT_LT(region.LiveBytes(), live);
    EXPECT_EQ(region.LiveBytes(), 0u);
    EXPECT_EQ(other.LiveBytes(), 0u);
}

// Each kind of allocation is made once under the active region: single, array, over-aligned,
// nothrow, zero length and the physics library's own b2Alloc. Each is then released by its
// matching form with no region active, so the final count of zero needs every pairing to find the
// region and take off what it added.
TEST(Region, EveryFormOfNewIsServedAndAlignedInTheRegion) {
    Region region(k_testReserve);
    struct alignas(64) Wide {
        char bytes[64];
    };
    // A type's size is a multiple of its alignment, so sizeof(Page) is 4096 although it declares
    // only 100 bytes.
    struct alignas(4096) Page {
        char bytes[100];
    };
    Wide* wide = nullptr;
    Wide* wides = nullptr;
    Page* page = nullptr;
    int* nothrowInt = nullptr;
    char* bytes = nullptr;
    void* library = nullptr;
    {
        ActiveRegion active(&region);
        wide = new Wide;
        wides = new Wide[3];
        page = new Page;
        nothrowInt = new (std::nothrow) int(5);
        // A zero-length array still has to yield a non-null pointer that can be deleted. The loop
        // below also requires that pointer to lie in the region and to be aligned like the others.
        bytes = new char[0];
        library = b2Alloc(24);
    }
    for (const void* p : {static_cast<const void*>(wide), static_cast<const void*>(wides),
                          static_cast<const void*>(page), static_cast<const void*>(nothrowInt),
                          static_cast<const void*>(bytes), static_cast<const void*>(library)}) {
        EXPECT_EQ(Region::Containing(p), &region);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % Region::k_minAlignment, 0u);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wides) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 4096, 0u);
    delete wide;
    delete[] wides;
    delete page;
    delete nothrowInt;
    delete[] bytes;
    b2Free(library);
    EXPECT_EQ(region.LiveBytes(), 0u);
}

TEST(Region, AnExhaustedRegionThrowsBadAllocAndNothrowNewGivesNull) {
    // A reserve of 4 MiB against requests of 8 MiB: neither large request can fit, however the
    // region lays out its blocks.
    Region region(size_t(4) << 20);
    bool threw = false;
    // Starts as a non-null value, so that the null seen at the end must have come from the nothrow
    // new.
    char* nothrowResult = reinterpret_cast<char*>(1);
    char* fits = nullptr;
    {
        ActiveRegion active(&region);
        try {
            // The volatile pointer keeps the compiler from dropping the new and delete as an
            // unused pair, which the language allows and which would leave nothing to throw.
            char* volatile tooBig = new char[size_t(8) << 20];
            delete[] tooBig;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        nothrowResult = new (std::nothrow) char[size_t(8) << 20];
        // Comes after both failures on purpose: a refused request must leave the region able to
        // serve one that fits.
        fits = new char[1000];
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(nothrowResult, nullptr);
    EXPECT_EQ(Region::Containing(fits), &region);
    delete[] fits;
}

TEST(Region, AnotherThreadNeverAllocatesInTheRegionActiveHere) {
    Region region(k_testReserve);
    const void* fromThread = nullptr;
    // Both results start at the value that would fail the test: this one at the region,
    // `fromThread` at null. If the worker never wrote them, the checks below would notice.
    const Region* activeInThread = &region;
    {
        ActiveRegion active(&region);
        // The thread object's own state is allocated here, in the region; what the thread
        // allocates is not.
        std::thread worker([&] {
            auto* text = new std::string(200, 'y');
            // Only the address is kept. The string is deleted before the thread ends, so the
            // pointer may be passed to Containing later but never read through.
            fromThread = text;
            activeInThread = Region::Active();
            delete text;
        });
        // The join makes the worker's writes to the captured locals visible to the checks below.
        // It must also come before `worker` is destroyed, since destroying a joinable std::thread
        // ends the program.
        worker.join();
    }
    EXPECT_EQ(activeInThread, nullptr);
    EXPECT_NE(fromThread, nullptr);
    EXPECT_EQ(Region::Containing(fromThread), nullptr);
}

// A run of allocations in `region` and frees of mixed sizes that reuses freed blocks (the
// test's own bookkeeping stays outside); returns the addresses handed out.
std::vector<void*> Churn(Region* region, int rounds, std::vector<void*>* held) {
    std::vector<void*> addresses;
    for (int i = 0; i < rounds; ++i) {
        // Sizes are spread over small blocks, with one above 70000 bytes every fifth round. Round
        // 1 asks for 2919 + 1 = 2920 bytes, round 2 for 838 + 1 = 839, round 5 for 4595 + 70000 =
        // 74595. They depend on the round number alone, so two runs ask for the same sequence.
        const size_t size = static_cast<size_t>((i * 7919) % 5000 + (i % 5 == 0 ? 70000 : 1));
        void* p = nullptr;
        {
            // The scope covers the allocation and nothing else. If the push_back calls below grew
            // their vectors inside the region, they would disturb the sequence of addresses under
            // test, and a Restore would rewind the vectors' own storage.
            ActiveRegion inside(region);
            p = ::operator new(size);
        }
        std::memset(p, i & 0xff, size < 64 ? size : 64);
        addresses.push_back(p);
        held->push_back(p);
        if (i % 3 == 2) {
            // Every third round frees one held block, chosen from the round number and the count
            // held. In round 2, starting from an empty list, 62 % 3 = 2 picks the third block. The
            // choice repeats only if `held` starts out the same, so callers must put it back along
            // with the region.
            const size_t victim = static_cast<size_t>(i * 31) % held->size();
            ::operator delete((*held)[victim]);
            held->erase(held->begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    return addresses;
}

TEST(Region, ARestoredRegionGivesTheSameAddressesAndBytesAgain) {
    Region region(k_testReserve);
    std::vector<void*> held;
    Churn(&region, 300, &held);
    RegionCheckpoint checkpoint;
    region.Save(&checkpoint);
    EXPECT_EQ(checkpoint.Bytes(), region.UsedBytes());
    const size_t liveAtCheckpoint = region.LiveBytes();
    const std::vector<void*> heldAtCheckpoint = held;
    // The pointer stays into the region, while the 16 bytes are copied to the ordinary heap, where
    // Restore can't touch them. The next run frees this very block: in its round 209 there are 341
    // blocks held, and 209 * 31 = 6479 = 19 * 341 gives index 0. The comparison after Restore
    // therefore covers a block that was given back in between.
    const auto* firstHeld = static_cast<const unsigned char*>(held.front());
    const std::vector<unsigned char> bytesAtCheckpoint(firstHeld, firstHeld + 16);

    const std::vector<void*> first = Churn(&region, 400, &held);
    // The run must have pushed the region past the checkpoint, or the Restore below would have no
    // growth to undo.
    ASSERT_GT(region.UsedBytes(), checkpoint.Bytes());
    region.Restore(checkpoint);
    EXPECT_EQ(region.UsedBytes(), checkpoint.Bytes());
    EXPECT_EQ(region.LiveBytes(), liveAtCheckpoint);
    EXPECT_EQ(std::memcmp(bytesAtCheckpoint.data(), firstHeld, 16), 0);
    // The list must go back together with the region. Left as it was, it would name blocks the
    // region no longer counts as handed out, and the next run would pick other victims.
    held = heldAtCheckpoint;
    const std::vector<void*> second = Churn(&region, 400, &held);
    EXPECT_EQ(first, second);

    // What lies above the mark is zero again, as in a new region.
    region.Restore(checkpoint);
    // The mark after the restore plus the 65536 bytes about to be requested. The last check allows
    // 64 bytes more for what the allocator adds around a block. A larger rise would mean the block
    // was not simply taken from the top.
    const size_t span = region.UsedBytes() + (size_t(1) << 16);
    void* next = nullptr;
    {
        ActiveRegion active(&region);
        next = ::operator new(size_t(1) << 16);  // a class no earlier block had: from the top
    }
    const auto* fresh = static_cast<const unsigned char*>(next);
    EXPECT_TRUE(std::all_of(fresh, fresh + (size_t(1) << 16), [](unsigned char b) {
        return b == 0;
    })) << "a block above the restored mark holds bytes of the undone allocations";
    EXPECT_LE(region.UsedBytes(), span + 64);
}

// ------------------------------------------------------------------------------------------
// Worlds in a region

// Everything a step reads of a world and the next step depends on, as raw bits: bodies,
// contacts in the world's order with their warm-start impulses, joints' reactions.
std::vector<uint32_t> Fingerprint(b2World* world) {
    // Callers may have a region active. The result has to live outside it, or a later Restore
    // would overwrite the fingerprint it is to be compared with.
    OutsideRegions outside;
    std::vector<uint32_t> bits;
    auto add = [&bits](float value) {
        uint32_t word;
        // Copying the bits makes the comparison exact: 0.0 and -0.0 count as different, and a NaN
        // equals itself when its bits match, neither of which holds when floats are compared.
        std::memcpy(&word, &value, sizeof(word));
        bits.push_back(word);
    };
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        add(b->GetPosition().x);
        add(b->GetPosition().y);
        add(b->GetAngle());
        add(b->GetLinearVelocity().x);
        add(b->GetLinearVelocity().y);
        add(b->GetAngularVelocity());
        bits.push_back(b->IsAwake());
    }
    for (b2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext()) {
        bits.push_back(c->IsTouching());
        const b2Manifold* manifold = c->GetManifold();
        for (int32 i = 0; i < manifold->pointCount; ++i) {
            add(manifold->points[i].normalImpulse);
            add(manifold->points[i].tangentImpulse);
        }
    }
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
        // The argument is the inverse time step. 60 matches the 1/60 second steps taken in
        // Advance, so the stored impulses are turned into forces at the right scale.
        add(j->GetReactionForce(60.0f).x);
        add(j->GetReactionForce(60.0f).y);
        add(j->GetReactionTorque(60.0f));
    }
    // The proxy count and tree height stand for the broad phase, whose shape depends on the
    // history of insertions and moves and not just on where the bodies are now.
    add(static_cast<float>(world->GetProxyCount()));
    add(static_cast<float>(world->GetTreeHeight()));
    return bits;
}

b2Body* AddBody(b2World* world, b2BodyType type, const b2Vec2& position, float angle = 0.0f) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.angle = angle;
    return physics::CreateBody(world, def);
}

b2Body* AddBox(b2World* world, const b2Vec2& position, float half, float angle = 0.0f) {
    b2Body* body = AddBody(world, b2_dynamicBody, position, angle);
    b2PolygonShape box;
    box.SetAsBox(half, half);
    physics::CreateFixture(body, &box, 1.0f);
    return body;
}

// A ground of a two-sided chain with a bowl, which the boxes land on and in.
b2Body* AddChainGround(b2World* world) {
    b2Body* ground = AddBody(world, b2_staticBody, b2Vec2_zero);
    const b2Vec2 points[] = {{-40.0f, 20.0f}, {-30.0f, 0.0f}, {-10.0f, -2.0f}, {0.0f, -6.0f},
                             {10.0f, -2.0f},  {30.0f, 0.0f},  {40.0f, 20.0f}};
    b2ChainShape chain;
    physics::CreateChain(&chain, points, 7, nullptr, nullptr);
    physics::CreateFixture(ground, &chain, 0.0f);
    return ground;
}

void BuildBoxes(b2World* world) {
    AddChainGround(world);
    // Ten rows of thirty; `i / 30` is an integer division giving the row. Box 31 is at x = -20 +
    // 1.3 = -18.7, y = 2 + 1.2 = 3.2, turned by 0.1 * 3 = 0.3 radians. The varied angles make the
    // boxes land unevenly.
    for (int i = 0; i < 300; ++i) {
        AddBox(world, b2Vec2(-20.0f + static_cast<float>(i % 30) * 1.3f, 2.0f + 1.2f * (i / 30)),
               0.5f, 0.1f * static_cast<float>(i % 7));
    }
}

void BuildJoints(b2World* world) {
    b2Body* ground = AddChainGround(world);
    // A chain of links on revolute joints.
    b2Body* previous = ground;
    for (int i = 0; i < 20; ++i) {
        b2Body* link = AddBox(world, b2Vec2(-10.0f + i * 1.0f, 25.0f), 0.4f);
        b2RevoluteJointDef revolute;
        // The hinge sits half a unit left of the link, midway to the one before. The first link,
        // at x = -10, is hinged to the ground at -10.5, so the whole chain hangs from that end.
        revolute.Initialize(previous, link, b2Vec2(-10.5f + i * 1.0f, 25.0f));
        revolute.enableLimit = i % 4 == 0;
        revolute.lowerAngle = -0.5f;
        revolute.upperAngle = 0.5f;
        physics::CreateJoint(world, revolute);
        previous = link;
    }
    // Springs, a rope, a soft weld, a wheel and a prismatic with a motor.
    for (int i = 0; i < 10; ++i) {
        b2Body* a = AddBox(world, b2Vec2(-15.0f + 3.0f * i, 12.0f), 0.5f);
        b2Body* b = AddBox(world, b2Vec2(-15.0f + 3.0f * i, 9.0f), 0.5f);
        physics::DistanceJointDef spring;
        spring.Initialize(a, b, a->GetPosition(), b->GetPosition());
        spring.frequencyHz = 1.0f + 0.5f * i;
        spring.dampingRatio = 0.1f * i;
        physics::CreateJoint(world, spring);
        physics::RopeJointDef rope;
        rope.bodyA = ground;
        rope.bodyB = a;
        // The rope's upper end is a point of the ground body 6 units above `a`. With a greatest
        // length of 6.5 it starts with half a unit of slack and pulls only once `a` has dropped.
        rope.localAnchorA = ground->GetLocalPoint(a->GetPosition() + b2Vec2(0.0f, 6.0f));
        rope.localAnchorB.SetZero();
        rope.maxLength = 6.5f;
        physics::CreateJoint(world, rope);
    }
    b2Body* w1 = AddBox(world, b2Vec2(20.0f, 8.0f), 0.5f);
    b2Body* w2 = AddBox(world, b2Vec2(21.0f, 8.0f), 0.5f);
    physics::WeldJointDef weld;
    weld.Initialize(w1, w2, b2Vec2(20.5f, 8.0f));
    weld.frequencyHz = 3.0f;
    weld.dampingRatio = 0.2f;
    physics::CreateJoint(world, weld);
    b2Body* chassis = AddBox(world, b2Vec2(0.0f, 4.0f), 1.0f);
    b2Body* wheel = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 2.5f));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    physics::CreateFixture(wheel, &circle, 1.0f);
    physics::WheelJointDef wheelDef;
    wheelDef.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0.0f, 1.0f));
    wheelDef.enableMotor = true;
    wheelDef.motorSpeed = -5.0f;
    wheelDef.maxMotorTorque = 50.0f;
    physics::CreateJoint(world, wheelDef);
    b2Body* slider = AddBox(world, b2Vec2(-25.0f, 10.0f), 0.5f);
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(ground, slider, slider->GetPosition(), b2Vec2(1.0f, 0.0f));
    prismatic.enableMotor = true;
    prismatic.motorSpeed = 2.0f;
    prismatic.maxMotorForce = 100.0f;
    prismatic.enableLimit = true;
    // The slider starts at translation 0. At the motor's 2 units per second the limit is 1.5
    // seconds away, or 90 steps, so motor and limit can both come into play before the checkpoint
    // at step 120.
    prismatic.lowerTranslation = -3.0f;
    prismatic.upperTranslation = 3.0f;
    physics::CreateJoint(world, prismatic);
}

// Between steps, bodies and joints come and go, and a spring's setting changes: freed
// blocks are reused across the checkpoint.
void Churning(b2World* world, int step) {
    if (step % 7 == 0) {
        b2Body* body = AddBox(world, b2Vec2(static_cast<float>(step % 11) - 5.0f, 30.0f), 0.3f);
        b2Body* partner = AddBox(world, b2Vec2(static_cast<float>(step % 11) - 5.0f, 32.0f), 0.3f);
        physics::DistanceJointDef spring;
        spring.Initialize(body, partner, body->GetPosition(), partner->GetPosition());
        spring.frequencyHz = 2.0f;
        spring.dampingRatio = 0.5f;
        physics::CreateJoint(world, spring);
    }
    if (step % 5 == 0) {
        int index = 0;
        for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext(), ++index) {
            // `index` counts all bodies, the static ground included, and the type test keeps the
            // ground from being destroyed. At step 20 the wanted remainder is 3, so the first
            // dynamic body at index 3, 20, 37 and so on goes.
            if (b->GetType() == b2_dynamicBody && index % 17 == step % 17) {
                world->DestroyBody(b);  // its joints go with it
                // Leaving the loop is required: `b` is gone after DestroyBody, and the loop's own
                // step would call GetNext on it.
                break;
            }
        }
    }
    if (step % 3 == 0) {
        for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) {
            // The joint type alone does not tell a spring from a rope, hence the second test. Only
            // the first spring in the list is changed, to a frequency that differs with the step:
            // 2.2 at step 120.
            if (j->GetType() == e_distanceJoint && !physics::IsRopeJoint(j)) {
                physics::SetSpring(static_cast<b2DistanceJoint*>(j), 1.0f + 0.01f * step, 0.3f);
                break;
            }
        }
    }
}

struct WorldCase {
    const char* name;
    std::function<void(b2World*)> build;
    std::function<void(b2World*, int)> between;  // before each step; may be empty
};

void Advance(b2World* world, const WorldCase& worldCase, int from, int count) {
    // `step` is the absolute number, not a count from zero. A run resumed at 120 therefore makes
    // the same changes between steps as one that went straight through, which the comparison with
    // the plain world relies on.
    for (int step = from; step < from + count; ++step) {
        if (worldCase.between) {
            worldCase.between(world, step);
        }
        physics::StepWorld(world, 1.0f / 60.0f, 8, 3);
    }
}

class RegionWorld : public testing::TestWithParam<WorldCase> {};

TEST_P(RegionWorld, RestoredFromACheckpointItStepsAsItDidAndAsAPlainWorldDoes) {
    constexpr int k_before = 120;
    constexpr int k_after = 90;
    const WorldCase& worldCase = GetParam();

    // The same world outside any region: a region changes no step.
    std::vector<uint32_t> plainAfter;
    {
        b2World plain(b2Vec2(0.0f, -10.0f));
        worldCase.build(&plain);
        Advance(&plain, worldCase, 0, k_before + k_after);
        plainAfter = Fingerprint(&plain);
    }

    Region region(k_testReserve);
    b2World* world = nullptr;
    {
        ActiveRegion active(&region);
        // The world object itself is allocated in the region, along with what it allocates while
        // being built and stepped. The checkpoint then holds the world whole, and `world` stays a
        // valid pointer after a Restore because the bytes return to the same addresses.
        world = new b2World(b2Vec2(0.0f, -10.0f));
        worldCase.build(world);
        Advance(world, worldCase, 0, k_before);
    }
    ASSERT_EQ(Region::Containing(world), &region);
    RegionCheckpoint checkpoint;
    region.Save(&checkpoint);
    const std::vector<uint32_t> atCheckpoint = Fingerprint(world);

    std::vector<uint32_t> firstAfter;
    {
        ActiveRegion active(&region);
        Advance(world, worldCase, k_before, k_after);
    }
    firstAfter = Fingerprint(world);
    // Without this, a world already at rest would pass the checks below even if Restore did
    // nothing.
    EXPECT_NE(firstAfter, atCheckpoint) << "the world held still: the case shows nothing";

    region.Restore(checkpoint);
    EXPECT_EQ(Fingerprint(world), atCheckpoint);
    {
        ActiveRegion active(&region);
        Advance(world, worldCase, k_before, k_after);
    }
    EXPECT_EQ(Fingerprint(world), firstAfter);
    EXPECT_EQ(firstAfter, plainAfter);

    // Twice from the same checkpoint, the second time after a longer detour.
    {
        ActiveRegion active(&region);
        // Continues from step 210 to 409 on top of the replay, leaving the region 290 steps past
        // the checkpoint instead of 90. The checkpoint must survive being restored once and still
        // undo the longer run.
        Advance(world, worldCase, k_before + k_after, 200);
    }
    region.Restore(checkpoint);
    {
        ActiveRegion active(&region);
        Advance(world, worldCase, k_before, k_after);
    }
    EXPECT_EQ(Fingerprint(world), firstAfter);

    delete world;  // freed back to the region, with no region active
}

// Both worlds run once undisturbed and once with Churning between steps. The latter pair makes
// blocks be freed and reused on both sides of the checkpoint.
INSTANTIATE_TEST_SUITE_P(Worlds, RegionWorld,
                         testing::Values(WorldCase{"Boxes", BuildBoxes, {}},
                                         WorldCase{"Joints", BuildJoints, {}},
                                         WorldCase{"JointsComingAndGoing", BuildJoints, Churning},
                                         WorldCase{"BoxesComingAndGoing", BuildBoxes, Churning}),
                         [](const testing::TestParamInfo<WorldCase>& info) {
                             return std::string(info.param.name);
                         });

// A spring's setting lives with its joint: in the region's own table, restored with it.
TEST(RegionWorld, ASpringSettingChangedAfterTheCheckpointIsUndoneByTheRestore) {
    Region region(k_testReserve);
    b2World* world = nullptr;
    b2DistanceJoint* joint = nullptr;
    {
        ActiveRegion active(&region);
        world = new b2World(b2Vec2(0.0f, -10.0f));
        b2Body* a = AddBox(world, b2Vec2(0.0f, 5.0f), 0.5f);
        b2Body* b = AddBox(world, b2Vec2(0.0f, 2.0f), 0.5f);
        physics::DistanceJointDef spring;
        spring.Initialize(a, b, a->GetPosition(), b->GetPosition());
        spring.frequencyHz = 2.0f;
        spring.dampingRatio = 0.25f;
        joint = physics::CreateJoint(world, spring);
    }
    RegionCheckpoint checkpoint;
    region.Save(&checkpoint);
    // The world is never stepped in this test, so the changed setting is the only thing the
    // Restore has to undo. Reading 7 back first proves that the change took effect, and 2
    // afterwards that it was undone.
    physics::SetSpring(joint, 7.0f, 0.9f);  // no region active: still the joint's region
    EXPECT_EQ(physics::GetSpring(joint).frequencyHz, 7.0f);
    region.Restore(checkpoint);
    EXPECT_EQ(physics::GetSpring(joint).frequencyHz, 2.0f);
    EXPECT_EQ(physics::GetSpring(joint).dampingRatio, 0.25f);
    delete world;
}

}  // namespace
